#include "app/GameContent.h"

#include "game/AllContent.h"

#include "engine/core/Runtime.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/AdsMediation.h"
#include "engine/services/AdsOverlay.h"
#include "engine/services/AdsScriptCommands.h"

namespace App {

void RegisterAllContent() { Vandrel::RegisterAllContent(); }

void AddGameSubsystems(Engine::Runtime& runtime, Engine::ScriptRunner& script, const Options& options) {
    // The test-mode mediation layer stands in for the phone's advertising SDK.
    runtime.AddSubsystem<Engine::AdsMediation>(options.ads);
    Engine::RegisterAdsScriptCommands(script);
}

void CreateRunObjects() {
    // Drawn over everything; without it a shown advertisement could not be closed.
    Engine::AdsOverlay::Create();
}

bool RunsUntilDone(const Options&) { return false; }

}  // namespace App
