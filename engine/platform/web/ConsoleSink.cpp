#include "engine/platform/ConsoleSink.h"

#include <mutex>
#include <string>

#include <emscripten/console.h>
#include <spdlog/sinks/base_sink.h>

namespace Engine {

namespace {

/// Each line to the browser console at its own level, so warnings are not shown as errors.
class BrowserConsoleSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        std::string line(formatted.data(), formatted.size());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (msg.level >= spdlog::level::err) {
            emscripten_console_error(line.c_str());
        } else if (msg.level == spdlog::level::warn) {
            emscripten_console_warn(line.c_str());
        } else {
            emscripten_console_log(line.c_str());
        }
    }
    void flush_() override {}
};

}  // namespace

std::shared_ptr<spdlog::sinks::sink> MakeConsoleSink() { return std::make_shared<BrowserConsoleSink>(); }

}  // namespace Engine
