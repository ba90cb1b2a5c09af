#pragma once
// The settings registry: every settings asset of the resource store, keyed by its
// concrete type. Filled once at start-up, never changed afterwards. Lookups are by exact
// type: a base type does not find its subclasses.
#include <typeindex>
#include <unordered_map>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Exceptions.h"
#include "framework/core/IAutoLoadable.h"
#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Korvask::Scriptable {

class ScriptableManager : public Core::IAutoLoadable {
public:
    /// One-time start-up: loads every settings asset of the store into the map. A second
    /// asset of one concrete type is a duplicate-key error.
    static void Initialize();

    /// The asset whose concrete type is exactly T; MissingKeyError when none is registered.
    template <class T>
    static const T& GetScriptableObject() {
        auto& map = Scriptables();
        auto it = map.find(std::type_index(typeid(T)));
        if (it == map.end()) {
            throw Engine::MissingKeyError("No settings asset of type " +
                                          Engine::AssetRegistry::NameOf(std::type_index(typeid(T))) + " is registered");
        }
        return static_cast<const T&>(*it->second);
    }

    /// Adds one asset under its concrete type (start-up and tests).
    static void Register(const AutoLoadableScriptable& asset);

    /// The map itself (type to asset); lives in the framework context.
    static std::unordered_map<std::type_index, const AutoLoadableScriptable*>& Scriptables();
};

}  // namespace Korvask::Scriptable
