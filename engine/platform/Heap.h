#pragma once
// The process heap as the machine runs it. The allocator keeps a heap per thread that ever
// allocated, and what a thread frees stays in its own heap for its own later use: memory
// freed after work done on helper threads (start-up parses content on them) is not reused
// by the main thread until it is handed back.
namespace Engine {

class Heap {
public:
    /// Hands the pages no allocation uses back to the system, in every thread's heap. It
    /// walks the free lists: for after a burst of work (start-up), not for every frame.
    static void ReturnFreePages();
};

}  // namespace Engine
