#pragma once
// The game's persistent integer settings ("level", "coins", "vibro", ...) behind static
// accessors. They act on the store opened from the data directory; before Open, or after
// Close, they act on a fresh in-memory store, so code and tests that never open one still run.
// Owns the current PrefsStore. Use from the main thread.
#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace Engine {

class PlayerPrefs {
public:
    /// Name of the store's file inside the data directory.
    static constexpr const char* FileName = "prefs.sqlite3";

    // Store
    /// Opens `dataDir`/prefs.sqlite3, creating the directory; replaces any store already open.
    static void Open(const std::filesystem::path& dataDir);
    /// Closes the open store; later calls use a fresh in-memory store.
    static void Close();
    /// The store the static calls use.
    static PrefsStore& Current();

    // Values
    /// The value stored under `key`, or `defaultValue` when there is none.
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// Stores `value` under `key`; on disk once this returns.
    static void SetInt(const std::string& key, int value);
    /// Whether a value is stored under `key`.
    static bool HasKey(const std::string& key);
    /// Removes `key`; nothing happens when it is absent.
    static void DeleteKey(const std::string& key);
    /// Removes every key.
    static void DeleteAll();
    /// Writes what the file refused earlier, without waiting (PrefsStore::RetrySave);
    /// the frame loop calls it once a frame.
    static void RetrySave();
};

}  // namespace Engine
