#pragma once
// The drawing facility of a windowed run: each frame (OnRender) it draws every enabled
// MeshRenderer under every enabled camera — backdrops first, then opaque surfaces, soft
// shadow blobs, transparent surfaces back to front, particles — and finally calls
// drawOverlay, where the UI draws itself with DrawQuads. Needs a current GL 3.3 context
// (the Window's) when created, drawn with and destroyed; headless runs do not add it.
// Owned by the Runtime.
//
// Built for weak phone GPUs: things outside a camera's view are skipped, surfaces that
// share a mesh, texture and mode go out as one instanced draw (opaque ones sorted into
// such runs), built-in round shapes drop to fewer segments when small on screen (never
// by more than a pixel of outline), a mesh rewritten every frame (a rope's tube) is rewritten in place, and a
// frame allocates nothing once its buffers have grown. The surface shader comes in
// branch-free forms (software rasterisers run every branch for every pixel), and
// flat-faced surfaces get the normal-only part of their light per vertex. Edges are smoothed by
// multisampling the 3D view, or on software rasterisers by a cheaper post-process pass;
// there, on large windows, the 3D view is also drawn at a reduced render scale and
// stretched over the window (the UI stays at the window's full resolution). A frame whose
// UI hides the whole game area (see prepareOverlay) does not draw the 3D view at all.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/render/UiQuad.h"

namespace Engine {

class Camera;
class GlProgram;
class Material;
class Mesh;
class MeshRenderer;
class Texture;

class SceneTarget;
class GpuCounters;

class Renderer : public Subsystem {
public:
    /// Builds the shaders; throws std::runtime_error when the driver rejects them.
    /// `msaaSamples` > 0 multisamples the 3D view with that many samples (clamped to what
    /// the driver offers), 0 smooths its edges with the post-process pass instead, and
    /// AutoAntiAliasing picks 4 on hardware and the post pass on software rasterisers.
    /// `renderScale` in (0, 1] draws the 3D view at that fraction of the window's width
    /// and height; AutoRenderScale uses 1 on hardware and SoftwareRenderScale on software
    /// rasterisers.
    explicit Renderer(int msaaSamples = AutoAntiAliasing, float renderScale = AutoRenderScale);
    static constexpr int AutoAntiAliasing = -1;
    static constexpr float AutoRenderScale = -1.0f;
    /// Smallest render scale the renderer draws with.
    static constexpr float kMinRenderScale = 0.25f;
    /// Pixels of 3D view a software rasteriser is given per frame (a 540 x 960 window).
    static constexpr int kSoftwareViewPixels = 540 * 960;
    /// The render scale a software rasteriser draws a `width` x `height` view with: 1 up to
    /// kSoftwareViewPixels, less on larger windows so the view keeps to that many pixels.
    static float SoftwareRenderScale(int width, int height);
    /// Whether a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe,
    /// SwiftShader, ...), where multisampling costs most and helps least.
    static bool IsSoftwareRenderer(const std::string& glRenderer);
    /// Samples the 3D view is drawn with (0: the post-process pass smooths it).
    int msaaSamples() const { return samples_; }
    /// Fraction of the window's width and height the 3D view was drawn at last frame.
    float renderScale() const { return scale_; }
    /// The scale to draw the next frames at, as the constructor takes it.
    void SetRenderScale(float scale) { requestedScale_ = scale; }
    ~Renderer() override;
    /// Draws after every other subsystem has moved things.
    static constexpr FramePhase kPhase = FramePhase::Render;
    bool RunsWhilePaused() const override { return true; }
    void OnRender() override;

    // UI hook
    /// Called last in every frame with the target size in pixels; the UI draws here.
    std::function<void(int width, int height)> drawOverlay;
    /// Optional, called first in every frame with the same size: the UI lays itself out
    /// and gives the quads it will draw, so a frame whose UI covers the whole game area
    /// with something opaque (a splash) skips the 3D view it would hide.
    std::function<const std::vector<UiQuad>&(int width, int height)> prepareOverlay;
    /// Optional: calls its argument with every picture the UI may draw, shown or not, so
    /// they go to the GPU while a splash hides the view rather than when first shown.
    std::function<void(const std::function<void(const Texture&)>&)> forEachOverlayPicture;
    /// Whether one of `quads` hides a `width` x `height` game area entirely: opaque colour
    /// (to within half an 8-bit level of what lies beneath), no clip, no texture or one
    /// without transparency, covering every pixel.
    static bool CoversView(const std::vector<UiQuad>& quads, int width, int height);
    /// The index of the last of `quads` that hides the whole area by that rule (what
    /// DrawQuads starts from, since it paints over all before it); quads.size() if none.
    static size_t FirstVisibleQuad(const std::vector<UiQuad>& quads, int width, int height);
    /// Draws screen-space quads in the order given, alpha-blended, over everything
    /// drawn so far. Call from drawOverlay (or anywhere the context is current).
    void DrawQuads(const std::vector<UiQuad>& quads);

