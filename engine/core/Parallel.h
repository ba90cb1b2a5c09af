#pragma once
// Runs independent pieces of work on a few threads at once (reading and parsing content
// files at start-up). Without threads (a browser page without workers) the same work
// runs in order on the caller's thread.
#include <cstddef>
#include <functional>

namespace Engine {

class Parallel {
public:
    /// Whether this build can start threads (a browser page without workers cannot).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kHasThreads = false;
#else
    static constexpr bool kHasThreads = true;
#endif

    /// Calls body(0) .. body(count - 1), each once, on up to `maxThreads` threads (the
    /// caller's among them), and returns when all have returned. `body` must not throw
    /// (keep what went wrong beside the result) and must not touch shared state.
    static void For(size_t count, const std::function<void(size_t)>& body, unsigned maxThreads = 4);
};

}  // namespace Engine
