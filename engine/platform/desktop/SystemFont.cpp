/*
 * Asks fontconfig for the file that best matches a pattern, and returns an empty string if any
 * step fails.
 */
#include "engine/platform/SystemFont.h"

#include <fontconfig/fontconfig.h>

namespace Engine {

std::string FindSystemFont(const char* patternText) {
    std::string file;
    if (!FcInit()) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
    if (!pattern) return file;
    // Both substitutions must come before FcFontMatch, which expects a pattern completed with the
    // configured rules and defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        // The path belongs to match, so it is copied before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace Engine
