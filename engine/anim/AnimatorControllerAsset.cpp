/*
 * Turns a JSON document into an animator controller asset and caches assets loaded by path. Parse
 * and Load both end in FromJson, which lets a Reader fill a new asset section by section, checking
 * each value and replacing names with indices into the asset's own lists. The first problem throws
 * ContentError, so a caller gets a complete asset or none. Sections are read in dependency order:
 * states look up clips, and transitions look up states and parameters. Load keeps its results in a
 * mutex-guarded map that lasts until ClearLoaded, so repeated loads of one path share one object.
 */
#include "engine/anim/AnimatorControllerAsset.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <mutex>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetFiles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "engine/core/MathUtil.h"

namespace Engine {

using nlohmann::json;

/// Walks the document keeping the JSON path of the value being read, so every error
/// names the file and the exact spot.
class AnimatorControllerAsset::Reader {
public:
    // Holds the asset by reference, so the asset must outlive the reader; FromJson uses a
    // temporary reader that is gone before the asset is returned.
    Reader(AnimatorControllerAsset& out, std::string file) : out_(out), file_(std::move(file)) {}

    // The order of reads here is fixed and does not depend on the order of keys in the file.
    // Moving states ahead of clips, or transitions ahead of states or parameters, would make valid
    // names fail as unknown.
    void ReadRoot(const json& root) {
        RequireObject(root, {"parameters", "clips", "states", "defaultState", "transitions"});
        if (const json* v = Optional(root, "parameters")) ForEach(*v, "parameters", [&](const json& p) { ReadParameter(p); });
        if (const json* v = Optional(root, "clips")) ForEach(*v, "clips", [&](const json& c) { ReadClip(c); });
        const json* states = Optional(root, "states");
        if (!states) Fail("missing 'states'");
        ForEach(*states, "states", [&](const json& s) { ReadState(s); });
        // Covers a present but empty array; a missing key has already failed above. With at least
        // one state, index 0 is a valid default.
        if (out_.states_.empty()) {
            Scope s(*this, "states");
            Fail("a controller needs at least one state");
        }
        // The first state in the file is the default unless "defaultState" names another.
        out_.defaultState_ = 0;
        if (const json* v = Optional(root, "defaultState")) {
            Scope s(*this, "defaultState");
            const std::string name = String(*v);
            out_.defaultState_ = out_.FindState(name);
            if (out_.defaultState_ < 0) Fail("unknown state '" + name + "'");
        }
        if (const json* v = Optional(root, "transitions")) ForEach(*v, "transitions", [&](const json& t) { ReadTransition(t); });
    }

private:
    /// Enters one key or index of the JSON path for the lifetime of the scope.
    struct Scope {
        // Must be a named local: a temporary would pop its segment at the end of the statement.
        // Scopes nest, so the pop in the destructor removes the segment this scope pushed, also
        // when an exception unwinds.
        Scope(Reader& r, const std::string& segment) : reader(r) { reader.path_.push_back(segment); }
        ~Scope() { reader.path_.pop_back(); }
        Reader& reader;
    };

    [[noreturn]] void Fail(const std::string& message) const {
        std::string where;
        for (const std::string& s : path_) where += "/" + s;
        if (where.empty()) where = "/";
        throw ContentError(file_ + ": " + where + ": " + message);
    }

