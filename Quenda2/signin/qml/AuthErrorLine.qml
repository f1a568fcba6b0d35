import QtQuick
import Quenda.UI

// The message line of an account screen: the sentence in red, light footnote type, 5 points in
// from the leading edge; it fades in and out and keeps its last text while it fades out.
Text {
    id: line

    property string message
    readonly property bool shown: message.length > 0
    // Off in the gallery, which shows the line at rest.
    property bool animated: true

    text: message.length > 0 ? message : text
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    leftPadding: 5
    color: Theme.systemRed
    font.family: Theme.fontFamily
    font.pixelSize: Theme.footnoteFontSize
    font.weight: Font.Light
    opacity: shown ? 1 : 0
    visible: shown || opacity > 0
    Behavior on opacity {
        enabled: line.animated
        SpringAnimation {
            spring: Theme.quickSpring.spring
            damping: Theme.quickSpring.damping
            mass: Theme.quickSpring.mass
            epsilon: 0.005
        }
    }
}
