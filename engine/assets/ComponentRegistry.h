#pragma once
// The catalogue of component types that content can name. Each facility registers
// its types once (name, factory, serialised fields); the template loader looks them up
// by the "type" written in JSON. Field values are read by FieldCodec<V>, which knows the
// engine's value kinds; references to objects of the same template are resolved after
// the whole tree exists and before anything wakes.
//
//   ComponentRegistry::Register<Rigidbody>("Rigidbody")
//       .Field("mass", &Rigidbody::mass)
//       .Property("isKinematic", &Rigidbody::SetKinematic);   // setter form
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"

namespace Engine {

/// One serialised field of a registered type.
struct FieldInfo {
    std::string name;
    /// Reads `value` into the field of `target` (a pointer to the registered type).
    std::function<void(void* target, const nlohmann::json& value, FieldContext& ctx)> read;
};

/// Everything the loader needs to build one component type from JSON.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    unsigned callbacks = 0;
    /// Own fields first, then inherited ones (see Inherits).
    std::vector<FieldInfo> fields;
    /// Casts a Component* to the registered type's address (for field writes).
    std::function<void*(Component*)> cast;
    const FieldInfo* FindField(const std::string& fieldName) const;
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    /// A data member written directly.
    template <class V>
    ComponentTypeBuilder& Field(const std::string& name, V T::*member) {
        type_.fields.push_back({name, [member](void* target, const nlohmann::json& value, FieldContext& ctx) {
                                    FieldCodec<V>::Read(static_cast<T*>(target)->*member, value, ctx);
                                }});
        return *this;
    }
    /// A value passed through a setter (for fields with side effects, such as a body's mass).
    template <class V, class R>
    ComponentTypeBuilder& Property(const std::string& name, R (T::*setter)(V)) {
        using Plain = std::remove_cvref_t<V>;
        type_.fields.push_back({name, [setter](void* target, const nlohmann::json& value, FieldContext& ctx) {
                                    Plain v{};
                                    FieldCodec<Plain>::Read(v, value, ctx);
                                    (static_cast<T*>(target)->*setter)(v);
                                }});
        return *this;
    }
    /// Copies the fields of an already registered base type (registered earlier).
    ComponentTypeBuilder& Inherits(const std::string& baseName);

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    /// Registers T under `name` (T must be default-constructible). Registering a name
    /// twice replaces the earlier entry.
    template <class T>
    static ComponentTypeBuilder<T> Register(const std::string& name) {
        ComponentType& type = Entry(name);
        type = ComponentType{};
        type.name = name;
        type.create = [] { return std::unique_ptr<Component>(new T()); };
        type.callbacks = CallbacksOf<T>();
        type.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        return ComponentTypeBuilder<T>(type);
    }
    /// The type registered under name, or nullptr.
    static const ComponentType* Find(const std::string& name);
    static std::vector<std::string> Names();

private:
    static ComponentType& Entry(const std::string& name);
    static std::map<std::string, ComponentType>& Types();
};

template <class T>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherits(const std::string& baseName) {
    const ComponentType* base = ComponentRegistry::Find(baseName);
    if (!base) throw MissingKeyError("Base type '" + baseName + "' of '" + type_.name + "' is not registered");
    auto baseCast = base->cast;
    for (const FieldInfo& f : base->fields) {
        // The base's reader expects a pointer to the base type: re-derive it from the Component.
        type_.fields.push_back({f.name, [read = f.read, baseCast](void* target, const nlohmann::json& v,
                                                                   FieldContext& ctx) {
                                    read(baseCast(static_cast<Component*>(static_cast<T*>(target))), v, ctx);
                                }});
    }
    return *this;
}

}  // namespace Engine
