import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quenda.UI

// One password row of the sign-up card: the field (masked while `hidden`), and, when asked for,
// the eye button that switches both rows. Return submits.
RowLayout {
    id: row

    property alias field: input
    property string placeholder
    property string value
    property bool hidden: true
    property bool showsEye: false
    property string eyeSymbolName: "eye"
    property string eyeHelp
    signal edited(string text)
    signal submitted()
    signal eyeClicked()

    AuthTextField {
        id: input
        objectName: row.objectName + "Field"
        Layout.fillWidth: true
        secure: row.hidden
        placeholderText: row.placeholder
        text: row.value
        onTextEdited: row.edited(text)
        onAccepted: row.submitted()
    }
    AuthPlainButton {
        id: eye
        objectName: "eyeButton"
        visible: row.showsEye
        // Off the tab order, which goes from field to field and on to the form's button.
        focusPolicy: Qt.NoFocus
        contentItem: Text {
            text: Theme.symbol(row.eyeSymbolName)
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.family: Theme.iconFontFamily
            font.pixelSize: 14
        }
        hoverEnabled: true
        ToolTip.text: row.eyeHelp
        ToolTip.visible: eye.hovered
        ToolTip.delay: Theme.toolTipDelay
        onClicked: row.eyeClicked()
    }
}
