import QtQuick
import Quenda.UI

// A line under a placement choice: a warning with its triangle, or a quiet note; nothing while
// `kind` is empty.
Item {
    id: line

    property string kind
    property string text

    visible: kind.length > 0
    implicitWidth: kind === "warning" ? warning.implicitWidth : note.implicitWidth
    implicitHeight: kind === "warning" ? warning.implicitHeight : note.implicitHeight

    InlineWarningLabel {
        id: warning
        objectName: "warning"
        visible: line.kind === "warning"
        width: line.width
        message: visible ? line.text : ""
    }
    Text {
        id: note
        objectName: "note"
        visible: line.kind === "note"
        width: line.width
        wrapMode: Text.Wrap
        font: Theme.subheadlineFont
        color: Theme.textSecondary
        text: visible ? line.text : ""
        textFormat: Text.PlainText
    }
}
