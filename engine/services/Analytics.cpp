/*
 * Turns each event into one JSON text line, holds the lines in memory and appends them to a file
 * in batches. LogEvent queues a line, tells the observer and calls Flush once enough are waiting;
 * Flush asks filePath for the target and clears the queue only after the append succeeded. A
 * BackgroundSync then brings the appended data to disk at its own pace. All functions share one
 * state object without a lock, so they belong on one thread.
 */
#include "engine/services/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <memory>

#include <spdlog/spdlog.h>

#include "engine/core/Application.h"
#include "engine/core/BackgroundSync.h"
#include "engine/core/Exceptions.h"
#include "engine/core/ProcessState.h"
#include "engine/services/NdjsonFile.h"

namespace Engine {

namespace {

struct AnalyticsState {
    std::deque<std::string> lines;  // serialised, ready to append
    Analytics::Observer observer;
    std::filesystem::path openedFile;
    /// Syncs the file that was last appended to, off the main thread.
    std::unique_ptr<BackgroundSync> sync;
    std::filesystem::path syncedFile;
    std::chrono::milliseconds syncInterval{1000};
    /// A failing file is reported once, not at every flush.
    bool warned = false;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// The second lambda holds only when the state is back to its defaults, so a new field usually
// needs a line both here and in Reset. syncedFile is in neither: without a sync object, Flush sets
// it again before using it.
const ProcessState::Registration registration{"Analytics", ProcessState::Layer::Engine, [] { Analytics::Reset(); }, [] {
    const AnalyticsState& s = State();
    return s.lines.empty() && !s.observer && s.openedFile.empty() && !s.sync &&
           s.syncInterval == AnalyticsState{}.syncInterval && !s.warned;
}};

// Seconds and milliseconds come from the same clock reading, so they cannot disagree: 1234 ms
// after the epoch gives "1970-01-01T00:00:01.234Z".
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[40];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03dZ", text, static_cast<int>(millis));
    return withMillis;
}

}  // namespace

void Analytics::LogEvent(const std::string& name, const nlohmann::ordered_json& parameters) {
    if (!parameters.is_object()) {
        throw InvalidArgumentError("Analytics event '" + name + "': parameters must be a JSON object, got " +
                                   std::string(parameters.type_name()));
    }
    AnalyticsState& s = State();
    nlohmann::ordered_json line;
    line["name"] = name;
    line["parameters"] = parameters;
    line["time"] = UtcNow();
    // Making room before the push keeps the queue at the limit: with 4096 lines waiting, one goes
    // and one comes.
    if (s.lines.size() >= kBufferLimit) {
        spdlog::warn("Analytics buffer full: dropping the oldest event");
        s.lines.pop_front();
    }
    s.lines.push_back(line.dump());
    spdlog::debug("Analytics event {} {}", name, parameters.dump());
    // The event is already queued here, so an observer that throws a standard exception costs
    // neither the event nor the caller.
    if (s.observer) {
        try {
            s.observer(name, parameters);
        } catch (const std::exception& e) {
            spdlog::error("Analytics observer failed on '{}': {}", name, e.what());
        }
    }
    // After a failed write the count stays at or above the threshold, so every further event tries
    // the file again.
    if (s.lines.size() >= kAutoFlushCount) Flush();
}

void Analytics::Flush() {
    AnalyticsState& s = State();
    if (s.lines.empty()) return;
    const std::filesystem::path path = filePath();
    if (path.empty()) {
        spdlog::debug("Analytics: no data directory, {} event(s) dropped", s.lines.size());
        s.lines.clear();
        return;
    }
    try {
        NdjsonFile::AppendLines(path, std::vector<std::string>(s.lines.begin(), s.lines.end()));
        s.lines.clear();
    } catch (const std::exception& e) {
        if (!s.warned) spdlog::warn("Analytics: {}; {} event(s) kept for the next flush", e.what(), s.lines.size());
        s.warned = true;
        return;
    }
    if (s.warned) spdlog::info("Analytics: writing to {} works again", path.string());
    s.warned = false;
    // The object's callback captured its path, so a new target needs a new object; Open and Close
    // also leave none behind.
    if (!s.sync || s.syncedFile != path) {
        s.sync.reset();  // the previous file's last sync
        s.syncedFile = path;
        s.sync = std::make_unique<BackgroundSync>([path] { NdjsonFile::Sync(path); }, s.syncInterval);
    }
    s.sync->MarkWritten();
}

std::size_t Analytics::BufferedCount() { return State().lines.size(); }

void Analytics::SetObserver(Observer observer) { State().observer = std::move(observer); }

void Analytics::Open(const std::filesystem::path& dataDir, std::chrono::milliseconds syncInterval) {
    // Must run before openedFile changes, so that waiting lines go to the previous file. Lines
    // that fail to write there stay queued and go to the new one.
    Flush();
    AnalyticsState& s = State();
    if (s.syncInterval != syncInterval) s.sync.reset();  // the next flush starts one at the new pace
    s.syncInterval = syncInterval;
    s.openedFile = dataDir / FileName;
}

// Counts for the present sync object only, so it reads 0 until a flush has written something.
int Analytics::SyncCount() {
    const AnalyticsState& s = State();
    return s.sync ? s.sync->syncCount() : 0;
}

void Analytics::Close() {
    Flush();
    State().sync.reset();
    State().openedFile.clear();
}

std::filesystem::path Analytics::filePath() {
    const AnalyticsState& s = State();
    if (!s.openedFile.empty()) return s.openedFile;
    const std::filesystem::path& data = Application::persistentDataPath();
    if (data.empty()) return {};
    return data / FileName;
}

// Unlike Close, this discards waiting lines without writing them.
void Analytics::Reset() {
    AnalyticsState& s = State();
    s.sync.reset();
    s.syncInterval = std::chrono::milliseconds(1000);
    s.warned = false;
    s.lines.clear();
    s.observer = nullptr;
    s.openedFile.clear();
}

}  // namespace Engine
