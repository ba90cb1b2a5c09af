#pragma once
// A set of physics layers as one bit per layer (bit n = layer n), the form queries and
// settings use. Plain ints work everywhere a mask is taken; LayerMask only adds helpers.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    /// The mask holding exactly this layer (0..31).
    static constexpr int Of(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }
    /// True when the layer's bit is set.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) & (1u << static_cast<unsigned>(layer))) != 0;
    }
    /// Mask of the named layers; names that are not layers add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    /// Name of a layer ("" for unnamed ones).
    static std::string LayerToName(int layer);
    /// Layer with this name, or -1.
    static int NameToLayer(const std::string& layerName);
};

}  // namespace Engine
