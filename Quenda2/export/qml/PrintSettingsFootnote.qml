import QtQuick
import Quenda.UI
import Quenda.Export

// A footnote under a settings group, small, in the caption style.
Text {
    width: parent ? parent.width : implicitWidth
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font: Theme.captionFont
    color: Theme.textSecondary
}
