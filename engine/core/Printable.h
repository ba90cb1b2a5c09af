#pragma once
// Text that came from outside (a script line, a content key, a file name) made safe to
// echo in one line of a message: control characters are written as escapes ("\n",
// "\t", "\x1b"), so input can neither break the line nor drive the terminal.
#include <string>
#include <string_view>

namespace Engine {

/// `text` with every control character (below 0x20, and 0x7f) escaped; other bytes,
/// UTF-8 included, are kept as they are.
std::string Printable(std::string_view text);

}  // namespace Engine
