/*
 * Samples keyframe tracks at a point in time and maps a state's running time into the range of its
 * clip. LocalTime comes first; its result goes to SamplePosition and SampleRotation, which both
 * let Locate pick a key and a blend factor. A track must have keys of the sampled kind, sorted by
 * time, because Locate reads the first key unchecked.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

/// Index of the last key at or before `time` and the blend factor toward the next one.
template <class Key>
std::pair<size_t, float> Locate(const std::vector<Key>& keys, float time) {
    if (time <= keys.front().time) return {0, 0.0f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& k) { return t < k.time; });
    // With keys at 0, 0.5 and 1, time 0.6 finds next at index 2, so i is 1 and f is 0.2.
    const size_t i = static_cast<size_t>(next - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    const float f = span > 0 ? (time - keys[i].time) / span : 0.0f;
    return {i, f};
}

}  // namespace

glm::vec3 AnimationTrack::SamplePosition(float time) const {
    const auto [i, f] = Locate(position, time);
    if (f <= 0 || i + 1 >= position.size()) return position[i].value;
    return glm::mix(position[i].value, position[i + 1].value, f);
}

glm::quat AnimationTrack::SampleRotation(float time) const {
    const auto [i, f] = Locate(rotation, time);
    if (f <= 0 || i + 1 >= rotation.size()) return rotation[i].value;
    const glm::quat a = rotation[i].value;
    glm::quat b = rotation[i + 1].value;
    if (glm::dot(a, b) < 0) b = -b;  // the short way round
    return glm::normalize(glm::slerp(a, b, f));
}

float AnimationClip::LocalTime(float time) const {
    if (length <= 0) return 0;
    if (loop) {
        float t = std::fmod(time, length);
        // fmod keeps the sign, so -0.25 in a one-second loop becomes 0.75.
        if (t < 0) t += length;
        return t;
    }
    return std::clamp(time, 0.0f, length);
}

}  // namespace Engine
