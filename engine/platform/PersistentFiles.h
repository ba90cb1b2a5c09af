#pragma once
// The folder whose files outlive the run (prefs, analytics, the log). On the desktop that
// is any folder on disk and writes are lasting when they return. In a browser the folder
// is an in-memory copy of the page's IndexedDB store: Mount loads it (asynchronously), and
// every Changed pushes the copy back, so a reload or a killed tab keeps what was written.
// A push takes several turns of the page's event loop, and a tab closed within them (a
// phone ending the browser, a player closing the tab on the success screen) loses it: so
// the values of a key-value file are also noted at once in the page's synchronous storage,
// and replayed over the file when it is next opened.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class PersistentFiles {
public:
    /// Makes `dir` persistent, then calls `ready` (at once on the desktop; once the stored
    /// copy is loaded in a browser). A store that cannot be loaded still calls `ready`.
    static void Mount(const std::filesystem::path& dir, std::function<void()> ready);
    /// Something under the mounted folder was written: make it lasting (the desktop has
    /// nothing to do; the web pushes it to IndexedDB, merging pushes already on their way).
    static void Changed();

    /// What the notes of one key-value file say: its values set or removed since it was
    /// last cleared, the newest state of each key.
    struct Notes {
        /// Every value of the file was removed before the noted ones were set.
        bool cleared = false;
        /// Key and value; no value means the key was removed.
        std::vector<std::pair<std::string, std::optional<int>>> values;
    };
    /// `file` now holds `value` under `key` (no value: the key was removed). Nothing to do
    /// on the desktop, where a write is lasting when it returns.
    static void NoteValue(const std::filesystem::path& file, const std::string& key, std::optional<int> value);
    /// Every value of `file` was removed.
    static void NoteCleared(const std::filesystem::path& file);
    /// The notes of `file` to replay over what it holds (none on the desktop).
    static Notes NotesOf(const std::filesystem::path& file);
};

}  // namespace Engine
