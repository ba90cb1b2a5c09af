#pragma once
// Routes the default logger into a ring buffer for the life of the object, so a test can
// read what was logged, and restores the old logger. Lines read "level message"
// ("error Event duplicate subscription detected: GameStarted").
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace Testing {

class LogCapture {
public:
    /// Captures everything at `level` and above.
    explicit LogCapture(spdlog::level::level_enum level = spdlog::level::trace)
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)), previous_(spdlog::default_logger()) {
        auto logger = std::make_shared<spdlog::logger>("capture", sink_);
        logger->set_level(level);
        logger->set_pattern("%l %v");
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The messages logged at error level, in order, without the level.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& msg : sink_->last_raw())
            if (msg.level == spdlog::level::err) errors.emplace_back(msg.payload.begin(), msg.payload.end());
        return errors;
    }
    /// Everything logged, at any level.
    std::size_t EntryCount() const { return sink_->last_raw().size(); }
    /// Every line, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (std::string line : sink_->last_formatted()) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            out.push_back(std::move(line));
        }
        return out;
    }
    /// Every line, each ending in a newline.
    std::string text() const {
        std::string out;
        for (const std::string& line : lines()) out += line + "\n";
        return out;
    }
    /// Some line contains `part`.
    bool Contains(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace Testing
