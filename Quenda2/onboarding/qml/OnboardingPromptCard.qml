import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The card between tour blocks over a scrim: the presenter circle or the block's symbol, the title,
// the message and its buttons (side by side when they fit, else stacked with the primary on top),
// with Return and Escape as the model says.
FocusScope {
    id: root

    required property OnboardingPromptCardModel model
    readonly property color accent: Theme.ember
    // Changes only with the clip, so other changes of the prompt keep its circle.
    readonly property string videoName: root.model.showsVideo ? root.model.videoName : ""

    focus: true
    Keys.onReturnPressed: root.model.pressReturn()
    Keys.onEnterPressed: root.model.pressReturn()
    Keys.onEscapePressed: root.model.pressEscape()

    Rectangle {
        objectName: "promptScrim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
        // A click on the scrim is no choice.
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        objectName: "promptCard"
        anchors.centerIn: parent
        width: Math.min(392, root.width - 40)
        height: column.implicitHeight + 44
        radius: 12
        color: Theme.dialogBackground
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)

        Column {
            id: column
            anchors.fill: parent
            anchors.margins: 22
            spacing: 12

            // The presenter's clip in its circle; a prompt with another clip makes a new circle,
            // unmuted, not ended, playing from the start.
            Repeater {
                model: root.videoName.length > 0 ? [root.videoName] : []
                delegate: StaticPresenterCircle {
                    required property string modelData
                    objectName: "promptVideo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    videoName: modelData
                    size: 62
                }
            }

            Rectangle {
                objectName: "promptIcon"
                visible: !root.model.showsVideo
                anchors.horizontalCenter: parent.horizontalCenter
                width: 46
                height: 46
                radius: 23
                color: Qt.rgba(1, 1, 1, 0.07)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.10)
                Text {
                    anchors.centerIn: parent
                    text: Theme.symbol(root.model.icon)
                    textFormat: Text.PlainText
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 20
                    color: root.accent
                }
            }

            Text {
                objectName: "promptTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.model.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }

            Text {
                objectName: "promptMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.model.message
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.15
                color: Theme.textSecondary
            }

            OnboardingPromptButtons {
                width: parent.width
                model: root.model
                accent: root.accent
            }

            Text {
                objectName: "promptTertiary"
                visible: root.model.showsTertiary
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 2
                bottomPadding: 2
                text: root.model.tertiaryLabel
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.textSecondary
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.model.activateTertiary()
                }
            }
        }
    }
}
