/*
 * Matches a reported state by name hash; hash 0, no state, matches nothing.
 */
#include "engine/anim/AnimatorStateInfo.h"

#include "engine/anim/Animator.h"

namespace Engine {

bool AnimatorStateInfo::IsName(const std::string& name) const {
    return shortNameHash != 0 && Animator::StringToHash(name) == shortNameHash;
}

}  // namespace Engine
