#include "engine/assets/AssetFiles.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/assets/JsonPointer.h"
#include "engine/core/Exceptions.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

bool IsInside(const fs::path& folder, const fs::path& path) {
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
std::string ParseErrorMessage(const std::string& file, const std::string& text, const nlohmann::json::parse_error& e) {
    const std::string what = e.what();
    const std::string marker = "parse error at ";
    if (auto at = what.find(marker); at != std::string::npos) {
        const std::string rest = what.substr(at + marker.size());  // "line 3, column 5: syntax error ..."
        if (auto colon = rest.find(": "); colon != std::string::npos) {
            return file + ": " + rest.substr(0, colon) + ": malformed JSON: " + rest.substr(colon + 2);
        }
    }
    // Fall back to counting lines up to the byte the parser stopped at.
    const size_t end = std::min(e.byte, text.size());
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    const auto lastBreak = text.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t column = lastBreak == std::string::npos ? end : end - lastBreak - 1;
    return file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": malformed JSON: " + what;
}


}  // namespace

std::string AssetFiles::Normalise(const std::string& relPath) {
    const fs::path p(relPath);
    if (relPath.empty()) throw ContentError("(empty path): a path inside the assets folder is needed");
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        throw ContentError(relPath + ": path leaves the assets folder (absolute paths are not allowed)");
    }
    const fs::path normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == ".." || normal == ".") {
        throw ContentError(relPath + ": path leaves the assets folder");
    }
    return normal.generic_string();
}

namespace {

// Whether nothing from `root` down along `key` (normalised, no "..") is a link: then the
// path leads where it says, inside the root wherever the root itself really is. A part
// that does not exist ends the walk: what follows it is taken as written, as
// weakly_canonical takes it. Anything unclear (a part that cannot be looked at) says no.
bool NoLinkBelow(const fs::path& root, const std::string& key) {
    fs::path at = root;
    for (const fs::path& part : fs::path(key)) {
        at /= part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() == fs::file_type::not_found) return true;
        if (ec || fs::is_symlink(status)) return false;
    }
    return true;
}

}  // namespace

fs::path AssetFiles::Resolve(const fs::path& root, const std::string& relPath) {
    const std::string key = Normalise(relPath);
    const fs::path absoluteRoot = fs::absolute(root).lexically_normal();
    const fs::path full = absoluteRoot / key;
    // Every content file is resolved, most through no link at all: a look at each part
    // below the root instead of following both whole paths to where they lead.
    if (NoLinkBelow(absoluteRoot, key)) return full;
    // Links may point anywhere: compare where the path really leads.
    std::error_code rootError, fullError;
    const fs::path realRoot = fs::weakly_canonical(absoluteRoot, rootError);
    const fs::path realFull = fs::weakly_canonical(full, fullError);
    if (rootError || fullError) throw ContentError(relPath + ": cannot tell where the path leads");
    if (!IsInside(realRoot, realFull)) {
        throw ContentError(relPath + ": path leaves the assets folder (it leads to " + realFull.string() + ")");
    }
    return full;
}

std::string AssetFiles::ReadText(const fs::path& root, const std::string& relPath) {
    const fs::path full = Resolve(root, relPath);
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        throw ContentError(relPath + ": file not found in the assets folder " +
                           fs::absolute(root).lexically_normal().string());
    }
    const std::uintmax_t size = fs::file_size(full, ec);
    if (!ec && size > kMaxFileBytes) {
        throw ContentError(relPath + ": file too large (" + std::to_string(size) + " bytes; content files may have at most " +
                           std::to_string(kMaxFileBytes) + ")");
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) throw ContentError(relPath + ": cannot be read");
    // Read at most one byte past the limit, in case the file grew since it was measured.
    std::string text(static_cast<size_t>(std::min<std::uintmax_t>(ec ? kMaxFileBytes + 1 : size, kMaxFileBytes + 1)),
                     '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes || (!ec && in.peek() != std::char_traits<char>::eof())) {
        throw ContentError(relPath + ": file too large (content files may have at most " +
                           std::to_string(kMaxFileBytes) + " bytes)");
    }
    return text;
}

