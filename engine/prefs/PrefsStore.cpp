#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/BackgroundSync.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

// Why a connection could not be set up or a save failed. `corrupt` means the file itself
// is unusable and should be moved aside; otherwise it is missing, locked or unwritable and
// left alone.
struct SetupError {
    bool corrupt;
    std::string message;
};

bool IsCorruptCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

[[noreturn]] void Fail(sqlite3* db, int code, const std::string& what) {
    throw SetupError{IsCorruptCode(code), what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code))};
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        Fail(db, rc, std::string("preparing \"") + sql + "\"");
    }
    return statement;
}

// Runs a statement that returns text rows (PRAGMAs) and gives them joined by "; ".
std::string QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = Prepare(db, sql);
    std::string result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!result.empty()) result += "; ";
        result += text ? text : "";
    }
    std::replace(result.begin(), result.end(), '\n', ' ');  // one log line
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) Fail(db, rc, std::string("running \"") + sql + "\"");
    return result;
}

void Execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SetupError{IsCorruptCode(rc), std::string("running \"") + sql + "\": " + text};
    }
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A write-ahead log past this size is checkpointed into the database (about a thousand
// commits of a value each).
constexpr off_t kCheckpointLogBytes = 4 << 20;

// The side files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-journal", "-shm"};

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kSideSuffixes)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
}

// Moves `file` and its side files to "<file>.corrupt-<UTC time>[-n]". A side file left behind
// could be replayed into the fresh store, so failing to move one counts as failure.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 1; AnyExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = "cannot rename it to '" + target + "': " + ec.message();
        return {};
    }
    for (const char* suffix : kSideSuffixes) {
        const std::string side = file.string() + suffix;
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec) {
            error = "moved it to '" + target + "' but cannot move '" + side + "': " + ec.message();
            return {};
        }
    }
    return target;
}

// Resets a statement when the call that used it ends, however it ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindKey(sqlite3_stmt* statement, const std::string& key) {
    // SQLITE_STATIC: the statement is reset before `key` can go away.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Makes everything committed so far durable; runs on the sync thread. Syncing the
// write-ahead log is enough for that. Only once the log has grown large is it
// checkpointed into the database (on a connection of its own, which syncs both): each
// checkpoint lets the next commit start the log over, and that commit then syncs the
// log's new header on the main thread, so checkpoints stay rare.
// The file and the folder entry naming it, as a commit in rollback mode would have.
void SyncFileAndFolder(const std::string& file) {
    for (const std::string& path : {file, fs::path(file).parent_path().string()}) {
        const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
}

void SyncLog(const std::string& file) {
    const std::string log = file + "-wal";
    struct stat info {};
    if (::stat(log.c_str(), &info) == 0 && info.st_size > kCheckpointLogBytes) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            sqlite3_exec(db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
        return;
    }
    const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::close(fd);
}

}  // namespace

PrefsStore::PrefsStore() : syncInterval_(1000) {}

PrefsStore::PrefsStore(const fs::path& file, std::chrono::milliseconds syncInterval)
    : path_(file), syncInterval_(syncInterval) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);  // open reports failure

    try {
        Connect(file.string());
        return;
    } catch (const SetupError& error) {
        Disconnect();
        std::error_code existsError;
        if (!error.corrupt || !fs::exists(file, existsError)) {
            // Missing, locked, read-only or on a full disk: read what can be read and keep
            // trying to save at each change.
            if (fs::exists(file, existsError) && ReadOnlyLoad()) {
                persistent_ = true;
                spdlog::warn("prefs: cannot write '{}' ({}); its values are read, this session's changes are kept "
                             "in memory and saving is retried",
                             file.string(), error.message);
            } else {
                spdlog::error("prefs: cannot open '{}' ({}); settings are kept in memory and saving is retried",
                              file.string(), error.message);
            }
            warned_ = true;
            return;
        }
        std::string moveError;
        movedAside_ = MoveAside(file, moveError);
        if (movedAside_.empty()) {
            spdlog::error("prefs: '{}' is not a readable settings store ({}) and {}; settings are kept in "
                          "memory and will not be saved",
                          file.string(), error.message, moveError);
            neverWrite_ = true;  // never write over a file we could not set aside
            return;
        }
        spdlog::error("prefs: '{}' is not a readable settings store ({}); moved it to '{}' and starting "
                      "over with defaults",
                      file.string(), error.message, movedAside_.string());
        values_.clear();  // nothing read from the damaged file counts
    }

    try {
        Connect(file.string());
    } catch (const SetupError& error) {
        Disconnect();
        spdlog::error("prefs: cannot create a fresh store at '{}' ({}); settings are kept in memory and saving "
                      "is retried",
                      file.string(), error.message);
        warned_ = true;
    }
}

