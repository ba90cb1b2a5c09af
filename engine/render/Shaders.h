#pragma once
// The GLSL sources of the renderer's programs. Each lives as a file in
// engine/render/shaders/ (name.vert, name.frag, or name.glsl for a shared part) and is
// compiled into the binary by the build (cmake/EmbedShaders.cmake). Written for both
// GLSL 3.30 core and GLSL ES 3.00: GlProgram adds the #version line. Plain data; no owner.
namespace Engine::Shaders {

/// Lighting functions shared by the surface stages (surface_lighting.glsl).
extern const char* const kSurfaceLighting;
/// Instanced surfaces, in the forms SurfaceDefines picks (surface.vert, surface.frag).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
/// The backdrop's gradient on the far plane.
extern const char* const kGradientVertex;
extern const char* const kGradientFragment;
/// Coloured, textured quads in world space; particles are drawn with them.
extern const char* const kQuadVertex;
extern const char* const kParticleFragment;
/// UI quads in pixels: images, plain panels, and glyph rims.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUiPlainFragment;
extern const char* const kUiRimFragment;
/// Full-window passes: edge smoothing and the copy to a window that takes no blit.
extern const char* const kPostVertex;
extern const char* const kPostFragment;
extern const char* const kCopyFragment;

}  // namespace Engine::Shaders
