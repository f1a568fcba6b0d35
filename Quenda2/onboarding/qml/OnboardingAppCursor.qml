import QtQuick
import Quenda.Onboarding

// The demo pointer over a tour step's highlight, with the highlight's ring and zones it lights,
// the marquee of a select and the ripple of a click. Decoration only: it takes no input and is
// hidden from accessibility. Lay it over the same area the highlight's rectangles are in.
Item {
    id: root

    property var highlight: ({ cutout: { rect: Qt.rect(0, 0, 0, 0), cornerRadius: 0 }, zones: [] })
    property string stepID
    property int gesture: OnboardingAppCursorModel.Click
    property real budget: -1
    property string narrationClip
    property bool reduceMotion: false
    property size pointerSize: Qt.size(19, 22)
    readonly property color accent: Qt.rgba(1, 0.42, 0.239, 1)
    readonly property alias demo: demo

    enabled: false
    Accessible.ignored: true

    OnboardingAppCursorModel {
        id: demo
        highlight: root.highlight
        stepID: root.stepID
        gesture: root.gesture
        budget: root.budget
        narrationClip: root.narrationClip
        reduceMotion: root.reduceMotion
        pointerSize: root.pointerSize
        running: root.visible
    }

    readonly property rect cutoutRect: root.highlight.cutout.rect
    readonly property real cutoutRadius: root.highlight.cutout.cornerRadius

    // The ring around the cutout.
    Rectangle {
        objectName: "cursorRing"
        x: root.cutoutRect.x; y: root.cutoutRect.y
        width: root.cutoutRect.width; height: root.cutoutRect.height
        radius: root.cutoutRadius
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, demo.isIlluminated ? 0.052 : 0.016)
        border.width: 1.15
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, demo.isIlluminated ? 0.34 : 0)
        scale: demo.isIlluminated ? 1 : 0.985
        Behavior on scale { OnboardingCursorBehavior { spec: demo.lightAnimation } }
        Behavior on color { ColorAnimation { duration: demo.lightAnimation.kind === "none" ? 0 : demo.lightAnimation.duration * 1000 } }
        Rectangle {
            // The lit ring's glow.
            anchors.fill: parent
            anchors.margins: -4
            radius: parent.radius + 4
            color: "transparent"
            border.width: 4
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, demo.isIlluminated ? 0.06 : 0)
        }
    }

    Repeater {
        model: root.highlight.zones
        delegate: Rectangle {
            required property var modelData
            readonly property bool active: demo.activeZoneID === modelData.id
            objectName: "cursorZone-" + modelData.id
            x: modelData.rect.x; y: modelData.rect.y
            width: modelData.rect.width; height: modelData.rect.height
            radius: modelData.cornerRadius
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b,
                           active ? 0.14 : (demo.isIlluminated ? 0.022 : 0))
            border.width: active ? 1.5 : 0.8
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b,
                                  active ? 0.82 : (demo.isIlluminated ? 0.13 : 0))
            Behavior on color { ColorAnimation { duration: demo.lightAnimation.kind === "none" ? 0 : demo.lightAnimation.duration * 1000 } }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -5
                radius: parent.radius + 5
                color: "transparent"
                border.width: 5
                border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, parent.active ? 0.12 : 0)
            }
        }
    }

    // The marquee of a select, growing from the target's top-left corner.
    Rectangle {
        objectName: "cursorMarquee"
        property real fraction: demo.sweepFraction
        Behavior on fraction { OnboardingCursorBehavior { spec: demo.sweepAnimation } }
        visible: demo.sweepIndex >= 0
        x: demo.sweepTarget.x; y: demo.sweepTarget.y
        width: Math.max(0, demo.sweepTarget.width * fraction)
        height: Math.max(0, demo.sweepTarget.height * fraction)
        radius: Math.min(demo.sweepTargetRadius, Math.min(width, height) / 2)
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.11)
        border.width: 1.2
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.85)
        opacity: demo.marqueeVisible ? 1 : 0
        Behavior on opacity { OnboardingCursorBehavior { spec: demo.marqueeAnimation } }
    }

    // The ripple of a click.
    Rectangle {
        objectName: "cursorRipple"
        visible: demo.hasClickPoint
        width: 20; height: 20; radius: 10
        x: demo.clickPoint.x - 10; y: demo.clickPoint.y - 10
        color: "transparent"
        border.width: 1.6
        property real expansion: demo.clickRippleExpanded ? 1 : 0
        Behavior on expansion { OnboardingCursorBehavior { spec: demo.rippleAnimation } }
        scale: 0.45 + (2.7 - 0.45) * expansion
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.85 * (1 - expansion))
    }

    OnboardingPointer {
        objectName: "cursorPointer"
        color: root.accent
        width: root.pointerSize.width; height: root.pointerSize.height
        x: demo.pointerTip.x; y: demo.pointerTip.y
        Behavior on x { OnboardingCursorBehavior { spec: demo.tipAnimation } }
        Behavior on y { OnboardingCursorBehavior { spec: demo.tipAnimation } }
        transformOrigin: Item.TopLeft
        scale: demo.pressScale
        Behavior on scale { OnboardingCursorBehavior { spec: demo.pressAnimation } }
    }
}
