#pragma once
// A counting allocator for benchmarks that promise "no allocation": every operator new of
// the process goes through here, and only while `g_counting` is set does it count (and,
// with PLUNGER_ALLOC_TRACE=N read into g_traceLeft, print the stacks of the first N).
// Include it in exactly one file of a benchmark program: it replaces the global operators.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace CountingAllocator {

inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};
inline long g_traceLeft = 0;
/// Called with each counted allocation (for per-frame tallies); may be null.
inline void (*g_onCount)() = nullptr;

inline void Note() {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_onCount) g_onCount();
    if (g_traceLeft > 0) {
        --g_traceLeft;
        g_counting = false;  // the trace itself must not count (or recurse)
        void* frames[24];
        const int n = backtrace(frames, 24);
        const char line[] = "--- counted allocation:\n";
        (void)!write(2, line, sizeof line - 1);
        backtrace_symbols_fd(frames, n, 2);
        g_counting = true;
    }
}

}  // namespace CountingAllocator

// Replacing the global operators makes GCC pair each inlined `new` with the `free` inside
// our `delete` and warn of a mismatch that cannot happen: both sides are ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    CountingAllocator::Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    CountingAllocator::Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    CountingAllocator::Note();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    CountingAllocator::Note();
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
