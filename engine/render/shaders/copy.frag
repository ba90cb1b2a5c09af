// The view's finished colour over the game's area, filtered linearly where the sizes
// differ: how it reaches a window that takes no blit.
uniform sampler2D uScene;
uniform vec2 uOrigin;
uniform vec2 uSize;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uScene, (gl_FragCoord.xy - uOrigin) / uSize).rgb, 1.0);
}
