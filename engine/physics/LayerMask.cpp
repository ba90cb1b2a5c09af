/*
 * Builds layer bit masks from names and forwards name lookups to GameObject.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/GameObject.h"

namespace Engine {

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    unsigned mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = GameObject::NameToLayer(std::string(name));
        // Layers 0 and 3 give 1 | 8 = 9; the unsigned shift keeps layer 31 from overflowing a
        // signed int.
        if (layer >= 0) mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

std::string LayerMask::LayerToName(int layer) { return GameObject::LayerToName(layer); }

int LayerMask::NameToLayer(const std::string& layerName) { return GameObject::NameToLayer(layerName); }

}  // namespace Engine
