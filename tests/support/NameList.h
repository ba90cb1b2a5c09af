#pragma once
// Reading lists of registered names (process state, game context) in assertions.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

inline bool Has(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// The names one after another, for a failure message.
inline std::string Joined(const std::vector<std::string_view>& names) {
    std::string out;
    for (std::string_view n : names) out += std::string(n) + " ";
    return out;
}

}  // namespace Testing
