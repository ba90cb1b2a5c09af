#pragma once
// The catalogue of settings-asset types that content can name in its "type" key.
// Registered like components, with the same field kinds:
//
//   AssetRegistry::Register<GameSettings>("GameSettings")
//       .Field("coinsPerLevel", &GameSettings::coinsPerLevel)
//       .Field("levels", &GameSettings::levels);
//
// A settings asset is a complete record: every registered field must be present in its
// file, and a key that names no field is an error.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldList.h"
#include "engine/assets/SettingsAsset.h"

namespace Engine {

/// Everything the loader needs to build one settings-asset type from JSON.
struct AssetType {
    std::string name;
    std::function<std::unique_ptr<SettingsAsset>()> create;
    /// Own fields first, then inherited ones, in registration order.
    std::vector<FieldInfo> fields;
    /// Casts a SettingsAsset* to the registered type's address; nullptr when not of it.
    std::function<void*(SettingsAsset*)> cast;
    /// The C++ type registered under `name`.
    std::type_index cppType = typeid(void);
};

template <class T>
class AssetTypeBuilder : public FieldListBuilder<T, SettingsAsset, AssetTypeBuilder<T>> {
public:
    explicit AssetTypeBuilder(AssetType& type)
        : FieldListBuilder<T, SettingsAsset, AssetTypeBuilder<T>>(type.name, type.fields) {}

    /// Copies the fields of an already registered base asset type.
    AssetTypeBuilder& Inherits(const std::string& baseName);
};

class AssetRegistry {
public:
    /// Registers T under `name` (T must derive from SettingsAsset and be
    /// default-constructible). Registering a name twice replaces the earlier entry.
    template <class T>
    static AssetTypeBuilder<T> Register(const std::string& name) {
        static_assert(std::is_base_of_v<SettingsAsset, T>, "AssetRegistry registers SettingsAsset types");
        AssetType& type = Entry(name);
        type.create = [] { return std::unique_ptr<SettingsAsset>(new T()); };
        type.cast = [](SettingsAsset* a) -> void* { return dynamic_cast<T*>(a); };
        type.cppType = typeid(T);
        return AssetTypeBuilder<T>(type);
    }
    /// The type registered under name, or nullptr.
    static const AssetType* Find(const std::string& name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
    /// The name content uses for the C++ type `type` ("Coin"), else its C++ name: what
    /// messages about a type should say, never the compiler's mangled name.
    static std::string NameOf(std::type_index type);

private:
    static AssetType& Entry(const std::string& name);
};

template <class T>
AssetTypeBuilder<T>& AssetTypeBuilder<T>::Inherits(const std::string& baseName) {
    const AssetType* base = AssetRegistry::Find(baseName);
    if (!base) throw MissingKeyError("Base type '" + baseName + "' of '" + this->typeName() + "' is not registered");
    return this->AppendInherited(base->fields, base->cast);
}

}  // namespace Engine
