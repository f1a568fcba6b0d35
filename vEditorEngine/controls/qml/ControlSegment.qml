import QtQuick
import VEditor

// The box every group of the control bar sits in: its controls in a row, 2 points apart.
Rectangle {
    id: segment

    default property alias content: row.data
    property alias spacing: row.spacing

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 8
    color: EditorStyle.primaryAt(0.06)
    border.width: 1
    border.color: EditorStyle.primaryAt(0.08)

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
    }
}
