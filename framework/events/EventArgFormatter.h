#pragma once
// Renders one payload value of an event as JSON for the raise observers (the event trace
// and the test recorder). Numbers come out as numbers and vectors as arrays; pointers
// come out as null unless the layer that knows the pointee installs a formatter:
//
//     Korvask::EventArgFormatter<Vandrel::Coin*>::custom =
//         [](Vandrel::Coin* const& coin) -> nlohmann::json { return coin ? coin->name() : nullptr; };
//
// `custom` is a plain function pointer, so setting it never races static initialisation.
#include <type_traits>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Korvask {

template <class T>
struct EventArgFormatter {
    /// Replaces the built-in rendering for T when set; null by default.
    static inline nlohmann::json (*custom)(const T& value) = nullptr;

    /// The JSON form of one payload value.
    static nlohmann::json Format(const T& value) {
        if (custom) return custom(value);
        if constexpr (std::is_arithmetic_v<T>) {
            return value;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(value);
        } else if constexpr (std::is_same_v<T, glm::vec2>) {
            return nlohmann::json::array({value.x, value.y});
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            return nlohmann::json::array({value.x, value.y, value.z});
        } else {
            return nullptr;
        }
    }
};

}  // namespace Korvask
