#pragma once
// Append-only files of one JSON object per line (analytics, traces). Appends whole lines
// with plain writes, so once an append returns a killed process keeps them; a crash can at
// worst cut the line being written, and the next append starts on a fresh line, so earlier
// lines and later ones stay readable. Surviving a power cut needs Sync, which waits for
// the disk: callers run it off the main thread (BackgroundSync).
// Stateless: each call opens and closes the file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class NdjsonFile {
public:
    /// What Read found: the objects of the well-formed lines, in file order, and how many
    /// lines were not a JSON object (a line cut by a crash, say).
    struct Contents {
        std::vector<nlohmann::ordered_json> objects;
        std::size_t badLines = 0;
    };

    /// Appends `lines` (each without its newline) to `path`, creating the file and its
    /// directory. Throws std::system_error naming the file when it cannot be written.
    static void AppendLines(const std::filesystem::path& path, const std::vector<std::string>& lines);
    /// Waits until what was appended to `path` is on the disk; a missing file is fine.
    /// Throws std::system_error naming the file when the sync fails.
    static void Sync(const std::filesystem::path& path);
    /// Reads every line of `path`; a missing file reads as empty.
    static Contents Read(const std::filesystem::path& path);
};

}  // namespace Engine
