#include "game/AllContent.h"

#include "engine/anim/AnimContent.h"
#include "engine/physics/PhysicsContent.h"
#include "engine/render/RenderContent.h"
#include "engine/rope/RopeContent.h"
#include "engine/services/EngineServicesContent.h"
#include "engine/spline/SplineContent.h"
#include "engine/ui/UiContent.h"
#include "framework/FrameworkContent.h"
#include "framework/ui/FrameworkUiContent.h"
#include "game/CombatContent.h"
#include "game/GameContent.h"
#include "game/services/ServicesContent.h"
#include "game/ui/ScreensContent.h"

namespace Vandrel {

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
    RegisterGameContent();
    RegisterCombatContent();
    RegisterServicesContent();
    RegisterScreensContent();
}

}  // namespace Vandrel
