/*
 * Interns property names as small integers, handed out from 0 in order of first request and kept
 * for the life of the process.
 */
#include "engine/render/Shader.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

struct PropertyTable {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// Built on first call, so it is ready even for static initialisers elsewhere.
PropertyTable& Table() {
    static PropertyTable table;
    return table;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
    PropertyTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The size before insertion is the new id, which keeps names[id] matching; a known name keeps
    // its old id.
    auto [it, inserted] = t.ids.emplace(name, static_cast<int>(t.names.size()));
    if (inserted) t.names.push_back(name);
    return it->second;
}

const std::string& Shader::IDToName(int id) {
    PropertyTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (id < 0 || id >= static_cast<int>(t.names.size()))
        throw OutOfRangeError("Shader::IDToName: no property has id " + std::to_string(id));
    return t.names[static_cast<size_t>(id)];
}

int Shader::ColorID() {
    static const int id = PropertyToID("_Color");
    return id;
}

int Shader::MainTexID() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

}  // namespace Engine
