import QtQuick
import QtQuick.Layouts
import Quenda.UI

// One status line of the destination card: a warning in red, a done line with its check (one
// line, truncated in the middle), a note or the waiting line with an info symbol, wrapping;
// nothing when `kind` is empty.
RowLayout {
    id: line

    property string kind: ""
    property string text: ""

    visible: line.kind.length > 0
    spacing: 4

    readonly property color ink: line.kind === "warning" ? Theme.systemRed
                               : line.kind === "waiting" ? Theme.textTertiary : Theme.textSecondary

    Text {
        textFormat: Text.PlainText
        Layout.alignment: Qt.AlignTop
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.subheadlineFontSize
        color: line.ink
        text: Theme.symbol(line.kind === "warning" ? "exclamationmark.triangle"
                         : line.kind === "done" ? "checkmark.circle" : "info.circle")
    }
    Text {
        objectName: "statusText"
        Layout.fillWidth: true
        font: Theme.subheadlineFont
        color: line.ink
        elide: line.kind === "done" ? Text.ElideMiddle : Text.ElideNone
        wrapMode: line.kind === "done" ? Text.NoWrap : Text.Wrap
        text: line.text
        textFormat: Text.PlainText
    }
}
