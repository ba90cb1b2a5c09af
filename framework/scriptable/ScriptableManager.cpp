/*
 * Fills the context's map from concrete settings type to asset: Initialize walks the resource
 * store and passes each matching asset to Register, and typed lookups then read the map.
 */
#include "framework/scriptable/ScriptableManager.h"

#include <spdlog/spdlog.h>

#include "engine/assets/Resources.h"
#include "framework/core/FrameworkContext.h"

namespace Korvask::Scriptable {

std::unordered_map<std::type_index, const AutoLoadableScriptable*>& ScriptableManager::Scriptables() {
    return Core::FrameworkContext::Current().scriptables;
}

void ScriptableManager::Register(const AutoLoadableScriptable& asset) {
    // The key is the asset's runtime type. On a duplicate, emplace keeps the first entry, so the
    // message can name both paths.
    auto [it, added] = Scriptables().emplace(std::type_index(typeid(asset)), &asset);
    if (!added) {
        throw Engine::InvalidArgumentError("An item with the same key has already been added: settings asset type '" +
                                           asset.typeName() + "' (" + it->second->assetPath() + " and " +
                                           asset.assetPath() + ")");
    }
}

void ScriptableManager::Initialize() {
    auto& context = Core::FrameworkContext::Current();
    if (context.scriptablesLoaded) return;
    context.scriptablesLoaded = true;
    // Drops entries registered by hand earlier; an asset also present in the store would otherwise
    // count as a duplicate.
    context.scriptables.clear();
    for (const Engine::SettingsAsset* asset : Engine::Resources::AllAssets()) {
        if (const auto* scriptable = dynamic_cast<const AutoLoadableScriptable*>(asset)) Register(*scriptable);
    }
    spdlog::debug("Settings registry holds {} asset(s)", context.scriptables.size());
}

}  // namespace Korvask::Scriptable
