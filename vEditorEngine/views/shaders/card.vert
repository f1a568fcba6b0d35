#version 440

// One rounded card: positions in item points, the card's own frame beside them.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 localPoint;
layout(location = 2) in vec2 halfSize;
layout(location = 3) in float cornerRadius;
layout(location = 4) in vec4 fillColor;

layout(location = 0) out vec2 vLocal;
layout(location = 1) out vec2 vHalfSize;
layout(location = 2) out float vRadius;
layout(location = 3) out vec4 vColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vLocal = localPoint;
    vHalfSize = halfSize;
    vRadius = cornerRadius;
    vColor = fillColor;
    gl_Position = qt_Matrix * vec4(position, 0.0, 1.0);
}
