// UI quads, in pixels. A glyph's rim also carries the glyph's own box of texture
// coordinates and the rim's width in pixels, the same at every corner.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBox;
layout(location = 4) in float aRim;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vBox;
flat out float vRim;
void main() {
    vUv = aUv;
    vColor = aColor;
    vBox = aBox;
    vRim = aRim;
    gl_Position = uViewProj * vec4(aPosition, 0.0, 1.0);
}
