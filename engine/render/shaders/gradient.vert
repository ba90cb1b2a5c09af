layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform int uFill;
out vec2 vUv;
void main() {
    vUv = aUv;
    // Always on the far plane (z = w), so it shows only where nothing opaque was drawn.
    vec4 placed = uMvp * vec4(aPosition, 1.0);
    gl_Position = uFill == 1 ? vec4(aPosition.xy * 2.0, 1.0, 1.0) : placed.xyww;
}
