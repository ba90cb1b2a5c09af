#include "engine/assets/Resources.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>

#include "engine/assets/AssetFiles.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentContext.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/Parallel.h"
#include "engine/core/ProcessState.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

enum class LoadState { Pending, Parsing, Ready };

// Templates placed inside templates, file within file: authored content goes three deep;
// every level costs the parser and the builder stack.
constexpr size_t kMaxTemplateNesting = 16;

struct PrefabEntry {
    std::unique_ptr<Prefab> prefab;
    LoadState state = LoadState::Pending;
};

/// A .json file as the last scan saw it: what it holds and, for a template or settings
/// asset not read yet, its parsed document (so the read that follows parses nothing).
struct ScannedFile {
    std::uintmax_t size = 0;
    fs::file_time_type written;
    size_t hash = 0;  // of the text, for files written too recently for their time to tell
    Resources::ContentKind kind = Resources::ContentKind::Other;
    std::optional<nlohmann::json> document;
};

/// A .json file as a prefetch found it: its stamp and either its document or what went
/// wrong reading it.
/// One content file's text hash and document, or what went wrong reading it: kept, not
/// thrown, as it is made on Parallel's threads.
struct ParsedFile {
    size_t hash = 0;
    nlohmann::json document;
    std::exception_ptr failure;
};

/// Reads `rel` under `root` (unless `text` holds it already) and parses it.
ParsedFile ReadAndParse(const fs::path& root, const std::string& rel, const std::optional<std::string>& text) {
    ParsedFile parsed;
    try {
        const std::string read = text ? std::string() : AssetFiles::ReadText(root, rel);
        const std::string& json = text ? *text : read;
        parsed.hash = std::hash<std::string>{}(json);
        parsed.document = AssetFiles::ParseJson(json, rel);
    } catch (...) {
        parsed.failure = std::current_exception();
    }
    return parsed;
}

struct PrefetchedFile {
    std::uintmax_t size = 0;
    fs::file_time_type written;
    bool stampOk = false;  // the stamp can vouch for the text read
    ParsedFile parsed;
};

struct PendingPrefetch {
    fs::path root;
    std::future<std::map<std::string, PrefetchedFile>> files;
};

struct Store {
    std::optional<fs::path> root;
    /// The parse started by Prefetch, taken by the first scan of the same root.
    std::optional<PendingPrefetch> prefetch;
    /// The listings run by ReadAhead on another thread.
    std::future<void> readAhead;
    /// Every .json file a scan parsed, by its key; valid while its size and time stay.
    /// Scans repeat (every settings lookup is one), parsing is most of a start-up.
    std::map<std::string, ScannedFile> scanned;
    fs::path scannedRoot;
    std::map<std::string, PrefabEntry> prefabs;
    std::map<std::string, std::unique_ptr<SettingsAsset>> assets;
    /// Templates being parsed, outermost first: a nested template already on it is a cycle.
    std::vector<std::string> nesting;
    /// Templates named by fields, read when the outermost load ends.
    std::deque<std::string> queue;
    /// What the current outermost load added, forgotten if it fails.
    std::vector<std::string> addedPrefabs, addedAssets;
    int depth = 0;
};

Store& TheStore() {
    static Store store;
    return store;
}

const ProcessState::Registration registration{"Resources", ProcessState::Layer::Engine, [] { Resources::Clear(); },
                                              [] {
                                                  const Store& s = TheStore();
                                                  return !s.root && !s.prefetch && s.scanned.empty() &&
                                                         s.scannedRoot.empty() && s.prefabs.empty() &&
                                                         s.assets.empty() && s.nesting.empty() && s.queue.empty() &&
                                                         s.addedPrefabs.empty() && s.addedAssets.empty() &&
                                                         s.depth == 0;
                                              }};

fs::path AbsoluteRoot() { return fs::absolute(Resources::root()).lexically_normal(); }

