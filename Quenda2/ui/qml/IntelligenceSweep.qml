import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Quenda.UI

// The sweep border behind a view: a faint border along a rounded outline 0.5 points inside the
// view's bounds, and an arc of light that runs clockwise around it once every 2.6 s, a soft band
// of `colors` glowing just inside the outline under it. With reduced motion the arc stands still.
Item {
    id: root

    property color borderColor: Theme.textPrimary
    property var colors: GlowPalette.intelligenceGlowColors
    property real blurRadius: 18
    property real lineWidth: 1
    property real sweepSpan: 130
    property real sweepOffset: 140
    property real cornerRadius: height / 2
    readonly property IntelligenceSweepModel viewModel: sweepModel

    IntelligenceSweepModel {
        id: sweepModel
        sweepSpan: root.sweepSpan
        sweepOffset: root.sweepOffset
        reduceMotion: root.UiEnvironment.reduceMotion
    }

    NumberAnimation {
        target: sweepModel
        property: "phase"
        from: 0
        to: 1
        duration: sweepModel.periodMilliseconds
        loops: Animation.Infinite
        running: sweepModel.animates && root.visible
    }

    // The shape, 0.5 points inside the bounds.
    readonly property real inset: 0.5
    readonly property real outlineWidth: Math.max(0, width - 2 * inset)
    readonly property real outlineHeight: Math.max(0, height - 2 * inset)

    Rectangle {
        objectName: "sweepBorder"
        x: root.inset
        y: root.inset
        width: root.outlineWidth
        height: root.outlineHeight
        radius: Math.min(root.cornerRadius, height / 2)
        color: "transparent"
        border.width: root.lineWidth
        border.color: Theme.withOpacity(root.borderColor, sweepModel.borderOpacity)
        antialiasing: true
    }

    // The glow band: the colours in a soft band just inside the outline, shown only under the arc.
    Rectangle {
        id: bandColours
        x: root.inset
        y: root.inset
        width: root.outlineWidth
        height: root.outlineHeight
        visible: false
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.colors.length > 0 ? root.colors[0] : "transparent" }
            GradientStop { position: 1; color: root.colors.length > 1 ? root.colors[root.colors.length - 1] : "transparent" }
        }
    }
    // The edge: a ring as wide as the blur lying inside the outline, its edges softened.
    Shape {
        id: edgeRing
        anchors.fill: bandColours
        visible: false
        readonly property real band: Math.min(root.blurRadius, Math.min(width, height) / 2)
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: "white"
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: sweepModel.ringPathFor(edgeRing.width - edgeRing.band, edgeRing.height - edgeRing.band,
                                             Math.max(0, Math.min(root.cornerRadius, edgeRing.height / 2) - edgeRing.band / 2),
                                             edgeRing.band, edgeRing.band / 2)
            }
        }
    }
    Effects.GaussianBlur {
        id: edgeMask
        anchors.fill: bandColours
        source: edgeRing
        radius: Math.min(16, root.blurRadius / 2)
        samples: 2 * radius + 1
        visible: false
    }
    Effects.OpacityMask {
        id: band
        anchors.fill: bandColours
        source: bandColours
        maskSource: edgeMask
        visible: false
    }
    Shape {
        id: arcMask
        anchors.fill: bandColours
        visible: false
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: arcGradient
            PathSvg { path: "M 0 0 L " + arcMask.width + " 0 L " + arcMask.width + " " + arcMask.height + " L 0 " + arcMask.height + " Z" }
        }
    }
    Effects.OpacityMask {
        objectName: "sweepBand"
        anchors.fill: bandColours
        source: band
        maskSource: arcMask
        opacity: 0.6
    }

    ConicalGradient {
        id: arcGradient
        centerX: root.outlineWidth / 2
        centerY: root.outlineHeight / 2
        angle: sweepModel.conicalAngle
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: sweepModel.arcFraction / 2; color: root.borderColor }
        GradientStop { position: sweepModel.arcFraction; color: "transparent" }
        GradientStop { position: 1; color: "transparent" }
    }

    // The arc: the outline's stroke painted with the arc's gradient.
    Shape {
        id: arc
        objectName: "sweepArc"
        x: root.inset
        y: root.inset
        width: root.outlineWidth
        height: root.outlineHeight
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            fillGradient: arcGradient
            PathSvg {
                path: sweepModel.ringPathFor(arc.width, arc.height, Math.min(root.cornerRadius, arc.height / 2),
                                                       root.lineWidth)
            }
        }
    }
}
