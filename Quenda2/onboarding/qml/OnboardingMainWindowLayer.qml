import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour over the main window's content: the overlay of the current step, the hub (laid by
// `hub`, given the tour's objects), the finale, the Escape hint and the two questions, "Leave the
// tour?" before an action would leave it and "Ready to try it out?" at the end of a flow.
//     ContentView { tourOverlay: Component { OnboardingMainWindowLayer { tour: viewModel.tour } } }
Item {
    id: root

    property QtObject tour: null
    // Another hub than the tour's own (OnboardingHub over `objects.hub`, shown while the tour
    // shows its hub), given `objects` (an OnboardingMainWindowTour).
    property Component hub: null
    property real topInset: 0
    // The running program's window: the tour's screen hooks attach when the layer appears (the
    // signed-in content is shown), which offers the first-run hub, and detach when it goes.
    property bool attachesWindow: false
    readonly property alias objects: objects

    OnboardingMainWindowTour {
        id: objects
        tour: root.tour
    }

    Component.onCompleted: if (attachesWindow && objects.hooks !== null) objects.hooks.attach()
    Component.onDestruction: if (attachesWindow && objects.hooks !== null) objects.hooks.detach()

    GuidedTourOverlay {
        anchors.fill: parent
        context: objects.context
        host: OnboardingAnchorsHost.Main
        topInset: root.topInset
        reduceMotion: root.UiEnvironment.reduceMotion
    }

    // A step whose control lies in a screen's scroll view (the import and organise settings
    // page's) brings it into view.
    OnboardingScrollFollowing {
        objectName: "tourScrollFollowing"
        scope: root.Window.contentItem
        state: objects.context !== null ? objects.context.state : null
    }

    // The window's anchor frames in the hub's coordinates, where it places its workflow cards.
    OnboardingAnchorsHost {
        id: hubAnchors
        anchors.fill: parent
        host: OnboardingAnchorsHost.Main
        following: hubLoader.active
    }

    Loader {
        id: hubLoader
        objectName: "tourHub"
        anchors.fill: parent
        active: root.hub !== null || (objects.hub !== null && root.tour !== null && root.tour.hubVisible)
        sourceComponent: root.hub !== null ? root.hub : ownHub
    }

    Component {
        id: ownHub
        OnboardingHub {
            model: objects.hub
            anchorFrames: hubAnchors.localFrames
        }
    }

    Loader {
        objectName: "tourFinale"
        anchors.fill: parent
        active: objects.finale !== null && objects.finale.visible
        sourceComponent: Component { OnboardingFinaleView { model: objects.finale } }
    }

    // The hint between the two Escapes that leave the tour.
    Rectangle {
        objectName: "tourEscapeHint"
        readonly property bool shown: objects.hooks !== null && objects.hooks.escapeHintVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        width: hint.implicitWidth + 28
        height: hint.implicitHeight + 16
        radius: height / 2
        color: Theme.ultraThinMaterial
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        Text {
            id: hint
            anchors.centerIn: parent
            text: objects.hooks !== null ? objects.hooks.escapeHint : ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.textPrimary
        }
    }

    component Question: Item {
        id: question
        property string title
        property string message
        property string primaryLabel
        property string secondaryLabel
        signal primary()
        signal secondary()
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.45); MouseArea { anchors.fill: parent } }
        Rectangle {
            anchors.centerIn: parent
            width: 340
            height: body.implicitHeight + 32
            radius: 12
            color: Theme.dialogBackground
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
            Column {
                id: body
                x: 16; y: 16
                width: parent.width - 32
                spacing: 10
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: question.title
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Text {
                    width: parent.width
                    visible: question.message.length > 0
                    wrapMode: Text.WordWrap
                    text: question.message
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.textSecondary
                }
                Row {
                    anchors.right: parent.right
                    spacing: 10
                    OnboardingCapsuleButton {
                        objectName: "questionSecondary"
                        text: question.secondaryLabel
                        active: false
                        onPressed: question.secondary()
                        MouseArea { anchors.fill: parent; onClicked: question.secondary() }
                    }
                    OnboardingCapsuleButton {
                        objectName: "questionPrimary"
                        text: question.primaryLabel
                        onPressed: question.primary()
                    }
                }
            }
        }
    }

    Loader {
        objectName: "tourLeaveQuestion"
        anchors.fill: parent
        active: objects.hooks !== null && objects.hooks.leaveQuestionVisible
        sourceComponent: Component {
            Question {
                title: objects.hooks.leaveTitle
                message: objects.hooks.leaveMessage
                primaryLabel: objects.hooks.leaveLabel
                secondaryLabel: "Stay in tour"
                onPrimary: objects.hooks.leave()
                onSecondary: objects.hooks.stay()
                focus: true
                Keys.onEscapePressed: objects.hooks.stay()
            }
        }
    }

    Loader {
        objectName: "tourPrompt"
        anchors.fill: parent
        active: objects.hooks !== null && objects.hooks.promptVisible
        sourceComponent: Component {
            Question {
                title: "Ready to try it out?"
                primaryLabel: "Let's go"
                secondaryLabel: "Back to onboarding"
                onPrimary: objects.hooks.letsGo()
                onSecondary: objects.hooks.backToOnboarding()
                focus: true
                Keys.onEscapePressed: objects.hooks.dismissPrompt()
            }
        }
    }
}
