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

/// Each component type content uses, with where it is first used ("file: /pointer").
using Uses = std::map<std::type_index, std::string>;

void CollectTypes(const Engine::TemplateNode& node, const std::string& file, Uses& used) {
    for (const Engine::TemplateComponent& c : node.components) used.emplace(c.type->cppType, file + ": " + c.jsonPath);
    for (const Engine::TemplateNode& child : node.children) CollectTypes(child, file, used);
}

// Component types of a scene file's objects, read from its JSON: the scene is built only
// after the check, and a nested template it names is among the store's templates anyway.
void CollectSceneTypes(const nlohmann::json& value, const std::string& at, Uses& used) {
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) CollectSceneTypes(value[i], at + "/" + std::to_string(i), used);
        return;
    }
    if (!value.is_object()) return;
    if (auto components = value.find("components"); components != value.end() && components->is_array()) {
        for (size_t i = 0; i < components->size(); ++i) {
            const nlohmann::json& c = (*components)[i];
            auto type = c.is_object() ? c.find("type") : c.end();
            if (type == c.end() || !type->is_string()) continue;
            if (const Engine::ComponentType* t = Engine::ComponentRegistry::Find(type->get<std::string>()))
                used.emplace(t->cppType, at + "/components/" + std::to_string(i));
        }
    }
    if (auto objects = value.find("objects"); objects != value.end()) CollectSceneTypes(*objects, at + "/objects", used);
    if (auto children = value.find("children"); children != value.end())
        CollectSceneTypes(*children, at + "/children", used);
}

/// Where content first uses what needs `need` ("" for a need of all content), or nullptr
/// when nothing does.
const std::string* UsedAt(const Need& need, const Uses& used) {
    static const std::string everywhere;
    if (need.users.empty()) return &everywhere;
    const std::string* first = nullptr;
    for (const std::type_index& user : need.users) {
        auto it = used.find(user);
        if (it != used.end() && (!first || it->second < *first)) first = &it->second;
    }
    return first;
}

/// "file: /pointer: " of the user, when there is one.
std::string Prefix(const std::string& where) { return where.empty() ? std::string() : where + ": "; }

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
    // The scene first: what it uses is what every run builds.
    Uses used;
    if (Engine::Resources::Exists(sceneFile)) CollectSceneTypes(Engine::Resources::ReadJson(sceneFile), sceneFile + ": ", used);
    for (const Engine::Prefab* prefab : Engine::Resources::AllPrefabs()) CollectTypes(prefab->root(), prefab->path(), used);

    // By content name, so the first gap reported is the same on every run.
    std::map<std::string, std::type_index> byName;
    for (const auto& [type, need] : needs.pools) byName.emplace(Engine::ComponentRegistry::NameOf(type), type);
    for (const auto& [name, type] : byName) {
        const Need& need = needs.pools.at(type);
        const std::string* where = UsedAt(need, used);
        if (!where || Pool::PoolsManager::HasPool(type)) continue;
        throw Engine::ContentError(Prefix(*where) + "no template has a \"" + name +
                                   "\" component on its root object (one is needed for " + need.neededFor + ")");
    }
    byName.clear();
    for (const auto& [type, need] : needs.settings) byName.emplace(Engine::AssetRegistry::NameOf(type), type);
    const std::vector<const Engine::SettingsAsset*> assets = Engine::Resources::AllAssets();
    for (const auto& [name, type] : byName) {
        const Need& need = needs.settings.at(type);
        const std::string* where = UsedAt(need, used);
        if (!where) continue;
        bool found = false;
        for (const Engine::SettingsAsset* asset : assets) found = found || std::type_index(typeid(*asset)) == type;
        if (found) continue;
        throw Engine::ContentError(Prefix(*where) + "no settings asset of type \"" + name + "\" (a JSON file with \"type\": \"" +
                                   name + "\" and all its fields is needed for " + need.neededFor + ")");
    }
}

void RequiredContent::Clear() {
    Declared().pools.clear();
    Declared().settings.clear();
}

}  // namespace Korvask::Core
