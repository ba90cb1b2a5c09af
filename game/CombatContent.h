#pragma once
// Registers the combat's component types (plungers, gun, magazines, rope, walls,
// barrels, enemies, spawners, finish, cameras) and the camera settings asset with the
// content registries, so scenes, level templates and enemy templates can name them.
// Called once by the app at start-up, after the engine's, the framework's and the
// game flow's registrations.
namespace Vandrel {

void RegisterCombatContent();

}  // namespace Vandrel
