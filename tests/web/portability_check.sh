#!/usr/bin/env bash
# The browser build compiles every source but the desktop platform's: SDL, libepoxy and
# desktop-only OpenGL there would only show when that build runs. This finds them in a
# moment, so the normal suite catches them. Usage: portability_check.sh ROOT
set -u
root="${1:?usage: portability_check.sh ROOT}"
cd "$root" || exit 2
# Desktop-only (SDL, libepoxy, fontconfig, desktop GL): the desktop platform folder, the desktop entry point, and
# Gl.h, the one place that picks the GL headers per platform.
mapfile -t files < <(find engine framework game app -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null |
  grep -v -E '^engine/platform/desktop/|^engine/platform/Gl\.h$|^app/main\.cpp$' | sort)
[ ${#files[@]} -gt 0 ] || { echo "portability_check: no sources under $root"; exit 2; }
# Headers and calls a WebGL2 / GLSL ES 3.00 build does not have.
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|epoxy/|GL/|fontconfig/)|\b(SDL_[A-Za-z_]+|epoxy_[a-z_]+)\b|\b(glPolygonMode|glGetTexImage|glTexImage1D|glBufferStorage|glMapBuffer|glDrawBuffer|glClearDepth|glDepthRange|glQueryCounter|glGetQueryObjectui64v|glPrimitiveRestartIndex|glMultiDrawElements|glMultiDrawArrays)\b|\b(GL_TEXTURE_1D|GL_QUADS|GL_CLAMP_TO_BORDER|GL_TIME_ELAPSED|GL_TIMESTAMP|GL_PROGRAM_POINT_SIZE|GL_LINE_SMOOTH|GL_POLYGON_SMOOTH|GL_MULTISAMPLE|GL_FRAMEBUFFER_SRGB|GL_BGRA|GL_BGR|GL_PRIMITIVE_RESTART|GL_DEPTH_CLAMP)\b'
found=$(grep -n -H -E "$pattern" "${files[@]}" | grep -v -E ':[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "FAIL: desktop-only SDL, libepoxy or OpenGL outside engine/platform/desktop."
  echo "      The browser build cannot compile these: put them behind the platform seam."
  exit 1
fi
echo "no desktop-only API outside the desktop platform (${#files[@]} files)"
