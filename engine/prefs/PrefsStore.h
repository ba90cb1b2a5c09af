#pragma once
// One SQLite connection holding the player's integer settings ("level", "coins", ...).
// Owned by whoever opened it (normally PlayerPrefs). Every SetInt is committed and on
// disk before it returns. A file that is not a readable store is moved aside, never
// overwritten, and the store starts fresh; when even that fails it keeps values in memory.
// Use from one thread.
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PrefsStore {
public:
    /// A store that lives in memory only and is gone when destroyed.
    PrefsStore();
    /// Opens or creates the store at `file`, creating its directory. Never throws for a bad
    /// or unwritable file: it logs, recovers as described above and carries on.
    explicit PrefsStore(const std::filesystem::path& file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Values
    /// The value stored under `key`, or `defaultValue` when there is none.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// Stores `value` under `key`; durable once this returns.
    void SetInt(const std::string& key, int value);
    /// Whether a value is stored under `key`.
    bool HasKey(const std::string& key) const;
    /// Removes `key`; nothing happens when it is absent.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();

    // State
    /// True when values survive this object (the file opened fine or was recreated).
    bool IsPersistent() const { return persistent_; }
    /// The file asked for; empty for an in-memory store.
    const std::filesystem::path& GetPath() const { return path_; }
    /// Where a corrupt file found at open was moved; empty when none was.
    const std::filesystem::path& GetMovedAsidePath() const { return movedAside_; }

private:
    void Connect(const std::string& target);
    void Disconnect();
    void ConnectInMemory();
    bool Step(sqlite3_stmt* statement, const char* action, const std::string& key) const;

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace Engine