    // Rejects keys outside the known list, so a misspelt optional field is reported instead of
    // silently taking its default. A new field must be added to the list at the call as well as
    // read.
    void RequireObject(const json& v, std::initializer_list<const char*> known) const {
        if (!v.is_object()) Fail(std::string("expected an object, found ") + v.type_name());
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
                Fail("unknown field '" + it.key() + "'");
            }
        }
    }

    // Returns a pointer into the document, valid while that document lives. A key holding null
    // counts as present, so "speed": null fails as a wrong type rather than taking the fallback.
    static const json* Optional(const json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Opens the key's scope before the type check, so a non-array is reported under its own key,
    // and adds the index for each element. An empty array calls nothing.
    template <class F>
    void ForEach(const json& v, const std::string& key, F&& read) {
        Scope s(*this, key);
        if (!v.is_array()) Fail(std::string("expected an array, found ") + v.type_name());
        for (size_t i = 0; i < v.size(); ++i) {
            Scope item(*this, std::to_string(i));
            read(v[i]);
        }
    }

    std::string String(const json& v) const {
        if (!v.is_string()) Fail(std::string("expected a string, found ") + v.type_name());
        return v.get<std::string>();
    }
    // Accepts integers as well as fractions, so 1 and 1.0 read the same.
    float Number(const json& v) const {
        if (!v.is_number()) Fail(std::string("expected a number, found ") + v.type_name());
        return v.get<float>();
    }
    bool Bool(const json& v) const {
        if (!v.is_boolean()) Fail(std::string("expected a boolean, found ") + v.type_name());
        return v.get<bool>();
    }

    // A missing key is reported at the enclosing object, since the key's scope opens after that
    // check; a wrong type is reported at the key itself. An empty string passes, so callers that
    // forbid it must test for it.
    std::string RequiredString(const json& object, const char* key) {
        const json* v = Optional(object, key);
        if (!v) Fail(std::string("missing '") + key + "'");
        Scope s(*this, key);
        return String(*v);
    }
    float OptionalNumber(const json& object, const char* key, float fallback) {
        const json* v = Optional(object, key);
        if (!v) return fallback;
        Scope s(*this, key);
        return Number(*v);
    }
    bool OptionalBool(const json& object, const char* key, bool fallback) {
        const json* v = Optional(object, key);
        if (!v) return fallback;
        Scope s(*this, key);
        return Bool(*v);
    }

    void ReadParameter(const json& p) {
        RequireObject(p, {"name", "type", "default"});
        AnimatorParameter param;
        param.name = RequiredString(p, "name");
        if (param.name.empty()) {
            Scope s(*this, "name");
            Fail("empty parameter name");
        }
        // The id is computed with the same hash Animator uses for names, so an id made in code
        // finds this parameter.
        param.id = Animator::StringToHash(param.name);
        const std::string type = RequiredString(p, "type");
        if (type == "bool") {
            param.type = AnimatorParameterType::Bool;
        } else if (type == "trigger") {
            param.type = AnimatorParameterType::Trigger;
        } else {
            Scope s(*this, "type");
            Fail("unknown parameter type '" + type + "' (expected \"bool\" or \"trigger\")");
        }
        param.defaultValue = OptionalBool(p, "default", false);
        // Ids must be unique because lookups go by id alone. The name is compared first: equal
        // names also have equal hashes and would otherwise be reported as a hash clash.
        for (const AnimatorParameter& other : out_.parameters_) {
            if (other.name == param.name) Fail("duplicate parameter '" + param.name + "'");
            if (other.id == param.id) Fail("parameter '" + param.name + "' has the same hash as '" + other.name + "'");
        }
        // Taken before the push, the current size is the index the new parameter is about to get.
        out_.parameterById_[param.id] = static_cast<int>(out_.parameters_.size());
        out_.parameters_.push_back(std::move(param));
    }

    void ReadClip(const json& c) {
        RequireObject(c, {"name", "length", "loop", "tracks"});
        AnimationClip clip;
        clip.name = RequiredString(c, "name");
        // Clip names must be unique, since states refer to clips by name and FindClip returns the
        // first match.
        if (out_.FindClip(clip.name) >= 0) {
            Scope s(*this, "name");
            Fail("duplicate clip '" + clip.name + "'");
        }
        clip.loop = OptionalBool(c, "loop", false);
        if (const json* tracks = Optional(c, "tracks")) {
            ForEach(*tracks, "tracks", [&](const json& t) { clip.tracks.push_back(ReadTrack(t)); });
        }
        // Finds the latest key over both channels of every track, as the default length. Keys are
        // in time order, so the last one of each list is enough. If positions end at 0.8 and
        // rotations at 1.2, an omitted "length" becomes 1.2; a clip without keys gets 0. An
        // explicit length wins, even when it is shorter.
        float lastKey = 0;
        for (const AnimationTrack& t : clip.tracks) {
            if (t.hasPosition()) lastKey = std::max(lastKey, t.position.back().time);
            if (t.hasRotation()) lastKey = std::max(lastKey, t.rotation.back().time);
        }
        clip.length = OptionalNumber(c, "length", lastKey);
        if (clip.length < 0) {
            Scope s(*this, "length");
            Fail("negative clip length");
        }
        out_.clips_.push_back(std::move(clip));
    }

    AnimationTrack ReadTrack(const json& t) {
        RequireObject(t, {"path", "position", "rotation"});
        AnimationTrack track;
        track.path = RequiredString(t, "path");
        // Tracks of all clips share one path list, so the same path gets the same boneIndex in
        // each clip. For a new path, find returns the end and the difference equals the size: with
        // two paths stored, the third gets index 2. The index and the end test are taken before
        // push_back, which may invalidate the iterator.
        auto& paths = out_.bonePaths_;
        auto found = std::find(paths.begin(), paths.end(), track.path);
        track.boneIndex = static_cast<int>(found - paths.begin());
        if (found == paths.end()) paths.push_back(track.path);
        if (const json* v = Optional(t, "position")) {
            ReadKeys(*v, "position", [&](float time, const glm::vec3& value) { track.position.push_back({time, value}); });
        }
        if (const json* v = Optional(t, "rotation")) {
            // Rotation keys hold three angles in the file and are converted once here, so the
            // track stores the result of Math::Euler.
            ReadKeys(*v, "rotation",
                     [&](float time, const glm::vec3& value) { track.rotation.push_back({time, Math::Euler(value)}); });
        }
        return track;
    }

    /// Keys are [t, x, y, z] with t never decreasing.
    template <class F>
    void ReadKeys(const json& v, const char* key, F&& add) {
        float previous = 0;
        bool first = true;
        // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 fails at index 2.
        ForEach(v, key, [&](const json& k) {
            if (!k.is_array() || k.size() != 4) Fail("expected a key [time, x, y, z]");
            float n[4];
            for (size_t i = 0; i < 4; ++i) {
                Scope s(*this, std::to_string(i));
                n[i] = Number(k[i]);
            }
            if (n[0] < 0) Fail("negative key time");
            if (!first && n[0] < previous) Fail("key times must not decrease");
            first = false;
            previous = n[0];
            add(n[0], glm::vec3(n[1], n[2], n[3]));
        });
    }

    void ReadState(const json& s) {
        RequireObject(s, {"name", "clip", "speed"});
        AnimatorState state;
        state.name = RequiredString(s, "name");
        state.nameHash = Animator::StringToHash(state.name);
        // The state is not in the list yet, so a hit here is an earlier state with the same name.
        if (out_.FindState(state.name) >= 0) {
            Scope sc(*this, "name");
            Fail("duplicate state '" + state.name + "'");
        }
        // An explicit null means the same as leaving the key out: the state has no clip assigned
        // here.
        if (const json* v = Optional(s, "clip"); v && !v->is_null()) {
            Scope sc(*this, "clip");
            const std::string clip = String(*v);
            state.clip = out_.FindClip(clip);
            if (state.clip < 0) Fail("unknown clip '" + clip + "'");
        }
        state.speed = OptionalNumber(s, "speed", 1.0f);
        out_.states_.push_back(std::move(state));
    }

    // Resolves a state name to its index. "any" is tested before the state list and only where
    // allowAny is set, so as a target it is looked up like an ordinary name.
    int StateIndex(const json& object, const char* key, bool allowAny) {
        const std::string name = RequiredString(object, key);
        if (allowAny && name == "any") return AnimatorTransition::AnyState;
        const int index = out_.FindState(name);
        if (index < 0) {
            Scope s(*this, key);
            Fail("unknown state '" + name + "'");
        }
        return index;
    }

    void ReadTransition(const json& t) {
        RequireObject(t, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
        AnimatorTransition tr;
        tr.from = StateIndex(t, "from", true);
        tr.to = StateIndex(t, "to", false);
        if (const json* v = Optional(t, "conditions")) {
            ForEach(*v, "conditions", [&](const json& c) { tr.conditions.push_back(ReadCondition(c)); });
        }
        tr.hasExitTime = OptionalBool(t, "hasExitTime", false);
        tr.exitTime = OptionalNumber(t, "exitTime", 1.0f);
        if (tr.exitTime < 0) {
            Scope s(*this, "exitTime");
            Fail("negative exit time");
        }
        tr.duration = OptionalNumber(t, "duration", 0.0f);
        if (tr.duration < 0) {
            Scope s(*this, "duration");
            Fail("negative duration");
        }
        tr.canTransitionToSelf = OptionalBool(t, "canTransitionToSelf", false);
        // Without either, nothing would hold the transition back. The next check is stricter for
        // "any": a transition with an exit time but no conditions passes this one and fails there.
        if (tr.conditions.empty() && !tr.hasExitTime) Fail("a transition needs conditions or an exit time");
        if (tr.from == AnimatorTransition::AnyState && tr.conditions.empty()) {
            Fail("a transition from any state needs conditions");
        }
        // Transitions keep their order in the file.
        out_.transitions_.push_back(std::move(tr));
    }

    AnimatorCondition ReadCondition(const json& c) {
        RequireObject(c, {"param", "mode"});
        AnimatorCondition cond;
        const std::string param = RequiredString(c, "param");
        // The lookup goes by hash, so an undeclared name could hit a declared parameter whose hash
        // is equal; comparing the names afterwards turns that into an error. The condition stores
        // the parameter's index, not its id.
        cond.parameter = out_.FindParameter(Animator::StringToHash(param));
        if (cond.parameter < 0 || out_.parameters_[cond.parameter].name != param) {
            Scope s(*this, "param");
            Fail("unknown parameter '" + param + "'");
        }
        const std::string mode = RequiredString(c, "mode");
        if (mode == "if") {
            cond.mode = AnimatorConditionMode::If;
        } else if (mode == "ifNot") {
            cond.mode = AnimatorConditionMode::IfNot;
        } else {
            Scope s(*this, "mode");
            Fail("unknown condition mode '" + mode + "' (expected \"if\" or \"ifNot\")");
        }
        return cond;
    }

    AnimatorControllerAsset& out_;
    std::string file_;
    std::vector<std::string> path_;
};

// Syntax errors are rethrown as ContentError, so callers handle one type for both broken JSON and
// bad content.
std::shared_ptr<const AnimatorControllerAsset> AnimatorControllerAsset::Parse(const std::string& text,
                                                                              const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw ContentError(file + ": invalid JSON: " + e.what());
    }
    AssetFiles::CheckDepth(root, file);
    return FromJson(root, file);
}

