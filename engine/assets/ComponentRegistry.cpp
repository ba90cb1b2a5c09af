/*
 * Keeps the component types in one table and maps a live component back to its entry.
 */
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

namespace {
NamedTypeTable<ComponentType>& Table() {
    static NamedTypeTable<ComponentType> table;
    return table;
}
}  // namespace

const FieldInfo* ComponentType::FindField(const std::string& fieldName) const {
    // Qualified because this member hides the free function of the same name.
    return Engine::FindField(fields, fieldName);
}

ComponentType& ComponentRegistry::Entry(const std::string& name) { return Table().Fresh(name); }

const ComponentType* ComponentRegistry::Find(const std::string& name) { return Table().Find(name); }

std::vector<std::string> ComponentRegistry::Names() { return Table().Names(); }

std::string ComponentRegistry::NameOf(std::type_index type) { return Table().NameOf(type); }

const ComponentType* ComponentRegistry::TypeOf(const Component& component) {
    // Gives the object's most derived type, not Component.
    const std::type_index wanted = typeid(component);
    for (const std::string& name : Names()) {
        const ComponentType* type = Find(name);
        // Exact match: an unregistered subclass of a registered type gets nullptr, not its base's
        // entry.
        if (type->cppType == wanted) return type;
    }
    return nullptr;
}

}  // namespace Engine