PrefsStore::~PrefsStore() {
    if (HasUnsavedChanges()) Save();
    if (HasUnsavedChanges() && !path_.empty() && !neverWrite_) {
        spdlog::info("prefs: {} change(s) of this session could not be saved to '{}'",
                     pending_.size() + (clearPending_ ? 1 : 0), path_.string());
    }
    sync_.reset();  // the last background sync, before the connection closes
    Disconnect();
}

int PrefsStore::BackgroundSyncCount() const { return sync_ ? sync_->syncCount() : 0; }

void PrefsStore::Connect(const std::string& target) {
    int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, "opening");
    sqlite3_extended_result_codes(db_, 1);
    // While we only look at the file, closing must not checkpoint into it: a file we end up
    // moving aside keeps the bytes it had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Never wait for a lock: another program holding the file (a backup, a second copy of
    // the game) would freeze the frame that saves. A locked file fails at once, the values
    // stay in memory and RetrySave tries again later.
    sqlite3_busy_timeout(db_, 0);

    if (sqlite3_db_readonly(db_, "main") == 1) throw SetupError{false, "the file is read-only"};
    // The first read of the file: garbage fails here with SQLITE_NOTADB.
    const std::string check = QueryText(db_, "PRAGMA quick_check(3)");
    if (check != "ok") throw SetupError{true, "quick_check: " + check};

    // A file with no pages yet (just created, or empty) holds nothing to lose: it is set
    // up without syncing (creating the table and changing modes took eight syncs on the
    // main thread before the first frame), and the sync thread makes it durable within
    // its usual second.
    const bool fresh = QueryText(db_, "PRAGMA page_count") == "0";
    if (fresh) {
        Execute(db_, "PRAGMA synchronous=OFF");
        QueryText(db_, "PRAGMA journal_mode=WAL");
    }
    // A no-op on a file that has the table; on a fresh file the first write.
    Execute(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                 "WITHOUT ROWID");
    try {
        upsert_ = Prepare(db_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        delete_ = Prepare(db_, "DELETE FROM prefs WHERE key = ?1");
        deleteAll_ = Prepare(db_, "DELETE FROM prefs");
        LoadValues();
    } catch (SetupError& error) {
        // A database, but its prefs table is not ours: as unusable for us as a corrupt one.
        error.corrupt = true;
        throw;
    }

    // Only now that the file is known to be ours may its header change.
    // Durability: a commit reaches the OS before SetInt returns, so a killed process loses
    // nothing in any mode. In WAL mode with synchronous=NORMAL a commit is not synced;
    // the sync thread syncs the log at most once a second after a change, so a power cut
    // loses at most that second. Checkpoints never run on this connection during the
    // session, so no commit waits for the disk.
    const std::string mode = QueryText(db_, "PRAGMA journal_mode=WAL");
    if (mode == "wal") {
        Execute(db_, "PRAGMA synchronous=NORMAL");
        Execute(db_, "PRAGMA wal_autocheckpoint=0");
        auto unsynced = std::make_shared<std::atomic<bool>>(fresh);
        sync_ = std::make_unique<BackgroundSync>([file = target, unsynced] {
            if (unsynced->exchange(false)) SyncFileAndFolder(file);
            SyncLog(file);
        }, syncInterval_);
        if (fresh) sync_->MarkWritten();
    } else {
        // Without a log to checkpoint, each commit has to sync on its own.
        spdlog::warn("prefs: '{}' stays in journal mode '{}'", target, mode);
        Execute(db_, "PRAGMA synchronous=FULL");
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    persistent_ = true;
}

void PrefsStore::Disconnect() {
    sync_.reset();
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::LoadValues() {
    sqlite3_stmt* all = Prepare(db_, "SELECT key, value FROM prefs");
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(all, 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        if (values_.count(key) || pending_.count(key) || clearPending_) continue;  // this session's value wins
        const sqlite3_int64 value = sqlite3_column_int64(all, 1);
        if (sqlite3_column_type(all, 1) != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max()) {
            spdlog::warn("prefs: '{}' in '{}' does not hold a 32-bit integer; it reads as the default", key,
                         path_.string());
            values_.emplace(std::move(key), std::nullopt);
        } else {
            values_.emplace(std::move(key), static_cast<int>(value));
        }
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) Fail(db_, rc, "reading the stored values");
}

bool PrefsStore::ReadOnlyLoad() {
    // "immutable" reads a file whose folder we may not write either (no lock or -shm file).
    for (const char* mode : {"", "&immutable=1"}) {
        const std::string uri = "file:" + path_.string() + "?mode=ro" + mode;
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
        if (ok) {
            std::swap(db, db_);
            try {
                LoadValues();
            } catch (const SetupError&) {
                ok = false;
            }
            std::swap(db, db_);
        }
        sqlite3_close_v2(db);
        if (ok) return true;
    }
    return false;
}

void PrefsStore::NoteSaveFailure(const std::string& why) {
    if (warned_) return;
    warned_ = true;
    spdlog::warn("prefs: cannot save to '{}' ({}); this session's values are kept in memory and saving is retried "
                 "at the next change and at exit",
                 path_.string(), why);
}

void PrefsStore::RetrySave() {
    if (!HasUnsavedChanges() || path_.empty() || neverWrite_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAttempt_ < kRetryInterval) return;
    Save();
}

void PrefsStore::Save() {
    if (path_.empty() || neverWrite_ || !HasUnsavedChanges()) return;
    lastAttempt_ = std::chrono::steady_clock::now();
    if (!db_) {
        try {
            Connect(path_.string());
        } catch (const SetupError& error) {
            Disconnect();
            NoteSaveFailure(error.message);
            return;
        }
    }
    auto run = [&](sqlite3_stmt* statement) {
        ResetOnExit reset{statement};
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw SetupError{IsCorruptCode(rc), sqlite3_errmsg(db_)};
    };
    try {
        Execute(db_, "BEGIN IMMEDIATE");
        try {
            if (clearPending_) run(deleteAll_);
            for (const auto& [key, value] : pending_) {
                if (value) {
                    BindKey(upsert_, key);
                    sqlite3_bind_int(upsert_, 2, *value);
                    run(upsert_);
                } else {
                    BindKey(delete_, key);
                    run(delete_);
                }
            }
            Execute(db_, "COMMIT");
        } catch (const SetupError&) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const SetupError& error) {
        NoteSaveFailure(error.message);
        return;
    }
    pending_.clear();
    clearPending_ = false;
    if (warned_) {
        spdlog::info("prefs: saving to '{}' works again", path_.string());
        warned_ = false;
    }
    if (sync_) sync_->MarkWritten();
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() || !it->second ? defaultValue : *it->second;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    pending_[key] = value;
    Save();
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
    Save();
}

void PrefsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearPending_ = true;
    Save();
}

}  // namespace Engine
