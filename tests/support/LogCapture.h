#pragma once
// Routes the default logger into a ring buffer for the life of the object, so a test can
// read what was logged (the error lines, how many entries) and restores the old logger.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace Testing {

class LogCapture {
public:
    LogCapture()
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)), previous_(spdlog::default_logger()) {
        auto logger = std::make_shared<spdlog::logger>("capture", sink_);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The messages logged at error level, in order.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& msg : sink_->last_raw())
            if (msg.level == spdlog::level::err) errors.emplace_back(msg.payload.begin(), msg.payload.end());
        return errors;
    }
    /// Everything logged, at any level.
    std::size_t EntryCount() const { return sink_->last_raw().size(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace Testing
