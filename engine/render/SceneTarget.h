#pragma once
// An off-screen buffer the 3D view is drawn into before it reaches the window: either
// multisampled (resolved with a blit), or single-sampled and sampled by the post-process
// anti-aliasing pass. A view drawn at a reduced render scale also passes through one
// without depth, which is then stretched over the game's area of the window.
// Owned by the Renderer; created, used and destroyed only while its context is current.
namespace Engine {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Makes the buffers `width` x `height` with `samples` (0: a texture the post pass
    /// reads) and a depth buffer unless `depth` is false; reallocates only when something
    /// changed. Returns false when the driver refuses the combination (the caller then
    /// draws straight into the window).
    bool Prepare(int width, int height, int samples, bool depth = true);
    /// Binds the buffer for drawing and sets the viewport to all of it.
    void Bind() const;
    /// Copies the colour into the window's framebuffer over (x, y, width, height):
    /// resolving samples when multisampled (then at the same size only), filtered
    /// linearly when the size differs.
    void BlitToWindow(int x, int y, int width, int height) const;
    /// Copies the colour into `into` at the same size (resolving samples).
    void BlitTo(const SceneTarget& into) const;
    /// The colour texture of a single-sampled target (0 when multisampled).
    unsigned colorTexture() const { return colorTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    /// Forgets the GL names without deleting them (the context is already gone).
    void Abandon();

private:
    void Release();

    unsigned framebuffer_ = 0, colorTexture_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1;
    bool depth_ = true;
};

}  // namespace Engine
