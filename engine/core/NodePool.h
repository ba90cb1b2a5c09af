#pragma once
// Memory for containers that forget and learn entries every frame (contact pairs, changed
// transforms): freed blocks are kept by size and handed out again, and new blocks come in
// doubling chunks, so a steady frame does not go to the heap. Not thread-safe. The pool
// must outlive every container using it (declare it before them); it frees its chunks on
// destruction. Blocks over kLargestPooled bytes (a hash table's bucket array) go straight
// to the heap: they are allocated only when a table grows.
#include <cstddef>
#include <new>
#include <vector>

namespace Engine {

class NodePool {
public:
    static constexpr std::size_t kLargestPooled = 512;

    NodePool() = default;
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    void* Allocate(std::size_t bytes);
    void Deallocate(void* block, std::size_t bytes) noexcept;
    /// Chunks taken from the heap so far (tests and measurements).
    std::size_t chunkCount() const { return chunks_.size(); }

private:
    struct Free {
        Free* next;
    };
    struct SizeClass {
        std::size_t bytes = 0;
        Free* free = nullptr;
        std::size_t nextChunk = 8;  ///< blocks in the next chunk, doubling up to a limit
    };
    SizeClass& ClassOf(std::size_t bytes);

    std::vector<SizeClass> classes_;
    std::vector<void*> chunks_;
};

/// A standard allocator drawing from a NodePool, for std::unordered_map and friends.
template <typename T>
class PoolAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types are not pooled");

    explicit PoolAllocator(NodePool& pool) noexcept : pool_(&pool) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool_->Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool_->Deallocate(p, n * sizeof(T)); }
    NodePool* pool() const noexcept { return pool_; }

    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const noexcept {
        return pool_ == other.pool();
    }

private:
    NodePool* pool_;
};

}  // namespace Engine
