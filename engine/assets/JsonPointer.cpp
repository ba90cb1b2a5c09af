/*
 * Escapes a key in one pass over its characters, so a literal "~1" becomes "~01" and stays
 * distinct from an escaped '/'.
 */
#include "engine/assets/JsonPointer.h"

namespace Engine {

std::string JsonPointerSegment(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace Engine
