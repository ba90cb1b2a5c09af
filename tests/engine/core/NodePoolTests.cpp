// Recycling of container nodes: what a cleared container gave back serves the next fill
// without new chunks, distinct sizes never share blocks, and large blocks bypass the pool.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <unordered_map>

#include "engine/core/NodePool.h"

using namespace Engine;

TEST(NodePoolTests, AFreedBlockIsHandedOutAgainBeforeAnyNewChunk) {
    NodePool pool;
    void* a = pool.Allocate(24);
    const size_t chunks = pool.chunkCount();
    pool.Deallocate(a, 24);
    EXPECT_EQ(pool.Allocate(24), a);
    EXPECT_EQ(pool.chunkCount(), chunks);
}

TEST(NodePoolTests, LiveBlocksNeverOverlapAcrossSizesAndChunks) {
    NodePool pool;
    std::set<std::pair<char*, size_t>> live;
    for (int i = 0; i < 300; ++i)
        for (size_t bytes : {8u, 24u, 40u, 100u}) {
            auto* p = static_cast<char*>(pool.Allocate(bytes));
            std::memset(p, 0xAB, bytes);  // writable to its full size (ASan checks the rest)
            live.insert({p, bytes});
        }
    char* end = nullptr;
    for (const auto& [p, bytes] : live) {
        EXPECT_GE(p, end) << "a block overlaps the one before it";
        end = p + bytes;
    }
    for (const auto& [p, bytes] : live) pool.Deallocate(p, bytes);
}

TEST(NodePoolTests, AMapRefilledAfterClearTakesNoNewChunk) {
    NodePool pool;
    using Map = std::unordered_map<int, double, std::hash<int>, std::equal_to<int>,
                                   PoolAllocator<std::pair<const int, double>>>;
    Map map{PoolAllocator<int>{pool}};
    for (int i = 0; i < 1000; ++i) map[i] = i;
    const size_t chunks = pool.chunkCount();
    ASSERT_GT(chunks, 0u);
    for (int round = 0; round < 5; ++round) {
        map.clear();
        for (int i = 0; i < 1000; ++i) map[i + round * 7919] = i;
    }
    EXPECT_EQ(pool.chunkCount(), chunks);
    EXPECT_EQ(map.size(), 1000u);
    EXPECT_EQ(map.at(4 * 7919 + 3), 3.0);
}

TEST(NodePoolTests, ChunksGrowSoThatManyNodesNeedFewTripsToTheHeap) {
    NodePool pool;
    for (int i = 0; i < 10000; ++i) pool.Allocate(32);
    // Doubling from 8 up to 256 blocks a chunk: 10,000 blocks in about 45 chunks, not 10,000.
    EXPECT_LT(pool.chunkCount(), 60u);
}

TEST(NodePoolTests, LargeBlocksComeFromTheHeapAndGoBackToIt) {
    NodePool pool;
    void* big = pool.Allocate(NodePool::kLargestPooled + 1);
    EXPECT_EQ(pool.chunkCount(), 0u);
    pool.Deallocate(big, NodePool::kLargestPooled + 1);  // ASan would report a leak or a bad free
}
