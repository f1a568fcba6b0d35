import QtQuick
import Quenda.UI
import QtQuick.Controls.Basic as Basic

// What a long operation is doing now: a bar with its percentage when the progress is known, a
// spinner beside the phase text when it is not, and the elaboration once one phase has lasted 8
// seconds. Texts, visibility and the slow-phase timer live in OperationProgressHeaderModel.
Item {
    id: root

    property string phase
    // A number from 0 to 1, or undefined while the progress is not known.
    property var fraction: undefined
    // Empty: nothing to explain.
    property string elaboration
    // Whether the header counts as on screen: its slow-phase timer runs only then.
    property bool active: true
    // For the gallery's fixtures: drawn as though the phase had lasted 8 seconds already.
    property bool previewTakingLong: false
    readonly property OperationProgressHeaderModel model: headerModel
    readonly property bool reduceMotion: root.UiEnvironment.reduceMotion

    OperationProgressHeaderModel {
        id: headerModel
        phase: root.phase
        fraction: root.fraction
        elaboration: root.elaboration
        active: root.active
        previewTakingLong: root.previewTakingLong
    }

    implicitWidth: phaseLine.implicitWidth
    implicitHeight: elaborationText.visible ? elaborationText.y + elaborationText.height
                                            : phaseLine.y + phaseLine.height

    Accessible.role: Accessible.StaticText
    Accessible.name: headerModel.accessibleLabel

    // 1. The bar and the percentage, only while the progress is known.
    Item {
        id: barLine
        objectName: "barLine"
        visible: headerModel.showsBar
        width: root.width
        height: visible ? Math.max(bar.height, percentText.implicitHeight) : 0

        EmberProgressBar {
            id: bar
            objectName: "bar"
            anchors.left: parent.left
            anchors.right: percentText.left
            anchors.rightMargin: headerModel.barSpacing
            anchors.verticalCenter: parent.verticalCenter
            value: headerModel.barValue
            Accessible.ignored: true
        }

        Text {
            id: percentText
            objectName: "percent"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: headerModel.percentText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineFontSize
            Accessible.ignored: true
        }
    }

    // 2. The phase, after a spinner while the progress is not known.
    Item {
        id: phaseLine
        objectName: "phaseLine"
        y: barLine.visible ? barLine.height + headerModel.spacing : 0
        width: root.width
        implicitWidth: (spinner.visible ? spinner.width + headerModel.phaseSpacing : 0) + phaseText.implicitWidth
        height: Math.max(phaseText.height, spinner.visible ? spinner.height : 0)

        Basic.BusyIndicator {
            id: spinner
            objectName: "spinner"
            visible: headerModel.showsSpinner
            running: visible
            width: headerModel.spinnerSize
            height: width
            padding: 0
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }

        Text {
            id: phaseText
            objectName: "phase"
            anchors.left: spinner.visible ? spinner.right : parent.left
            anchors.leftMargin: spinner.visible ? headerModel.phaseSpacing : 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: headerModel.phase
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutFontSize
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }

    // 3. The elaboration, faded in once the phase has lasted long.
    Text {
        id: elaborationText
        objectName: "elaboration"
        y: phaseLine.y + phaseLine.height + headerModel.spacing
        width: root.width
        visible: opacity > 0
        opacity: headerModel.showsElaboration ? 1 : 0
        text: headerModel.elaboration
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteFontSize
        wrapMode: Text.Wrap
        Accessible.ignored: true

        Behavior on opacity {
            enabled: !root.reduceMotion
            NumberAnimation {
                duration: headerModel.elaborationFadeSeconds * 1000
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }
    }
}