std::shared_ptr<const AnimatorControllerAsset> AnimatorControllerAsset::FromJson(const json& root,
                                                                                 const std::string& file) {
    // The asset is mutable while the reader fills it and becomes const to callers on return. If
    // reading throws, the partly filled asset is destroyed with this pointer.
    auto asset = std::make_shared<AnimatorControllerAsset>();
    asset->file_ = file;
    Reader(*asset, file).ReadRoot(root);
    return asset;
}

namespace {
// The mutex guards byPath. The map shares ownership of its assets, so they stay loaded even when
// no animator uses them.
struct LoadedControllers {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AnimatorControllerAsset>> byPath;
};
LoadedControllers& Loaded() {
    // Created on first use, with initialisation that the language makes thread-safe.
    static LoadedControllers loaded;
    return loaded;
}
}  // namespace

std::shared_ptr<const AnimatorControllerAsset> AnimatorControllerAsset::Load(const std::string& relPath) {
    // Keyed by the store's root too, so a run that points at another content folder
    // never sees a controller of the previous one.
    const std::string key = Resources::ResolvePath(relPath).lexically_normal().string();
    LoadedControllers& loaded = Loaded();
    {
        // The lock covers just the lookup and is released before the file is read, so a slow load
        // does not block other callers.
        std::lock_guard lock(loaded.mutex);
        if (auto it = loaded.byPath.find(key); it != loaded.byPath.end()) return it->second;
    }
    // Through the store's reader: the content listing has parsed every controller at
    // start-up already and hands its document over instead of keeping it.
    auto asset = FromJson(Resources::ReadJson(relPath), relPath);
    // Another thread may have loaded the same path in the meantime. emplace then keeps the
    // existing entry and this copy is dropped, so both callers get the same object. A load that
    // throws never gets here, so failures are not cached and the next call tries again.
    std::lock_guard lock(loaded.mutex);
    return loaded.byPath.emplace(key, std::move(asset)).first->second;
}

