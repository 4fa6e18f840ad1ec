#version 440
// One corner of a lane's tile rectangle.
layout(location = 0) in vec2 position;     // item coordinates
layout(location = 1) in float column;      // tile column position at this corner
layout(location = 2) in float amplitude;   // +1 at the top edge, -1 at the bottom
layout(location = 3) in vec2 cardLocal;    // from the card's top-left corner

layout(location = 0) out float vColumn;
layout(location = 1) out float vAmplitude;
layout(location = 2) out vec2 vCardLocal;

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

void main()
{
    vColumn = column;
    vAmplitude = amplitude;
    vCardLocal = cardLocal;
    gl_Position = qt_Matrix * vec4(position, 0.0, 1.0);
}
