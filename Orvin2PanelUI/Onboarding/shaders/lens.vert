#version 440
// The presenter lens's vertex program, shared by its two passes: the item's rectangle, with uv
// running from the top left (y down).
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 uv;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // The lens record: frame, levels, aurora, optics, glass, rim, metrics, shape, containment,
    // then the four shells (colour, shape, motion each), low to high. The same block in all three
    // programs: a shader effect hands both of its stages one record (the lens item's `uniforms`).
    vec4 frame;
    vec4 levels;
    vec4 aurora;
    vec4 optics;
    vec4 glass;
    vec4 rim;
    vec4 metrics;
    vec4 shape;
    vec4 containment;
    vec4 band0Colour;
    vec4 band0Shape;
    vec4 band0Motion;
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

void main() {
    uv = qt_MultiTexCoord0;
    gl_Position = qt_Matrix * qt_Vertex;
}
