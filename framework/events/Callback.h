#pragma once
// The catalogue's handler type is the engine's signal callback (engine/core/Callback.h),
// spelt here in the framework's namespace: `Korvask::Bind(this, &Player::OnGameStarted)`.
#include "engine/core/Callback.h"

namespace Korvask {

using Engine::Bind;
using Engine::Callback;

}  // namespace Korvask
