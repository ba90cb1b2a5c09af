// Cheap edge anti-aliasing for software rasterisers, from unfiltered reads only: the
// centre, green of its four neighbours, then the one across the edge in full (cheaper for
// a software rasteriser than keeping all four whole). Where the centre differs sharply
// from its neighbours it is blended toward the one across the edge, by how much it stands
// out (the sub-pixel term of FXAA), so stair steps soften into a ramp. Flat areas (most of
// the picture) keep the centre. Written without branches (a software rasteriser runs both
// sides of every branch for every pixel anyway), with green standing in for luma as
// FXAA's fast path does.
uniform sampler2D uScene;
uniform vec2 uOrigin;
out vec4 fragColor;
void main() {
    ivec2 hi2 = textureSize(uScene, 0) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy - uOrigin);
    ivec2 pn = ivec2(p.x, min(p.y + 1, hi2.y)), ps = ivec2(p.x, max(p.y - 1, 0));
    ivec2 pe = ivec2(min(p.x + 1, hi2.x), p.y), pw = ivec2(max(p.x - 1, 0), p.y);
    vec3 c = texelFetch(uScene, p, 0).rgb;
    float lc = c.g, ln = texelFetch(uScene, pn, 0).g, ls = texelFetch(uScene, ps, 0).g;
    float le = texelFetch(uScene, pe, 0).g, lw = texelFetch(uScene, pw, 0).g;
    float lo = min(lc, min(min(ln, ls), min(le, lw)));
    float hi = max(lc, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    float stands = clamp(abs((ln + ls + le + lw) * 0.25 - lc) / max(range, 1e-4), 0.0, 1.0);
    float blend = stands * stands * (3.0 - 2.0 * stands);
    // Only real edges: a contrast under the threshold keeps the centre as it is.
    blend = blend * blend * 0.75 * step(max(0.0312, hi * 0.125), range);
    // A horizontal edge changes luma vertically: blend with the steeper of north and south.
    bool horizontal = abs(ln + ls - 2.0 * lc) >= abs(le + lw - 2.0 * lc);
    ivec2 q = horizontal ? (abs(ln - lc) >= abs(ls - lc) ? pn : ps) : (abs(le - lc) >= abs(lw - lc) ? pe : pw);
    vec3 across = texelFetch(uScene, q, 0).rgb;
    fragColor = vec4(mix(c, across, blend), 1.0);
}
