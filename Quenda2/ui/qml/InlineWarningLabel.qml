import QtQuick
import Quenda.UI

// One warning line: a yellow triangle and the message, wrapping onto as many lines as it needs.
// It fills its row's width, the text starting at the leading edge.
Item {
    id: root

    property string message
    readonly property InlineWarningLabelModel viewModel: labelModel

    InlineWarningLabelModel {
        id: labelModel
        message: root.message
    }

    implicitWidth: icon.implicitWidth + labelModel.iconSpacing + messageText.implicitWidth
    implicitHeight: Math.max(icon.implicitHeight, messageText.implicitHeight)

    Accessible.role: Accessible.StaticText
    Accessible.name: labelModel.accessibleLabel

    Text {
        id: icon
        objectName: "warningIcon"
        // Level with the first line of the message.
        y: (messageText.lineCount > 0 ? Math.max(0, (messageText.implicitHeight / messageText.lineCount - implicitHeight) / 2) : 0)
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.subheadlineFontSize
        text: Theme.symbol("exclamationmark.triangle.fill")
        textFormat: Text.PlainText
        color: labelModel.iconColor
        Accessible.ignored: true
    }

    Text {
        id: messageText
        objectName: "warningText"
        x: icon.implicitWidth + labelModel.iconSpacing
        width: Math.max(0, root.width - x)
        text: labelModel.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        horizontalAlignment: Text.AlignLeft
        font: Theme.subheadlineFont
        color: Theme.textPrimary
        Accessible.ignored: true
    }
}
