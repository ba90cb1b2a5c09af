#pragma once
// Script commands that speak the event catalogue: `raise EVENT [INT...]` and
// `until EVENT [timeout SECONDS]`.
namespace Engine {
class ScriptRunner;
}

namespace App {

/// Exit code of a run whose `until` timed out.
inline constexpr int kUntilTimeoutExitCode = 3;

void RegisterEventScriptCommands(Engine::ScriptRunner& runner);

}  // namespace App
