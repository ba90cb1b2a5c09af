/*
 * Moves magazines between two program-wide lists: Retrieved takes the longest idle one, or
 * instantiates the published template when none is idle, and Return puts a magazine at the back of
 * the queue. Awake must have published a template before the first magazine has to be made.
 * Retrieved and the reset handler prune first, because a listed magazine may have been destroyed
 * in the meantime.
 */
#include "game/player/PlungersMagazinePool.h"

#include <algorithm>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "framework/events/Events.h"
#include "game/player/PlungersMagazine.h"

namespace Vandrel {

using Korvask::Events;

void PlungersMagazinePool::Awake() {
    s_prefab() = prefab;
    subscriptions.Add(Events::PreReset, this, &PlungersMagazinePool::OnPreReset);
}

void PlungersMagazinePool::Prune() {
    auto dead = [](const Engine::Ref<PlungersMagazine>& m) { return !m; };
    std::erase_if(cached(), dead);
    std::erase_if(retrieved(), dead);
}

PlungersMagazine& PlungersMagazinePool::Retrieved() {
    Prune();
    if (cached().empty()) {
        if (!s_prefab()) throw Engine::NullReferenceError("PlungersMagazinePool has no magazine template");
        Engine::GameObject& made = s_prefab()->Instantiate();
        auto* magazine = made.GetComponent<PlungersMagazine>();
        if (!magazine) {
            Engine::GameObject::Destroy(&made);
            throw Engine::ContentError(s_prefab()->path() + ": the magazine template has no PlungersMagazine on its root");
        }
        cached().push_back(magazine);
    }
    Engine::Ref<PlungersMagazine> next = cached().front();
    cached().pop_front();
    retrieved().push_back(next);
    return *next;
}

void PlungersMagazinePool::Return(PlungersMagazine& magazine) {
    auto& idle = cached();
    // A second return stops here; queued twice, one magazine could be handed to two holders.
    if (std::find(idle.begin(), idle.end(), &magazine) != idle.end()) return;
    auto& out = retrieved();
    if (auto it = std::find(out.begin(), out.end(), &magazine); it != out.end()) out.erase(it);
    idle.push_back(&magazine);
    magazine.OnReturned();
}

void PlungersMagazinePool::OnPreReset() {
    Prune();
    // A copy, because Return erases from the live list and would invalidate this loop's iterators.
    const std::vector<Engine::Ref<PlungersMagazine>> handedOut = retrieved();
    for (auto it = handedOut.rbegin(); it != handedOut.rend(); ++it) {
        if (PlungersMagazine* magazine = it->Get()) Return(*magazine);
    }
}

}  // namespace Vandrel
