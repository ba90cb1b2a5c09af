#pragma once
// Moves the wait for the disk off the main thread. Files the game appends to or commits
// into (saved values, analytics) are written at once with plain writes, so a killed
// process loses nothing already written; making those writes survive a power cut (an
// fsync) is left to this helper's own thread, which runs the sync at most once per
// interval and only after new writes. A power cut can so lose at most the last interval.
// Owned by the object whose file it syncs; the sync runs one last time on destruction.
// Where no thread can be started (a browser page), MarkWritten syncs at once instead.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

class BackgroundSync {
public:
    /// `sync` runs on the helper's thread (never two at once) after MarkWritten, at most
    /// once per `interval`. It must not touch state the main thread uses unguarded.
    explicit BackgroundSync(std::function<void()> sync,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
    /// Runs a last sync if anything was written since the previous one, then stops.
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    /// Notes that new data reached the file; cheap, never waits for the disk.
    void MarkWritten();
    /// Syncs now on the calling thread if anything is unsynced (waits for a running sync).
    void SyncNow();
    /// Syncs run so far (tests and measurements).
    int syncCount() const;

private:
    void Run();
    /// Runs `sync_` with `lock` held on entry and exit, released while syncing.
    void SyncLocked(std::unique_lock<std::mutex>& lock);

    std::function<void()> sync_;
    std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool dirty_ = false;
    bool syncing_ = false;
    bool stop_ = false;
    int syncs_ = 0;
    int owner_;  ///< the process that started the thread
    std::thread thread_;
};

}  // namespace Engine
