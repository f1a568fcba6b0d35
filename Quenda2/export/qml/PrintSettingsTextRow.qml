import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// A labelled text entry: the label gives way first, the field keeps 120 to 220 points. Every
// keystroke is reported through `edited`; the text shown is the bound one.
Item {
    id: row

    property string label
    property string placeholder
    property string text
    readonly property alias field: entry

    signal edited(string text)

    width: parent ? parent.width : implicitWidth
    implicitWidth: labelText.implicitWidth + 12 + 220
    implicitHeight: Math.max(labelText.implicitHeight, entry.implicitHeight)

    Text {
        id: labelText
        objectName: "textRowLabel"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - entry.width - 12)
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyFontSize
        color: Theme.textSecondary
    }

    T.TextField {
        id: entry
        objectName: "textRowField"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(120, Math.min(220, row.width - labelText.implicitWidth - 12))
        implicitHeight: 22
        text: row.text
        placeholderText: row.placeholder
        placeholderTextColor: Theme.textTertiary
        horizontalAlignment: TextInput.AlignRight
        verticalAlignment: TextInput.AlignVCenter
        font: Theme.bodyFont
        color: Theme.textPrimary
        selectByMouse: true
        selectionColor: Theme.withOpacity(Theme.controlAccent, 0.6)
        Accessible.name: row.label
        onTextEdited: row.edited(text)

        // Ringed while Tab has brought the focus here (a click shows the caret alone).
        FocusRing {
            shown: entry.activeFocus
                   && (entry.focusReason === Qt.TabFocusReason || entry.focusReason === Qt.BacktabFocusReason)
            radius: 4
        }

        Text {
            anchors.fill: parent
            visible: entry.text.length === 0 && !entry.activeFocus
            text: entry.placeholderText
            textFormat: Text.PlainText
            font: entry.font
            color: entry.placeholderTextColor
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideLeft
        }
    }
}
