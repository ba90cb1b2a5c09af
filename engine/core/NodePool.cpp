/*
 * Serves small blocks from one free list per size, with the links stored inside the unused blocks.
 * Allocate and Deallocate derive the size class from the byte count, so a block must be returned
 * with the size it was requested with.
 */
#include "engine/core/NodePool.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kMostPerChunk = 256;

// A free block must hold a pointer, and its neighbours must stay aligned: with 16-byte alignment,
// 20 becomes 32.
std::size_t Rounded(std::size_t bytes) {
    bytes = std::max(bytes, sizeof(void*));
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

NodePool::~NodePool() {
    for (void* chunk : chunks_) ::operator delete(chunk);
}

// The reference is good only until another class is added, since the vector may move its entries.
NodePool::SizeClass& NodePool::ClassOf(std::size_t bytes) {
    for (SizeClass& c : classes_)
        if (c.bytes == bytes) return c;
    classes_.push_back(SizeClass{bytes});
    return classes_.back();
}

void* NodePool::Allocate(std::size_t bytes) {
    if (bytes > kLargestPooled) return ::operator new(bytes);
    SizeClass& c = ClassOf(Rounded(bytes));
    if (!c.free) {
        const std::size_t count = c.nextChunk;
        c.nextChunk = std::min(count * 2, kMostPerChunk);
        // Reserving first means push_back cannot throw and lose the new chunk.
        chunks_.reserve(chunks_.size() + 1);
        char* chunk = static_cast<char*>(::operator new(count * c.bytes));
        chunks_.push_back(chunk);
        // Linking backwards makes blocks come out in ascending address order.
        for (std::size_t i = count; i-- > 0;) {
            auto* block = reinterpret_cast<Free*>(chunk + i * c.bytes);
            block->next = c.free;
            c.free = block;
        }
    }
    Free* block = c.free;
    c.free = block->next;
    return block;
}

void NodePool::Deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    // The class exists: the block came from it.
    SizeClass& c = ClassOf(Rounded(bytes));
    auto* freed = static_cast<Free*>(block);
    freed->next = c.free;
    c.free = freed;
}

}  // namespace Engine
