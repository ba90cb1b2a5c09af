#include "engine/anim/AnimContent.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void RegisterAnimContent() {
    ComponentRegistry::Register<Animator>("Animator")
        // Read as the controller itself, so a broken controller fails the template's load.
        .Property("controller", &Animator::SetRuntimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .Field("ikChains", &Animator::ikChains);
}

}  // namespace Engine
