/*
 * Tallies GPU work per pass: Begin opens a stretch, Draw, Copied and Uploaded add to whichever
 * pass is current, and EndFrame joins the GPU's own counts to the stretches and publishes the
 * result as last(). A frame runs BeginFrame, further Begin calls, then EndFrame. The static hooks
 * reach the counting instance through g_active, and texture sizes live outside it because they
 * carry over from frame to frame.
 */
#include "engine/render/GpuCounters.h"

#include <unordered_map>

namespace Engine {

namespace {

/// The counters that are on (one renderer counts at a time) and what every texture holds.
GpuCounters* g_active = nullptr;
std::unordered_map<unsigned, size_t>& TextureBytes() {
    static std::unordered_map<unsigned, size_t> bytes;
    return bytes;
}
int64_t g_textureTotal = 0;

}  // namespace

const char* GpuCounters::PassName(Pass pass) {
    static const char* kNames[kPasses] = {"other",       "backdrop",  "opaque",       "blobs",
                                          "transparent", "particles", "antiAliasing", "ui"};
    return kNames[static_cast<size_t>(pass)];
}

GpuCounters::~GpuCounters() {
    if (g_active == this) g_active = nullptr;
}

void GpuCounters::Enable() {
    if (queries_) return;
    queries_ = std::make_unique<GpuQueries>();
    g_active = this;
    stretches_.reserve(64);
    counts_.reserve(64);
}

void GpuCounters::BeginFrame() {
    if (!queries_) return;
    frame_ = Frame{};
    stretches_.clear();
    Begin(Pass::Other);
}

void GpuCounters::Begin(Pass pass, int samples) {
    if (!queries_) return;
    pass_ = pass;
    // Pushed together with one queries_->Begin(), so that index i names the same stretch in
    // stretches_ and in counts_.
    stretches_.push_back({pass, samples < 1 ? 1 : samples});
    queries_->Begin();
}

void GpuCounters::Draw(int64_t triangles) {
    if (!queries_) return;
    PassCounts& p = frame_[pass_];
    ++p.draws;
    p.triangles += triangles;
}

void GpuCounters::Copied(int64_t pixels) {
    if (queries_) frame_[pass_].copiedPixels += pixels;
}

void GpuCounters::EndFrame(bool viewHidden) {
    if (!queries_) return;
    counts_.clear();
    queries_->Collect(counts_);
    for (size_t i = 0; i < stretches_.size() && i < counts_.size(); ++i) {
        PassCounts& p = frame_[stretches_[i].pass];
        const GpuQueries::Counts& c = counts_[i];
        // -1 sticks: one uncounted stretch marks the pass's whole sum as not counted instead of
        // leaving it too low.
        auto add = [](int64_t& into, int64_t v) { into = (v < 0 || into < 0) ? -1 : into + v; };
        add(p.primitives, c.primitives);
        add(p.fragments, c.fragments);
        // With 4 samples a pixel, 4000 passed samples count as 1000 pixels.
        add(p.depthPassed, c.samplesPassed < 0 ? -1 : c.samplesPassed / stretches_[i].samples);
    }
    frame_.textureBytes = g_textureTotal;
    frame_.viewHidden = viewHidden;
    last_ = frame_;
    pass_ = Pass::Other;
}

void GpuCounters::Uploaded(size_t bytes) {
    if (g_active) g_active->frame_[g_active->pass_].uploadBytes += static_cast<int64_t>(bytes);
}

void GpuCounters::TextureStored(unsigned name, size_t bytes) {
    if (!g_active) return;
    size_t& held = TextureBytes()[name];
    // Adds only the difference: storing 1024 bytes where 4096 were held lowers the total by 3072.
    // A new name starts from 0.
    g_textureTotal += static_cast<int64_t>(bytes) - static_cast<int64_t>(held);
    held = bytes;
    Uploaded(bytes);
}

void GpuCounters::TextureDeleted(unsigned name) {
    if (!g_active) return;
    auto it = TextureBytes().find(name);
    if (it == TextureBytes().end()) return;
    g_textureTotal -= static_cast<int64_t>(it->second);
    TextureBytes().erase(it);
}

}  // namespace Engine
