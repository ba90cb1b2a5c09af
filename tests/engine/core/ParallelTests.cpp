/*
 * Runs Parallel::For over a range of piece counts and thread limits and checks that each index is
 * called exactly once, with all calls finished when For returns. The pieces count themselves in
 * atomics and record their thread ids under a mutex, since they may run at the same time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Parallel.h"

namespace {

struct Case {
    size_t count;
    unsigned maxThreads;
};

class ParallelTests : public ::testing::TestWithParam<Case> {};

TEST_P(ParallelTests, EveryPieceRunsExactlyOnceBeforeForReturns) {
    const Case c = GetParam();
    std::vector<std::atomic<int>> calls(c.count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    Engine::Parallel::For(
        c.count,
        [&](size_t i) {
            ++calls[i];
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        },
        c.maxThreads);
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(calls[i].load(), 1) << "piece " << i;
    // A limit of 0 still has to do the work, so it counts as one thread, the caller's.
    EXPECT_LE(threads.size(), std::max<size_t>(1, c.maxThreads));
    if (c.count > 0 && c.maxThreads <= 1) {
        // One thread allowed: the caller's.
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ParallelTests,
                         ::testing::Values(Case{0, 4}, Case{1, 4}, Case{3, 4}, Case{1000, 4}, Case{1000, 1},
                                           Case{1000, 0}, Case{17, 64}));

}  // namespace
