import QtQuick
import Quenda.UI

// The animated glowing outline of a rounded rectangle: stacked strokes on the outline, one per pair
// of line width and blur radius, each an angular gradient over the current colour arrangement,
// blurred by its radius; a new arrangement every `updateInterval` seconds while shown, which each
// layer animates over its own duration. Place it over the outlined item, with the same geometry:
//     IntelligenceStrokeView {
//         anchors.fill: card
//         cornerRadius: 20
//         lineWidths: [2, 4]; blurs: [2, 8]
//         updateInterval: 0.4; animationDurations: [0.5, 0.6, 0.8, 1.0]
//         shown: model.isBusy
//     }
// It never takes the mouse, fades in and out over `fadeDuration` (ms) and shows nothing while
// motion is reduced. Where the renderer has no shaders (the software renderer) the strokes are
// drawn unblurred.
Item {
    id: view

    property real cornerRadius: 0
    property var lineWidths: []
    property var blurs: []
    property real updateInterval: 0.4
    property var animationDurations: []
    property bool shown: false
    property int fadeDuration: 300
    // Tests hand in a model on virtual time.
    property IntelligenceStrokeModel model: IntelligenceStrokeModel {}
    readonly property bool blurred: GraphicsInfo.api !== GraphicsInfo.Software
                                    && GraphicsInfo.api !== GraphicsInfo.Unknown

    enabled: false
    opacity: model.showsGlow ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        enabled: !view.UiEnvironment.reduceMotion
        NumberAnimation { duration: view.fadeDuration; easing.type: Easing.InOutQuad }
    }

    Binding { target: view.model; property: "lineWidths"; value: view.lineWidths }
    Binding { target: view.model; property: "blurs"; value: view.blurs }
    Binding { target: view.model; property: "updateInterval"; value: view.updateInterval }
    Binding { target: view.model; property: "animationDurations"; value: view.animationDurations }
    Binding { target: view.model; property: "reduceMotion"; value: view.UiEnvironment.reduceMotion }
    Binding { target: view.model; property: "shown"; value: view.shown }

    Repeater {
        model: view.model.layers
        IntelligenceStrokeViewLayer {
            required property var modelData
            required property int index
            objectName: "intelligenceStrokeLayer" + index
            stroke: view.model
            layerStroke: modelData
            blurred: view.blurred
            cornerRadius: view.cornerRadius
            outlineWidth: view.width
            outlineHeight: view.height
        }
    }
}
