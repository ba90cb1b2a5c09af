/*
 * Keeps a list of references to enabled animators and evaluates them once per frame, in the order
 * they joined. The constructor and Add fill the list without duplicates. Remove empties an
 * animator's slot at any time, but the list is compacted only outside the update loop, which is
 * what updating_ tells it.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

AnimationSystem::AnimationSystem() {
    if (!Runtime::HasCurrent()) return;
    for (GameObject* root : Runtime::Current().scene().roots()) {
        for (Animator* a : root->GetComponentsInChildren<Animator>()) {
            if (a->isActiveAndEnabled()) Add(*a);
        }
    }
}

void AnimationSystem::Add(Animator& animator) {
    const bool known =
        std::any_of(animators_.begin(), animators_.end(), [&](const Ref<Animator>& r) { return r == &animator; });
    if (!known) animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    for (Ref<Animator>& r : animators_) {
        if (r == &animator) r.Reset();
    }
    // While updating, slots are only cleared so the running loop's indices stay valid.
    if (!updating_) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) {
        return static_cast<bool>(r);
    }));
}

void AnimationSystem::OnUpdate() {
    const float dt = Time::deltaTime();
    updating_ = true;
    // Animators enabled during this pass start next frame.
    const size_t count = animators_.size();
    // Indexing survives the reallocation that an Add from inside Evaluate can cause; iterators
    // would not.
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].Get();
        if (!a || a->IsDestroyPending() || !a->isActiveAndEnabled()) continue;
        Scene::Guard("Animator", a, [&] { a->Evaluate(dt); });
    }
    updating_ = false;
    // Drops the slots that were emptied while the loop ran.
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace Engine
