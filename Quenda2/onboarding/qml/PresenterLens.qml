import QtQuick
import Quenda.Onboarding

// The lens bubble's face: the aurora's shells drawn sharp into a half-float layer, seen through a
// clear glass disc that bends and splits them. Under the software scene graph nothing is drawn.
Item {
    id: root

    required property PresenterLensRenderer renderer

    PresenterLensPass {
        id: auroraPass
        anchors.fill: parent
        visible: false
        blending: false
        renderer: root.renderer
        fragmentShader: "qrc:/quenda/onboarding/shaders/aurora.frag.qsb"
    }

    ShaderEffectSource {
        id: sharp
        sourceItem: auroraPass
        hideSource: true
        format: ShaderEffectSource.RGBA16F
        textureSize: root.renderer.drawableSize
        visible: false
    }

    PresenterLensPass {
        anchors.fill: parent
        renderer: root.renderer
        fragmentShader: "qrc:/quenda/onboarding/shaders/glass.frag.qsb"
        property variant source: sharp
    }
}
