/*
 * Registers HapticsPulseDisplay with the component registry under the same string that its
 * TypeName returns.
 */
#include "engine/services/EngineServicesContent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/services/HapticsPulseDisplay.h"

namespace Engine {

void RegisterEngineServicesContent() { ComponentRegistry::Register<HapticsPulseDisplay>("HapticsPulseDisplay"); }

}  // namespace Engine
