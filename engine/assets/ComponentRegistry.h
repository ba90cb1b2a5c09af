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
//
// A field missing from the JSON keeps the value the constructor gave it.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"

namespace Engine {

/// Everything the loader needs to build one component type from JSON.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    unsigned callbacks = 0;
    /// Own fields first, then inherited ones (see Inherits), in registration order.
    std::vector<FieldInfo> fields;
    /// Casts a Component* to the registered type's address (for field writes); nullptr
    /// when the component is not of this type.
    std::function<void*(Component*)> cast;
    /// The C++ type registered under `name`.
    std::type_index cppType = typeid(void);
    const FieldInfo* FindField(const std::string& fieldName) const;
};

template <class T>
class ComponentTypeBuilder : public FieldListBuilder<T, Component, ComponentTypeBuilder<T>> {
public:
    explicit ComponentTypeBuilder(ComponentType& type)
        : FieldListBuilder<T, Component, ComponentTypeBuilder<T>>(type.name, type.fields) {}

    /// Copies the fields of an already registered base type (registered earlier).
    ComponentTypeBuilder& Inherits(const std::string& baseName);
};

class ComponentRegistry {
public:
    /// Registers T under `name` (T must be default-constructible). Registering a name
    /// twice replaces the earlier entry.
    template <class T>
    static ComponentTypeBuilder<T> Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "ComponentRegistry registers Component types");
        ComponentType& type = Entry(name);
        type.create = [] { return std::unique_ptr<Component>(new T()); };
        type.callbacks = CallbacksOf<T>();
        type.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        type.cppType = typeid(T);
        return ComponentTypeBuilder<T>(type);
    }
    /// The type registered under name, or nullptr.
    static const ComponentType* Find(const std::string& name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
    /// The name content uses for the C++ type `type` ("Coin"), else its C++ name: what
    /// messages about a type should say, never the compiler's mangled name.
    static std::string NameOf(std::type_index type);
    /// The registered type whose C++ type is exactly that of `component`, or nullptr.
    static const ComponentType* TypeOf(const Component& component);

private:
    /// A fresh entry for `name` (replacing any earlier one).
    static ComponentType& Entry(const std::string& name);
};

template <class T>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherits(const std::string& baseName) {
    const ComponentType* base = ComponentRegistry::Find(baseName);
    if (!base) throw MissingKeyError("Base type '" + baseName + "' of '" + this->typeName() + "' is not registered");
    return this->AppendInherited(base->fields, base->cast);
}

}  // namespace Engine
