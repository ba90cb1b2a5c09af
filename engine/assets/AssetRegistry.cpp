/*
 * Keeps the settings-asset types in one table that registration fills and lookups read.
 */
#include "engine/assets/AssetRegistry.h"

namespace Engine {

namespace {
NamedTypeTable<AssetType>& Table() {
    // Built on the first call, so registrations made during static initialisation find it ready.
    static NamedTypeTable<AssetType> table;
    return table;
}
}  // namespace

AssetType& AssetRegistry::Entry(const std::string& name) { return Table().Fresh(name); }

const AssetType* AssetRegistry::Find(const std::string& name) { return Table().Find(name); }

std::vector<std::string> AssetRegistry::Names() { return Table().Names(); }

std::string AssetRegistry::NameOf(std::type_index type) { return Table().NameOf(type); }

}  // namespace Engine
