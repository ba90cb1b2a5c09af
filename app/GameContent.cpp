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

namespace App {

void RegisterAllContent() {
    Engine::RegisterPhysicsContent();
    Engine::RegisterSplineContent();
    Engine::RegisterRopeContent();
    Engine::RegisterAnimContent();
    Engine::RegisterRenderContent();
    Engine::RegisterUiContent();
    Korvask::RegisterFrameworkContent();
    Vandrel::RegisterGameContent();
    Vandrel::RegisterCombatContent();
}

void AddGameSubsystems(Engine::Runtime&, Engine::ScriptRunner&, const Options&) {}

bool RunsUntilDone(const Options&) { return false; }

}  // namespace App
