import QtQuick
import Quenda.UI

// A numbered step's badge: a filled check when done, the number on ember when active, else the
// number dimmed.
Rectangle {
    id: badge

    property int number: 1
    property string phase: ""

    width: 16
    height: 16
    radius: 8
    color: badge.phase === "done" ? Theme.withOpacity(Theme.textSecondary, 0.25)
         : badge.phase === "active" ? Theme.ember : Theme.withOpacity(Theme.textTertiary, 0.18)
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        font.family: badge.phase === "done" ? Theme.iconFontFamily : Theme.fontFamily
        font.pixelSize: 10
        color: badge.phase === "active" ? "white" : Theme.textSecondary
        text: badge.phase === "done" ? Theme.symbol("checkmark") : String(badge.number)
        textFormat: Text.PlainText
    }
}
