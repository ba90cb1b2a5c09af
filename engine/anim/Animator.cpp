/*
 * Plays a controller's states on a transform hierarchy. Evaluate is the per-frame path: it steps
 * the state machine, writes the sampled or cross-faded pose, then calls the IK listeners and bends
 * the limbs. Parameter setters just store values, which the next step tests against transition
 * conditions. current_ is the playing state and next_ the target of a running cross-fade; a
 * negative state means none. values_ and bones_ run parallel to the controller's parameters and
 * bone paths, so ResetPlayback rebuilds them when the controller changes.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

/// Depth-first search below `root` (children in order) for a transform named `name`.
Transform* FindDescendant(const Transform& root, const std::string& name) {
    // With duplicate names the first match in this order wins. The root itself is not tested.
    for (Transform* child : root.children()) {
        if (child->name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

int GoalIndex(AvatarIKGoal goal) {
    const int i = static_cast<int>(goal);
    // The result indexes goals_ directly, so a value cast from outside the enum must be stopped
    // here.
    if (i < 0 || i >= AvatarIKGoalCount) throw InvalidArgumentError("Unknown AvatarIKGoal " + std::to_string(i));
    return i;
}

}  // namespace

Animator::~Animator() = default;

// Lifecycle ---------------------------------------------------------------------------

void Animator::Awake() { LoadConfiguredController(); }

void Animator::OnEnable() {
    // The reset waits for the next enable, so the old state can still be queried while the
    // component is disabled. It comes before the runtime check and so happens even when there is
    // no system to join.
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        ResetPlayback();
    }
    if (!Runtime::HasCurrent()) return;
    if (auto* system = Runtime::Current().TryGetSubsystem<AnimationSystem>()) system->Add(*this);
}

void Animator::OnDisable() {
    restartOnEnable_ = !keepAnimatorStateOnDisable;
    if (!Runtime::HasCurrent()) return;
    if (auto* system = Runtime::Current().TryGetSubsystem<AnimationSystem>()) system->Remove(*this);
}

void Animator::OnDestroy() {
    if (!Runtime::HasCurrent()) return;
    if (auto* system = Runtime::Current().TryGetSubsystem<AnimationSystem>()) system->Remove(*this);
}

void Animator::LoadConfiguredController() {
    if (loadedConfigured_) return;
    // Set before the load, so a load that throws is not tried again on a later call.
    loadedConfigured_ = true;
    // A controller assigned earlier wins over the configured path.
    if (!controller.empty() && !controller_) SetController(controller);
}

// Controller --------------------------------------------------------------------------

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorControllerAsset> value) {
    // Assigning the controller already in use changes nothing, so playback and parameter values
    // carry on instead of restarting.
    if (value == controller_) return;
    controller_ = std::move(value);
    controller = controller_ ? controller_->file() : std::string();
    loadedConfigured_ = true;
    ResetPlayback();
}

void Animator::SetController(const std::string& relPath) {
    SetRuntimeAnimatorController(AnimatorControllerAsset::Load(relPath));
}

void Animator::ResetPlayback() {
    // IK goals and ikBones_ are left alone, as they belong to the limbs and not to the controller.
    // bones_ is emptied before the resize so that its entries are fresh: the next pose then looks
    // up the bones and records their rest poses again. Without a controller the method stops with
    // no current state, which the pose and query code reads as nothing playing.
    values_.clear();
    bones_.clear();
    current_ = Playback{};
    next_ = Playback{};
    transitionElapsed_ = 0;
    transitionDuration_ = 0;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters()) values_.push_back(p.defaultValue);
    bones_.resize(controller_->bonePaths().size());
    current_.state = controller_->defaultState();
}

// Parameters --------------------------------------------------------------------------

int Animator::ParameterIndex(int id, const char* what, const std::string* name) const {
    const std::string label = name ? "'" + *name + "'" : "with id " + std::to_string(id);
    if (!controller_) {
        spdlog::warn("Animator on '{}': {} of parameter {} ignored: no controller is playing", gameObject().name(),
                     what, label);
        return -1;
    }
    const int index = controller_->FindParameter(id);
    if (index < 0) {
        spdlog::warn("Animator on '{}': parameter {} does not exist in '{}'", gameObject().name(), label,
                     controller_->file());
    }
    return index;
}

void Animator::WriteParameter(int id, const std::string* name, AnimatorParameterType type, bool value,
                              const char* what) {
    const int index = ParameterIndex(id, what, name);
    if (index < 0) return;
    const AnimatorParameter& p = controller_->parameters()[index];
    // Bools and triggers are both stored as plain flags in values_, so this check is what keeps
    // SetBool from setting a trigger. ReadParameter has no such check, so GetBool also reports a
    // trigger that is still pending.
    if (p.type != type) {
        spdlog::warn("Animator on '{}': {} on parameter '{}', which is a {}", gameObject().name(), what, p.name,
                     p.type == AnimatorParameterType::Bool ? "bool" : "trigger");
        return;
    }
    values_[index] = value;
}

bool Animator::ReadParameter(int id, const std::string* name) const {
    const int index = ParameterIndex(id, "GetBool", name);
    return index >= 0 && values_[index];
}

// The hash of the name is the id used for the lookup; the name itself is passed along for the
// warnings.
void Animator::SetBool(const std::string& name, bool value) {
    WriteParameter(StringToHash(name), &name, AnimatorParameterType::Bool, value, "SetBool");
}
void Animator::SetBool(int id, bool value) {
    WriteParameter(id, nullptr, AnimatorParameterType::Bool, value, "SetBool");
}
bool Animator::GetBool(const std::string& name) const { return ReadParameter(StringToHash(name), &name); }
bool Animator::GetBool(int id) const { return ReadParameter(id, nullptr); }
void Animator::SetTrigger(const std::string& name) {
    WriteParameter(StringToHash(name), &name, AnimatorParameterType::Trigger, true, "SetTrigger");
}
void Animator::SetTrigger(int id) { WriteParameter(id, nullptr, AnimatorParameterType::Trigger, true, "SetTrigger"); }
void Animator::ResetTrigger(const std::string& name) {
    WriteParameter(StringToHash(name), &name, AnimatorParameterType::Trigger, false, "ResetTrigger");
}
void Animator::ResetTrigger(int id) {
    WriteParameter(id, nullptr, AnimatorParameterType::Trigger, false, "ResetTrigger");
}

// Playback queries --------------------------------------------------------------------

bool Animator::CheckLayer(int layer, const char* what) const {
    // A query without a controller fails quietly; only a wrong layer index is logged.
    if (!controller_) return false;
    if (layer != 0) {
        spdlog::warn("Animator on '{}': {}({}): layer index out of range (the controller has 1 layer)",
                     gameObject().name(), what, layer);
        return false;
    }
    return true;
}

// The result is above zero, so callers can divide by it. They must first make sure that there is a
// controller and that the state index is valid.
float Animator::StateLength(int state) const {
    const int clip = controller_->states()[state].clip;
    // Empty states and single-pose clips run on a one-second cycle so exit times still work.
    if (clip < 0) return 1.0f;
    const float length = controller_->clips()[clip].length;
    return length > 0 ? length : 1.0f;
}

float Animator::NormalizedTime(const Playback& p) const { return p.time / StateLength(p.state); }

AnimatorStateInfo Animator::InfoFor(const Playback& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const AnimatorState& state = controller_->states()[p.state];
    info.shortNameHash = state.nameHash;
    info.fullPathHash = state.nameHash;
    info.length = StateLength(p.state);
    // Not wrapped: a 2 s loop played for 5 s reports 2.5, which is two full passes and half of the
    // third.
    info.normalizedTime = p.time / info.length;
    // The same product of speeds that Evaluate and UpdateStateMachine apply to the state's time.
    info.speed = state.speed * speed;
    info.loop = state.clip >= 0 && controller_->clips()[state.clip].loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return InfoFor(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo")) return {};
    return InfoFor(next_);
}

const AnimationClip* Animator::GetCurrentClip(int layer) const {
    if (!CheckLayer(layer, "GetCurrentClip") || current_.state < 0) return nullptr;
    const int clip = controller_->states()[current_.state].clip;
    // Points into the controller's own clip list, so it is valid only as long as that controller
    // lives.
    return clip < 0 ? nullptr : &controller_->clips()[clip];
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorClipInfo") || current_.state < 0) return {};
    const int clip = controller_->states()[current_.state].clip;
    if (clip < 0) return {};
    float weight = 1;
    // The current and next weights add up to 1 during a cross-fade: 0.05 s into a fade of 0.2 s,
    // this clip has 0.75 and the next one 0.25.
    if (next_.state >= 0 && transitionDuration_ > 0) weight = 1 - std::min(1.0f, transitionElapsed_ / transitionDuration_);
    return {AnimatorClipInfo{&controller_->clips()[clip], weight}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorClipInfo") || next_.state < 0) return {};
    const int clip = controller_->states()[next_.state].clip;
    if (clip < 0) return {};
    const float weight = transitionDuration_ > 0 ? std::min(1.0f, transitionElapsed_ / transitionDuration_) : 1.0f;
    return {AnimatorClipInfo{&controller_->clips()[clip], weight}};
}

bool Animator::IsInTransition(int layer) const {
    return CheckLayer(layer, "IsInTransition") && next_.state >= 0;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!controller_) {
        spdlog::warn("Animator on '{}': Play('{}') ignored: no controller is playing", gameObject().name(), stateName);
        return;
    }
    if (!CheckLayer(layer, "Play")) return;
    const int state = controller_->FindState(stateName);
    if (state < 0) {
        spdlog::warn("Animator on '{}': Play: state '{}' does not exist in '{}'", gameObject().name(), stateName,
                     controller_->file());
        return;
    }
    // Converts to seconds: 0.5 in a 2 s clip starts at 1 s. Storing the result as both the time
    // and the previous time keeps exit points before the start from counting as passed. A running
    // cross-fade is dropped.
    const float time = normalizedTime * StateLength(state);
    current_ = Playback{state, time, time};
    next_ = Playback{};
    transitionElapsed_ = transitionDuration_ = 0;
}

// State machine -----------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // An empty list passes, which leaves the exit time, if the transition has one, to decide
    // alone.
    for (const AnimatorCondition& c : t.conditions) {
        const bool value = values_[c.parameter];
        if (value != (c.mode == AnimatorConditionMode::If)) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    // The exit point has to lie within the last step, after previousTime and up to time. It is
    // therefore seen once per crossing and not again on later frames.
    const float length = StateLength(current_.state);
    const float before = current_.previousTime / length;
    const float now = current_.time / length;
    // A state that stands still or runs backwards crosses nothing.
    if (now <= before) return false;
    // From 1 up the exit point is a single moment: 2.5 is reached halfway through the third pass
    // and does not repeat on the fourth.
    if (t.exitTime >= 1.0f) return before < t.exitTime && now >= t.exitTime;
    // Below one clip length the exit point comes round again on every pass.
    const float pass = std::floor(now - t.exitTime);
    // pass is the last pass whose exit point is not after now. With exitTime 0.75, a step from 1.7
    // to 1.8 gives floor(1.05) = 1, and 1.75 lies after 1.7, so it counts. The step from 1.8 to
    // 1.9 finds 1.75 again, but that is now behind it. Before the first crossing pass is -1.
    return pass >= 0 && pass + t.exitTime > before;
}

void Animator::StartTransition(const AnimatorTransition& t) {
    const auto& params = controller_->parameters();
    // The caller has already found the conditions true, so a trigger tested with If is set at this
    // point and gets used up. Triggers that this transition does not test stay pending for a later
    // one.
    for (const AnimatorCondition& c : t.conditions) {
        if (params[c.parameter].type == AnimatorParameterType::Trigger && c.mode == AnimatorConditionMode::If) {
            values_[c.parameter] = false;  // a trigger fires one transition
        }
    }
    // Without a duration the switch is immediate and next_ stays empty, so a valid next_ always
    // comes with a positive transitionDuration_.
    if (t.duration <= 0) {
        current_ = Playback{t.to, 0, 0};
        next_ = Playback{};
        transitionElapsed_ = transitionDuration_ = 0;
    } else {
        next_ = Playback{t.to, 0, 0};
        transitionElapsed_ = 0;
        transitionDuration_ = t.duration;
    }
}

void Animator::UpdateStateMachine(float deltaTime) {
    if (current_.state < 0) return;
    const auto& states = controller_->states();
    auto advance = [&](Playback& p) {
        // The old time must be kept before it moves, because ExitTimeReached looks at the span
        // between the two.
        p.previousTime = p.time;
        p.time += deltaTime * states[p.state].speed;
    };
    advance(current_);
    if (next_.state >= 0) {
        advance(next_);
        // The fade runs on the animator's time, without the state's speed: a 0.1 s step moves a
        // state of speed 2 by 0.2 s but the fade by 0.1 s.
        transitionElapsed_ += deltaTime;
        if (transitionElapsed_ < transitionDuration_) return;  // a cross-fade is not interrupted
        // The target keeps the time it played during the fade, so the motion does not jump back to
        // its start. Control then goes on to the transitions, and the new state may already leave
        // in this same step.
        current_ = next_;
        next_ = Playback{};
        transitionElapsed_ = transitionDuration_ = 0;
    }
    // Transitions from any state take precedence over those of the current state.
    const auto& transitions = controller_->transitions();
    // Pass 0 takes the any-state transitions and pass 1 those of the current state. Within a pass
    // the controller's order decides, and the first match returns, so one step starts at most one
    // transition.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : transitions) {
            if (pass == 0) {
                if (t.from != AnimatorTransition::AnyState) continue;
                // Without this, an any-state transition whose conditions stay true would keep
                // restarting its own target.
                if (t.to == current_.state && !t.canTransitionToSelf) continue;
            } else if (t.from != current_.state) {
                continue;
            }
            if (!ConditionsHold(t)) continue;
            if (t.hasExitTime && !ExitTimeReached(t)) continue;
            StartTransition(t);
            return;
        }
    }
}

// Pose --------------------------------------------------------------------------------

Transform* Animator::ResolveBone(Bone& bone, const std::string& path) {
    Transform& root = transform();
    Transform* cached = bone.transform.Get();
    // A cached transform is used only while it is alive and still under this animator. Otherwise
    // the path is searched again. A failed search leaves the cache empty, so the next call tries
    // again and picks the bone up once it appears.
    if (cached && !cached->IsDestroyPending() && cached->IsChildOf(root)) return cached;
    Transform* found = nullptr;
    if (path.empty()) {
        found = &root;
    } else if (path.find('/') != std::string::npos) {
        found = root.Find(path);
    } else {
        found = FindDescendant(root, path);
    }
    bone.transform.Reset(found);
    if (found) {
        // Taken before the caller writes to the bone. Cross-fades use it for the side that has no
        // keys. A bone that is looked up again records the pose it has at that moment.
        bone.restPosition = found->localPosition();
        bone.restRotation = found->localRotation();
    }
    return found;
}

void Animator::WritePose() {
    // Undo last frame's IK first, so the IK pass always starts from the animated pose.
    for (BentBone& b : bent_) {
        // A limb that left the hierarchy since then is no longer ours to pose.
        Transform* t = b.transform.Get();
        // A bone without a rotation track gets no new rotation below, so without this step its IK
        // bend would build up from frame to frame.
        if (t && t->IsChildOf(transform())) t->SetLocalRotation(b.animated);
    }
    bent_.clear();

    if (current_.state < 0) return;
    const auto& states = controller_->states();
    const auto& clips = controller_->clips();
    const auto& paths = controller_->bonePaths();
    const AnimationClip* from = states[current_.state].clip >= 0 ? &clips[states[current_.state].clip] : nullptr;
    const AnimationClip* to =
        next_.state >= 0 && states[next_.state].clip >= 0 ? &clips[states[next_.state].clip] : nullptr;
    // The clamp also covers the low end, since a negative animator speed takes transitionElapsed_
    // below zero.
    const float weight = next_.state >= 0 && transitionDuration_ > 0
                             ? std::clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f)
                             : 0.0f;

    if (next_.state < 0) {
        // An empty state writes nothing, so the bones stay in the pose they have.
        if (!from) return;
        const float t = from->LocalTime(current_.time);
        for (const AnimationTrack& track : from->tracks) {
            Transform* bone = ResolveBone(bones_[track.boneIndex], paths[track.boneIndex]);
            if (!bone) continue;
            // A track may have keys of one kind only, and sampling the other kind would read the
            // front of an empty list.
            if (track.hasPosition()) bone->SetLocalPosition(track.SamplePosition(t));
            if (track.hasRotation()) bone->SetLocalRotation(track.SampleRotation(t));
        }
        return;
    }

    // Cross-fade: a track that only one side has blends against the bone's rest pose.
    struct Sample {
        const AnimationTrack* from = nullptr;
        const AnimationTrack* to = nullptr;
    };
    // One slot per bone path, so the tracks that two clips have for the same bone meet by
    // boneIndex, whatever their order in each clip. An empty state leaves its side of the slots
    // null and thus fades from or to the rest pose.
    std::vector<Sample> samples(paths.size());
    if (from) {
        for (const AnimationTrack& track : from->tracks) samples[track.boneIndex].from = &track;
    }
    if (to) {
        for (const AnimationTrack& track : to->tracks) samples[track.boneIndex].to = &track;
    }
    const float tFrom = from ? from->LocalTime(current_.time) : 0.0f;
    const float tTo = to ? to->LocalTime(next_.time) : 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (!s.from && !s.to) continue;
        Bone& binding = bones_[i];
        Transform* bone = ResolveBone(binding, paths[i]);
        if (!bone) continue;
        const bool fromPos = s.from && s.from->hasPosition();
        const bool toPos = s.to && s.to->hasPosition();
        if (fromPos || toPos) {
            const glm::vec3 a = fromPos ? s.from->SamplePosition(tFrom) : binding.restPosition;
            const glm::vec3 b = toPos ? s.to->SamplePosition(tTo) : binding.restPosition;
            // A bone that rests at x = 1 and is moved to x = 3 by the next clip alone stands at
            // 1.5 when weight is 0.25.
            bone->SetLocalPosition(glm::mix(a, b, weight));
        }
        const bool fromRot = s.from && s.from->hasRotation();
        const bool toRot = s.to && s.to->hasRotation();
        if (fromRot || toRot) {
            const glm::quat a = fromRot ? s.from->SampleRotation(tFrom) : binding.restRotation;
            glm::quat b = toRot ? s.to->SampleRotation(tTo) : binding.restRotation;
            // A quaternion and its negative are the same rotation; matching the signs makes the
            // blend take the shorter arc.
            if (glm::dot(a, b) < 0) b = -b;
            bone->SetLocalRotation(glm::normalize(glm::slerp(a, b, weight)));
        }
    }
}

// Inverse kinematics ------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition) {
    // Goals are in world space and stay set from frame to frame until changed. The position has no
    // effect while its weight is 0.
    goals_[GoalIndex(goal)].position = worldPosition;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation) {
    goals_[GoalIndex(goal)].rotation = worldRotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // Limited to 0 to 1 so that the blend in RunIKPass cannot overshoot the goal.
    goals_[GoalIndex(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[GoalIndex(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
glm::vec3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].position; }
glm::quat Animator::GetIKRotation(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[GoalIndex(goal)].rotationWeight; }

void Animator::RunIKPass() {
    // Components may add, remove or disable each other from inside the callback.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : gameObject().components()) {
        if (c.get() != this && (c->callbacks() & kCallAnimatorIK)) listeners.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : listeners) {
        Component* c = ref.Get();
        // Checked right before the call, because an earlier listener may have destroyed or
        // disabled this one.
        if (!c || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        Scene::Guard("OnAnimatorIK", c, [&] { c->OnAnimatorIK(0); });
    }

    // Sized after the callbacks, since they may change ikChains. Each chain has three entries in a
    // row, so chain 1 uses 3, 4 and 5. When the number of chains changes, the whole cache is
    // emptied, as entries may no longer match their chains.
    if (ikBones_.size() != ikChains.size() * 3) ikBones_.assign(ikChains.size() * 3, Bone{});
    for (size_t i = 0; i < ikChains.size(); ++i) {
        const AnimatorIKChain& chain = ikChains[i];
        const Goal& goal = goals_[GoalIndex(chain.goal)];
        // Without any weight the limb keeps its animated pose and needs no entry in bent_.
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        Transform* upper = ResolveBone(ikBones_[i * 3], chain.upper);
        Transform* lower = ResolveBone(ikBones_[i * 3 + 1], chain.lower);
        Transform* end = ResolveBone(ikBones_[i * 3 + 2], chain.end);
        if (!upper || !lower || !end) continue;  // a limb that fell off
        // The solver needs three different bones, each below the one before it.
        if (!lower->IsChildOf(*upper) || !end->IsChildOf(*lower) || lower == upper || end == lower) continue;

        for (Transform* t : {upper, lower, end}) {
            // Two chains may share a bone. Only its first rotation is stored, while it is still
            // the animated one. A second entry would hold a bent rotation, and WritePose,
            // restoring in order, would end on that.
            const bool known = std::any_of(bent_.begin(), bent_.end(), [t](const BentBone& b) { return b.transform == t; });
            if (!known) bent_.push_back(BentBone{Ref<Transform>(t), t->localRotation()});
        }
        if (goal.positionWeight > 0) {
            // The weight shortens the reach: at 0.25 the target lies a quarter of the way from the
            // animated end bone to the goal.
            const glm::vec3 target = glm::mix(end->position(), goal.position, goal.positionWeight);
            // The hint is given in the animator's own axes and so turns with the object. A zero
            // hint is passed on as zero.
            const glm::vec3 bend =
                chain.bendHint == glm::vec3(0.0f) ? glm::vec3(0.0f) : transform().TransformDirection(chain.bendHint);
            TwoBoneIK::Solve(*upper, *lower, *end, target, bend);
        }
        // Comes after the position solve, because turning the upper and lower bones carries the
        // end bone with them and would spoil a rotation set earlier.
        if (goal.rotationWeight > 0) {
            glm::quat from = end->rotation();
            glm::quat to = goal.rotation;
            if (glm::dot(from, to) < 0) to = -to;
            end->SetRotation(glm::normalize(glm::slerp(from, to, goal.rotationWeight)));
        }
    }
}

// Evaluation --------------------------------------------------------------------------

void Animator::Evaluate(float deltaTime) {
    if (!controller_) return;
    // speed is applied once, here, and so scales state times and fades alike. The order matters:
    // the pose needs the state chosen in this step, and IK starts from the finished pose. Without
    // a controller the IK callbacks do not run either.
    UpdateStateMachine(deltaTime * speed);
    WritePose();
    RunIKPass();
}

void Animator::Rebind() {
    // Makes the next Evaluate look the bones up by path and record rest poses again, as needed
    // after the hierarchy is rebuilt under the same names. Playback and parameters go on
    // unchanged, and bent_ is kept so that the last IK bend is still undone.
    for (Bone& b : bones_) b = Bone{};
    for (Bone& b : ikBones_) b = Bone{};
}

}  // namespace Engine
