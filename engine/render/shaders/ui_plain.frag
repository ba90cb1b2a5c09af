// Plain panels (no image) skip the texture lookup, the dearest part of a UI pixel on a
// software rasteriser.
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
