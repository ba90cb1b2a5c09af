/*
 * The stored preference is the single source of truth: both the toggle and Awake read it back and
 * push the result into the engine's audio.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vandrel {

bool SoundManager::IsSoundEnabled() { return Engine::PlayerPrefs::GetInt(SoundKey, 1) == 1; }

void SoundManager::ToggleSound() {
    Engine::PlayerPrefs::SetInt(SoundKey, IsSoundEnabled() ? 0 : 1);
    Engine::Audio::SetEnabled(IsSoundEnabled());
}

void SoundManager::Awake() { Engine::Audio::SetEnabled(IsSoundEnabled()); }

}  // namespace Vandrel
