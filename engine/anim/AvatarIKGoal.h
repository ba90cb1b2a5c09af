#pragma once
// The four limb ends an Animator can pin through inverse kinematics. Plain value type,
// named in content by its enumerator name ("LeftFoot").
#include "engine/assets/FieldCodec.h"

namespace Engine {

/// A limb end driven by the Animator's IK pass.
enum class AvatarIKGoal {
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
};

/// Number of AvatarIKGoal values; goals index arrays of this size.
inline constexpr int AvatarIKGoalCount = 4;

template <>
struct EnumNames<AvatarIKGoal> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, AvatarIKGoal>> values{
        {"LeftFoot", AvatarIKGoal::LeftFoot},
        {"RightFoot", AvatarIKGoal::RightFoot},
        {"LeftHand", AvatarIKGoal::LeftHand},
        {"RightHand", AvatarIKGoal::RightHand},
    };
};

}  // namespace Engine
