#version 440
#extension GL_GOOGLE_include_directive : enable

// The item's quad; uv (0, 0) at its top left, the second coordinate growing downward.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 uv;

#include "lens_uniforms.glsl"

void main()
{
    uv = qt_MultiTexCoord0;
    gl_Position = qt_Matrix * qt_Vertex;
}
