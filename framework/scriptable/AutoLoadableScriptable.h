#pragma once
// Base of the settings assets the framework loads at start-up (GameSettings,
// MonetizationSettings). Owned by the resource store; read-only at run time.
#include "engine/assets/SettingsAsset.h"

namespace Korvask::Scriptable {

class AutoLoadableScriptable : public Engine::SettingsAsset {};

}  // namespace Korvask::Scriptable
