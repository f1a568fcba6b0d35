#version 440
#extension GL_GOOGLE_include_directive : enable

// The aurora pass: four nested shells, each a bright moving boundary over a dim body, laid one
// over the other about the fixed centre, into a half-float texture. Premultiplied output.

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 fragColor;

#include "lens_uniforms.glsl"

const float PI = 3.14159265358979;

void shell(int i, vec4 colourV, vec4 shapeV, vec4 motionV, float raw, float halfHeight, float r, float angle,
           inout vec3 colour, inout float alpha, inout float strongest)
{
    raw = clamp(raw, 0.0, 1.0);
    float level = raw <= 0.015 ? 0.0 : pow((raw - 0.015) / 0.985, 0.55);
    float lobes = max(shapeV.y / PI, 1.0);
    float secondaryLobes = floor(lobes * shapeV.z + 0.5);
    float phase = motionV.y * 2.0 * PI;
    float primary = angle * lobes - frame.z * shapeV.w * 2.0 * PI + phase;
    float secondary = angle * secondaryLobes + frame.z * motionV.x * 2.0 * PI + 0.63 * phase;
    float wave = 0.72 * sin(primary) + 0.28 * sin(secondary);
    float idleRadius = halfHeight * shape.z + metrics.x * float(3 - i) * 0.42;
    float expansion = halfHeight * shapeV.x * level;
    float waveDepth = wave * motionV.z * frame.w * level;
    float radius = max(idleRadius + expansion * (1.0 + waveDepth), metrics.x);
    float edge = r - radius;
    float aa = max(fwidth(edge), 0.70);
    float ringWidth = max(motionV.w * metrics.x * aurora.x, metrics.x * 0.72);
    float ring = 1.0 - smoothstep(ringWidth - aa, ringWidth + aa, abs(edge));
    float interior = 1.0 - smoothstep(-aa, aa, edge);
    float fade = pow(clamp(1.0 - r / max(radius, 1.0), 0.0, 1.0), 0.62);
    float body = interior * fade;
    float edgeAlpha = ring * (0.34 + 0.58 * level);
    float bodyAlpha = body * aurora.y * (0.32 + 0.68 * level);
    float layerAlpha = clamp(1.0 - (1.0 - edgeAlpha) * (1.0 - bodyAlpha), 0.0, 0.94);
    float edgeShare = clamp(edgeAlpha / max(layerAlpha, 0.001), 0.0, 1.0);
    float brightness = 0.40 + 0.60 * edgeShare;
    float emission = 1.0 - exp(-aurora.z * (0.28 + 0.72 * level));
    vec3 layerColour = min(colourV.rgb * brightness * (0.72 + 0.48 * emission), vec3(1.0));
    colour = layerColour * layerAlpha + colour * (1.0 - layerAlpha);
    alpha = 1.0 - (1.0 - alpha) * (1.0 - layerAlpha);
    strongest = max(strongest, level);
}

void main()
{
    vec2 size = frame.xy;
    vec2 p = uv * size;
    vec2 middle = size * 0.5;
    float halfHeight = max(middle.y, 1.0);
    vec2 d = p - middle;
    float r = length(d);
    float angle = atan(d.y, d.x);
    vec3 colour = vec3(0.0);
    float alpha = 0.0;
    float strongest = 0.0;
    shell(0, band0Colour, band0Shape, band0Motion, levels.x, halfHeight, r, angle, colour, alpha, strongest);
    shell(1, band1Colour, band1Shape, band1Motion, levels.y, halfHeight, r, angle, colour, alpha, strongest);
    shell(2, band2Colour, band2Shape, band2Motion, levels.z, halfHeight, r, angle, colour, alpha, strongest);
    shell(3, band3Colour, band3Shape, band3Motion, levels.w, halfHeight, r, angle, colour, alpha, strongest);
    float centreRadius = max(halfHeight * 0.13, metrics.x);
    float glow = exp(-(r / centreRadius) * (r / centreRadius)) * strongest * aurora.w;
    float g = 0.18 * glow;
    colour = vec3(g) + colour * (1.0 - g);
    alpha = min(1.0 - (1.0 - alpha) * (1.0 - g), 0.96);
    fragColor = vec4(min(colour, vec3(alpha)), alpha);
}
