#include "app/GameContent.h"

#include "engine/anim/AnimContent.h"
#include "engine/physics/PhysicsContent.h"
#include "engine/render/RenderContent.h"
#include "engine/rope/RopeContent.h"
#include "engine/spline/SplineContent.h"
#include "engine/ui/UiContent.h"
#include "framework/FrameworkContent.h"
#include "game/CombatContent.h"
#include "game/GameContent.h"
#include "game/services/ServicesContent.h"
#include "game/ui/ScreensContent.h"
#include "framework/ui/FrameworkUiContent.h"
#include "engine/core/Runtime.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/AdsMediation.h"
#include "engine/services/AdsOverlay.h"
#include "engine/services/AdsScriptCommands.h"
#include "engine/services/EngineServicesContent.h"

namespace App {

void RegisterAllContent() {
    Engine::RegisterPhysicsContent();
    Engine::RegisterSplineContent();
    Engine::RegisterRopeContent();
    Engine::RegisterAnimContent();
    Engine::RegisterRenderContent();
    Engine::RegisterUiContent();
    Engine::RegisterEngineServicesContent();
    Korvask::RegisterFrameworkContent();
    Korvask::RegisterFrameworkUiContent();
    Vandrel::RegisterGameContent();
    Vandrel::RegisterCombatContent();
    Vandrel::RegisterServicesContent();
    Vandrel::RegisterScreensContent();
}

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
