#include "engine/prefs/PrefsStore.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/KilledChild.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using Engine::PrefsStore;

namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares file contents without printing kilobytes of bytes on failure.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "contents differ (" << actual.size() << " bytes vs " << expected.size()
                                         << " expected)";
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(generator() & 0xff);
    return bytes;
}

// Runs one statement on the file with plain SQLite, the way another tool would touch it.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

class PrefsStoreTests : public ::testing::Test {
protected:
    void SetUp() override {
        previousLogger_ = spdlog::default_logger();
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        auto logger = std::make_shared<spdlog::logger>("prefs-tests", sink_);
        logger->set_level(spdlog::level::warn);
        spdlog::set_default_logger(logger);
    }
    void TearDown() override { spdlog::set_default_logger(previousLogger_); }

    fs::path File() const { return dir_.path() / "prefs.sqlite3"; }

    std::string Log() const {
        std::string all;
        for (const auto& line : sink_->last_formatted()) all += line;
        return all;
    }

    Testing::ScratchDir dir_;

private:
    std::shared_ptr<spdlog::logger> previousLogger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(PrefsStoreTests, SetGetHasDeleteRoundTrip) {
    PrefsStore store(File());
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("coins"), 0);  // absent reads as the default
    EXPECT_EQ(store.GetInt("coins", 17), 17);
    EXPECT_FALSE(store.HasKey("coins"));

    store.SetInt("coins", 5);
    EXPECT_TRUE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", 17), 5);
    store.SetInt("coins", 9);  // overwrite, not a second row
    EXPECT_EQ(store.GetInt("coins"), 9);

    store.SetInt("level", 3);
    store.DeleteKey("coins");
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    EXPECT_EQ(store.GetInt("level"), 3);  // other keys untouched
    store.DeleteKey("never-set");         // harmless

    store.SetInt("vibro", 1);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_FALSE(store.HasKey("vibro"));
    store.SetInt("level", 4);  // usable after DeleteAll
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_TRUE(Log().empty()) << Log();
}

TEST_F(PrefsStoreTests, InMemoryStoreWorksAndIsNotPersistent) {
    PrefsStore store;
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("coins", 12);
    EXPECT_EQ(store.GetInt("coins"), 12);
    store.DeleteKey("coins");
    EXPECT_FALSE(store.HasKey("coins"));
}

TEST_F(PrefsStoreTests, ValuesSurviveCloseAndReopen) {
    {
        PrefsStore store(File());
        store.SetInt("level", 12);
        store.SetInt("coins", 340);
        store.SetInt("vibro", 1);
        store.SetInt("vibro", 0);
        store.SetInt("gone", 8);
        store.DeleteKey("gone");
    }
    PrefsStore reopened(File());
    EXPECT_EQ(reopened.GetInt("level"), 12);
    EXPECT_EQ(reopened.GetInt("coins"), 340);
    EXPECT_TRUE(reopened.HasKey("vibro"));
    EXPECT_EQ(reopened.GetInt("vibro", 1), 0);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_TRUE(reopened.GetMovedAsidePath().empty());

    reopened.DeleteAll();
    PrefsStore third(File());
    EXPECT_FALSE(third.HasKey("level"));
}

TEST_F(PrefsStoreTests, ExtremeValuesRoundTripExactly) {
    const int values[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, -1, 0, 1,
                          std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()};
    {
        PrefsStore store(File());
        for (int value : values) store.SetInt("v" + std::to_string(value), value);
    }
    PrefsStore reopened(File());
    for (int value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(reopened.GetInt("v" + std::to_string(value), 12345), value);
    }
}

TEST_F(PrefsStoreTests, KeysAreStoredLiterally) {
    const std::string keys[] = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE prefs; --",
        "' OR '1'='1",
        "%",
        "_",
        "?1",
        ":key",
        "",
        "level ",
        "Level",
        "level",
        "ключ",
        std::string("a\0b", 3),
        "a",
    };
    {
        PrefsStore store(File());
        for (std::size_t i = 0; i < std::size(keys); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
    }
    PrefsStore reopened(File());
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_EQ(reopened.GetInt(keys[i], -1), static_cast<int>(i) + 100);
    }
    // Wildcards and near misses match nothing; deleting one key leaves its look-alikes.
    EXPECT_FALSE(reopened.HasKey("LEVEL"));
    EXPECT_FALSE(reopened.HasKey(std::string("a\0", 2)));
    reopened.DeleteKey("%");
    EXPECT_FALSE(reopened.HasKey("%"));
    EXPECT_TRUE(reopened.HasKey("_"));
    EXPECT_TRUE(reopened.HasKey("level"));
}

