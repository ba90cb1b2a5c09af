// A glyph's rim: its coverage read at eight points vRim pixels around this one (nothing
// outside the glyph's box, so no neighbour in the atlas bleeds in), joined as eight
// layers of the rim's colour would be blended one over the other. The texture
// coordinates change linearly over the quad, so their screen derivatives turn a pixel
// step into a step in the atlas, and the lookups keep the level of detail of the glyph.
in vec2 vUv;
in vec4 vColor;
flat in vec4 vBox;
flat in float vRim;
uniform sampler2D uTexture;
out vec4 fragColor;
float Clear(vec2 uv) {
    vec2 inside = step(vBox.xy, uv) * step(uv, vBox.zw);
    return 1.0 - vColor.a * texture(uTexture, uv).a * inside.x * inside.y;
}
void main() {
    vec2 dx = dFdx(vUv) * vRim, dy = dFdy(vUv) * vRim;
    float clear = Clear(vUv + dx) * Clear(vUv - dx) * Clear(vUv + dy) * Clear(vUv - dy) *
                  Clear(vUv + dx + dy) * Clear(vUv + dx - dy) * Clear(vUv - dx + dy) * Clear(vUv - dx - dy);
    fragColor = vec4(vColor.rgb, 1.0 - clear);
}
