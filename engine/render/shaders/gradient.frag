// A little noise keeps the wide, gentle gradient free of visible 8-bit bands. It is
// interleaved gradient noise: a few multiply-adds, where a sine costs a software
// rasteriser dozens of operations per pixel.
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vUv.y, 0.0, 1.0));
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
    fragColor = mix(uBottom, uTop, t) + vec4(vec3(noise / 255.0), 0.0);
}
