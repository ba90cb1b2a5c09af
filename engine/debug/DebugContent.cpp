/*
 * Makes HapticsPulseDisplay available to content by registering the type under its own name.
 */
#include "engine/debug/DebugContent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/debug/HapticsPulseDisplay.h"

namespace Engine {

void RegisterDebugContent() { ComponentRegistry::Register<HapticsPulseDisplay>("HapticsPulseDisplay"); }

}  // namespace Engine