// The store's key for a path: normalised, '/'-separated, and never outside the root.
std::string NormaliseKey(const std::string& relPath) { return AssetFiles::Normalise(relPath); }

}  // namespace

// Root

void Resources::SetRoot(const fs::path& root) {
    Clear();
    TheStore().root = root;
}

fs::path Resources::root() {
    const Store& store = TheStore();
    return store.root ? *store.root : Application::assetsPath();
}

void Resources::Clear() {
    WaitReadAhead();
    Store& store = TheStore();
    store.prefetch.reset();  // waits for its threads
    store.prefabs.clear();
    store.assets.clear();
    store.scanned.clear();
    store.scannedRoot.clear();
    store.nesting.clear();
    store.queue.clear();
    store.addedPrefabs.clear();
    store.addedAssets.clear();
    store.depth = 0;
    store.root.reset();
}

// Loads

template <class F>
auto Resources::Transaction(F&& body) {
    Store& store = TheStore();
    const bool outermost = store.depth == 0;
    ++store.depth;
    try {
        auto result = body();
        if (outermost) ReadQueuedPrefabs();
        --store.depth;
        if (outermost) {
            store.addedPrefabs.clear();
            store.addedAssets.clear();
        }
        return result;
    } catch (...) {
        --store.depth;
        if (outermost) {
            for (const std::string& key : store.addedPrefabs) store.prefabs.erase(key);
            for (const std::string& key : store.addedAssets) store.assets.erase(key);
            store.addedPrefabs.clear();
            store.addedAssets.clear();
            store.nesting.clear();
            store.queue.clear();
        }
        throw;
    }
}

// Files

fs::path Resources::ResolvePath(const std::string& relPath) { return AssetFiles::Resolve(AbsoluteRoot(), relPath); }

bool Resources::Exists(const std::string& relPath) {
    try {
        return fs::is_regular_file(ResolvePath(relPath));
    } catch (const ContentError&) {
        return false;
    }
}

std::string Resources::ReadText(const std::string& relPath) { return AssetFiles::ReadText(AbsoluteRoot(), relPath); }

nlohmann::json Resources::ReadJson(const std::string& relPath) {
    std::string key;
    try {
        key = NormaliseKey(relPath);
    } catch (const ContentError&) {
        // ReadText reports the path as it was given.
    }
    if (!key.empty()) {
        if (std::optional<nlohmann::json> scanned = TakeScanned(key)) return std::move(*scanned);
    }
    const std::string text = ReadText(relPath);
    nlohmann::json document = AssetFiles::ParseJson(text, relPath);
    if (!key.empty()) Remember(key, text, document);
    return document;
}

Resources::ContentKind Resources::KindOf(const nlohmann::json& document) {
    if (!document.is_object()) return ContentKind::Other;
    if (document.contains("template")) return ContentKind::Template;
    if (document.contains("scene")) return ContentKind::Scene;
    auto type = document.find("type");
    if (type != document.end() && type->is_string()) {
        if (AssetRegistry::Find(type->get<std::string>())) return ContentKind::SettingsAsset;
        spdlog::debug("'{}' is not a registered settings asset type; the file is left to other readers",
                      type->get<std::string>());
    }
    return ContentKind::Other;
}

namespace {

// File times tick coarsely (a few milliseconds): a file written this recently may have
// been rewritten since, at the same size and time, so its text decides.
constexpr auto kFreshFile = std::chrono::seconds(2);

struct FileStamp {
    bool ok = false;
    std::uintmax_t size = 0;
    fs::file_time_type written;
    bool fresh = true;
};

FileStamp StampOf(const fs::path& file) {
    std::error_code sizeError, timeError;
    FileStamp stamp;
    stamp.size = fs::file_size(file, sizeError);
    stamp.written = fs::last_write_time(file, timeError);
    stamp.ok = !sizeError && !timeError;
    stamp.fresh = !stamp.ok || fs::file_time_type::clock::now() - stamp.written < kFreshFile;
    return stamp;
}

/// Whether `file` still holds what `seen` describes; reads its text into `text` when
/// the stamp alone cannot tell.
bool Unchanged(const ScannedFile& seen, const FileStamp& now, const std::function<std::string()>& read,
               std::optional<std::string>& text) {
    if (!now.ok || now.size != seen.size || now.written != seen.written) return false;
    if (!now.fresh) return true;
    text = read();
    return std::hash<std::string>{}(*text) == seen.hash;
}

}  // namespace