TEST_F(PrefsStoreTests, StoredValueOutsideIntRangeReadsAsDefault) {
    { PrefsStore(File()).SetInt("coins", 1); }
    RawExec(File(), "UPDATE prefs SET value = 1099511627776 WHERE key = 'coins'");
    PrefsStore store(File());
    EXPECT_TRUE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", 7), 7);
    EXPECT_NE(Log().find("coins"), std::string::npos) << Log();
}

TEST_F(PrefsStoreTests, UnwritableLocationFallsBackToMemory) {
    WriteBytes(dir_.path() / "blocker", "a file where a directory should be");
    const fs::path file = dir_.path() / "blocker" / "prefs.sqlite3";
    PrefsStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_NE(Log().find(file.string()), std::string::npos) << Log();
    store.SetInt("coins", 3);  // the game still runs on in-memory values
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_EQ(ReadBytes(dir_.path() / "blocker"), "a file where a directory should be");
}

// A process killed right after SetInt returned must not lose the value, even while it is busy
// writing more.
TEST_F(PrefsStoreTests, ValueSurvivesSigkillAfterSetReturns) {
    constexpr int acknowledged = 200;
    Testing::KillAfterAcknowledged(acknowledged, [&](const std::function<void()>& ack) {
        PrefsStore store(File());
        store.SetInt("level", 41);
        for (int i = 1;; ++i) {
            store.SetInt("counter", i);
            ack();  // "set returned"
        }
    });
    if (HasFatalFailure()) return;

    PrefsStore reopened(File());
    EXPECT_TRUE(reopened.GetMovedAsidePath().empty()) << Log();
    EXPECT_EQ(reopened.GetInt("level"), 41);
    EXPECT_GE(reopened.GetInt("counter"), acknowledged);
}

// --- Files that are not a usable store -----------------------------------------------------

struct BadFileCase {
    const char* name;
    // Leaves something unusable at `file` (and maybe side files next to it).
    void (*make)(const fs::path& file);
};

void PrintTo(const BadFileCase& badFile, std::ostream* out) { *out << badFile.name; }

void MakeRandomBytes(const fs::path& file) { WriteBytes(file, RandomBytes(8192, 7)); }

// A real store big enough to span many pages.
void MakeFilledDatabase(const fs::path& file) {
    {
        PrefsStore store(file);
        for (int i = 0; i < 2000; ++i) store.SetInt("key-number-" + std::to_string(i), i);
    }
    ASSERT_GT(fs::file_size(file), 8u * 4096u);
}

void MakeTruncatedDatabase(const fs::path& file) {
    MakeFilledDatabase(file);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string whole = ReadBytes(file);
    WriteBytes(file, whole.substr(0, whole.size() / 2 + 100));
}

// Readable header and schema, but one page in the middle of the table overwritten.
void MakeDamagedPage(const fs::path& file) {
    MakeFilledDatabase(file);
    if (::testing::Test::HasFatalFailure()) return;
    std::string bytes = ReadBytes(file);
    bytes.replace(4 * 4096, 4096, RandomBytes(4096, 5));
    WriteBytes(file, bytes);
}

// Structurally sound pages, but two more than any table or the free list accounts for: SQLite
// reads it happily and only quick_check reports the damage.
void MakeOrphanPages(const fs::path& file) {
    MakeFilledDatabase(file);
    if (::testing::Test::HasFatalFailure()) return;
    std::string bytes = ReadBytes(file);
    const std::uint32_t pages = static_cast<std::uint32_t>(bytes.size() / 4096) + 2;
    for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>((pages >> (24 - 8 * i)) & 0xff);  // page count
    bytes.append(2 * 4096, '\0');
    WriteBytes(file, bytes);
}

