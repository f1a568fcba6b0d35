import QtQuick
import QtQuick.Controls.Basic
import Quenda.UI

// A text field of the account screens in the plain style: no border or fill of its own (the
// small card around it is the field's look), masked while `secure`.
TextField {
    id: field

    property bool secure: false

    echoMode: secure ? TextInput.Password : TextInput.Normal
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyFontSize
    color: Theme.textPrimary
    placeholderTextColor: Theme.textTertiary
    selectionColor: Theme.withOpacity(Theme.ember, 0.45)
    selectedTextColor: Theme.textPrimary
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    leftPadding: 0
    rightPadding: 0
    topPadding: 2
    bottomPadding: 2
    background: null
    Accessible.name: field.placeholderText
}
