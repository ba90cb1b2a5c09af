#pragma once
namespace Engine {

/// Registers the service components content can place (the haptic pulse readout).
void RegisterEngineServicesContent();

}  // namespace Engine
