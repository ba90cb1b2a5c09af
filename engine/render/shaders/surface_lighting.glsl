// Surfaces are drawn instanced: each instance brings its model matrix, the matrix for
// its normals and its colour. One source, compiled in a few forms (see SurfaceDefines):
// software rasterisers run every branch of a shader for every pixel, so each form holds
// only what its surfaces need.
//
// The look: soft wrapped lambert with a sky/ground ambient, a faint rim and a small
// highlight: bright, readable shapes without harsh dark sides. On flat-faced surfaces
// (ground, road, walls, boxes) the normal does not change across a face, so the part of
// the light that depends on it alone (the lambert and ambient) is worked out per vertex
// and only the view-dependent rim and highlight per pixel: the same picture for less
// per-pixel work. Round surfaces are lit wholly per pixel.
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
// What multiplies the base colour: ambient and wrapped lambert.
vec3 Diffuse(vec3 n) {
    float wrap = max((dot(n, -normalize(uLightDir)) + 0.45) / 1.45, 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return ambient + uLightColor * wrap * 0.45;
}
// What is added: the rim and the highlight, seen from the camera.
vec3 ViewTerms(vec3 n, vec3 world) {
    vec3 toEye = normalize(uCameraPos - world);
    // Powers by multiplication: the same values as pow() at a fraction of its cost.
    float facing = 1.0 - max(dot(n, toEye), 0.0);
    float rim = facing * facing * facing;
    float h = max(dot(n, normalize(toEye - normalize(uLightDir))), 0.0);
    float h2 = h * h;
    float h8 = h2 * h2 * h2 * h2;
    float h32 = h8 * h8 * h8 * h8;
    float specular = h32 * h8;
    return vec3(rim * 0.2 + specular * 0.15);
}
// A touch more colour, as casual games like it.
vec3 Saturate(vec3 rgb) {
    float luma = dot(rgb, vec3(0.299, 0.587, 0.114));
    return mix(vec3(luma), rgb, 1.12);
}
