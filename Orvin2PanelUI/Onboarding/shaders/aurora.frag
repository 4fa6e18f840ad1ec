#version 440
// The aurora pass: four nested, wavy, coloured shells whose size follows the narration's four bands,
// the low band outermost, then a faint white glow at the centre. Premultiplied output.
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 fragColor;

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

const float PI = 3.14159265359;
const float TWO_PI = 6.28318530718;

void main() {
    vec2 size = frame.xy;
    vec2 p = uv * size;
    vec2 centre = size * 0.5;
    float halfHeight = max(size.y * 0.5, 1.0);
    vec2 offset = p - centre;
    float d = length(offset);
    float theta = atan(offset.y, offset.x);

    vec4 colours[4] = vec4[4](band0Colour, band1Colour, band2Colour, band3Colour);
    vec4 shapes[4] = vec4[4](band0Shape, band1Shape, band2Shape, band3Shape);
    vec4 motions[4] = vec4[4](band0Motion, band1Motion, band2Motion, band3Motion);

    vec3 colour = vec3(0.0);
    float alpha = 0.0;
    float strongest = 0.0;
    for (int i = 0; i < 4; ++i) {
        float level = clamp(levels[i], 0.0, 1.0);
        level = level <= 0.015 ? 0.0 : pow((level - 0.015) / 0.985, 0.55);
        float lobes = max(shapes[i].y / PI, 1.0);
        float secondaryLobes = floor(lobes * shapes[i].z + 0.5);
        float phase = motions[i].y * TWO_PI;
        float primary = theta * lobes - frame.z * shapes[i].w * TWO_PI + phase;
        float secondary = theta * secondaryLobes + frame.z * motions[i].x * TWO_PI + 0.63 * phase;
        float wave = 0.72 * sin(primary) + 0.28 * sin(secondary);

        float resting = halfHeight * shape.z + metrics.x * float(3 - i) * 0.42;
        float expansion = halfHeight * shapes[i].x * level;
        float depth = wave * motions[i].z * frame.w * level;
        float radius = max(resting + expansion * (1.0 + depth), metrics.x);

        float e = d - radius;
        float aa = max(fwidth(e), 0.70);
        float edgeHalfWidth = max(motions[i].w * metrics.x * aurora.x, metrics.x * 0.72);
        float shell = 1.0 - smoothstep(edgeHalfWidth - aa, edgeHalfWidth + aa, abs(e));
        float interior = 1.0 - smoothstep(-aa, aa, e);
        float interiorFade = pow(clamp(1.0 - d / max(radius, 1.0), 0.0, 1.0), 0.62);
        float body = interior * interiorFade;

        float edgeAlpha = shell * (0.34 + 0.58 * level);
        float bodyAlpha = body * aurora.y * (0.32 + 0.68 * level);
        float layerAlpha = clamp(1.0 - (1.0 - edgeAlpha) * (1.0 - bodyAlpha), 0.0, 0.94);
        float edgeShare = clamp(edgeAlpha / max(layerAlpha, 0.001), 0.0, 1.0);
        float brightness = 0.40 + (1.0 - 0.40) * edgeShare;
        float emission = 1.0 - exp(-aurora.z * (0.28 + 0.72 * level));
        vec3 layerColour = min(colours[i].rgb * brightness * (0.72 + 0.48 * emission), vec3(1.0));

        colour = layerColour * layerAlpha + colour * (1.0 - layerAlpha);
        alpha = 1.0 - (1.0 - alpha) * (1.0 - layerAlpha);
        strongest = max(strongest, level);
    }

    float centreRadius = max(halfHeight * 0.13, metrics.x);
    float glow = exp(-(d / centreRadius) * (d / centreRadius)) * strongest * aurora.w;
    float centreAlpha = 0.18 * glow;
    colour = vec3(centreAlpha) + colour * (1.0 - centreAlpha);
    alpha = min(1.0 - (1.0 - alpha) * (1.0 - centreAlpha), 0.96);
    fragColor = vec4(min(colour, vec3(alpha)), alpha) * qt_Opacity;
}
