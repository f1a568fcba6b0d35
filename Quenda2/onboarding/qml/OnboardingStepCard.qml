import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour's step card: dots, Back (and Skip on settings steps), the step's title and text, the
// Pro Tools section and the demo audio button where the step has them, and Continue or Finish.
// It reports its measured size through `measured`.
Rectangle {
    id: root

    required property OnboardingStepCardModel model
    signal measured(real width, real height)

    readonly property color accent: Qt.rgba(1, 0.42, 0.239, 1)

    implicitHeight: content.implicitHeight + 26
    radius: 12
    color: Theme.regularMaterial
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)
    onWidthChanged: root.measured(width, height)
    onHeightChanged: root.measured(width, height)

    Accessible.role: Accessible.Grouping
    Accessible.name: root.model.accessibleLabel

    Keys.onReturnPressed: root.model.pressContinue()
    Keys.onEnterPressed: root.model.pressContinue()

    // The card's blurred shadow, beneath it.
    OnboardingCardShadow {
        objectName: "cardShadow"
        cornerRadius: root.radius
        color: Qt.rgba(0, 0, 0, 0.28)
        blur: 14
        offsetY: 6
    }

    Column {
        id: content
        x: 13; y: 13
        width: root.width - 26
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(back.height, 18)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: root.model.dotCount
                    Rectangle {
                        required property int index
                        width: index === root.model.stepIndex ? 14 : 5
                        height: 4
                        radius: 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: index <= root.model.stepIndex ? root.accent : Qt.rgba(1, 1, 1, 0.15)
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle {
                    id: back
                    objectName: "cardBack"
                    width: backLabel.implicitWidth + 16
                    height: backLabel.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.09)
                    Accessible.role: Accessible.Button
                    Accessible.name: root.model.backLabel
                    Accessible.description: root.model.backTooltip
                    Text {
                        id: backLabel
                        anchors.centerIn: parent
                        text: "\u2039 " + root.model.backLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Theme.textSecondary
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.model.goBack() }
                }
                Item {
                    objectName: "cardSkip"
                    visible: root.model.showsSkip
                    width: 18; height: 18
                    Accessible.role: Accessible.Button
                    Accessible.name: "Skip step"
                    Text {
                        anchors.centerIn: parent
                        text: Theme.symbol("chevron.right")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 9
                        color: Theme.textSecondary
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.model.skip() }
                }
            }
        }

        Text {
            objectName: "cardTitle"
            width: parent.width
            wrapMode: Text.WordWrap
            text: root.model.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Text {
            objectName: "cardText"
            width: parent.width
            wrapMode: Text.WordWrap
            text: root.model.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            lineHeight: 1.15
            color: Theme.textSecondary
        }

        Rectangle {
            objectName: "cardProTools"
            visible: root.model.showsProToolsStatus
            width: parent.width
            height: visible ? section.implicitHeight + 20 : 0
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.045)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
            OnboardingProToolsSectionView {
                id: section
                x: 10; y: 10
                width: parent.width - 20
                section: root.model.proTools
            }
        }

        Text {
            objectName: "cardDemoAudio"
            visible: root.model.showsDemoAudio
            text: Theme.symbol("folder") + "  " + root.model.demoAudioLabel
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: root.accent
            Accessible.role: Accessible.Button
            Accessible.name: root.model.demoAudioLabel
            MouseArea { anchors.fill: parent; onClicked: root.model.showDemoAudio() }
        }

        Item {
            visible: root.model.showsContinue
            width: parent.width
            height: visible ? continueButton.height : 0
            OnboardingCapsuleButton {
                id: continueButton
                objectName: "cardContinue"
                anchors.right: parent.right
                text: root.model.continueLabel
                active: root.model.continueEnabled
                onPressed: root.model.pressContinue()
            }
        }
    }
}
