#pragma once
// Where log lines meant for a person go: standard error (coloured) on the desktop, the
// browser's console at the matching level (log, warn, error) on the web.
#include <memory>

#include <spdlog/sinks/sink.h>

namespace Engine {

std::shared_ptr<spdlog::sinks::sink> MakeConsoleSink();

}  // namespace Engine
