import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Quenda.UI

// One layer of IntelligenceStrokeView: the stroke of the layer's line width centred on the
// outline, filled with a conical gradient over the stroke's current stops (each change animated
// over the layer's duration), blurred by the layer's radius where the renderer can.
Item {
    id: strokeLayer

    required property IntelligenceStrokeModel stroke
    // { lineWidth, blur, duration, padding, blurRadius, blurSamples, blurDeviation }
    required property var layerStroke
    property bool blurred: false
    property real cornerRadius: 0
    property real outlineWidth: 0
    property real outlineHeight: 0
    readonly property real padding: layerStroke.padding
    readonly property var stops: stroke.conicalStops

    x: -padding
    y: -padding
    width: outlineWidth + 2 * padding
    height: outlineHeight + 2 * padding

    Shape {
        id: ring
        objectName: "intelligenceStrokeRing"
        anchors.fill: parent
        // Drawn through the blur when there is one.
        visible: !strokeLayer.blurred
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            fillGradient: ConicalGradient {
                centerX: ring.width / 2
                centerY: ring.height / 2
                angle: 0
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 0; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 1; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 2; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 3; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 4; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 5; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 6; duration: strokeLayer.layerStroke.duration }
                IntelligenceStrokeViewStop { stops: strokeLayer.stops; slot: 7; duration: strokeLayer.layerStroke.duration }
            }
            PathSvg {
                path: strokeLayer.stroke.ringPathFor(strokeLayer.outlineWidth, strokeLayer.outlineHeight,
                                                     strokeLayer.cornerRadius, strokeLayer.layerStroke.lineWidth,
                                                     strokeLayer.padding)
            }
        }
    }

    Loader {
        objectName: "intelligenceStrokeBlur"
        anchors.fill: parent
        active: strokeLayer.blurred
        sourceComponent: Effects.GaussianBlur {
            source: ring
            radius: strokeLayer.layerStroke.blurRadius
            samples: strokeLayer.layerStroke.blurSamples
            deviation: strokeLayer.layerStroke.blurDeviation
        }
    }
}
