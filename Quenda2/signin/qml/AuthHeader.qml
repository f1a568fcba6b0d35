import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The title of an account screen over its subtitle, leading-aligned.
ColumnLayout {
    id: header

    property string title
    property string subtitle
    // The large title; the reset sheet uses the smaller title size.
    property real titleSize: 26

    spacing: 8

    Text {
        objectName: "title"
        Layout.fillWidth: true
        text: header.title
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: header.titleSize
        font.weight: Font.Bold
    }
    Text {
        objectName: "subtitle"
        Layout.fillWidth: true
        text: header.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
    }
}
