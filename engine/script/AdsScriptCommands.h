#pragma once
// The script commands that decide advertising outcomes in scripted runs:
//
//   ads rewarded watch         the next shown rewarded ad plays to its reward, then closes
//   ads rewarded skip          the next shown rewarded ad closes right after it displays
//   ads rewarded fail-display  the next rewarded show fails to display
//   ads rewarded no-fill       rewarded loads fail from now on (a loaded one is withdrawn)
//   ads interstitial show      the next shown interstitial closes as soon as it can
//   ads interstitial no-fill   interstitial loads fail from now on
//
// watch, skip, fail-display and show queue up in order, one per show, and make loads of
// their format fill until used; they end a no-fill. Without a queued outcome a headless
// run watches rewarded ads and closes interstitials (AdsTestConfig "headless").
#include "engine/script/ScriptRunner.h"

namespace Engine {

/// Adds the `ads` command; it acts on AdsMediation::Current() when it runs.
void RegisterAdsScriptCommands(ScriptRunner& runner);

}  // namespace Engine
