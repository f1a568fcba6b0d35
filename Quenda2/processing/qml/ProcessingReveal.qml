import QtQuick
import Quenda.UI

// A slot that shows its content while `shown` and takes no room otherwise: it fades, and its
// height follows the content, both with an ease-out of `duration`; from the top edge too when
// `slides` (fades only while motion is reduced).
Item {
    id: slot

    property bool shown: false
    property bool slides: false
    property int duration: 250
    default property alias content: holder.data
    readonly property bool reduceMotion: slot.UiEnvironment.reduceMotion
    readonly property real contentHeight: holder.childrenRect.height

    implicitHeight: shown ? contentHeight : 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    clip: true

    // Plain fades stay when motion is reduced.
    Behavior on opacity {
        NumberAnimation { duration: slot.duration; easing.type: Easing.OutCubic }
    }
    Behavior on implicitHeight {
        enabled: !slot.reduceMotion
        NumberAnimation { duration: slot.duration; easing.type: Easing.OutCubic }
    }

    Item {
        id: holder
        width: slot.width
        height: slot.contentHeight
        y: slot.slides && !slot.reduceMotion && !slot.shown ? -slot.contentHeight : 0
        Behavior on y {
            enabled: !slot.reduceMotion
            NumberAnimation { duration: slot.duration; easing.type: Easing.OutCubic }
        }
    }
}
