#pragma once
// The JSON pointer text content errors name their place with (RFC 6901).
#include <string>

namespace Engine {

/// `key` as one segment of a JSON pointer: '~' is written "~0" and '/' is written "~1".
std::string JsonPointerSegment(const std::string& key);

}  // namespace Engine
