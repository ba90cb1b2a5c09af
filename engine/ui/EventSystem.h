#pragma once
// Routes the primary pointer to UI handlers: at the start of each frame it lays the
// canvases out for the screen, then takes the frame's pointer happenings from the
// InputSystem in order. A press goes to the topmost active hit-receiving graphic under
// it; each notification goes to the first object, walking up from that graphic's object
// through its parents, with an active handler of that kind. Nothing hit, nothing told.
//
// - down: IPointerDownHandler (that object becomes the press target; without one the
//   first IPointerClickHandler is the press target)
// - every move while held: IBeginDragHandler once, then IDragHandler, on the drag target
//   (the first IDragHandler up from the hit object), with the movement since the last one
// - release: IPointerUpHandler on the press target, IPointerClickHandler when the click
//   handler under the pointer now is the press target itself, then IEndDragHandler
//
// Owned by the Runtime (rt.AddSubsystem<EventSystem>()); needs an InputSystem.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

class GameObject;

class EventSystem : public Subsystem {
public:
    /// After the script runner and the input queue.
    static constexpr FramePhase kPhase = FramePhase::PointerRouting;
    bool RunsWhilePaused() const override { return true; }
    void OnFrameStart() override;

    /// Routes one happening at once (the frame start calls this for each of the frame's).
    void Route(const PointerInput& input);

    /// Whether a press is being tracked.
    bool pressed() const { return pressed_; }
    /// The object that took the current press, or nullptr.
    GameObject* pressTarget() const { return pressTarget_.Get(); }
    /// The object under the pointer at its last happening (hit graphic's object), or nullptr.
    GameObject* currentRaycast() const { return current_.Get(); }

    /// The first object from `hit` upward that has an active, enabled component
    /// implementing `Handler`, or nullptr.
    template <class Handler>
    static GameObject* FindHandler(GameObject* hit);
    /// Calls `call(handler)` on every active, enabled `Handler` component of `target`;
    /// an exception ends only that handler's call. Returns whether any was called.
    template <class Handler, class F>
    static bool Deliver(GameObject* target, F&& call);

private:
    GameObject* HitObject(const glm::vec2& position) const;
    PointerEventData MakeData(const glm::vec2& position) const;
    void Press(const glm::vec2& position);
    void Move(const glm::vec2& position);
    void Release(const glm::vec2& position);

    bool pressed_ = false;
    bool dragging_ = false;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    glm::vec2 delta_{0.0f};
    Ref<GameObject> pressRaycast_;
    Ref<GameObject> pressTarget_;
    Ref<GameObject> dragTarget_;
    Ref<GameObject> current_;
};

}  // namespace Engine

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

template <class Handler>
GameObject* EventSystem::FindHandler(GameObject* hit) {
    for (GameObject* go = hit; go; go = go->ParentObject()) {
        if (!go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            if (dynamic_cast<Handler*>(c.get()) && !c->IsDestroyPending() && c->isActiveAndEnabled()) return go;
        }
    }
    return nullptr;
}

template <class Handler, class F>
bool EventSystem::Deliver(GameObject* target, F&& call) {
    if (!target || !target->activeInHierarchy()) return false;
    // Collected first: a handler may add or remove components of its object.
    std::vector<Component*> handlers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<Handler*>(c.get()) && !c->IsDestroyPending() && c->isActiveAndEnabled())
            handlers.push_back(c.get());
    }
    for (Component* c : handlers) {
        Scene::Guard("pointer handler", c, [&] { call(*dynamic_cast<Handler*>(c)); });
    }
    return !handlers.empty();
}

}  // namespace Engine
