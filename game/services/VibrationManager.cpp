/*
 * Game events arrive through the subscriptions made in Awake and end in Haptic, which drops them
 * when the player's switch is off. Rigid requests, kills, wins and losses go there directly, while
 * shots, hits, the start of play and continuous requests first pass a shared rate limiter. The
 * limiter is one flag, cleared by an impact and set again by a delayed sequence, so it depends on
 * that sequence finishing or on OnDisable restoring it.
 */
#include "game/services/VibrationManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Haptics.h"
#include "framework/events/Events.h"

namespace Vandrel {

using Engine::HapticPattern;
using Korvask::Events;

bool VibrationManager::IsVibrationEnabled() { return Engine::PlayerPrefs::GetInt(VibrationKey, 1) == 1; }

void VibrationManager::ToogleVibration() {
    // A stored value other than 1 counts as off, so toggling from it writes 1.
    Engine::PlayerPrefs::SetInt(VibrationKey, IsVibrationEnabled() ? 0 : 1);
    // Raised after the store, because the handler reads the switch again: it must see the new
    // value to confirm turning on and stay silent on turning off.
    Events::RequestRigidVibration.Call();
}

void VibrationManager::Haptic(HapticPattern pattern) {
    if (!IsVibrationEnabled()) return;
    Engine::HapticOptions options;
    options.defaultToRegularVibrate = false;
    options.alsoRumble = false;
    options.controllerId = -1;
    Engine::Haptics::Play(pattern, options);
}

void VibrationManager::AndroidFix() { Engine::Haptics::Vibrate(); }

void VibrationManager::Awake() {
    subscriptions.Add(Events::RequestRigidVibration, this, &VibrationManager::OnRequestRigidVibration);
    subscriptions.Add(Events::RequestContiniousRigidVibration, this, &VibrationManager::OnRequestContiniousRigidVibration);
    subscriptions.Add(Events::GameStarted, this, &VibrationManager::OnRequestContiniousRigidVibration);
    subscriptions.Add(Events::PlungerShoot, this, &VibrationManager::OnPlungerShoot);
    subscriptions.Add(Events::PlungerSuckedToEnemy, this, &VibrationManager::OnPlungerSuckedToEnemy);
    subscriptions.Add(Events::EnemyKilled, this, &VibrationManager::OnEnemyKilled);
    subscriptions.Add(Events::GameSucceed, this, &VibrationManager::OnGameSucceed);
    subscriptions.Add(Events::GameLosed, this, &VibrationManager::OnGameLosed);
}

void VibrationManager::OnDisable() {
    Base::OnDisable();
    // The wait that would have freed the limiter was just killed; without this a manager
    // switched off mid-burst would stay silent for good once switched on again.
    isContiniousRigidImpactAvailable = true;
}

void VibrationManager::OnRequestRigidVibration() { Haptic(HapticPattern::MediumImpact); }

void VibrationManager::OnRequestContiniousRigidVibration() {
    // Dropped, not queued: a burst gives one tap per delay.
    if (!isContiniousRigidImpactAvailable) return;
    Haptic(HapticPattern::MediumImpact);
    // Cleared even if the switch is off and nothing was felt. With the default delay of 0.15 s,
    // requests at 0, 0.05 and 0.2 s give taps at 0 and 0.2 s.
    isContiniousRigidImpactAvailable = false;
    Sequence({Delay(continiousRigidImpactDelay), OnFinish([this] { isContiniousRigidImpactAvailable = true; })});
}

void VibrationManager::OnPlungerShoot() { OnRequestContiniousRigidVibration(); }

void VibrationManager::OnPlungerSuckedToEnemy(Enemy*) { OnRequestContiniousRigidVibration(); }

void VibrationManager::OnEnemyKilled(Enemy*, int) { Haptic(HapticPattern::Warning); }

void VibrationManager::OnGameSucceed() { Haptic(HapticPattern::Success); }

void VibrationManager::OnGameLosed() { Haptic(HapticPattern::Failure); }

}  // namespace Vandrel
