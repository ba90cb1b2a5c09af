/*
 * Turns haptic patterns into lists of milliseconds for the browser. Play takes its list from
 * Sequence and Vibrate has a fixed one; both pass through Send, whose pointer need only last for
 * the call, as the script copies the numbers into its own array.
 */
#include "engine/platform/web/WebHaptics.h"

#include <emscripten/emscripten.h>

namespace Engine {

namespace {

EM_JS(int, plunger_can_vibrate, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });

EM_JS(void, plunger_vibrate, (const int* steps, int count), {
    if (typeof navigator.vibrate != "function") return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    var pattern = [];
    for (var i = 0; i < count; i++) pattern.push(HEAP32[(steps >> 2) + i]);
    navigator.vibrate(pattern);
});

void Send(const std::vector<int>& steps) { plunger_vibrate(steps.data(), static_cast<int>(steps.size())); }

}  // namespace

std::vector<int> WebHaptics::Sequence(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection: return {8};
        case HapticPattern::LightImpact: return {12};
        case HapticPattern::SoftImpact: return {18};
        case HapticPattern::MediumImpact: return {25};
        case HapticPattern::RigidImpact: return {30};
        case HapticPattern::HeavyImpact: return {45};
        // 20 ms on, 60 off, 35 on: 115 ms in all.
        case HapticPattern::Success: return {20, 60, 35};
        case HapticPattern::Warning: return {35, 80, 35};
        case HapticPattern::Failure: return {45, 60, 45, 60, 45};
    }
    // Reached only by a value outside the cases above.
    return {20};
}

void WebHaptics::Play(HapticPattern pattern, const HapticOptions&) { Send(Sequence(pattern)); }

void WebHaptics::Vibrate() { Send({400}); }

// Tells whether the call exists; before the first touch a vibration can still be dropped.
bool WebHaptics::SupportsHaptics() const { return plunger_can_vibrate() != 0; }

}  // namespace Engine