// A damaged page as in MakeDamagedPage, with committed changes still in the -wal, so a checkpoint would rewrite the file.
void MakeDamagedPageWithWal(const fs::path& file) {
    MakeFilledDatabase(file);
    if (::testing::Test::HasFatalFailure()) return;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; UPDATE prefs SET value = -5 WHERE key = 'key-number-0'",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    std::string bytes = ReadBytes(file);
    bytes.replace(bytes.size() - 4096, 4096, RandomBytes(4096, 6));  // a page the -wal does not cover
    WriteBytes(file, bytes);
}

void MakeRandomBytesWithWal(const fs::path& file) {
    WriteBytes(file, RandomBytes(4096, 11));
    WriteBytes(file.string() + "-wal", RandomBytes(5000, 12));
}

void MakeForeignDatabase(const fs::path& file) {
    RawExec(file, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('level', x'00ff')");
}

class PrefsStoreBadFileTests : public PrefsStoreTests, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsStoreBadFileTests, IsMovedAsideAndAFreshStoreTakesOver) {
    GetParam().make(File());
    if (HasFatalFailure()) return;
    const std::string original = ReadBytes(File());
    const bool hadWal = fs::exists(File().string() + "-wal");
    const std::string originalWal = hadWal ? ReadBytes(File().string() + "-wal") : "";

    {
        PrefsStore store(File());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("level", 1), 1);  // defaults, not garbage
        EXPECT_FALSE(store.HasKey("key-number-5"));

        // Moved, not deleted or overwritten: same bytes, under the corrupt-<time> name.
        const fs::path moved = store.GetMovedAsidePath();
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(moved.parent_path(), File().parent_path());
        EXPECT_EQ(moved.filename().string().rfind("prefs.sqlite3.corrupt-", 0), 0u) << moved;
        EXPECT_TRUE(SameBytes(ReadBytes(moved), original));
        if (hadWal) {
            EXPECT_TRUE(SameBytes(ReadBytes(moved.string() + "-wal"), originalWal));
        }

        const std::string log = Log();
        EXPECT_NE(log.find(File().string()), std::string::npos) << log;
        EXPECT_NE(log.find(moved.string()), std::string::npos) << log;

        store.SetInt("level", 6);
    }
    PrefsStore reopened(File());
    EXPECT_EQ(reopened.GetInt("level"), 6);
    EXPECT_TRUE(reopened.GetMovedAsidePath().empty());
    // The set aside file is still there, untouched, for someone to look at.
    const auto corrupt = FilesStartingWith(dir_.path(), "prefs.sqlite3.corrupt-");
    ASSERT_FALSE(corrupt.empty());
    EXPECT_TRUE(SameBytes(ReadBytes(corrupt.front()), original));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreBadFileTests,
                         ::testing::Values(BadFileCase{"RandomBytes", MakeRandomBytes},
                                           BadFileCase{"TruncatedDatabase", MakeTruncatedDatabase},
                                           BadFileCase{"DamagedPage", MakeDamagedPage},
                                           BadFileCase{"OrphanPages", MakeOrphanPages},
                                           BadFileCase{"DamagedPageWithWal", MakeDamagedPageWithWal},
                                           BadFileCase{"RandomBytesWithWal", MakeRandomBytesWithWal},
                                           BadFileCase{"ForeignDatabase", MakeForeignDatabase}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTests, RepeatedCorruptionKeepsEveryCopy) {
    WriteBytes(File(), RandomBytes(4096, 1));
    fs::path first = PrefsStore(File()).GetMovedAsidePath();
    WriteBytes(File(), RandomBytes(4096, 2));
    fs::path second = PrefsStore(File()).GetMovedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(SameBytes(ReadBytes(first), RandomBytes(4096, 1)));
    EXPECT_TRUE(SameBytes(ReadBytes(second), RandomBytes(4096, 2)));
}

}  // namespace

