// The lens's uniform block, shared by its three stages. After the scene graph's matrix and
// opacity comes the lens's own block: nine vectors, then the four shells' records of three each.
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 frame;       // drawable width and height in pixels, flow, wave depth
    vec4 levels;      // the four shells' levels
    vec4 aurora;      // ring width factor, body opacity, emission gain, centre glow
    vec4 optics;      // key light x and y, bevel depth, rim shadow strength
    vec4 glass;       // depth in points, refractive index, dispersion, channel shift in points
    vec4 rim;         // base, specular strength, Fresnel strength, specular exponent
    vec4 metrics;     // pixels per point, refraction fade start, largest refraction, reserved
    vec4 shape;       // reserved, reserved, idle shell radius, colour kept at the rim
    vec4 containment; // bevel mask end, vertical mask start and end, reserved
    vec4 band0Colour;
    vec4 band0Shape;  // reach, waves times pi, ripples, speed
    vec4 band0Motion; // drift, phase, taper, thickness
    vec4 band1Colour;
    vec4 band1Shape;
    vec4 band1Motion;
    vec4 band2Colour;
    vec4 band2Shape;
    vec4 band2Motion;
    vec4 band3Colour;
    vec4 band3Shape;
    vec4 band3Motion;
};
