/*
 * Ties the type names used in content to the service classes: one settings asset and five
 * components. Only VibrationManager exposes a field to layouts; the other components are
 * registered by name alone.
 */
#include "game/services/ServicesContent.h"

#include "game/services/AnalyticsManagerBrenmoorGames.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"
#include "game/services/MonetizationSettings.h"
#include "game/services/ReviveManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Vandrel {

void RegisterServicesContent() {
    using Engine::ComponentRegistry;
    MonetizationSettings::RegisterContent();
    ComponentRegistry::Register<MonetizationManagerBrenmoorGames>("MonetizationManagerBrenmoorGames");
    ComponentRegistry::Register<ReviveManager>("ReviveManager");
    // The key repeats the member's spelling letter for letter, and content has to use the same
    // spelling to set the delay.
    ComponentRegistry::Register<VibrationManager>("VibrationManager")
        .Field("continiousRigidImpactDelay", &VibrationManager::continiousRigidImpactDelay);
    ComponentRegistry::Register<SoundManager>("SoundManager");
    ComponentRegistry::Register<AnalyticsManagerBrenmoorGames>("AnalyticsManagerBrenmoorGames");
}

}  // namespace Vandrel
