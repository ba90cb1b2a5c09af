/*
 * Collects GL names under one mutex until they can be deleted with a context current. The queue
 * functions make no GL calls, so they need no context. Flush then deletes the names, while Discard
 * drops them and advances the generation for a lost context.
 */
#include "engine/platform/GpuResources.h"

#include <mutex>

#include "engine/platform/Gl.h"

namespace Engine {

namespace {

struct Pending {
    std::mutex mutex;
    std::vector<GLuint> textures, vaos, buffers;
    uint64_t generation = 1;
    void (*textureDeleted)(unsigned) = nullptr;
};

// Leaked on purpose: textures and meshes held in other statics die at exit in no
// particular order and still queue their names here.
Pending& Queue() {
    static Pending* pending = new Pending;
    return *pending;
}

}  // namespace

void GpuResources::QueueTextureDelete(unsigned name) {
    // Zero is GL's name for no object, so there is nothing to delete.
    if (name == 0) return;
    std::lock_guard lock(Queue().mutex);
    Queue().textures.push_back(name);
}

void GpuResources::QueueMeshDelete(unsigned vao, unsigned vbo, unsigned ebo) {
    std::lock_guard lock(Queue().mutex);
    if (vao) Queue().vaos.push_back(vao);
    if (vbo) Queue().buffers.push_back(vbo);
    if (ebo) Queue().buffers.push_back(ebo);
}

void GpuResources::Flush() {
    Pending& q = Queue();
    std::lock_guard lock(q.mutex);
    // The observer runs before the names are deleted and while the mutex is held, so it must not
    // call back into this class: the mutex is not recursive and would deadlock.
    if (q.textureDeleted) {
        for (unsigned name : q.textures) q.textureDeleted(name);
    }
    if (!q.textures.empty()) glDeleteTextures(static_cast<GLsizei>(q.textures.size()), q.textures.data());
    if (!q.vaos.empty()) glDeleteVertexArrays(static_cast<GLsizei>(q.vaos.size()), q.vaos.data());
    if (!q.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(q.buffers.size()), q.buffers.data());
    // Without clearing, the next Flush would delete these names again, although GL may have reused
    // them for new objects by then.
    q.textures.clear();
    q.vaos.clear();
    q.buffers.clear();
}

void GpuResources::OnTextureDeleted(void (*observer)(unsigned name)) {
    std::lock_guard lock(Queue().mutex);
    Queue().textureDeleted = observer;
}

void GpuResources::Discard() {
    Pending& q = Queue();
    std::lock_guard lock(q.mutex);
    q.textures.clear();
    q.vaos.clear();
    q.buffers.clear();
    // Raised under the same lock as the clearing, so Generation never reports the new context
    // while old names are still queued.
    ++q.generation;
}

uint64_t GpuResources::Generation() {
    std::lock_guard lock(Queue().mutex);
    return Queue().generation;
}

}  // namespace Engine
