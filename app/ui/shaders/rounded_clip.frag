#version 440
// Keeps the source inside a rectangle with round corners (the lower two may
// have another radius), with a one-pixel anti-aliased edge.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float radius;
    float bottomRadius;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 point = qt_TexCoord0 * size;
    float r = point.y > size.y * 0.5 ? bottomRadius : radius;
    vec2 corner = abs(point - size * 0.5) - (size * 0.5 - vec2(r));
    float distance = length(max(corner, 0.0)) + min(max(corner.x, corner.y), 0.0) - r;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * coverage * qt_Opacity;
}
