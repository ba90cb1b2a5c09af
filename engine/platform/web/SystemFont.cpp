/*
 * Answers each font lookup with an empty string, whatever is asked.
 */
#include "engine/platform/SystemFont.h"

namespace Engine {

std::string FindSystemFont(const char*) { return {}; }

}  // namespace Engine
