#pragma once
// The analytics service of desktop runs: named events with their parameter maps are
// buffered in memory and, on Flush, appended to analytics.ndjson in the data directory,
// one JSON object per line: {"name": ..., "parameters": {...}, "time": "<UTC ISO 8601>"},
// parameters in the order they were added. Each event also goes at once to the observer
// (the app connects the event trace). Static service; main thread only.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class Analytics {
public:
    /// The file inside the data directory.
    static constexpr const char* FileName = "analytics.ndjson";
    /// Buffered events that trigger a flush on their own.
    static constexpr std::size_t kAutoFlushCount = 64;
    /// Events kept while the file cannot be written; the oldest go first.
    static constexpr std::size_t kBufferLimit = 4096;

    using Observer = std::function<void(const std::string& name, const nlohmann::ordered_json& params)>;

    // Reporting
    /// Buffers one event; `parameters` must be a JSON object (InvalidArgumentError otherwise).
    static void LogEvent(const std::string& name, const nlohmann::ordered_json& parameters);
    /// Writes the buffered events now. A write failure is logged and the events stay
    /// buffered for the next flush.
    static void Flush();
    /// Events waiting for the next flush.
    static std::size_t BufferedCount();

    // Where events go
    /// Called with every event as it is logged (before it is written); nullptr removes it.
    static void SetObserver(Observer observer);
    /// Writes to `dataDir`/analytics.ndjson from now on (after flushing what is buffered
    /// to the previous file). What is written reaches the disk on a helper thread at most
    /// once per `syncInterval` (so a power cut loses at most that much).
    static void Open(const std::filesystem::path& dataDir,
                     std::chrono::milliseconds syncInterval = std::chrono::milliseconds(1000));
    /// Syncs to the disk made so far for the current file (tests, measurements).
    static int SyncCount();
    /// Flushes and goes back to the default file.
    static void Close();
    /// The file the next flush appends to: the one Open chose, else analytics.ndjson in
    /// Application::persistentDataPath(); empty when neither is set (events are dropped).
    static std::filesystem::path filePath();

    /// Drops buffered events, the observer and the file choice (tests, a fresh run).
    static void Reset();
};

}  // namespace Engine
