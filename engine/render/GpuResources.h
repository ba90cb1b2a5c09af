#pragma once
// Bookkeeping for GL objects whose CPU owners may die while no context is current (or
// with no GL at all, headless): names are queued here and deleted by the renderer at a
// point where its context is current. Owned by the process; only the renderer drains it.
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
    /// Forgets queued names without touching GL (the context is gone).
    static void Discard();
};

}  // namespace Engine
