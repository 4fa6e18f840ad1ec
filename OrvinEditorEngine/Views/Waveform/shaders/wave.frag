#version 440
// A channel's waveform from its tile's columns: the min/max body, the RMS core and the envelope's
// edge, interpolated between neighbouring columns, clipped to the card's rounded outline.
layout(location = 0) in float vColumn;
layout(location = 1) in float vAmplitude;
layout(location = 2) in vec2 vCardLocal;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float gain;
    float edgeWidthPoints;
    float contentsScale;
    vec4 bodyColor;
    vec4 coreColor;
    vec4 edgeColor;
    vec2 cardHalfSize;
    float cardCornerRadius;
    float columnsPerPoint;
    int columnCount;
    int flags;
    int textureWidth;
};

// Columns as 16-bit fixed point over -2...2 in pairs of 8-bit channels, two texels per column:
// min and the high byte of max in the even row, the low byte of max and the RMS in the odd row.
layout(binding = 1) uniform sampler2D columns;

float decode(vec2 pair)
{
    float u = (pair.x * 255.0 * 256.0 + pair.y * 255.0) / 65535.0;
    return u * 4.0 - 2.0;
}

vec3 columnAt(int i)
{
    ivec2 texel = ivec2(i % textureWidth, (i / textureWidth) * 2);
    vec4 upper = texelFetch(columns, texel, 0);
    vec4 lower = texelFetch(columns, texel + ivec2(0, 1), 0);
    return vec3(decode(upper.rg), decode(vec2(upper.b, lower.r)), decode(lower.gb));
}

float roundedCoverage(vec2 local, vec2 halfSize, float radius)
{
    vec2 q = abs(local - halfSize) - halfSize + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float aa = max(fwidth(d), 0.000001);
    return clamp(0.5 - d / aa, 0.0, 1.0);
}

void main()
{
    int i = 0;
    float t = 0.0;
    vec3 a;
    vec3 b;
    if (columnCount <= 1) {
        a = columnAt(0);
        b = a;
    } else {
        i = clamp(int(floor(vColumn)), 0, columnCount - 2);
        t = clamp(vColumn - float(i), 0.0, 1.0);
        a = columnAt(i);
        b = columnAt(i + 1);
    }
    float minAmp = clamp(mix(a.x, b.x, t) * gain, -1.0, 1.0);
    float maxAmp = clamp(mix(a.y, b.y, t) * gain, -1.0, 1.0);
    float rmsAmp = clamp(mix(a.z, b.z, t) * gain, 0.0, 1.0);

    float ampPerPixel = max(fwidth(vAmplitude), 0.000001);
    float halfAA = 0.5 * ampPerPixel;
    float body = smoothstep(-halfAA, halfAA, maxAmp - vAmplitude) * smoothstep(-halfAA, halfAA, vAmplitude - minAmp);
    float core = 0.0;
    if ((flags & 3) == 3) {
        core = smoothstep(-halfAA, halfAA, rmsAmp - vAmplitude) * smoothstep(-halfAA, halfAA, vAmplitude + rmsAmp);
    }

    float columnsPerPixel = columnsPerPoint / contentsScale;
    float mTop = (b.y - a.y) * gain * columnsPerPixel / ampPerPixel;
    float mBottom = (b.x - a.x) * gain * columnsPerPixel / ampPerPixel;
    float perpTop = (abs(vAmplitude - maxAmp) / ampPerPixel) / sqrt(1.0 + mTop * mTop);
    float perpBottom = (abs(vAmplitude - minAmp) / ampPerPixel) / sqrt(1.0 + mBottom * mBottom);
    float perp = min(perpTop, perpBottom);
    float edgeHalf = 0.5 * edgeWidthPoints * contentsScale;
    float edge = 1.0 - smoothstep(edgeHalf - 0.5, edgeHalf + 0.5, perp);
    float envelopePixels = (maxAmp - minAmp) / ampPerPixel;
    float presence = mix(0.22, 1.0, smoothstep(0.75, 3.0, envelopePixels));

    vec4 result = bodyColor * body;
    vec4 c = coreColor * core;
    result = c + result * (1.0 - c.a);
    vec4 e = edgeColor * edge * presence;
    result = e + result * (1.0 - e.a);
    if (cardHalfSize.x > 0.0 && cardHalfSize.y > 0.0) {
        result *= roundedCoverage(vCardLocal, cardHalfSize, cardCornerRadius);
    }
    fragColor = result * qt_Opacity;
}
