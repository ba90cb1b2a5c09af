#pragma once
// The machine's own copy of a font, for when the game's content ships none: fontconfig's
// match on the desktop; nothing in a browser, whose package always carries the font.
#include <string>

namespace Engine {

/// The file the system would use for a fontconfig pattern ("DejaVu Sans:bold"), or empty.
std::string FindSystemFont(const char* pattern);

}  // namespace Engine
