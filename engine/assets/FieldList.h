#pragma once
// The serialised fields of one registered type: a component (ComponentRegistry) or a
// settings asset (AssetRegistry). Both registries hand out a builder derived from
// FieldListBuilder, so `.Field(...)`, `.Property(...)` and `.Inherits(...)` mean the same
// thing everywhere, and both read a JSON object through ReadFields.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldCodec.h"

namespace Engine {

/// One serialised field of a registered type.
struct FieldInfo {
    std::string name;
    /// Reads `value` into the field of `target` (a pointer to the registered type).
    std::function<void(void* target, const nlohmann::json& value, FieldContext& ctx)> read;
    /// Reads `value` into a scratch value of the field's kind and drops it: lets a template
    /// be checked when it is loaded, long before there is an object to write to.
    std::function<void(const nlohmann::json& value, FieldContext& ctx)> check;
};

/// The field called `name`, or nullptr. The first entry wins, so a type's own field
/// shadows an inherited one of the same name.
const FieldInfo* FindField(const std::vector<FieldInfo>& fields, const std::string& name);

/// How ReadFields treats the keys of the JSON object.
struct FieldReadRules {
    /// Keys that belong to the loader, not to the type ("type", "enabled").
    std::vector<std::string> reservedKeys;
    /// Every registered field must be present (settings assets are complete records).
    bool requireAll = false;
};

/// Reads the JSON object `object` into `target` field by field, in registration order.
/// With a null `target` it only checks the values (FieldInfo::check). A key that names
/// no field, a missing required field and a value of the wrong kind fail through ctx.
void ReadFields(const std::vector<FieldInfo>& fields, void* target, const nlohmann::json& object, FieldContext& ctx,
                const FieldReadRules& rules);

/// Reads a string naming a file inside the assets folder (Resources::root()); fails
/// through ctx when it is not a string, leaves the folder or names no file. "" is allowed.
void ReadAssetFilePath(std::string& out, const nlohmann::json& value, FieldContext& ctx);

/// The builder behind the registries' `Register<T>(name)`: T is the registered type,
/// Base its engine base (Component or SettingsAsset), Self the concrete builder.
template <class T, class Base, class Self>
class FieldListBuilder {
public:
    FieldListBuilder(const std::string& typeName, std::vector<FieldInfo>& fields)
        : typeName_(typeName), fields_(fields) {}

    /// A data member written directly (also a member declared in a base class of T).
    template <class V, class B>
        requires std::is_base_of_v<B, T>
    Self& Field(const std::string& name, V B::*member) {
        fields_.push_back({name,
                           [member](void* target, const nlohmann::json& value, FieldContext& ctx) {
                               FieldCodec<V>::Read(static_cast<T*>(target)->*member, value, ctx);
                           },
                           CheckerFor<V>()});
        return self();
    }
    /// A value passed through a setter (for fields with side effects, such as a body's mass).
    template <class V, class R, class B>
        requires std::is_base_of_v<B, T>
    Self& Property(const std::string& name, R (B::*setter)(V)) {
        using Plain = std::remove_cvref_t<V>;
        fields_.push_back({name,
                           [setter](void* target, const nlohmann::json& value, FieldContext& ctx) {
                               Plain v{};
                               FieldCodec<Plain>::Read(v, value, ctx);
                               (static_cast<T*>(target)->*setter)(v);
                           },
                           CheckerFor<Plain>()});
        return self();
    }

    /// The path of a file inside the assets folder (a sprite, a font), written to a string
    /// member. Checked when the template loads: it must name an existing file and stay
    /// inside the folder. "" means none.
    template <class B>
        requires std::is_base_of_v<B, T>
    Self& FileField(const std::string& name, std::string B::*member) {
        fields_.push_back({name,
                           [member](void* target, const nlohmann::json& value, FieldContext& ctx) {
                               ReadAssetFilePath(static_cast<T*>(target)->*member, value, ctx);
                           },
                           [](const nlohmann::json& value, FieldContext& ctx) {
                               std::string scratch;
                               ReadAssetFilePath(scratch, value, ctx);
                           }});
        return self();
    }
    /// The same, passed through a setter that loads the file.
    template <class R, class B>
        requires std::is_base_of_v<B, T>
    Self& FileProperty(const std::string& name, R (B::*setter)(const std::string&)) {
        fields_.push_back({name,
                           [setter](void* target, const nlohmann::json& value, FieldContext& ctx) {
                               std::string path;
                               ReadAssetFilePath(path, value, ctx);
                               (static_cast<T*>(target)->*setter)(path);
                           },
                           [](const nlohmann::json& value, FieldContext& ctx) {
                               std::string scratch;
                               ReadAssetFilePath(scratch, value, ctx);
                           }});
        return self();
    }

protected:
    /// Appends the fields of an already registered base type. `baseCast` turns a Base*
    /// into the address the base type's readers expect.
    Self& AppendInherited(const std::vector<FieldInfo>& baseFields, const std::function<void*(Base*)>& baseCast) {
        for (const FieldInfo& f : baseFields) {
            fields_.push_back({f.name,
                               [read = f.read, baseCast](void* target, const nlohmann::json& v, FieldContext& ctx) {
                                   read(baseCast(static_cast<Base*>(static_cast<T*>(target))), v, ctx);
                               },
                               f.check});
        }
        return self();
    }
    const std::string& typeName() const { return typeName_; }

private:
    template <class V>
    static std::function<void(const nlohmann::json&, FieldContext&)> CheckerFor() {
        if constexpr (std::is_default_constructible_v<V>) {
            return [](const nlohmann::json& value, FieldContext& ctx) {
                V scratch{};
                FieldCodec<V>::Read(scratch, value, ctx);
            };
        } else {
            return {};
        }
    }
    Self& self() { return static_cast<Self&>(*this); }

    std::string typeName_;
    std::vector<FieldInfo>& fields_;
};

/// A C++ type's name as written in source ("Vandrel::Coin"), for messages about types
/// that were never registered under a content name.
std::string ReadableTypeName(std::type_index type);

/// Name-keyed storage shared by the registries. Registering a name twice replaces the
/// earlier entry (a test may re-register its own types in every fixture).
template <class Entry>
class NamedTypeTable {
public:
    Entry& Fresh(const std::string& name) {
        Entry& e = entries_[name];
        e = Entry{};
        e.name = name;
        return e;
    }
    const Entry* Find(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }
    /// The content name registered for the C++ type `type`, else its readable C++ name.
    std::string NameOf(std::type_index type) const {
        for (const auto& [name, entry] : entries_) {
            if (entry.cppType == type) return name;
        }
        return ReadableTypeName(type);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& [name, entry] : entries_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, Entry> entries_;
};

}  // namespace Engine
