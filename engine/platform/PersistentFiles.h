#pragma once
// The folder whose files outlive the run (prefs, analytics, the log). On the desktop that
// is any folder on disk and writes are lasting when they return. In a browser the folder
// is an in-memory copy of the page's IndexedDB store: Mount loads it (asynchronously), and
// every Changed pushes the copy back, so a reload or a killed tab keeps what was written.
#include <filesystem>
#include <functional>

namespace Engine {

class PersistentFiles {
public:
    /// Makes `dir` persistent, then calls `ready` (at once on the desktop; once the stored
    /// copy is loaded in a browser). A store that cannot be loaded still calls `ready`.
    static void Mount(const std::filesystem::path& dir, std::function<void()> ready);
    /// Something under the mounted folder was written: make it lasting (the desktop has
    /// nothing to do; the web pushes it to IndexedDB, merging pushes already on their way).
    static void Changed();
};

}  // namespace Engine
