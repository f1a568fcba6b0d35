import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// The face of a picker that opens a list: its text (primary while something is chosen), an
// optional tag, the chevrons, on the rounded surface of the settings' pickers.
AbstractButton {
    id: face
    property string label
    property string tag
    property bool chosen: false

    implicitHeight: faceRow.implicitHeight + 12
    implicitWidth: faceRow.implicitWidth + 16
    hoverEnabled: true

    // Drawn by the scene graph's own rectangles, not painted into a picture of their own: a table
    // shows a face in every row, and each painted one took its own texture and draw.
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.withOpacity(Theme.textPrimary, 0.03)
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.color: Theme.withOpacity(Theme.textPrimary, 0.09)
        border.width: 1.5
    }
    FocusRing {
        shown: face.visualFocus
        radius: 12
    }

    contentItem: Item {}
    RowLayout {
        id: faceRow
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 6
        Text {
            objectName: "pickerFaceText"
            Layout.fillWidth: true
            text: face.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.bodyFont
            color: face.chosen ? Theme.textPrimary : Theme.textSecondary
        }
        Text {
            objectName: "pickerFaceTag"
            visible: face.tag.length > 0
            text: face.tag
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption2FontSize
            color: Theme.textTertiary
        }
        Text {
            text: Theme.symbol("chevron.up.chevron.down")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.caption2FontSize
            color: Theme.textSecondary
        }
    }
}
