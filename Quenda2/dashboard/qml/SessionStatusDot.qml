import QtQuick
import Quenda.UI

// The small round light in front of the current-session card's title: accent when live,
// tertiary otherwise; a change springs (at once with reduce motion).
Rectangle {
    id: dot

    property bool isLive: false
    property real litAmount: isLive ? 1 : 0

    implicitWidth: 7
    implicitHeight: 7
    radius: 3.5
    color: Qt.rgba(Theme.textTertiary.r + (Theme.ember.r - Theme.textTertiary.r) * litAmount,
                   Theme.textTertiary.g + (Theme.ember.g - Theme.textTertiary.g) * litAmount,
                   Theme.textTertiary.b + (Theme.ember.b - Theme.textTertiary.b) * litAmount,
                   Theme.textTertiary.a + (Theme.ember.a - Theme.textTertiary.a) * litAmount)

    Behavior on litAmount {
        enabled: !dot.UiEnvironment.reduceMotion
        SpringAnimation {
            spring: Theme.quickSpring.spring
            damping: Theme.quickSpring.damping
            mass: Theme.quickSpring.mass
            epsilon: 0.005
        }
    }
}
