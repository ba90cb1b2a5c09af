#pragma once
// The resource store: every piece of authored content under one folder (the assets
// folder, or a folder a test chooses), read on first use and kept until Clear.
// The store owns the loaded templates (Prefab) and settings assets (SettingsAsset);
// callers get stable pointers that stay valid until Clear or SetRoot.
//
// What a .json file holds is decided by its top-level keys, wherever it sits:
//   {"template": node}                 a template (see Prefab.h)
//   {"type": "GameSettings", ...}      a settings asset, when "type" is a registered
//                                      asset type (AssetRegistry)
//   {"scene": "main", "objects": [..]} a scene (SceneLoader)
//   anything else                      data read by other facilities through ReadText /
//                                      ReadJson (animator controllers and the like)
//
// Paths are relative to the store's root, with '/' separators ("levels/Level1.json").
// A path that leaves the folder (absolute, "..", or through a link pointing outside) and
// a missing file are ContentErrors naming the path.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/SettingsAsset.h"
#include "engine/core/Exceptions.h"

namespace Engine {

class Prefab;
class ContentContext;

class Resources {
public:
    // Root
    /// Roots the store at `root` and forgets everything loaded so far.
    static void SetRoot(const std::filesystem::path& root);
    /// The folder the store reads: the one given to SetRoot, else Application::assetsPath().
    static std::filesystem::path root();
    /// Forgets every loaded template and asset and any root given to SetRoot (tests).
    /// Pointers handed out earlier dangle afterwards.
    static void Clear();
    /// Starts reading and parsing every .json file of the store on other threads, so the
    /// first listing (AllPrefabs, AllAssets, ...) finds them parsed instead of parsing them
    /// itself; start-up calls it before the work that does not need content (the window).
    /// What a file turns out to hold, and any error in it, is taken up by that listing
    /// exactly as if it had read the file itself; a file changed since is read again.
    /// Does nothing in a build without threads.
    static void Prefetch();
    /// Reads every settings asset and template of the store into it on another thread,
    /// while start-up does work that needs no content (making the window, which is mostly
    /// the driver loading); WaitReadAhead must come before anything else uses the store.
    /// A fault found there is left for the first load that meets it, to be reported as it
    /// always is: what the failed listing had added is gone again. Does nothing in a
    /// build without threads.
    static void ReadAhead();
    static void WaitReadAhead();

    // Files
    /// The absolute path of `relPath` inside the store; ContentError if it leaves the folder.
    static std::filesystem::path ResolvePath(const std::string& relPath);
    /// Whether `relPath` names a file in the store (false also for paths leaving it).
    static bool Exists(const std::string& relPath);
    /// The whole file as text; ContentError when missing.
    static std::string ReadText(const std::string& relPath);
    /// The file parsed as JSON; malformed JSON is a ContentError with line and column.
    /// Each file is parsed once for a listing and the read that follows it.
    static nlohmann::json ReadJson(const std::string& relPath);

    // Templates
    /// The template in `relPath`, read and checked on first use; the same pointer on
    /// every later call. Never null: failures throw ContentError.
    static const Prefab* LoadPrefab(const std::string& relPath);
    /// Every template in the store, sorted by path.
    static std::vector<const Prefab*> AllPrefabs();
    /// Lets every loaded template free the document it was parsed from, keeping only its
    /// components' fields (Prefab::DropDocument): for once start-up has loaded the content,
    /// as it costs a copy of those fields. Templates loaded later keep theirs until the next call.
    static void DropTemplateDocuments();

    // Settings assets
    /// The settings asset in `relPath`, read on first use. Never null.
    static const SettingsAsset* LoadAsset(const std::string& relPath);
    /// The same, checked to be a T (or derived from it).
    template <class T>
    static const T* LoadAsset(const std::string& relPath);
    /// Every settings asset in the store, sorted by path.
    static std::vector<const SettingsAsset*> AllAssets();
    /// Every settings asset that is a T or derived from it, sorted by path.
    template <class T>
    static std::vector<const T*> LoadAll();
    /// The one asset whose concrete type is exactly T (a derived type does not count):
    /// MissingKeyError when there is none, ContentError when there are several.
    template <class T>
    static const T& Get();

    /// What a JSON document of the store holds, judged by its top-level keys.
    enum class ContentKind { Template, SettingsAsset, Scene, Other };
    static ContentKind KindOf(const nlohmann::json& document);

private:
    friend class ContentContext;
    /// A template named by a field: found now, read before the outermost load returns.
    static const Prefab* ReferencePrefab(const std::string& relPath);
    /// Paths of every .json file in the store of the given kind, sorted. A file is
    /// parsed again only when its size or time changed since the last scan.
    static std::vector<std::string> Scan(ContentKind kind);
    /// The document a scan kept of the file at the normalised path `key`, if the file is
    /// unchanged since (each kept document is handed out once).
    static std::optional<nlohmann::json> TakeScanned(const std::string& key);
    /// Notes what a file just read holds, so the next scan need not parse it again.
    static void Remember(const std::string& key, const std::string& text, const nlohmann::json& document);
    /// The template at the normalised path `key`, parsed now.
    static Prefab& ParsedPrefab(const std::string& key);
    /// The asset at the normalised path `key`, read now (or being read: assets may point
    /// at each other).
    static SettingsAsset& ParsedAsset(const std::string& key);
    /// Reads the templates that fields named during the outermost load.
    static void ReadQueuedPrefabs();
    /// Runs `body` as one load: if the outermost load fails, everything it added is
    /// forgotten again, so no half-read content stays in the store.
    template <class F>
    static auto Transaction(F&& body);
    static const SettingsAsset& ExactAsset(const std::type_info& type);
};

template <class T>
const T* Resources::LoadAsset(const std::string& relPath) {
    const SettingsAsset* asset = LoadAsset(relPath);
    const T* typed = dynamic_cast<const T*>(asset);
    if (!typed) throw ContentError(relPath + ": asset of type '" + asset->typeName() + "' is not of the expected type");
    return typed;
}

template <class T>
std::vector<const T*> Resources::LoadAll() {
    std::vector<const T*> out;
    for (const SettingsAsset* asset : AllAssets()) {
        if (const T* typed = dynamic_cast<const T*>(asset)) out.push_back(typed);
    }
    return out;
}

template <class T>
const T& Resources::Get() {
    return dynamic_cast<const T&>(ExactAsset(typeid(T)));
}

}  // namespace Engine
