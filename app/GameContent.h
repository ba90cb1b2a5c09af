#pragma once
// Everything the game adds to the engine: its content types and its own subsystems
// (advertising, the autoplay bot), in one place so the start-up code stays short.
#include "app/Options.h"

namespace Engine {
class Runtime;
class Scene;
class ScriptRunner;
}  // namespace Engine

namespace App {

/// Registers every component and settings type of the engine, framework and game.
void RegisterAllContent();
/// Adds the game's subsystems and script commands after the engine's.
void AddGameSubsystems(Engine::Runtime& runtime, Engine::ScriptRunner& script, const Options& options);
/// Whether the run ends by itself (an autoplay bot playing a set number of levels).
bool RunsUntilDone(const Options& options);
/// Whether the splash still covers the screen (at start-up and during a level change).
bool SplashCovers(const Engine::Scene& scene);

}  // namespace App
