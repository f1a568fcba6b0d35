#version 440

// A card's interior, which its fill covers wholly: drawn as it is, with nothing under it read.
layout(location = 3) in vec4 vColor;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

void main()
{
    fragColor = vColor * qt_Opacity;
}
