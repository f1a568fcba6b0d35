import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// One lane of the batch rename preview: its current name, an arrow and its new name (with a
// warning when another track already bears it). A lane without a new name shows its name faint
// and keeps the arrow's place.
Item {
    id: root

    required property var row
    property bool showsDivider: false

    implicitHeight: line.implicitHeight + 14
    implicitWidth: line.implicitWidth + 24

    Rectangle {
        objectName: "previewDivider"
        visible: root.showsDivider
        width: parent.width
        height: 1
        color: Theme.separator
    }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 10

        Text {
            objectName: "previewOldName"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: root.row.oldName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: Theme.calloutFontSize
            color: root.row.hasNewName ? Theme.textSecondary : Theme.textTertiary
        }
        Text {
            objectName: "previewArrow"
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize
            text: Theme.symbol("arrow.right")
            textFormat: Text.PlainText
            color: Theme.textTertiary
            opacity: root.row.hasNewName ? 1 : 0
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 4

            Text {
                objectName: "previewNewName"
                Layout.fillWidth: true
                text: root.row.newName
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutFontSize
                color: Theme.textPrimary
            }
            Text {
                id: clash
                objectName: "previewClash"
                visible: root.row.isClashing
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.captionFontSize
                text: Theme.symbol("exclamationmark.triangle.fill")
                textFormat: Text.PlainText
                color: Theme.systemYellow
                HoverHandler { id: clashHover }
                ToolTip.visible: clashHover.hovered
                ToolTip.text: "Already in use: this track will get a number."
            }
        }
    }
}
