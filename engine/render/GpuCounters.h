#pragma once
// What each frame asks of the GPU, pass by pass: draw calls and triangles sent (counted
// here), primitives out of clipping, fragments rasterised and samples passing depth
// (counted by the GPU where the driver can, see GpuQueries), pixels copied by blits, and
// bytes of textures and buffers uploaded; plus the bytes of every texture the GPU holds.
// These are what a phone's GPU pays for, and unlike milliseconds they do not depend on
// how busy the machine is. Off unless enabled (--gpu-stats): the GPU's counts are read at
// the end of each frame, which waits for it. Owned by the Renderer; the upload and
// texture hooks are static because uploads happen where no renderer is at hand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/GpuQueries.h"

namespace Engine {

class GpuCounters {
public:
    enum class Pass { Other, Backdrop, Opaque, Blobs, Transparent, Particles, AntiAliasing, Ui };
    static constexpr size_t kPasses = 8;
    /// "other", "backdrop", "opaque", "blobs", "transparent", "particles", "antiAliasing", "ui".
    static const char* PassName(Pass pass);

    struct PassCounts {
        int64_t draws = 0;
        int64_t triangles = 0;      ///< sent with the draws
        int64_t primitives = 0;     ///< out of clipping (-1: not counted by this driver)
        int64_t fragments = 0;      ///< rasterised, one per pixel covered (-1: not counted)
        int64_t depthPassed = 0;    ///< pixels passing depth: samples / samples per pixel (-1: not counted)
        int64_t copiedPixels = 0;   ///< written by blits (resolves, stretches)
        int64_t uploadBytes = 0;    ///< texture and buffer data sent
    };
    struct Frame {
        std::array<PassCounts, kPasses> passes{};
        /// Bytes of all textures the GPU holds for the game at the frame's end (every mip level).
        int64_t textureBytes = 0;
        bool viewHidden = false;
        PassCounts& operator[](Pass p) { return passes[static_cast<size_t>(p)]; }
        const PassCounts& operator[](Pass p) const { return passes[static_cast<size_t>(p)]; }
    };

    GpuCounters() = default;
    ~GpuCounters();
    /// Starts counting (needs a current context); a no-op when already on.
    void Enable();
    /// Forgets the GPU's query names without deleting them (the context is already gone).
    void Abandon() {
        if (queries_) queries_->Abandon();
    }
    bool enabled() const { return queries_ != nullptr; }
    bool pipelineStatistics() const { return queries_ && queries_->pipelineStatistics(); }
    bool samplesPassed() const { return queries_ && queries_->samplesPassed(); }

    // Counting (each a no-op while off)
    void BeginFrame();
    /// What follows belongs to `pass`, drawn into a buffer of `samples` samples a pixel.
    void Begin(Pass pass, int samples = 1);
    void Draw(int64_t triangles);
    void Copied(int64_t pixels);
    /// Waits for the GPU's counts and makes the frame `last()`.
    void EndFrame(bool viewHidden);
    /// The last frame ended.
    const Frame& last() const { return last_; }

    // Uploads, from anywhere on the GL thread (counted only while a GpuCounters is on)
    static void Uploaded(size_t bytes);
    /// Texture `name` now holds `bytes` on the GPU (replacing what it held).
    static void TextureStored(unsigned name, size_t bytes);
    static void TextureDeleted(unsigned name);

private:
    struct Stretch {
        Pass pass;
        int samples;
    };
    std::unique_ptr<GpuQueries> queries_;
    std::vector<Stretch> stretches_;
    std::vector<GpuQueries::Counts> counts_;
    Frame frame_, last_;
    Pass pass_ = Pass::Other;
};

}  // namespace Engine