// Animators that hold an asset keep it alive through their own pointer; later loads read the file
// again and yield a new object.
void AnimatorControllerAsset::ClearLoaded() {
    LoadedControllers& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    loaded.byPath.clear();
}

void FieldCodec<std::shared_ptr<const AnimatorControllerAsset>>::Read(
    std::shared_ptr<const AnimatorControllerAsset>& out, const json& v, FieldContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) ctx.Fail(std::string("expected an animator controller path, found ") + v.type_name());
    // Load's error is passed on through the field context. When Load throws, the assignment does
    // not happen and out keeps its previous value.
    try {
        out = AnimatorControllerAsset::Load(v.get<std::string>());
    } catch (const ContentError& e) {
        ctx.Fail(e.what());
    }
}

// Returns an index into parameters_, or -1 for an unknown id.
int AnimatorControllerAsset::FindParameter(int id) const {
    auto it = parameterById_.find(id);
    return it == parameterById_.end() ? -1 : it->second;
}

// A linear scan that returns -1 when nothing matches. While the file is being read it sees just
// the states added so far, which the duplicate check in ReadState relies on.
int AnimatorControllerAsset::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Returns the first state whose hash matches, without comparing names.
int AnimatorControllerAsset::FindStateByHash(int nameHash) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].nameHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorControllerAsset::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Engine
