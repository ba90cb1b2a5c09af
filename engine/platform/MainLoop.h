#pragma once
// The frame loop as the machine wants it run. On the desktop a plain loop that returns when
// it ends; in a browser each frame is a callback of the page's animation timer, so Run
// hands the loop over and returns at once, and `finished` runs later. Whatever the loop
// uses must outlive it (the web app keeps its GameApp for the page's life).
#include <functional>

namespace Engine {

class MainLoop {
public:
    /// Whether Run returns only once the loop has ended (the desktop) rather than at once.
    static bool Blocks();
    /// Calls `frame` once per frame until it returns false, then `finished` once.
    static void Run(std::function<bool()> frame, std::function<void()> finished);
};

}  // namespace Engine
