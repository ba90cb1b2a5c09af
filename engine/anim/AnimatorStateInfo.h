#pragma once
// What an Animator reports about the state and clips a layer is playing. Plain values,
// copied out to the caller; a clip pointer stays valid while the Animator keeps the
// controller that owns the clip.
#include <string>

namespace Engine {

class AnimationClip;

/// The state a layer is playing (or a default value when there is none).
struct AnimatorStateInfo {
    /// Animator::StringToHash of the state's name; 0 when no state plays.
    int shortNameHash = 0;
    /// Same as shortNameHash (there is one layer and no sub-state machines).
    int fullPathHash = 0;
    /// Seconds played divided by the clip length; the whole part counts completed loops.
    float normalizedTime = 0;
    /// Length in seconds of one pass of the state's clip.
    float length = 0;
    /// The state's playback rate times the animator's speed.
    float speed = 0;
    bool loop = false;

    /// Whether this is the state with that name.
    bool IsName(const std::string& name) const;
};

/// One clip contributing to a layer's pose.
struct AnimatorClipInfo {
    /// Owned by the controller asset; never null in a reported entry.
    const AnimationClip* clip = nullptr;
    /// Share of the layer's pose, 0..1 (below 1 while cross-fading).
    float weight = 0;
};

}  // namespace Engine
