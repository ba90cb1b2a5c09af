/*
 * Connects the shared start-up code to this particular game: content registration, the extra
 * subsystems and two questions the run asks about its end and its splash. The functions hold no
 * state of their own and work on what they are given.
 */
#include "app/GameContent.h"

#include "game/AllContent.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/ui/Splash.h"

#include <iostream>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/AdsMediation.h"
#include "engine/script/AdsScriptCommands.h"

namespace App {

void RegisterAllContent() { Vandrel::RegisterAllContent(); }

void AddGameSubsystems(Engine::Runtime& runtime, Engine::ScriptRunner& script, const Options& options) {
    // The test-mode mediation layer stands in for the phone's advertising SDK.
    runtime.AddSubsystem<Engine::AdsMediation>(options.ads);
    Engine::RegisterAdsScriptCommands(script);
    // The bot joins only with --autoplay. It gets the level count as parsed, which is -1 when
    // --levels was not given, and standard output to write to.
    if (options.autoplay) runtime.AddSubsystem<Vandrel::AutoplayBot>(options.levels, std::cout);
}

bool RunsUntilDone(const Options& options) { return options.autoplay; }

bool SplashCovers(const Engine::Scene& scene) {
    for (const Engine::GameObject* root : scene.roots()) {
        // One match under any root is enough, so the scan stops at the first.
        if (root->GetComponentInChildren<Vandrel::UI::Splash>(false)) return true;
    }
    return false;
}

}  // namespace App
