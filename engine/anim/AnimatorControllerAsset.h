#pragma once
// A parsed animator controller file (assets/animators/*.controller.json): parameters,
// clips, the base layer's states and the transitions between them. Immutable once
// loaded and shared (shared_ptr) by every Animator that plays it; an Animator keeps
// its controller alive while it uses it.
//
//   { "parameters": [{"name": "isWalk", "type": "bool", "default": false},
//                    {"name": "hit", "type": "trigger"}],
//     "clips": [{"name": "walk", "length": 1, "loop": true,
//                "tracks": [{"path": "LeftLeg0", "rotation": [[0, 30,0,0], [0.5, -30,0,0]]}]}],
//     "states": [{"name": "Walk", "clip": "walk", "speed": 1}],
//     "defaultState": "Walk",
//     "transitions": [{"from": "any", "to": "Hit", "conditions": [{"param": "hit", "mode": "if"}],
//                      "hasExitTime": false, "exitTime": 0.9, "duration": 0.1}] }
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/FieldCodec.h"

namespace Engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    /// Animator::StringToHash(name).
    int id = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    /// Value after the controller is (re)assigned to an Animator.
    bool defaultValue = false;
};

enum class AnimatorConditionMode {
    /// The bool is true, or the trigger is set.
    If,
    /// The bool is false, or the trigger is not set.
    IfNot,
};

struct AnimatorCondition {
    /// Index into AnimatorControllerAsset::parameters().
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
};

struct AnimatorState {
    std::string name;
    /// Animator::StringToHash(name).
    int nameHash = 0;
    /// Index into clips(), or -1 for a state that plays nothing.
    int clip = -1;
    /// Playback rate of the state (multiplies the animator's own speed).
    float speed = 1;
};

struct AnimatorTransition {
    /// Source state index, or AnyState.
    int from = -1;
    int to = -1;
    /// All must hold at once for the transition to fire.
    std::vector<AnimatorCondition> conditions;
    /// When set, the transition can only fire as the source passes `exitTime`.
    bool hasExitTime = false;
    /// Normalised time of the source state (1 = one clip length). Below 1 it applies on
    /// every loop; from 1 on, once.
    float exitTime = 1;
    /// Cross-fade seconds; 0 switches at once.
    float duration = 0;
    /// Only for "any" transitions: whether they may restart the state already playing.
    bool canTransitionToSelf = false;

    static constexpr int AnyState = -1;
};

class AnimatorControllerAsset {
public:
    /// Parses controller JSON text; `file` names it in errors. Throws ContentError
    /// ("animators/Enemy.controller.json: /states/2/clip: unknown clip 'walkk'").
    static std::shared_ptr<const AnimatorControllerAsset> Parse(const std::string& text, const std::string& file);
    /// Same, from an already parsed document.
    static std::shared_ptr<const AnimatorControllerAsset> FromJson(const nlohmann::json& root, const std::string& file);
    /// Reads and parses a controller through the resource store (ContentError when it is
    /// missing or malformed); the same file gives the same shared asset until ClearLoaded.
    static std::shared_ptr<const AnimatorControllerAsset> Load(const std::string& relPath);
    /// Forgets loaded controllers (assets folder switched); Animators keep theirs.
    static void ClearLoaded();

    /// The file it was read from, as given to Parse/Load.
    const std::string& file() const { return file_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    /// Every distinct track path of every clip; AnimationTrack::boneIndex points here.
    const std::vector<std::string>& bonePaths() const { return bonePaths_; }

    /// Index of the parameter with this id (StringToHash of its name), or -1.
    int FindParameter(int id) const;
    /// Index of the state with this name, or -1.
    int FindState(const std::string& name) const;
    /// Index of the state with this name hash, or -1.
    int FindStateByHash(int nameHash) const;
    /// Index of the clip with this name, or -1.
    int FindClip(const std::string& name) const;

private:
    class Reader;

    std::string file_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<std::string> bonePaths_;
    std::unordered_map<int, int> parameterById_;
    int defaultState_ = 0;
};

/// A controller named in content by its path ("animators/Enemy1.controller.json"), e.g. a
/// settings field `std::vector<std::shared_ptr<const AnimatorControllerAsset>>`.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorControllerAsset>> {
    static void Read(std::shared_ptr<const AnimatorControllerAsset>& out, const nlohmann::json& v, FieldContext& ctx);
};

}  // namespace Engine
