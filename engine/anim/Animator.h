#pragma once
// Plays an animator controller on its object's hierarchy: bool and trigger parameters
// drive transitions between the states of the base layer, each state's clip moves named
// descendant transforms, and an IK pass pins hands and feet to goals. Owned by its
// GameObject. The AnimationSystem subsystem evaluates every enabled Animator once per
// frame, after Update; Evaluate can also be called directly.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/AvatarIKGoal.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Transform;

/// One two-bone limb the IK pass can bend: three descendants found by name.
struct AnimatorIKChain {
    AvatarIKGoal goal = AvatarIKGoal::LeftFoot;
    /// Thigh or upper arm.
    std::string upper;
    /// Shin or forearm; a descendant of upper.
    std::string lower;
    /// Foot or hand; a descendant of lower; the point put on the goal.
    std::string end;
    /// Direction the middle joint bends toward, in the animator object's space
    /// ((0,0,1) for knees that bend forward). Zero keeps the bend of the current pose.
    glm::vec3 bendHint{0.0f};
};

template <>
struct StructFields<AnimatorIKChain> {
    static constexpr bool defined = true;
    using Entry = std::pair<std::string, std::function<void(AnimatorIKChain&, const nlohmann::json&, FieldContext&)>>;
    static const std::vector<Entry>& Fields() {
        static const std::vector<Entry> fields{
            StructField("goal", &AnimatorIKChain::goal),       StructField("upper", &AnimatorIKChain::upper),
            StructField("lower", &AnimatorIKChain::lower),     StructField("end", &AnimatorIKChain::end),
            StructField("bendHint", &AnimatorIKChain::bendHint),
        };
        return fields;
    }
};

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;
    std::string TypeName() const override { return "Animator"; }

    /// Stable id of a parameter or state name (32-bit FNV-1a), the same in every run.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    // Serialised fields
    /// Controller file under the assets folder ("animators/Enemy.controller.json"). Content
    /// loads it with the template; set in code before Awake it is loaded on Awake. Use
    /// SetController to change it later; it always names the controller playing.
    std::string controller;
    /// Playback rate of everything this animator plays.
    float speed = 1;
    /// Kept for content compatibility; clips never move the animator's own object.
    bool applyRootMotion = false;
    /// When false (the default), disabling the animator or its object forgets the playback:
    /// on enabling again it restarts in the default state with default parameters, as a
    /// pooled object taken again expects.
    bool keepAnimatorStateOnDisable = false;
    /// Limbs the IK pass can bend, at most one per goal.
    std::vector<AnimatorIKChain> ikChains;

    // Lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Controller
    /// The controller being played, or nullptr.
    const AnimatorControllerAsset* runtimeAnimatorController() const { return controller_.get(); }
    /// Replaces the controller: parameters take its defaults and its default state starts
    /// from the beginning. Assigning the controller already playing changes nothing.
    /// Bones and IK goals are kept.
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorControllerAsset> value);
    /// Loads the controller at `relPath` through the resource store and plays it
    /// (ContentError when it is missing or malformed; the old one keeps playing then).
    void SetController(const std::string& relPath);

    // Parameters: an unknown name or id, or the wrong kind, logs a warning and is ignored.
    void SetBool(const std::string& name, bool value);
    void SetBool(int id, bool value);
    /// A bool's value, or whether a trigger is set; false for an unknown parameter.
    bool GetBool(const std::string& name) const;
    bool GetBool(int id) const;
    /// Sets a trigger; it stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);

    // Playback queries (only layer 0 exists; other layers report nothing)
    int layerCount() const { return controller_ ? 1 : 0; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state being faded to; default while not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    /// Clips of the current state with their weights; empty with no controller.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    /// The clip of the current state, or null: the first entry of GetCurrentAnimatorClipInfo
    /// without building the list (for checks made every step).
    const AnimationClip* GetCurrentClip(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// Jumps to a state at once (no cross-fade) at the given normalised time.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);

    // Inverse kinematics: set during OnAnimatorIK; values persist until changed.
    void SetIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
    void SetIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation);
    /// 0 leaves the animated pose, 1 puts the limb end on the goal.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const;
    glm::quat GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;

    // Evaluation
    /// Advances by `deltaTime` seconds (times speed), takes at most one transition, writes
    /// the pose, then runs the IK pass. The AnimationSystem calls it once per frame.
    void Evaluate(float deltaTime);
    /// Forgets every cached bone so the next evaluation looks them up again.
    void Rebind();

private:
    /// A state being played and how long it has played (seconds at its own rate).
    struct Playback {
        int state = -1;
        float time = 0;
        float previousTime = 0;
    };
    /// A transform found by path, with the pose it had when found (used where a
    /// cross-fade blends a track that only one side has).
    struct Bone {
        Ref<Transform> transform;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1, 0, 0, 0};
    };
    struct Goal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    /// The pre-IK local rotations of bones the last IK pass bent, put back before the
    /// next pose so IK never accumulates over frames.
    struct BentBone {
        Ref<Transform> transform;
        glm::quat animated{1, 0, 0, 0};
    };

    void LoadConfiguredController();
    void ResetPlayback();
    int ParameterIndex(int id, const char* what, const std::string* name) const;
    void WriteParameter(int id, const std::string* name, AnimatorParameterType type, bool value, const char* what);
    bool ReadParameter(int id, const std::string* name) const;
    float StateLength(int state) const;
    float NormalizedTime(const Playback& p) const;
    AnimatorStateInfo InfoFor(const Playback& p) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    void StartTransition(const AnimatorTransition& t);
    void UpdateStateMachine(float deltaTime);
    Transform* ResolveBone(Bone& bone, const std::string& path);
    void WritePose();
    void RunIKPass();
    void SolveGoal(const AnimatorIKChain& chain, const Goal& goal);
    bool CheckLayer(int layer, const char* what) const;

    std::shared_ptr<const AnimatorControllerAsset> controller_;
    std::vector<bool> values_;
    Playback current_;
    Playback next_;
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
    std::vector<Bone> bones_;
    std::vector<Bone> ikBones_;  // three per entry of ikChains
    std::vector<BentBone> bent_;
    std::array<Goal, AvatarIKGoalCount> goals_{};
    bool loadedConfigured_ = false;
    bool restartOnEnable_ = false;
};

}  // namespace Engine
