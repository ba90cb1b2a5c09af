// Mode 1 is unlit, mode 2 a shadow blob.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
#ifdef BLOB
    float d = length(vUv - vec2(0.5)) * 2.0;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.15, 1.0, d)));
#else
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#else
    vec4 base = vColor;
#endif
    vec3 rgb = base.rgb;
#ifdef PIXEL_LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    rgb = Saturate(base.rgb * Diffuse(n) + ViewTerms(n, vWorld));
#endif
#ifdef VERTEX_LIT
    // The normals of a flat face agree, so their blend is already of unit length.
    rgb = Saturate(base.rgb + ViewTerms(vNormal, vWorld));
#endif
#ifdef FOG
    float f = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    rgb = mix(rgb, uFogColor.rgb, f * uFogColor.a);
#endif
    fragColor = vec4(rgb, base.a);
#endif
}
