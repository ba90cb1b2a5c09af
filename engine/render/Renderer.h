#pragma once
// The drawing facility of a windowed run: each frame (OnRender) it draws every enabled
// MeshRenderer under every enabled camera — backdrops first, then opaque surfaces, soft
// shadow blobs, transparent surfaces back to front, particles — and finally calls
// drawOverlay, where the UI draws itself with DrawQuads. Needs a current GL 3.3 context
// (the Window's) when created, drawn with and destroyed; headless runs do not add it.
// Owned by the Runtime.
#include <functional>
#include <memory>
#include <unordered_map>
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

class Renderer : public Subsystem {
public:
    /// Builds the shaders; throws std::runtime_error when the driver rejects them.
    Renderer();
    ~Renderer() override;
    /// Draws after every other subsystem has moved things.
    int order() const override { return 1000; }
    void OnRender() override;

    // UI hook
    /// Called last in every frame with the target size in pixels; the UI draws here.
    std::function<void(int width, int height)> drawOverlay;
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

    /// Draws the scene as seen by `camera` into the current framebuffer.
    void RenderCamera(const Camera& camera, bool clearColor);

private:
    struct DrawItem;
    struct StreamBuffer;

    void CollectItems(const Camera& camera, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                      std::vector<DrawItem>& overlay, std::vector<glm::mat4>& blobs);
    void DrawBackdrops(const glm::mat4& viewProj);
    void DrawItems(const std::vector<DrawItem>& items, const Camera& camera, const glm::mat4& viewProj);
    void DrawBlobs(const std::vector<glm::mat4>& blobs, const Camera& camera, const glm::mat4& viewProj);
    void DrawParticles(const Camera& camera, const glm::mat4& viewProj);
    void SetLighting(const GlProgram& program, const Camera& camera) const;
    void DrawMesh(const Mesh& mesh, int subMesh);
    void Upload(const Mesh& mesh);
    unsigned TextureName(const Texture* texture);
    const Mesh& RopeMesh(const MeshRenderer& renderer, bool& ok);

    std::unique_ptr<GlProgram> lit_, gradient_, particles_, ui_;
    std::unique_ptr<StreamBuffer> particleStream_, uiStream_;
    std::unique_ptr<Mesh> disc_, quad_, sphere_;
    std::unordered_map<const MeshRenderer*, std::unique_ptr<Mesh>> ropeMeshes_;
    uint64_t generation_ = 0;
    int drawCalls_ = 0;
};

}  // namespace Engine
