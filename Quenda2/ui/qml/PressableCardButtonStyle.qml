import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A dashboard card or row that presses: the screen gives the `label` (with its own background)
// and `isEnabled`; pressing shrinks the label slightly (not with reduce motion) and fades it, and
// the pointing hand shows over the card while it is enabled. Nothing else is drawn.
//     PressableCardButtonStyle { isEnabled: true; label: RecentSessionCard { ... }; onClicked: ... }
T.Button {
    id: control

    property bool isEnabled: true
    property Item label: null
    readonly property PressableCardButtonStyleModel viewModel: styleModel

    PressableCardButtonStyleModel {
        id: styleModel
        isEnabled: control.isEnabled
        reduceMotion: control.UiEnvironment.reduceMotion
        isPressed: control.down
    }

    padding: 0
    hoverEnabled: false
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    background: null

    onLabelChanged: if (label) label.parent = pressLayer

    // Only the label is scaled and faded; the hit area keeps the card's full size.
    contentItem: Item {
        id: pressLayer
        objectName: "pressLayer"
        implicitWidth: control.label ? control.label.implicitWidth : 0
        implicitHeight: control.label ? control.label.implicitHeight : 0
        transformOrigin: Item.Center
        scale: styleModel.scale
        opacity: styleModel.opacity

        Behavior on scale {
            NumberAnimation {
                objectName: "pressScaleAnimation"
                duration: styleModel.pressAnimationDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }
        Behavior on opacity {
            NumberAnimation {
                objectName: "pressOpacityAnimation"
                duration: styleModel.pressAnimationDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }
    }

    Binding {
        target: control.label
        when: control.label !== null
        property: "width"
        value: pressLayer.width
    }
    Binding {
        target: control.label
        when: control.label !== null
        property: "height"
        value: pressLayer.height
    }

    // Reached with Tab, ringed while focused; Space (the button's own key) and Return press it.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    FocusRing {
        shown: control.visualFocus
        radius: 12
    }

    HoverHandler {
        objectName: "pointingHand"
        enabled: styleModel.showsPointingHand
        cursorShape: Qt.PointingHandCursor
    }
}
