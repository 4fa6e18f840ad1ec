#version 440
// The glass pass: a clear disc that refracts the aurora through its bevelled rim, separates red and
// blue slightly at the edge, keeps the aurora to the clear centre and adds a thin, lit, neutral rim.
// Transparent outside the disc. Premultiplied output.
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

layout(binding = 1) uniform sampler2D source;

float circle_sdf(vec2 p, vec2 size) {
    return length(p - size * 0.5) - min(size.x, size.y) * 0.5;
}

vec4 sampleAt(vec2 q, vec2 size) {
    return texture(source, clamp(q, vec2(0.5), size - vec2(0.5)) / size);
}

void main() {
    vec2 size = frame.xy;
    vec2 p = uv * size;
    float s = circle_sdf(p, size);
    float feather = max(fwidth(s), 0.75);
    float inside = 1.0 - smoothstep(-feather, feather, s);
    if (inside <= 0.001) {
        fragColor = vec4(0.0);
        return;
    }

    float g = max(metrics.x * 0.5, 0.5);
    vec2 gradient = vec2(circle_sdf(p + vec2(g, 0.0), size) - circle_sdf(p - vec2(g, 0.0), size),
                         circle_sdf(p + vec2(0.0, g), size) - circle_sdf(p - vec2(0.0, g), size));
    vec2 outward = length(gradient) > 0.0001 ? normalize(gradient) : vec2(0.0, -1.0);

    float bevel = max(size.y * optics.z, 2.0 * metrics.x);
    float x = clamp(-s / bevel, 0.0, 1.0);
    float u = 1.0 - x;
    float h = pow(max(1.0 - u * u * u * u, 0.0), 0.25);
    float dhdx = u * u * u / max(h * h * h, 0.025);

    float glassDepth = glass.x * metrics.x;
    float slope = min(dhdx * glassDepth / bevel, 7.0);
    vec3 normal = normalize(vec3(outward * slope, 1.0));

    vec3 ray = refract(vec3(0.0, 0.0, -1.0), normal, 1.0 / max(glass.y, 1.001));
    vec2 refraction = ray.xy / max(-ray.z, 0.22) * glassDepth;
    float largest = min(size.y * metrics.z, glassDepth * 1.45);
    refraction *= min(1.0, largest / max(length(refraction), 0.0001));
    refraction *= 1.0 - smoothstep(metrics.y, 1.0, x);

    vec2 shift = outward * glass.w * metrics.x * u * u;
    vec4 redSample = sampleAt(p + refraction * (1.0 + glass.z) + shift, size);
    vec4 greenSample = sampleAt(p + refraction, size);
    vec4 blueSample = sampleAt(p + refraction * (1.0 - glass.z) - shift, size);

    float transmittedAlpha = max(redSample.a, max(greenSample.a, blueSample.a));
    vec3 transmitted = min(vec3(redSample.r, greenSample.g, blueSample.b), vec3(transmittedAlpha));

    float bevelInterior = smoothstep(containment.x * 0.42, containment.x, x);
    float vertical = abs(p.y - size.y * 0.5) / max(size.y * 0.5, 1.0);
    float verticalInterior = 1.0 - smoothstep(containment.y, containment.z, vertical);
    transmittedAlpha *= bevelInterior * verticalInterior;
    transmitted *= bevelInterior * verticalInterior;

    float luma = dot(transmitted, vec3(0.2126, 0.7152, 0.0722));
    float retention = shape.w + (1.0 - shape.w) * smoothstep(0.0, 0.82, x);
    transmitted = vec3(luma) + (transmitted - vec3(luma)) * retention;

    float rimBand = pow(u, 6.0);
    vec2 key = normalize(optics.xy);
    float litSide = 0.5 + 0.5 * dot(outward, -key);
    vec3 toKey = normalize(vec3(-key, 0.72));
    vec3 halfway = normalize(toKey + vec3(0.0, 0.0, 1.0));
    float specular = pow(max(dot(normal, halfway), 0.0), rim.w) * rim.y * rimBand;
    float fresnel = pow(1.0 - max(normal.z, 0.0), 2.4) * rim.z * rimBand;
    float neutralAlpha = (0.12 * rim.x * rimBand + specular + fresnel) * (0.70 + 0.30 * litSide);
    float shadowAlpha = optics.w * 0.08 * rimBand * (1.0 - litSide);
    float rimAlpha = clamp(neutralAlpha + shadowAlpha, 0.0, 0.72);
    vec3 rimColour = min(vec3((0.10 + 0.90 * litSide) * neutralAlpha), vec3(rimAlpha));

    vec3 colour = transmitted + rimColour * (1.0 - transmittedAlpha);
    float alpha = transmittedAlpha + rimAlpha * (1.0 - transmittedAlpha);
    fragColor = vec4(colour * inside, alpha * inside) * qt_Opacity;
}
