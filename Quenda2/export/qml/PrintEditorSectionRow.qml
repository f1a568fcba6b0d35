import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// A labelled row: the title at the leading edge, the control (the row's child) at the trailing
// edge, never closer than 20 points to the title.
RowLayout {
    id: row

    property string title

    spacing: 0

    Text {
        objectName: "rowLabel"
        text: row.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyFontSize
        font.weight: Font.Normal
        color: Theme.textSecondary
        maximumLineCount: 1
        elide: Text.ElideRight
        Layout.alignment: Qt.AlignVCenter
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 20
    }
}
