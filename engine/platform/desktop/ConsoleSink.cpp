/*
 * Sends log lines to stderr, with a lock so that threads can share it.
 */
#include "engine/platform/ConsoleSink.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace Engine {

std::shared_ptr<spdlog::sinks::sink> MakeConsoleSink() { return std::make_shared<spdlog::sinks::stderr_color_sink_mt>(); }

}  // namespace Engine
