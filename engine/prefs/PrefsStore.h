#pragma once
// The player's integer settings ("level", "coins", ...), kept in memory and saved to one
// SQLite file. Owned by whoever opened it (normally PlayerPrefs).
//
// What is promised: every SetInt is committed to the file (written to the OS) before it
// returns, so a killed process loses nothing; the sync to the disk itself runs on a
// helper thread at most once a second, so a power cut loses at most the last second.
// When the file cannot be written (a full disk, a read-only file, a lock held by another
// program) the values of the session stay in memory and are used; saving is retried at the
// next change, by RetrySave and when the store closes, with one warning for the whole
// failure. No call waits for a lock. A file that can be read but not
// written is still read. A file that is not a readable store is moved aside, never
// overwritten, and the store starts fresh. Use from one thread.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class BackgroundSync;

class PrefsStore {
public:
    /// A store that lives in memory only and is gone when destroyed.
    PrefsStore();
    /// Opens or creates the store at `file`, creating its directory. Never throws for a bad
    /// or unwritable file: it logs, recovers as described above and carries on. Commits
    /// reach the disk at most once per `syncInterval` (the second promised above).
    explicit PrefsStore(const std::filesystem::path& file,
                        std::chrono::milliseconds syncInterval = std::chrono::milliseconds(1000));
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Values
    /// The value stored under `key`, or `defaultValue` when there is none.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// Stores `value` under `key`; committed to the file once this returns (see above).
    void SetInt(const std::string& key, int value);
    /// Whether a value is stored under `key`.
    bool HasKey(const std::string& key) const;
    /// Removes `key`; nothing happens when it is absent.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();
    /// Writes the changes that wait because the file refused them (locked, full), at most
    /// once per second and without waiting for a lock; does nothing when none wait. Call
    /// it once a frame, so a lock that goes loses nothing even if no value changes again.
    void RetrySave();
    /// How long RetrySave leaves between two attempts.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    // State
    /// True when values survive this object: the file was opened, or read, fine.
    bool IsPersistent() const { return persistent_; }
    /// Whether changes of this session still wait to be written (the file refused them).
    bool HasUnsavedChanges() const { return clearPending_ || !pending_.empty(); }
    /// The file asked for; empty for an in-memory store.
    const std::filesystem::path& GetPath() const { return path_; }
    /// Where a corrupt file found at open was moved; empty when none was.
    const std::filesystem::path& GetMovedAsidePath() const { return movedAside_; }
    /// Syncs to the disk made so far off the calling thread (measurements, tests).
    int BackgroundSyncCount() const;

private:
    void Connect(const std::string& target);
    void Disconnect();
    /// Reads every row of the open connection into `values_` (keys already there win).
    void LoadValues();
    /// Reads the file through a read-only connection, for a file we may not write.
    bool ReadOnlyLoad();
    /// Writes the pending changes in one transaction, reconnecting first if need be.
    void Save();
    void NoteSaveFailure(const std::string& why);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool persistent_ = false;
    /// Every value: what the file held at open plus this session's changes.
    /// An empty optional is a stored value that is not a 32-bit integer.
    std::map<std::string, std::optional<int>> values_;
    /// Changes not yet in the file: a value, or an empty optional for a deletion.
    std::map<std::string, std::optional<int>> pending_;
    bool clearPending_ = false;
    bool warned_ = false;
    /// When Save last tried to write.
    std::chrono::steady_clock::time_point lastAttempt_{};
    /// Set when a damaged file could not be moved aside: it is never written over.
    bool neverWrite_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::chrono::milliseconds syncInterval_;
    std::unique_ptr<BackgroundSync> sync_;
};

}  // namespace Engine
