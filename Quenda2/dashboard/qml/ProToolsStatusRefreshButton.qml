import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Dashboard

// The circular arrow beside the Pro Tools status: a click runs the refresh once while the arrow
// spins (one eased turn with reduce motion); clicks wait until it has finished.
T.Button {
    id: button

    required property ProToolsStatusRefreshModel model

    implicitWidth: 18
    implicitHeight: 18
    padding: 0
    enabled: !model.isRefreshing
    background: null
    onClicked: button.model.click()

    Accessible.name: model.accessibilityLabel
    // The templates' attached tooltip: the style's one is made on its first show.
    T.ToolTip.visible: hovered
    T.ToolTip.text: model.help
    T.ToolTip.delay: Theme.toolTipDelay
    hoverEnabled: true
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    FocusRing {
        shown: button.visualFocus
        radius: width / 2
    }

    Binding {
        target: button.model
        property: "reduceMotion"
        value: button.UiEnvironment.reduceMotion
    }

    // The eased turn (reduce motion, and the way back to rest) on the outer item; the endless
    // spin on the arrow itself.
    contentItem: Item {
        objectName: "refreshTurn"
        rotation: button.model.spins ? 0 : button.model.rotation
        Behavior on rotation {
            NumberAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
        }

        Text {
            id: arrow
            objectName: "refreshArrow"
            anchors.centerIn: parent
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.calloutFontSize + 3
            color: button.model.usesSecondaryStyle ? Theme.textSecondary : Theme.textPrimary
            text: Theme.symbol("arrow.clockwise")
            textFormat: Text.PlainText

            RotationAnimator on rotation {
                objectName: "refreshSpin"
                running: button.model.spins
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                onRunningChanged: if (!running) settle.restart()
            }
            NumberAnimation {
                id: settle
                target: arrow
                property: "rotation"
                to: 0
                duration: Theme.quickEaseOutDuration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
