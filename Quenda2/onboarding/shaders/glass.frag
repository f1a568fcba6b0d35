#version 440
#extension GL_GOOGLE_include_directive : enable

// The glass pass: a clear disc that refracts the aurora, splits its colours slightly at the bevel
// and adds a thin optical rim; transparent outside the inscribed circle. Premultiplied output.

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 fragColor;

#include "lens_uniforms.glsl"

layout(binding = 1) uniform sampler2D source;

float circleSdf(vec2 p, vec2 s)
{
    return length(p - s * 0.5) - min(s.x, s.y) * 0.5;
}

vec4 sampleAt(vec2 point, vec2 size)
{
    return texture(source, clamp(point, vec2(0.5), size - vec2(0.5)) / size);
}

void main()
{
    vec2 size = frame.xy;
    vec2 p = uv * size;
    float sdf = circleSdf(p, size);
    float feather = max(fwidth(sdf), 0.75);
    float inside = 1.0 - smoothstep(-feather, feather, sdf);
    if (inside <= 0.001) {
        fragColor = vec4(0.0);
        return;
    }

    float stepLength = max(metrics.x * 0.5, 0.5);
    vec2 gradient = vec2(circleSdf(p + vec2(stepLength, 0.0), size) - circleSdf(p - vec2(stepLength, 0.0), size),
                         circleSdf(p + vec2(0.0, stepLength), size) - circleSdf(p - vec2(0.0, stepLength), size));
    vec2 outward = length(gradient) > 0.0001 ? normalize(gradient) : vec2(0.0, -1.0);

    float bevel = max(size.y * optics.z, 2.0 * metrics.x);
    float x = clamp(-sdf / bevel, 0.0, 1.0);
    float u = 1.0 - x;
    float h = pow(max(1.0 - u * u * u * u, 0.0), 0.25);
    float slopeOfProfile = (u * u * u) / max(h * h * h, 0.025);

    float glassDepth = glass.x * metrics.x;
    float slope = min(slopeOfProfile * glassDepth / bevel, 7.0);
    vec3 normal = normalize(vec3(outward * slope, 1.0));

    vec3 ray = refract(vec3(0.0, 0.0, -1.0), normal, 1.0 / max(glass.y, 1.001));
    vec2 offset = ray.xy / max(-ray.z, 0.22) * glassDepth;
    float limit = min(size.y * metrics.z, glassDepth * 1.45);
    float offsetLength = max(length(offset), 0.0001);
    if (offsetLength > limit) {
        offset *= limit / offsetLength;
    }
    offset *= 1.0 - smoothstep(metrics.y, 1.0, x);

    float edgeWeight = (1.0 - x) * (1.0 - x);
    vec2 shift = outward * glass.w * metrics.x * edgeWeight;
    vec4 red = sampleAt(p + offset * (1.0 + glass.z) + shift, size);
    vec4 green = sampleAt(p + offset, size);
    vec4 blue = sampleAt(p + offset * (1.0 - glass.z) - shift, size);
    float transmittedAlpha = max(red.a, max(green.a, blue.a));
    vec3 transmitted = min(vec3(red.r, green.g, blue.b), vec3(transmittedAlpha));

    // Kept to the clear centre after the lookup, so that a strong refraction cannot drag a crest
    // onto the bevel.
    float bevelMask = smoothstep(containment.x * 0.42, containment.x, x);
    float vertical = abs(p.y - size.y * 0.5) / max(size.y * 0.5, 1.0);
    float verticalMask = 1.0 - smoothstep(containment.y, containment.z, vertical);
    transmitted *= bevelMask * verticalMask;
    transmittedAlpha *= bevelMask * verticalMask;

    float luma = dot(transmitted, vec3(0.2126, 0.7152, 0.0722));
    float keep = shape.w + (1.0 - shape.w) * smoothstep(0.0, 0.82, x);
    transmitted = vec3(luma) + (transmitted - vec3(luma)) * keep;

    float rimBand = pow(1.0 - x, 6.0);
    vec2 key = normalize(optics.xy);
    float litSide = 0.5 + 0.5 * dot(outward, -key);
    vec3 keyLight = normalize(vec3(-key.x, -key.y, 0.72));
    vec3 halfway = normalize(keyLight + vec3(0.0, 0.0, 1.0));
    float specular = pow(max(dot(normal, halfway), 0.0), rim.w) * rim.y * rimBand;
    float fresnel = pow(1.0 - max(normal.z, 0.0), 2.4) * rim.z * rimBand;
    float neutralAlpha = (0.12 * rim.x * rimBand + specular + fresnel) * (0.70 + 0.30 * litSide);
    float shadowAlpha = optics.w * 0.08 * rimBand * (1.0 - litSide);
    float rimAlpha = clamp(neutralAlpha + shadowAlpha, 0.0, 0.72);
    float grey = 0.10 + 0.90 * litSide;
    vec3 rimColour = min(vec3(grey * neutralAlpha), vec3(rimAlpha));

    vec3 colour = transmitted + rimColour * (1.0 - transmittedAlpha);
    float alpha = transmittedAlpha + rimAlpha * (1.0 - transmittedAlpha);
    fragColor = vec4(colour * inside, alpha * inside) * qt_Opacity;
}
