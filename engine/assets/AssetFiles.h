#pragma once
// Every file the game opens because content names it (templates, settings, materials,
// textures, fonts, sound recipes) is found and read through here, so no content can
// reach outside its assets folder or feed the loaders a file too big or too deep to
// handle. Stateless; the folder is passed in (Resources::root() or
// Application::assetsPath()).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class AssetFiles {
public:
    /// Largest content file read: well above anything authored, small enough that a
    /// runaway file fails at once instead of eating memory and seconds.
    static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
    /// Deepest nesting of arrays and objects in a content JSON file. Authored content
    /// stays under 30; recursive readers have stack to spare for far more.
    static constexpr int kMaxJsonDepth = 128;
    /// Largest image side read from content.
    static constexpr int kMaxImageSide = 8192;

    /// `relPath` normalised to '/' separators; ContentError when it is empty, absolute or
    /// climbs out with "..".
    static std::string Normalise(const std::string& relPath);
    /// The absolute path of `relPath` inside `root`; ContentError when it leaves the
    /// folder, also through a symbolic link pointing outside.
    static std::filesystem::path Resolve(const std::filesystem::path& root, const std::string& relPath);
    /// The whole file `relPath` inside `root`; ContentError when it leaves the folder, is
    /// missing, unreadable or larger than kMaxFileBytes.
    static std::string ReadText(const std::filesystem::path& root, const std::string& relPath);
    /// `text` parsed as JSON; ContentError naming `file` with the line and column of a
    /// syntax error, or the JSON pointer of a value nested deeper than kMaxJsonDepth.
    static nlohmann::json ParseJson(const std::string& text, const std::string& file);
    /// Fails with a ContentError naming `file` and the JSON pointer of the first value
    /// nested deeper than kMaxJsonDepth. Never recurses, so any depth is safe to check.
    static void CheckDepth(const nlohmann::json& document, const std::string& file);
};

}  // namespace Engine
