import QtQuick
import Quenda.UI

// The confirmation that floats over the bottom of its host after a commit: a checkmark in the
// accent colour and the message on a capsule, 120 points above the host's bottom edge. It goes
// away by itself 4.5 s after it came (or after its message last changed), or at a click. It
// slides up from the bottom edge while fading in, or only fades with reduced motion.
Item {
    id: toast

    property bool shown: false
    property string message
    readonly property CommitToastModel viewModel: toastModel

    signal dismissed()

    implicitWidth: capsule.width
    implicitHeight: capsule.height + toastModel.bottomSpace
    visible: shown || capsule.opacity > 0

    CommitToastModel {
        id: toastModel
        message: toast.message
        shown: toast.shown
        reduceMotion: toast.UiEnvironment.reduceMotion
        onDismissRequested: toast.dismissed()
    }

    Rectangle {
        id: capsule
        objectName: "commitToastCapsule"
        width: row.implicitWidth + 2 * toastModel.horizontalPadding
        height: row.implicitHeight + 2 * toastModel.verticalPadding
        radius: height / 2
        color: Theme.withOpacity(Theme.controlBackground, 0.92)
        border.color: Theme.withOpacity(Theme.textPrimary, 0.14)
        border.width: 1
        opacity: toast.shown ? 1 : 0
        y: toast.shown ? 0 : toastModel.entranceOffset

        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on y {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }

        Accessible.role: Accessible.StaticText
        Accessible.name: toast.message

        Row {
            id: row
            anchors.centerIn: parent
            spacing: toastModel.spacing

            Text {
                objectName: "commitToastIcon"
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.symbol(toastModel.symbol)
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.calloutFontSize + 2
                color: toastModel.iconColor
                Accessible.ignored: true
            }
            Text {
                objectName: "commitToastText"
                anchors.verticalCenter: parent.verticalCenter
                text: toast.message
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutFontSize
                color: Theme.textPrimary
                Accessible.ignored: true
            }
        }

        // The whole capsule takes the click that dismisses it.
        MouseArea {
            objectName: "commitToastDismiss"
            anchors.fill: parent
            enabled: toast.shown
            onClicked: toastModel.click()
        }
    }
}
