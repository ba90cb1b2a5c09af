#pragma once
// Registers the game's component types and its settings asset with the content
// registries, so scenes, level templates and settings files can name them. Called once by
// the app at start-up, after the engine's and the framework's registrations and before the
// framework loads the settings assets and pools.
namespace Vandrel {

void RegisterGameContent();

}  // namespace Vandrel
