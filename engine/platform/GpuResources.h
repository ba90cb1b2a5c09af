#pragma once
// Bookkeeping for GL objects whose CPU owners may die while no context is current (or
// with no GL at all, headless): names are queued here and deleted by the renderer at a
// point where its context is current. Owned by the process; only the renderer drains it.
#include <cstdint>
#include <vector>

namespace Engine {

class GpuResources {
public:
    /// Remembers a texture name to delete on the GL thread.
    static void QueueTextureDelete(unsigned name);
    /// Remembers a vertex array + buffers to delete on the GL thread.
    static void QueueMeshDelete(unsigned vao, unsigned vbo, unsigned ebo);
    /// Deletes everything queued; call only with the GL context current.
    static void Flush();
    /// Called with each texture name Flush deletes, from then on (the renderer's counters
    /// keep their ledger of texture bytes by it); nullptr stops it.
    static void OnTextureDeleted(void (*observer)(unsigned name));
    /// Forgets queued names without touching GL (the context is gone) and starts a new
    /// generation, so objects uploaded to the old context upload again to the next one.
    static void Discard();
    /// Counts contexts: GL names made under another generation are stale. Starts at 1.
    static uint64_t Generation();
};

}  // namespace Engine
