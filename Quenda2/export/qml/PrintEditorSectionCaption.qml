import QtQuick
import Quenda.UI
import Quenda.Export

// A caption under the mode row that enters and leaves with a fade, and (without reduced motion)
// a move from the top edge.
Item {
    id: caption

    property string text
    property bool shown: false
    property bool reduceMotion: false

    visible: shown || fade.running || slide.running
    implicitHeight: shown ? label.implicitHeight : 0
    implicitWidth: label.implicitWidth
    clip: true

    Behavior on implicitHeight {
        enabled: !caption.reduceMotion
        SpringAnimation {
            id: slide
            spring: Theme.quickSpring.spring
            damping: Theme.quickSpring.damping
            mass: Theme.quickSpring.mass
            epsilon: 0.25
        }
    }

    Text {
        id: label
        width: caption.width
        y: caption.shown || caption.reduceMotion ? 0 : -implicitHeight
        text: caption.text
        textFormat: Text.PlainText
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        opacity: caption.shown ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                id: fade
                duration: Theme.quickEaseOutDuration
            }
        }
        Behavior on y {
            enabled: !caption.reduceMotion
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
            }
        }
    }
}
