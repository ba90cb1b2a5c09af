#pragma once
// The OpenGL entry points the renderer draws with: OpenGL 3.3 core through libepoxy on
// the desktop, OpenGL ES 3.0 (WebGL2) in the browser. Render code includes this and
// sticks to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Engine {
/// Whether textures can be sampled through a channel swizzle (GL_TEXTURE_SWIZZLE_*):
/// OpenGL 3.3 and ES 3.0 have it, WebGL2 does not.
#ifdef __EMSCRIPTEN__
inline constexpr bool kGlTextureSwizzle = false;
#else
inline constexpr bool kGlTextureSwizzle = true;
#endif
/// Whether the window's framebuffer takes the 3D view's buffer through glBlitFramebuffer.
/// A desktop window does. A WebGL2 page's framebuffer may have no alpha or be
/// multisampled, which WebGL2 refuses to blit into (a multisampled source needs the
/// same format, a multisampled destination is never allowed): there the view is drawn
/// into the window as a texture instead.
#ifdef __EMSCRIPTEN__
inline constexpr bool kGlBlitsIntoWindow = false;
#else
inline constexpr bool kGlBlitsIntoWindow = true;
#endif
}  // namespace Engine
