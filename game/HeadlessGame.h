#pragma once
// The game as a headless run plays it, built in this process on a Runtime of its own:
// fresh event catalogue and contexts, the content types registered, the seeded random
// generator, a 540 x 960 virtual screen, the saved values in a given folder, and the
// subsystems of a run without a window (input, pointer routing, tweens, physics,
// animation, the UI, test ads). Load() runs start-up and loads a scene; frames are the
// fixed 1/60 s of headless runs.
//
// The content check's idle run plays the levels on it, and tests play the real game on
// it. Whoever makes one owns it; the store must be rooted at the assets folder first.
// Destroying it ends the runtime (every object in it) and closes the saved values; the
// catalogue and the contexts keep what the run left in them, for the owner to look at
// or reset.
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class Runtime;
}

namespace Vandrel {

class HeadlessGame {
public:
    HeadlessGame(unsigned seed, const std::filesystem::path& dataDir);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Runs start-up and loads `scenePath` (the main scene's splash builds the first level).
    void Load(const std::string& scenePath = "scenes/main.json");
    /// Runs `count` frames of 1/60 s.
    void Frames(int count);
    Engine::Runtime& runtime() { return *runtime_; }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace Vandrel
