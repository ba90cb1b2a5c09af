#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace Engine {

namespace {

// Why a connection could not be set up. `corrupt` means the file itself is unusable and
// should be moved aside; otherwise it is missing, locked or unwritable and left alone.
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

}  // namespace

PrefsStore::PrefsStore() { ConnectInMemory(); }

PrefsStore::PrefsStore(const fs::path& file) : path_(file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);  // open reports failure

    try {
        Connect(file.string());
        persistent_ = true;
        return;
    } catch (const SetupError& error) {
        Disconnect();
        std::error_code existsError;
        if (!error.corrupt || !fs::exists(file, existsError)) {
            spdlog::error("prefs: cannot open '{}' ({}); settings are kept in memory and will not be saved",
                          file.string(), error.message);
            ConnectInMemory();
            return;
        }
        std::string moveError;
        movedAside_ = MoveAside(file, moveError);
        if (movedAside_.empty()) {
            spdlog::error("prefs: '{}' is not a readable settings store ({}) and {}; settings are kept in "
                          "memory and will not be saved",
                          file.string(), error.message, moveError);
            ConnectInMemory();
            return;
        }
        spdlog::error("prefs: '{}' is not a readable settings store ({}); moved it to '{}' and starting "
                      "over with defaults",
                      file.string(), error.message, movedAside_.string());
    }

    try {
        Connect(file.string());
        persistent_ = true;
    } catch (const SetupError& error) {
        Disconnect();
        spdlog::error("prefs: cannot create a fresh store at '{}' ({}); settings are kept in memory and will "
                      "not be saved",
                      file.string(), error.message);
        ConnectInMemory();
    }
}

PrefsStore::~PrefsStore() { Disconnect(); }

void PrefsStore::Connect(const std::string& target) {
    int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, "opening");
    sqlite3_extended_result_codes(db_, 1);
    // While we only look at the file, closing must not checkpoint into it: a file we end up
    // moving aside keeps the bytes it had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 2000);

    if (sqlite3_db_readonly(db_, "main") == 1) throw SetupError{false, "the file is read-only"};
    // The first read of the file: garbage fails here with SQLITE_NOTADB.
    const std::string check = QueryText(db_, "PRAGMA quick_check(3)");
    if (check != "ok") throw SetupError{true, "quick_check: " + check};

    // A no-op on a file that has the table; on a fresh file the first write.
    Execute(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                 "WITHOUT ROWID");
    try {
        select_ = Prepare(db_, "SELECT value FROM prefs WHERE key = ?1");
        upsert_ = Prepare(db_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        delete_ = Prepare(db_, "DELETE FROM prefs WHERE key = ?1");
        deleteAll_ = Prepare(db_, "DELETE FROM prefs");
    } catch (SetupError& error) {
        // A database, but its prefs table is not ours: as unusable for us as a corrupt one.
        error.corrupt = true;
        throw;
    }

    // Only now that the file is known to be ours may its header change.
    // Durability: a plain process kill cannot lose a commit in any mode, since the write has
    // reached the OS before SetInt returns. FULL also syncs the WAL on every commit, so a set
    // survives power loss or an OS crash too, which NORMAL in WAL mode does not promise.
    // Settings change a few times per level; one fsync each is cheap.
    if (target != ":memory:") {
        const std::string mode = QueryText(db_, "PRAGMA journal_mode=WAL");
        if (mode != "wal") spdlog::warn("prefs: '{}' stays in journal mode '{}'", target, mode);
    }
    Execute(db_, "PRAGMA synchronous=FULL");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void PrefsStore::Disconnect() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::ConnectInMemory() {
    persistent_ = false;
    try {
        Connect(":memory:");
    } catch (const SetupError& error) {
        Disconnect();
        spdlog::error("prefs: cannot create even an in-memory store ({}); settings read as defaults",
                      error.message);
    }
}

bool PrefsStore::Step(sqlite3_stmt* statement, const char* action, const std::string& key) const {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        spdlog::error("prefs: cannot {} '{}' in '{}': {}", action, key,
                      persistent_ ? path_.string() : std::string(":memory:"), sqlite3_errmsg(db_));
    return false;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    if (!select_) return defaultValue;
    ResetOnExit reset{select_};
    BindKey(select_, key);
    if (!Step(select_, "read", key)) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(select_, 0);
    if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        spdlog::warn("prefs: '{}' in '{}' does not hold a 32-bit integer; reading the default", key,
                     path_.string());
        return defaultValue;
    }
    return static_cast<int>(value);
}

void PrefsStore::SetInt(const std::string& key, int value) {
    if (!upsert_) return;
    ResetOnExit reset{upsert_};
    BindKey(upsert_, key);
    sqlite3_bind_int(upsert_, 2, value);
    Step(upsert_, "store", key);
}

bool PrefsStore::HasKey(const std::string& key) const {
    if (!select_) return false;
    ResetOnExit reset{select_};
    BindKey(select_, key);
    return Step(select_, "look up", key);
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (!delete_) return;
    ResetOnExit reset{delete_};
    BindKey(delete_, key);
    Step(delete_, "delete", key);
}

void PrefsStore::DeleteAll() {
    if (!deleteAll_) return;
    ResetOnExit reset{deleteAll_};
    Step(deleteAll_, "delete", "every key");
}

}  // namespace Engine
