import QtQuick
import Quenda.UI

// A card of the import page's settings column: its height springs to its content's when a choice
// changes what it shows, or follows at once when motion is reduced.
Rectangle {
    id: frame

    // The height the card's content needs.
    property real contentHeight: 0
    property bool springs: !frame.UiEnvironment.reduceMotion
    readonly property bool springing: heightSpring.running

    property real springHeight: contentHeight
    Behavior on springHeight {
        enabled: frame.springs
        SpringAnimation { id: heightSpring; spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.25 }
    }
    implicitHeight: springHeight
    clip: springing
    radius: 10
    color: Theme.withOpacity(Theme.textTertiary, 0.08)
    border.color: Theme.separator
}
