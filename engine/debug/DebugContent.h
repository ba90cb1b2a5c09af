#pragma once
namespace Engine {

/// Registers the debug readouts content can place (the haptic pulse label).
void RegisterDebugContent();

}  // namespace Engine