void Resources::Prefetch() {
    if (!Parallel::kHasThreads) return;
    Store& store = TheStore();
    const fs::path root = AbsoluteRoot();
    store.prefetch.reset();
    store.prefetch.emplace();
    store.prefetch->root = root;
    store.prefetch->files = std::async(std::launch::async, [root] {
        std::map<std::string, PrefetchedFile> files;
        std::vector<std::pair<std::string, PrefetchedFile*>> list;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return files;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
            const std::string rel = it->path().lexically_relative(root).generic_string();
            list.emplace_back(rel, &files[rel]);
        }
        Parallel::For(list.size(), [&](size_t i) {
            const auto& [rel, file] = list[i];
            // The stamp before the read, and only of a file not written in the last seconds:
            // one rewritten since then has another stamp at the listing.
            const FileStamp stamp = StampOf(root / rel);
            file->size = stamp.size;
            file->written = stamp.written;
            file->stampOk = stamp.ok && !stamp.fresh;
            file->parsed = ReadAndParse(root, rel, std::nullopt);
        });
        return files;
    });
}

void Resources::ReadAhead() {
    if (!Parallel::kHasThreads) return;
    WaitReadAhead();
    TheStore().readAhead = std::async(std::launch::async, [] {
        // In the order start-up lists them; a failed listing has undone its own additions.
        try {
            AllAssets();
        } catch (...) {
        }
        try {
            AllPrefabs();
        } catch (...) {
        }
    });
}

void Resources::WaitReadAhead() {
    Store& store = TheStore();
    if (store.readAhead.valid()) store.readAhead.get();
}

