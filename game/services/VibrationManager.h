#pragma once
// Turns game events into haptic patterns and keeps the player's haptics switch ("vibro"
// in the prefs store; a new player has it on). Shots, hits, coins and the start of play
// share one rate limiter, so a burst gives distinct taps instead of a buzz. One in the
// main scene, alive for the whole run; its subscriptions go with it.
#include <string>

#include "engine/platform/HapticPattern.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class Enemy;

class VibrationManager : public Korvask::Core::Base {
public:
    /// Prefs key of the switch: 1 on (also when absent), anything else off.
    static constexpr const char* VibrationKey = "vibro";

    /// Minimum seconds between two rate-limited impacts.
    float continiousRigidImpactDelay = 0.15f;
    /// Whether the next rate-limited impact may play.
    bool isContiniousRigidImpactAvailable = true;

    std::string TypeName() const override { return "VibrationManager"; }

    // Switch
    /// The stored switch: true when "vibro" holds 1 or is absent.
    static bool IsVibrationEnabled();
    /// Flips the switch and raises RequestRigidVibration (felt only when just turned on).
    static void ToogleVibration();

    // Playing
    /// Plays `pattern` if the switch is on.
    void Haptic(Engine::HapticPattern pattern);
    /// The device's plain vibration, once.
    void AndroidFix();

    // Lifecycle
    void Awake() override;
    /// Also frees the limiter: its pending wait is killed with the other sequences.
    void OnDisable() override;

private:
    void OnRequestRigidVibration();
    void OnRequestContiniousRigidVibration();
    void OnPlungerShoot();
    void OnPlungerSuckedToEnemy(Enemy* enemy);
    void OnEnemyKilled(Enemy* enemy, int stage);
    void OnGameSucceed();
    void OnGameLosed();
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