namespace {

/// The JSON pointer of the value the parser stopped at in `text` (which fails to parse):
/// the text parsed again, following where each value sits, up to the failure.
std::string PointerOfFailure(const std::string& text) {
    struct Level {
        bool array = false;
        size_t index = 0;
        std::string key;
    };
    std::vector<Level> at;
    auto follow = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        switch (event) {
            case E::object_start: at.push_back({false, 0, ""}); break;
            case E::array_start: at.push_back({true, 0, ""}); break;
            case E::key: if (!at.empty()) at.back().key = parsed.get<std::string>(); break;
            case E::object_end:
            case E::array_end:
                if (!at.empty()) at.pop_back();
                [[fallthrough]];
            case E::value:
                if (!at.empty() && at.back().array) ++at.back().index;
                break;
        }
        return true;  // a discarded container would hide its values from this walk
    };
    try {
        nlohmann::json ignored = nlohmann::json::parse(text, follow);
    } catch (const nlohmann::json::exception&) {
    }
    std::string pointer;
    for (const Level& level : at) pointer += "/" + (level.array ? std::to_string(level.index) : JsonPointerSegment(level.key));
    return pointer.empty() ? "/" : pointer;
}

}  // namespace

nlohmann::json AssetFiles::ParseJson(const std::string& text, const std::string& file) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(ParseErrorMessage(file, text, e));
    } catch (const nlohmann::json::out_of_range& e) {
        // "number overflow parsing '1e400'": a number no double holds.
        const std::string what = e.what();
        const auto quote = what.find('\'');
        const std::string number = quote == std::string::npos ? std::string() : " " + what.substr(quote);
        throw ContentError(file + ": " + PointerOfFailure(text) + ": number out of range" + number +
                           " (numbers must fit in a double)");
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file + ": malformed JSON: " + e.what());
    }
    CheckDepth(document, file);
    return document;
}

namespace {

// The deepest nesting of arrays and objects in `document` (a scalar is 0), without
// recursion and without building any pointer text.
int NestingDepth(const nlohmann::json& document) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const nlohmann::json& child : *value) {
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}

}  // namespace

void AssetFiles::CheckDepth(const nlohmann::json& document, const std::string& file) {
    // Every file is checked: the quick count first, the pointer of the offending value
    // only for a file that fails.
    if (NestingDepth(document) <= kMaxJsonDepth) return;
    // Depth-first with an explicit stack; each entry remembers how it was reached, so the
    // pointer of the offending value can be written out.
    struct Entry {
        const nlohmann::json* value;
        int depth;
        size_t parent;  // index into `visited` of the container holding it
        std::string segment;
    };
    std::vector<Entry> visited;
    std::vector<size_t> pending;
    visited.push_back({&document, 0, 0, ""});
    pending.push_back(0);
    while (!pending.empty()) {
        const size_t at = pending.back();
        pending.pop_back();
        const nlohmann::json& value = *visited[at].value;
        if (!value.is_structured()) continue;
        const int depth = visited[at].depth + 1;
        if (depth > kMaxJsonDepth) {
            std::vector<const std::string*> segments;
            for (size_t i = at; i != 0; i = visited[i].parent) segments.push_back(&visited[i].segment);
            std::string pointer;
            for (auto it = segments.rbegin(); it != segments.rend(); ++it) pointer += "/" + **it;
            throw ContentError(file + ": " + (pointer.empty() ? "/" : pointer) + ": nested too deeply (content may nest at most " +
                               std::to_string(kMaxJsonDepth) + " levels of arrays and objects)");
        }
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!it->is_structured()) continue;
                visited.push_back({&*it, depth, at, JsonPointerSegment(it.key())});
                pending.push_back(visited.size() - 1);
            }
        } else {
            for (size_t i = value.size(); i-- > 0;) {
                if (!value[i].is_structured()) continue;
                visited.push_back({&value[i], depth, at, std::to_string(i)});
                pending.push_back(visited.size() - 1);
            }
        }
    }
}

}  // namespace Engine
