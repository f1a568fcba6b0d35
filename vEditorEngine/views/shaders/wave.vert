#version 440

// One channel lane: a quad over the tile's columns; `corner` is the unit-square corner.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 corner;

layout(location = 0) out float vDocumentX;
layout(location = 1) out float vAmplitude;
layout(location = 2) out vec2 vCardLocal;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float contentsScale;
    vec2 contentOffsetPoints;
    vec2 laneOriginPoints;
    vec2 laneSizePoints;
    vec4 bodyColor;
    vec4 coreColor;
    vec4 edgeColor;
    float tileFirstColumn;
    float tileColumnsPerPoint;
    float gain;
    float edgeWidthPoints;
    uint columnCount;
    uint flags;
    vec2 cardOriginPoints;
    vec2 cardSizePoints;
    float cardCornerRadius;
    float pad0;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vec2 documentPoint = laneOriginPoints + corner * laneSizePoints;
    vDocumentX = documentPoint.x;
    vAmplitude = 1.0 - 2.0 * corner.y;
    vCardLocal = documentPoint - cardOriginPoints;
    gl_Position = qt_Matrix * vec4(position, 0.0, 1.0);
}
