#version 440
// Rounded-rectangle coverage from a signed distance, anti-aliased over one physical pixel.
layout(location = 0) in vec2 vLocal;
layout(location = 1) in vec2 vHalfSize;
layout(location = 2) in float vRadius;
layout(location = 3) in vec4 vColor;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

void main()
{
    vec2 p = vLocal - vHalfSize;
    vec2 q = abs(p) - vHalfSize + vec2(vRadius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    float aa = max(fwidth(d), 0.000001);
    float coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    fragColor = vColor * coverage * qt_Opacity;
}
