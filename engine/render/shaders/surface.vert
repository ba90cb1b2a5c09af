layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// The model matrix as its top three rows (the last is always 0 0 0 1).
layout(location = 3) in vec4 aModelRow0;
layout(location = 4) in vec4 aModelRow1;
layout(location = 5) in vec4 aModelRow2;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(aModelRow0, local), dot(aModelRow1, local), dot(aModelRow2, local), 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    // Normals go through the inverse transpose of the model's linear part. Its cofactors
    // are that matrix times the determinant: the same directions (every normal is
    // normalised later) from three cross products, where sending the matrix per
    // instance costs a software rasteriser three more attribute fetches per vertex. The
    // determinant's sign keeps a mirrored surface's normals facing out.
    vec3 c0 = vec3(aModelRow0.x, aModelRow1.x, aModelRow2.x);
    vec3 c1 = vec3(aModelRow0.y, aModelRow1.y, aModelRow2.y);
    vec3 c2 = vec3(aModelRow0.z, aModelRow1.z, aModelRow2.z);
    vec3 x12 = cross(c1, c2);
    float handed = dot(c0, x12) < 0.0 ? -1.0 : 1.0;
    vNormal = mat3(x12, cross(c2, c0), cross(c0, c1)) * (aNormal * handed);
#ifdef VERTEX_LIT
    // Culling leaves only front faces, so the normal needs no flip.
    vNormal = normalize(vNormal);
    vColor.rgb = aColor.rgb * Diffuse(vNormal);
#endif
    gl_Position = uViewProj * world;
}
