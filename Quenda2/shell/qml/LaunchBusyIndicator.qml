import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// The indeterminate indicator of the launch screens (checking, the Accessibility gate's waiting
// row): a ring of ten outlined dots whose fill runs round once a second. On the template with a
// look of our own: one of these screens is the root scene's first frame, and a Quick Controls
// style would load its libraries and documents for the indicator alone.
T.BusyIndicator {
    id: indicator

    property color color: Theme.textSecondary

    implicitWidth: 24
    implicitHeight: 24
    padding: 0

    contentItem: Item {
        id: ring

        // The dot at the head of the run, 0 to 10; the three behind it fade out.
        property real head: 0
        readonly property real dot: Math.max(2, Math.round(width / 6))

        opacity: indicator.running ? 1 : 0
        Behavior on opacity { OpacityAnimator { duration: 250 } }

        NumberAnimation on head {
            from: 0
            to: 10
            duration: 1000
            loops: Animation.Infinite
            running: indicator.running && indicator.visible
        }

        Repeater {
            model: 10
            Rectangle {
                required property int index
                readonly property real angle: index * Math.PI / 5
                readonly property real lit: Math.max(0, 1 - ((ring.head - index + 10) % 10) / 3)

                width: ring.dot
                height: ring.dot
                radius: ring.dot / 2
                x: (ring.width - width) / 2 * (1 + Math.sin(angle))
                y: (ring.height - height) / 2 * (1 - Math.cos(angle))
                border.width: 1
                border.color: indicator.color
                color: Theme.withOpacity(indicator.color, lit)
            }
        }
    }
}
