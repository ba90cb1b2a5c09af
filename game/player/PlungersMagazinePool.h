#pragma once
// Recycles plunger magazines, so a magazine still busy pulling finishes on its own while
// the gun already shoots from a fresh one. The component sits in the scene and publishes
// its template; the queue of idle magazines and the list of handed-out ones are shared
// by the whole program. Magazines are made at the scene root and owned by the pool; the
// lists hold Refs, so magazines that went with their runtime simply drop out.
#include <deque>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Engine {
class Prefab;
}

namespace Vandrel {

class PlungersMagazine;

class PlungersMagazinePool : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "PlungersMagazinePool"; }

    // Lifecycle
    void Awake() override;

    /// Hands out an idle magazine, making one from the template when none is idle.
    static PlungersMagazine& Retrieved();
    /// Takes a magazine back (ignored when it is already idle) and lets it hide its plungers.
    static void Return(PlungersMagazine& magazine);
    /// Returns every handed-out magazine, the last handed out first.
    void OnPreReset();

    /// The shared queue of idle magazines.
    static std::deque<Engine::Ref<PlungersMagazine>>& cached() { return idle.value(); }
    /// The shared list of magazines handed out.
    static std::vector<Engine::Ref<PlungersMagazine>>& retrieved() { return lent.value(); }
    /// The magazine template, published when the component is created.
    static const Engine::Prefab*& s_prefab() { return published.value(); }

    // Serialised fields
    /// The magazine template.
    const Engine::Prefab* prefab = nullptr;

private:
    /// Drops magazines destroyed with an earlier runtime or scene.
    static void Prune();

    static inline ContextStatic<std::deque<Engine::Ref<PlungersMagazine>>> idle{"PlungersMagazinePool.cached"};
    static inline ContextStatic<std::vector<Engine::Ref<PlungersMagazine>>> lent{"PlungersMagazinePool.retrieved"};
    static inline ContextStatic<const Engine::Prefab*> published{"PlungersMagazinePool.s_prefab"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
