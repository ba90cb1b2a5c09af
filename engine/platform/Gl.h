#pragma once
// The OpenGL entry points the renderer draws with: OpenGL 3.3 core through libepoxy on
// the desktop, OpenGL ES 3.0 (WebGL2) in the browser. Render code includes this and
// sticks to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
