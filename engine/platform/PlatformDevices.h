#pragma once
// Puts the machine's own devices behind the engine's services: on the web the browser's
// vibration call becomes the haptics device; the desktop keeps the recorder.
namespace Engine {

/// Call once at start-up, after the services are reset.
void InstallPlatformDevices();

}  // namespace Engine