std::vector<std::string> Resources::Scan(ContentKind kind) {
    std::vector<std::string> found;
    Store& store = TheStore();
    const fs::path root = AbsoluteRoot();
    if (store.scannedRoot != root) {
        store.scanned.clear();
        store.scannedRoot = root;
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return found;  // an empty store is not an error

    // The files in directory order; those not seen yet (or changed) are read and parsed
    // side by side, then taken in that order, so the first broken file is the one
    // reported, as when they were parsed one by one.
    struct Entry {
        std::string rel;
        FileStamp stamp;
        std::optional<std::string> text;  // read already (a fresh file's stamp could not tell)
        bool parse = false;
        ParsedFile parsed;
    };
    std::vector<Entry> entries;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
        Entry entry;
        entry.rel = it->path().lexically_relative(root).generic_string();
        entry.stamp = StampOf(it->path());
        auto known = store.scanned.find(entry.rel);
        entry.parse = known == store.scanned.end() ||
                      !Unchanged(known->second, entry.stamp, [&] { return ReadText(entry.rel); }, entry.text);
        entries.push_back(std::move(entry));
    }
    std::map<std::string, PrefetchedFile> prefetched;
    if (store.prefetch && store.prefetch->root == root) prefetched = store.prefetch->files.get();
    store.prefetch.reset();
    std::vector<Entry*> toParse;
    for (Entry& entry : entries) {
        if (!entry.parse) continue;
        // Taken only when the stamp says for sure it is the same file (not written in the
        // last seconds, same size and time).
        auto early = prefetched.find(entry.rel);
        if (early != prefetched.end() && early->second.stampOk && entry.stamp.ok && !entry.stamp.fresh &&
            !entry.text && early->second.size == entry.stamp.size && early->second.written == entry.stamp.written) {
            entry.parsed = std::move(early->second.parsed);
            continue;
        }
        toParse.push_back(&entry);
    }
    Parallel::For(toParse.size(), [&](size_t i) {
        Entry& entry = *toParse[i];
        entry.parsed = ReadAndParse(root, entry.rel, entry.text);
    });

    for (Entry& entry : entries) {
        auto known = store.scanned.find(entry.rel);
        if (entry.parse) {
            if (entry.parsed.failure) std::rethrow_exception(entry.parsed.failure);
            ScannedFile file{entry.stamp.size, entry.stamp.written, entry.parsed.hash, KindOf(entry.parsed.document),
                             std::nullopt};
            const bool loaded = (file.kind == ContentKind::Template && store.prefabs.count(entry.rel)) ||
                                (file.kind == ContentKind::SettingsAsset && store.assets.count(entry.rel));
            if (!loaded) file.document = std::move(entry.parsed.document);
            if (!entry.stamp.ok) {
                if (file.kind == kind) found.push_back(entry.rel);
                continue;
            }
            known = store.scanned.insert_or_assign(entry.rel, std::move(file)).first;
        }
        if (known->second.kind == kind) found.push_back(entry.rel);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<nlohmann::json> Resources::TakeScanned(const std::string& key) {
    Store& store = TheStore();
    auto known = store.scanned.find(key);
    if (known == store.scanned.end() || !known->second.document || store.scannedRoot != AbsoluteRoot())
        return std::nullopt;
    std::optional<nlohmann::json> document = std::move(known->second.document);
    known->second.document.reset();
    std::optional<std::string> text;
    if (!Unchanged(known->second, StampOf(ResolvePath(key)), [&] { return ReadText(key); }, text)) return std::nullopt;
    return document;
}

void Resources::Remember(const std::string& key, const std::string& text, const nlohmann::json& document) {
    Store& store = TheStore();
    const fs::path root = AbsoluteRoot();
    if (store.scannedRoot != root) {
        store.scanned.clear();
        store.scannedRoot = root;
    }
    const FileStamp stamp = StampOf(ResolvePath(key));
    if (!stamp.ok) return;
    store.scanned.insert_or_assign(
        key, ScannedFile{stamp.size, stamp.written, std::hash<std::string>{}(text), KindOf(document), std::nullopt});
}

// Templates

void Resources::DropTemplateDocuments() {
    for (auto& [key, entry] : TheStore().prefabs) {
        if (entry.state == LoadState::Ready && entry.prefab) entry.prefab->DropDocument();
    }
}

Prefab& Resources::ParsedPrefab(const std::string& key) {
    Store& store = TheStore();
    auto it = store.prefabs.find(key);
    if (it == store.prefabs.end()) {
        it =
            store.prefabs.emplace(key, PrefabEntry{std::unique_ptr<Prefab>(new Prefab(key)), LoadState::Pending}).first;
        store.addedPrefabs.push_back(key);
    }
    PrefabEntry& entry = it->second;
    if (entry.state == LoadState::Ready) return *entry.prefab;
    if (entry.state == LoadState::Parsing) {
        std::string chain;
        auto start = std::find(store.nesting.begin(), store.nesting.end(), key);
        for (auto c = start; c != store.nesting.end(); ++c) chain += *c + " -> ";
        throw ContentError(key + ": template includes itself: " + chain + key);
    }
    if (store.nesting.size() >= kMaxTemplateNesting) {
        throw ContentError(key + ": templates nested more than " + std::to_string(kMaxTemplateNesting) +
                           " deep (" + store.nesting.front() + " -> ... -> " + store.nesting.back() + " -> " + key + ")");
    }
    entry.state = LoadState::Parsing;
    store.nesting.push_back(key);
    nlohmann::json document = ReadJson(key);
    if (KindOf(document) != ContentKind::Template) {
        throw ContentError(key + ": not a template (a template file is {\"template\": {...}})");
    }
    entry.prefab->Parse(std::move(document));
    store.nesting.pop_back();
    entry.state = LoadState::Ready;
    return *entry.prefab;
}

const Prefab* Resources::ReferencePrefab(const std::string& relPath) {
    return Transaction([&]() -> const Prefab* {
        Store& store = TheStore();
        const std::string key = NormaliseKey(relPath);
        if (auto it = store.prefabs.find(key); it != store.prefabs.end()) return it->second.prefab.get();
        if (!fs::is_regular_file(ResolvePath(key))) throw ContentError(key + ": file not found in the assets folder");
        auto& entry = store.prefabs[key];
        entry.prefab.reset(new Prefab(key));
        store.addedPrefabs.push_back(key);
        store.queue.push_back(key);
        return entry.prefab.get();
    });
}

void Resources::ReadQueuedPrefabs() {
    Store& store = TheStore();
    while (!store.queue.empty()) {
        const std::string key = store.queue.front();
        store.queue.pop_front();
        ParsedPrefab(key);
    }
}

const Prefab* Resources::LoadPrefab(const std::string& relPath) {
    return Transaction([&]() -> const Prefab* { return &ParsedPrefab(NormaliseKey(relPath)); });
}

std::vector<const Prefab*> Resources::AllPrefabs() {
    return Transaction([&] {
        std::vector<const Prefab*> out;
        for (const std::string& key : Scan(ContentKind::Template)) out.push_back(&ParsedPrefab(key));
        return out;
    });
}

// Settings assets

SettingsAsset& Resources::ParsedAsset(const std::string& key) {
    Store& store = TheStore();
    if (auto it = store.assets.find(key); it != store.assets.end()) return *it->second;
    const nlohmann::json document = ReadJson(key);
    ContentContext ctx(key);
    if (!document.is_object()) ctx.Fail("a settings asset is {\"type\": \"TypeName\", ...fields...}");
    auto typeName = document.find("type");
    if (typeName == document.end()) ctx.Fail("a settings asset needs a \"type\"");
    const AssetType* type = nullptr;
    {
        PathSegment segment(ctx, "type");
        if (!typeName->is_string()) ctx.Fail(std::string("expected a type name, found ") + Detail::KindOf(*typeName));
        type = AssetRegistry::Find(typeName->get<std::string>());
        if (!type) ctx.Fail("unknown settings asset type '" + typeName->get<std::string>() + "'");
    }
    std::unique_ptr<SettingsAsset> owned = type->create();
    SettingsAsset& asset = *owned;
    asset.assetPath_ = key;
    asset.typeName_ = type->name;
    // In the store before its fields are read, so assets naming each other find it.
    store.assets.emplace(key, std::move(owned));
    store.addedAssets.push_back(key);
    static const FieldReadRules rules{{"type"}, true};
    ReadFields(type->fields, type->cast(&asset), document, ctx, rules);
    return asset;
}

const SettingsAsset* Resources::LoadAsset(const std::string& relPath) {
    return Transaction([&]() -> const SettingsAsset* { return &ParsedAsset(NormaliseKey(relPath)); });
}

std::vector<const SettingsAsset*> Resources::AllAssets() {
    return Transaction([&] {
        std::vector<const SettingsAsset*> out;
        for (const std::string& key : Scan(ContentKind::SettingsAsset)) out.push_back(&ParsedAsset(key));
        return out;
    });
}

const SettingsAsset& Resources::ExactAsset(const std::type_info& type) {
    const std::string name = AssetRegistry::NameOf(std::type_index(type));
    std::vector<const SettingsAsset*> matches;
    for (const SettingsAsset* asset : AllAssets()) {
        if (typeid(*asset) == type) matches.push_back(asset);
    }
    if (matches.empty()) throw MissingKeyError("No settings asset of type '" + name + "' in the resource store");
    if (matches.size() > 1) {
        std::string files;
        for (const SettingsAsset* asset : matches) files += (files.empty() ? "" : ", ") + asset->assetPath();
        throw ContentError("Several settings assets of type '" + name + "': " + files);
    }
    return *matches.front();
}

}  // namespace Engine
