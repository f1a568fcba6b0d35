import QtQuick
import Quenda.Onboarding

// One pass of the lens: its shaders read the renderer's uniform block by these names.
ShaderEffect {
    required property PresenterLensRenderer renderer
    readonly property var u: renderer.uniforms

    vertexShader: "qrc:/quenda/onboarding/shaders/lens.vert.qsb"
    property vector4d frame: u[0]
    property vector4d levels: u[1]
    property vector4d aurora: u[2]
    property vector4d optics: u[3]
    property vector4d glass: u[4]
    property vector4d rim: u[5]
    property vector4d metrics: u[6]
    property vector4d shape: u[7]
    property vector4d containment: u[8]
    property vector4d band0Colour: u[9]
    property vector4d band0Shape: u[10]
    property vector4d band0Motion: u[11]
    property vector4d band1Colour: u[12]
    property vector4d band1Shape: u[13]
    property vector4d band1Motion: u[14]
    property vector4d band2Colour: u[15]
    property vector4d band2Shape: u[16]
    property vector4d band2Motion: u[17]
    property vector4d band3Colour: u[18]
    property vector4d band3Shape: u[19]
    property vector4d band3Motion: u[20]
}
