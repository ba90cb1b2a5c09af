#include "engine/core/BackgroundSync.h"

#include <unistd.h>

#include "engine/core/Parallel.h"

namespace Engine {

namespace {

// A browser page without worker threads cannot start one; there the "disk" is memory that
// the platform pushes to the page's store on every change, so syncing at once costs nothing.
constexpr bool kHasThreads = Parallel::kHasThreads;

}  // namespace

BackgroundSync::BackgroundSync(std::function<void()> sync, std::chrono::milliseconds interval)
    : sync_(std::move(sync)), interval_(interval), owner_(::getpid()) {
    if (kHasThreads) thread_ = std::thread([this] { Run(); });
}

BackgroundSync::~BackgroundSync() {
    if (!kHasThreads) {
        SyncNow();
        return;
    }
    if (::getpid() != owner_) {
        // A forked child has no copy of the thread: let go of it without joining, and
        // sync here what the child wrote.
        new std::thread(std::move(thread_));
        syncing_ = false;
        SyncNow();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    SyncNow();
}

void BackgroundSync::MarkWritten() {
    {
        std::lock_guard lock(mutex_);
        if (dirty_) return;
        dirty_ = true;
        wake_.notify_all();
    }
    if (!kHasThreads) SyncNow();
}

void BackgroundSync::SyncNow() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !syncing_; });
    if (dirty_) SyncLocked(lock);
}

int BackgroundSync::syncCount() const {
    std::lock_guard lock(mutex_);
    return syncs_;
}

void BackgroundSync::SyncLocked(std::unique_lock<std::mutex>& lock) {
    dirty_ = false;
    syncing_ = true;
    lock.unlock();
    try {
        sync_();
    } catch (...) {
        // A failed sync is retried with the next write; the data is already written.
    }
    lock.lock();
    syncing_ = false;
    ++syncs_;
    wake_.notify_all();
}

void BackgroundSync::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || dirty_; });
        if (stop_) return;
        // Gather whatever else is written in the interval into the same sync.
        if (wake_.wait_for(lock, interval_, [this] { return stop_; })) return;
        if (dirty_ && !syncing_) SyncLocked(lock);
    }
}

}  // namespace Engine
