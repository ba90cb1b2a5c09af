/*
 * Compares declared needs with the component types that the loaded prefabs and the scene's JSON
 * use, and throws at the first need that applies but is not met. Pool and Settings fill one static
 * table that Check only reads, so a need must be declared before Check runs to count. Check
 * gathers the used types once, then tests pools and after them settings, so a missing pool is
 * reported ahead of a missing asset.
 */
#include "framework/core/RequiredContent.h"

#include <map>
#include <set>
#include <typeinfo>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateNode.h"
#include "engine/core/Exceptions.h"
#include "framework/pool/PoolsManager.h"

namespace Korvask::Core {

namespace {

// An empty `users` list makes the need unconditional; `neededFor` only ends up in the error text.
struct Need {
    std::vector<std::type_index> users;
    std::string neededFor;
};

struct Needs {
    std::map<std::type_index, Need> pools, settings;
};

Needs& Declared() {
    static Needs needs;
    return needs;
}

// Types are compared exactly later on, so a component derived from a listed user does not make the
// need apply.
void CollectTypes(const Engine::TemplateNode& node, std::set<std::type_index>& used) {
    for (const Engine::TemplateComponent& c : node.components) used.insert(c.type->cppType);
    for (const Engine::TemplateNode& child : node.children) CollectTypes(child, used);
}

// Component types of a scene file's objects, read from its JSON: the scene is built only
// after the check, and a nested template it names is among the store's templates anyway.
void CollectSceneTypes(const nlohmann::json& value, std::set<std::type_index>& used) {
    // The recursion passes in either a list or a single object; a string, number or null adds
    // nothing.
    if (value.is_array()) {
        for (const nlohmann::json& item : value) CollectSceneTypes(item, used);
        return;
    }
    if (!value.is_object()) return;
    if (auto components = value.find("components"); components != value.end() && components->is_array()) {
        for (const nlohmann::json& c : *components) {
            // For an entry that is not an object, c.end() makes the next test skip it, just like
            // an entry without a string "type".
            auto type = c.is_object() ? c.find("type") : c.end();
            if (type == c.end() || !type->is_string()) continue;
            // A type name the registry does not know is passed over here without an error.
            if (const Engine::ComponentType* t = Engine::ComponentRegistry::Find(type->get<std::string>()))
                used.insert(t->cppType);
        }
    }
    if (auto objects = value.find("objects"); objects != value.end()) CollectSceneTypes(*objects, used);
    if (auto children = value.find("children"); children != value.end()) CollectSceneTypes(*children, used);
}

// One matching user is enough: with users {A, B} and only B in content, the need applies.
bool Applies(const Need& need, const std::set<std::type_index>& used) {
    if (need.users.empty()) return true;
    for (const std::type_index& user : need.users)
        if (used.count(user)) return true;
    return false;
}

}  // namespace

void RequiredContent::Pool(std::type_index type, std::vector<std::type_index> users, const std::string& neededFor) {
    // A second declaration for the same type replaces the first, users included: {A} followed by
    // {B} leaves only {B}.
    Declared().pools.insert_or_assign(type, Need{std::move(users), neededFor});
}

void RequiredContent::Settings(std::type_index type, std::vector<std::type_index> users,
                               const std::string& neededFor) {
    Declared().settings.insert_or_assign(type, Need{std::move(users), neededFor});
}

void RequiredContent::Check(const std::string& sceneFile) {
    const Needs& needs = Declared();
    std::set<std::type_index> used;
    for (const Engine::Prefab* prefab : Engine::Resources::AllPrefabs()) CollectTypes(prefab->root(), used);
    // If the scene file does not exist, the prefabs alone decide which needs apply.
    if (Engine::Resources::Exists(sceneFile)) CollectSceneTypes(Engine::Resources::ReadJson(sceneFile), used);

    // By content name, so the first gap reported is the same on every run.
    std::map<std::string, std::type_index> byName;
    for (const auto& [type, need] : needs.pools) byName.emplace(Engine::ComponentRegistry::NameOf(type), type);
    for (const auto& [name, type] : byName) {
        const Need& need = needs.pools.at(type);
        if (!Applies(need, used) || Pool::PoolsManager::HasPool(type)) continue;
        throw Engine::ContentError("no template has a \"" + name + "\" component on its root object (one is needed for " +
                                   need.neededFor + ")");
    }
    byName.clear();
    for (const auto& [type, need] : needs.settings) byName.emplace(Engine::AssetRegistry::NameOf(type), type);
    const std::vector<const Engine::SettingsAsset*> assets = Engine::Resources::AllAssets();
    for (const auto& [name, type] : byName) {
        const Need& need = needs.settings.at(type);
        if (!Applies(need, used)) continue;
        bool found = false;
        // Compares the asset's own type, so an asset of a derived type does not satisfy the need.
        for (const Engine::SettingsAsset* asset : assets) found = found || std::type_index(typeid(*asset)) == type;
        if (found) continue;
        throw Engine::ContentError("no settings asset of type \"" + name + "\" (a JSON file with \"type\": \"" + name +
                                   "\" and all its fields is needed for " + need.neededFor + ")");
    }
}

void RequiredContent::Clear() {
    Declared().pools.clear();
    Declared().settings.clear();
}

}  // namespace Korvask::Core