    // Look
    /// Distance fog toward fogColor between fogStart and fogEnd; off when fogEnd <= fogStart.
    glm::vec4 fogColor{0.85f, 0.90f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    /// Colour at the centre of the shadow blobs (alpha = darkness).
    glm::vec4 shadowBlobColor{0.20f, 0.18f, 0.35f, 0.30f};

    // Statistics of the last frame
    int drawCalls() const { return drawCalls_; }
    /// Triangles sent in the last frame (3D and UI).
    long trianglesDrawn() const { return triangles_; }
    /// Mesh renderers skipped as outside every camera's view in the last frame.
    int culled() const { return culled_; }
    /// Whether the last frame skipped the 3D view because the UI covered it.
    bool viewHidden() const { return viewHidden_; }
    /// What each frame asks of the GPU, pass by pass; off until enabled (it then waits
    /// for the GPU at the end of every frame).
    GpuCounters& gpuCounters() { return *counters_; }

    /// Triangles per separately culled run of a long mesh; meshes of fewer than four runs
    /// are drawn whole.
    static constexpr uint32_t kChunkTriangles = 64;

    /// Draws the scene as seen by `camera` into the current framebuffer.
    void RenderCamera(const Camera& camera, bool clearColor);
    /// Compiles every form of the surface shader now (they are otherwise compiled when a
    /// frame first needs them); throws std::runtime_error when the driver rejects one.
    void PrepareSurfacePrograms();

private:
    struct DrawKey;
    struct DrawItem;
    struct StreamBuffer;
    struct Batch;
    struct Lod;
    struct Instance;
    struct ParticleSprite;
    struct QuadVertex;
    struct UiVertex;
    struct UiStream;
    struct SurfaceProgram;
    /// Where a surface's light is worked out.
    enum class Shading { Pixel, Vertex, Unlit, Blob };
    static constexpr int kSurfaceVariants = 16;
    static int SurfaceVariant(Shading shading, bool textured, bool fog);
    /// Compiles the form on first use, makes it current and gives it this camera's lighting.
    const SurfaceProgram& UseSurface(int variant);

    void CollectItems(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProj);
    void CollectParticles(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProj);
    void DrawBackdrops(const glm::mat4& viewProj);
    /// Turns items[first..] into instance data and runs of one draw each (in order).
    void AddBatches(std::vector<DrawItem>& items);
    void DrawBatches(size_t first, size_t end);
    void UploadInstances();
    void SetLighting(const Camera& camera, const glm::mat4& viewProj);
    void DrawMesh(const Mesh& mesh, int subMesh);
    /// Draws the runs of `first`..`first + count` indices of a chunked mesh that the
    /// current camera can see, with the one instance at `instance`.
    void DrawVisibleChunks(const Mesh& mesh, uint32_t first, uint32_t count, const Instance& instance);
    void Upload(const Mesh& mesh);
    unsigned TextureName(const Texture* texture);
    /// Uploads every picture the scene's surfaces and overlay can draw (switched off or
    /// not) that the GPU does not hold yet.
    void SendSceneTextures();
    /// The mesh to draw for `mesh` covering `pixelRadius` pixels (a coarser built-in shape).
    const Mesh* LevelOfDetail(const Mesh* mesh, float pixelRadius) const;
    void ChooseAntiAliasing();
    /// One draw call of `triangles` more.
    void CountDraw(long triangles);
    void Present();
    /// Puts a single-sampled view buffer over the game's area of the window.
    void ToWindow(const SceneTarget& view);

    std::unique_ptr<GlProgram> gradient_, particles_, ui_, uiPlain_, uiRim_, post_, copy_;
    std::unique_ptr<StreamBuffer> particleStream_;
    std::unique_ptr<UiStream> uiStream_;
    std::unique_ptr<Mesh> disc_, quad_;
    std::unique_ptr<SceneTarget> target_;
    /// The anti-aliased view, single-sampled, before it is stretched over the window (or,
    /// where the window takes no blit, drawn into it as a texture).
    std::unique_ptr<SceneTarget> stretch_;
    std::unique_ptr<GpuCounters> counters_;
    /// Samples a pixel of the buffer the 3D view is drawn into this frame.
    int viewSamples_ = 1;
    std::vector<Lod> lods_;
    uint64_t generation_ = 0;
    int requestedSamples_ = AutoAntiAliasing;
    int samples_ = 0;
    float requestedScale_ = AutoRenderScale;
    float scale_ = 1.0f;
    bool software_ = false;
    bool chosen_ = false;
    int viewWidth_ = 0, viewHeight_ = 0;
    /// The current camera's frustum planes (normal, distance; inside positive).
    std::array<glm::vec4, 6> planes_{};
    /// Where the 3D view starts in the framebuffer drawn into (0 in the off-screen buffer).
    int viewX_ = 0, viewY_ = 0;
    unsigned instanceBuffer_ = 0, postVao_ = 0;
    size_t instanceCapacity_ = 0;
    int drawCalls_ = 0;
    uint64_t frame_ = 0;
    uint32_t nextOrder_ = 0;
    long triangles_ = 0;
    int culled_ = 0;
    bool viewHidden_ = false;
    bool hiddenBefore_ = false;
    uint64_t framesDrawn_ = 0;

    // Per-frame working sets, kept so their storage is reused.
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> opaque_, transparent_, overlay_, blobs_;
    std::vector<Batch> batches_;
    std::vector<Instance> instances_;
    std::vector<ParticleSprite> sprites_;
    std::vector<QuadVertex> quadVertices_;
    std::vector<UiVertex> uiVertices_;
    std::vector<uint32_t> uiIndices_;
    std::array<std::unique_ptr<SurfaceProgram>, kSurfaceVariants> surfaces_;
    /// What the surface programs are lit with under the current camera.
    struct FrameLighting {
        glm::mat4 viewProj{1.0f};
        glm::vec3 dir{0.0f}, color{0.0f}, sky{0.0f}, ground{0.0f}, eye{0.0f};
        glm::vec4 fogColor{0.0f};
        glm::vec2 fogRange{0.0f};
        bool fog = false;
    } lighting_;
    uint64_t lightingStamp_ = 0;
};

}  // namespace Engine