namespace {

// --- A full disk -----------------------------------------------------------------------
// A child process whose writes past `limit` bytes into any file fail (EFBIG), as on a
// full file system: SIGXFSZ is ignored so the writes just fail. `scenario` gets a
// function that moves the limit and writes its observations to the returned text.
std::string InFullDiskChild(const std::function<void(const std::function<void(rlim_t)>& limit, std::string& report)>&
                                scenario) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        std::string report;
        scenario(
            [](rlim_t bytes) {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = bytes;
                setrlimit(RLIMIT_FSIZE, &limit);
            },
            report);
        const ssize_t written = write(pipeEnds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "\nchild failed with status " + std::to_string(status);
    return report;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace

TEST_F(PrefsStoreTests, AFullDiskKeepsTheSessionAndSavesOnceThereIsRoom) {
    {
        PrefsStore saved(File());
        saved.SetInt("level", 3);
        saved.SetInt("coins", 10);
    }
    struct Case {
        const char* name;
        bool roomBeforeExit;  // space comes back before the store closes
        int levelAfter, coinsAfter;
    };
    for (const Case& c : {Case{"FullForTheWholeSession", false, 3, 10}, Case{"RoomBeforeExit", true, 9, 42}}) {
        SCOPED_TRACE(c.name);
        const std::string report = InFullDiskChild([&](const auto& limit, std::string& out) {
            limit(0);  // the disk is full from the start
            {
                PrefsStore store(File());
                out += "read level " + std::to_string(store.GetInt("level")) + "\n";  // the file is still read
                for (int level = 4; level <= 9; ++level) store.SetInt("level", level);
                store.SetInt("coins", 42);
                out += "session level " + std::to_string(store.GetInt("level")) + " coins " +
                       std::to_string(store.GetInt("coins")) + "\n";
                out += std::string("unsaved ") + (store.HasUnsavedChanges() ? "yes" : "no") + "\n";
                if (c.roomBeforeExit) limit(RLIM_INFINITY);
            }
            out += "log: " + Log();
        });
        EXPECT_NE(report.find("read level 3\n"), std::string::npos) << report;
        EXPECT_NE(report.find("session level 9 coins 42\n"), std::string::npos) << report;
        EXPECT_NE(report.find("unsaved yes\n"), std::string::npos) << report;
        EXPECT_EQ(Count(report, "[warning]"), 1u) << report;  // one warning for the whole failure, not one per set
        EXPECT_EQ(Count(report, "[error]"), 0u) << report;
        PrefsStore reopened(File());
        EXPECT_EQ(reopened.GetInt("level"), c.levelAfter);  // saved at exit, or left as it was
        EXPECT_EQ(reopened.GetInt("coins"), c.coinsAfter);
        EXPECT_TRUE(reopened.GetMovedAsidePath().empty());
    }
}

TEST_F(PrefsStoreTests, AWriteThatFailsMidSessionIsRetriedAtTheNextSet) {
    const std::string report = InFullDiskChild([&](const auto& limit, std::string& out) {
        PrefsStore store(File());
        store.SetInt("level", 1);
        limit(1);  // no room for the next commit's log pages
        store.SetInt("level", 2);
        store.SetInt("vibro", 0);
        out += std::string("unsaved while full: ") + (store.HasUnsavedChanges() ? "yes" : "no") + "\n";
        limit(RLIM_INFINITY);
        store.SetInt("coins", 5);  // the retry writes everything that waited
        out += std::string("unsaved after: ") + (store.HasUnsavedChanges() ? "yes" : "no") + "\n";
        // Read by a second store while this one is still open: the retry wrote it already.
        PrefsStore check(File());
        out += "file level " + std::to_string(check.GetInt("level")) + " vibro " + std::to_string(check.GetInt("vibro", 1)) +
               " coins " + std::to_string(check.GetInt("coins")) + "\n";
    });
    EXPECT_NE(report.find("unsaved while full: yes\n"), std::string::npos) << report;
    EXPECT_NE(report.find("unsaved after: no\n"), std::string::npos) << report;
    EXPECT_NE(report.find("file level 2 vibro 0 coins 5\n"), std::string::npos) << report;
}

TEST_F(PrefsStoreTests, CommitsAreSyncedOffTheCallingThreadAtMostOnceASecond) {
    PrefsStore store(File());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 300; ++i) store.SetInt("coins", i);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // However many commits, the background syncs number at most one a second (plus one).
    EXPECT_LE(store.BackgroundSyncCount(), static_cast<int>(seconds) + 1);
    // Within about a second of the last change everything is on the disk.
    for (int waited = 0; waited < 40 && store.BackgroundSyncCount() == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(store.BackgroundSyncCount(), 1);
}

// A new store (no file, or an empty one) is set up without syncing on the calling thread;
// the sync thread makes it durable soon after, and it keeps the store's usual mode.
TEST_F(PrefsStoreTests, AFreshStoreIsMadeDurableByTheSyncThread) {
    for (const bool emptyFileFirst : {false, true}) {
        SCOPED_TRACE(emptyFileFirst ? "an empty file" : "no file");
        fs::remove(File());
        if (emptyFileFirst) WriteBytes(File(), "");
        {
            PrefsStore store(File());
            for (int waited = 0; waited < 40 && store.BackgroundSyncCount() == 0; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_GE(store.BackgroundSyncCount(), 1);
            store.SetInt("coins", 7);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* mode = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
        sqlite3_finalize(mode);
        sqlite3_close(db);
        EXPECT_EQ(PrefsStore(File()).GetInt("coins", 0), 7);
    }
}

namespace {

// SQLite's default file layer with its sleep counted: a connection that waits for a lock
// sleeps through it, so a count of zero shows nobody waited. Default while it lives.
class SleepCountingFiles {
public:
    SleepCountingFiles() : real_(sqlite3_vfs_find(nullptr)), counting_(*real_) {
        counting_.zName = "sleep-counting";
        counting_.pNext = nullptr;
        counting_.xSleep = [](sqlite3_vfs* vfs, int microseconds) {
            ++sleeps_;
            return Real(vfs)->xSleep(Real(vfs), microseconds);
        };
        sleeps_ = 0;
        sqlite3_vfs_register(&counting_, 1);
    }
    ~SleepCountingFiles() {
        sqlite3_vfs_unregister(&counting_);
        sqlite3_vfs_register(real_, 1);
    }
    int sleeps() const { return sleeps_; }

private:
    static sqlite3_vfs* Real(sqlite3_vfs*) { return sqlite3_vfs_find("unix"); }
    sqlite3_vfs* real_;
    sqlite3_vfs counting_;
    static inline int sleeps_ = 0;
};

// One integer of the file as another connection sees it, or -1 when absent.
int ReadRaw(sqlite3* db, const std::string& key) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

}  // namespace

// Another program holding the file's write lock (a backup tool, a second copy of the
// game): saves neither wait for it nor lose anything; once it lets go, the next retry
// writes everything that waited.
TEST_F(PrefsStoreTests, ALockedFileNeverMakesASaveWaitAndLosesNothingOnceItGoes) {
    struct Case {
        const char* lock;
        bool lockedBeforeOpen;
    };
    for (const Case& c : {Case{"BEGIN IMMEDIATE", true}, Case{"BEGIN IMMEDIATE", false}, Case{"BEGIN EXCLUSIVE", true}}) {
        SCOPED_TRACE(std::string(c.lock) + (c.lockedBeforeOpen ? ", before the store opens" : ", mid-session"));
        fs::remove(File());
        { PrefsStore(File()).SetInt("level", 1); }
        SleepCountingFiles files;
        const size_t warningsBefore = Count(Log(), "[warning]");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
        auto lock = [&] { ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK); };
        if (c.lockedBeforeOpen) lock();
        {
            PrefsStore store(File());
            EXPECT_EQ(store.GetInt("level"), 1);  // read despite the lock
            if (!c.lockedBeforeOpen) lock();
            for (int level = 2; level <= 5; ++level) store.SetInt("level", level);
            store.SetInt("coins", 30);
            store.RetrySave();
            EXPECT_EQ(store.GetInt("level"), 5);  // the session goes on with its own values
            EXPECT_TRUE(store.HasUnsavedChanges());
            EXPECT_EQ(ReadRaw(other, "level"), 1);

            ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
            std::this_thread::sleep_for(PrefsStore::kRetryInterval + std::chrono::milliseconds(50));
            store.RetrySave();  // a frame after the lock went, with no value changed
            EXPECT_FALSE(store.HasUnsavedChanges());
            // On the file while the store is still open: a kill now would lose nothing.
            EXPECT_EQ(ReadRaw(other, "level"), 5);
            EXPECT_EQ(ReadRaw(other, "coins"), 30);
        }
        sqlite3_close(other);
        EXPECT_EQ(files.sleeps(), 0) << "a save waited for the lock";
        EXPECT_EQ(Count(Log(), "[warning]"), warningsBefore + 1) << Log();  // one for the whole lock
    }
}
