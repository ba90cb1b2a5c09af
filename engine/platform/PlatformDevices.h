#pragma once
// The machine's own devices, made for the engine's services: the desktop's haptics are a
// recorder (written to the log, shown by the debug overlay), a browser's become
// navigator.vibrate. Each platform folder defines these.
#include <memory>

#include "engine/platform/HapticsDevice.h"

namespace Engine {

/// The haptics device Haptics starts with, and returns to when reset. The caller owns it.
std::unique_ptr<HapticsDevice> MakeHapticsDevice();

}  // namespace Engine
