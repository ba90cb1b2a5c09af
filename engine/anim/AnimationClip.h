#pragma once
// A named piece of keyframed motion: per child transform, keys of local position and
// local rotation. Owned by the AnimatorControllerAsset that declares it; immutable
// once loaded, shared by every Animator playing that controller.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

/// One key of a local position track.
struct PositionKey {
    float time = 0;
    glm::vec3 value{0.0f};
};

/// One key of a local rotation track (authored as Euler degrees, kept as a quaternion).
struct RotationKey {
    float time = 0;
    glm::quat value{1, 0, 0, 0};
};

/// The keys for one bone, found by `path` under the animator's object.
struct AnimationTrack {
    /// Name of a descendant ("LeftLeg0"), a path of names ("Hips/LeftLeg0"), or "" for the
    /// animator's own object.
    std::string path;
    /// Index of `path` in the controller's bone list (AnimatorControllerAsset::bonePaths).
    int boneIndex = -1;
    /// Sorted by time; empty when the track does not move the position.
    std::vector<PositionKey> position;
    /// Sorted by time; empty when the track does not turn the bone.
    std::vector<RotationKey> rotation;

    bool hasPosition() const { return !position.empty(); }
    bool hasRotation() const { return !rotation.empty(); }
    /// Linear interpolation between the keys around `time`; held flat outside them.
    glm::vec3 SamplePosition(float time) const;
    /// Spherical interpolation (shortest way) between the keys around `time`.
    glm::quat SampleRotation(float time) const;
};

class AnimationClip {
public:
    /// Name reported by Animator::GetCurrentAnimatorClipInfo ("hit").
    std::string name;
    /// Seconds; the last key's time unless authored.
    float length = 0;
    /// Looping clips wrap; others hold their last pose.
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    /// Clip-local time for a state that has played `time` seconds (wrapped or clamped).
    float LocalTime(float time) const;
};

}  // namespace Engine
