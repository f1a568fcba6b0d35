#version 440

layout(location = 0) in float vDocumentX;
layout(location = 1) in float vAmplitude;
layout(location = 2) in vec2 vCardLocal;

layout(location = 0) out vec4 fragColor;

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

// The tile: rows of 4,096 columns, two texel rows per row of columns: min and max as 16-bit fixed
// point (high byte first) in the first, the RMS in the second.
layout(binding = 1) uniform sampler2D tile;

const int rowWidth = 4096;

float signedValue(vec2 bytes)
{
    return (bytes.x * 255.0 * 256.0 + bytes.y * 255.0) / 65535.0 * 2.0 - 1.0;
}

float unsignedValue(vec2 bytes)
{
    return (bytes.x * 255.0 * 256.0 + bytes.y * 255.0) / 65535.0;
}

// Built twice: with WAVE_WITHOUT_RMS for lanes that draw no core, which then read no RMS row (a
// software rasteriser runs both sides of a branch, so a flag alone would still pay the fetch).
vec3 column(int i)
{
    ivec2 at = ivec2(i % rowWidth, (i / rowWidth) * 2);
    vec4 extremes = texelFetch(tile, at, 0);
#ifdef WAVE_WITHOUT_RMS
    return vec3(signedValue(extremes.rg), signedValue(extremes.ba), 0.0);
#else
    vec4 rms = texelFetch(tile, at + ivec2(0, 1), 0);
    return vec3(signedValue(extremes.rg), signedValue(extremes.ba), unsignedValue(rms.rg));
#endif
}

float roundedCoverage(vec2 local, vec2 halfSize, float radius)
{
    vec2 p = local - halfSize;
    vec2 q = abs(p) - halfSize + radius;
    float d = length(max(q, 0.0)) - radius;
    float aa = max(fwidth(d), 0.000001);
    return clamp(0.5 - d / aa, 0.0, 1.0);
}

void main()
{
    float colF = (vDocumentX - laneOriginPoints.x) * tileColumnsPerPoint;
    vec3 c0;
    vec3 c1;
    float t;
    if (columnCount <= 1u) {
        c0 = column(0);
        c1 = c0;
        t = 0.0;
    } else {
        int i = int(clamp(floor(colF), 0.0, float(columnCount) - 2.0));
        t = clamp(colF - float(i), 0.0, 1.0);
        c0 = column(i);
        c1 = column(i + 1);
    }
    float minAmp = clamp(mix(c0.x, c1.x, t) * gain, -1.0, 1.0);
    float maxAmp = clamp(mix(c0.y, c1.y, t) * gain, -1.0, 1.0);
    float rmsAmp = clamp(mix(c0.z, c1.z, t) * gain, 0.0, 1.0);

    float amp = vAmplitude;
    float ampPerPixel = max(fwidth(amp), 0.000001);
    float halfAA = 0.5 * ampPerPixel;

    float body = smoothstep(-halfAA, halfAA, maxAmp - amp) * smoothstep(-halfAA, halfAA, amp - minAmp);
    float core = 0.0;
#ifndef WAVE_WITHOUT_RMS
    if ((flags & 3u) == 3u) {
        core = smoothstep(-halfAA, halfAA, rmsAmp - amp) * smoothstep(-halfAA, halfAA, amp + rmsAmp);
    }
#endif

    float columnsPerPixel = tileColumnsPerPoint / contentsScale;
    float slopeMax = (c1.y - c0.y) * gain * columnsPerPixel;
    float slopeMin = (c1.x - c0.x) * gain * columnsPerPixel;
    float aspect = 1.0 / ampPerPixel;
    float mTop = slopeMax * aspect;
    float mBot = slopeMin * aspect;
    float perpTop = (abs(amp - maxAmp) / ampPerPixel) / sqrt(1.0 + mTop * mTop);
    float perpBot = (abs(amp - minAmp) / ampPerPixel) / sqrt(1.0 + mBot * mBot);
    float perp = min(perpTop, perpBot);
    float edgeHalf = 0.5 * edgeWidthPoints * contentsScale;
    float edge = 1.0 - smoothstep(edgeHalf - 0.5, edgeHalf + 0.5, perp);

    float envelopePixels = (maxAmp - minAmp) / ampPerPixel;
    float presence = mix(0.22, 1.0, smoothstep(0.75, 3.0, envelopePixels));

    vec4 result = bodyColor * body;
    vec4 coreTerm = coreColor * core;
    result = coreTerm + result * (1.0 - coreTerm.a);
    vec4 edgeTerm = edgeColor * edge * presence;
    result = edgeTerm + result * (1.0 - edgeTerm.a);

    vec2 cardHalf = cardSizePoints * 0.5;
    if (cardHalf.x > 0.0 && cardHalf.y > 0.0) {
        result *= roundedCoverage(vCardLocal, cardHalf, cardCornerRadius);
    }
    fragColor = result * qt_Opacity;
}
