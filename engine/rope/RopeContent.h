#pragma once
// Makes the rope types nameable in content. Called once by the app at start-up.
namespace Engine {

/// Registers Rope and RopeCursor with the component registry.
void RegisterRopeContent();

}  // namespace Engine
