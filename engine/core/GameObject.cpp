/*
 * Turns changes to the active flag, the parent or destruction into component callbacks. SetActive
 * and hierarchy changes lead to RefreshActivity, which recomputes the cached activeInHierarchy_
 * from this object's own flags and its parent's cached value, runs Activate or Deactivate on a
 * change, and then descends to the children. Attach wakes a component added to an object that is
 * already active.
 */
#include "engine/core/GameObject.h"

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TransformChanges.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name, bool rect) : scene_(&scene), name_(std::move(name)) {
    // While this is set, RefreshActivity still updates the cached activity, but neither it nor
    // Attach runs callbacks.
    pendingWake_ = scene.inBatch();
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->gameObject_ = this;
    // The transform does not pass through Attach, so its owner is set by hand, and this flag keeps
    // Activate from calling Awake on it.
    t->awoken_ = true;
    transform_ = t.get();
    // Being first in the list, the transform is popped last by the destructor, so transform_ stays
    // valid while the other components are torn down.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first, in reverse order, so later ones may still read earlier ones.
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(const std::string& name, Transform* parent, bool rect) {
    return Runtime::Current().scene().CreateObject(name, parent, rect);
}

GameObject* GameObject::Find(const std::string& name) { return Runtime::Current().scene().Find(name); }

void GameObject::Destroy(Object* target) {
    if (!target) return;
    Runtime::Current().scene().Destroy(target);
}

void GameObject::DestroyImmediate(Object* target) {
    if (!target) return;
    Runtime::Current().scene().DestroyImmediate(target);
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value >= LayerCount) {
        throw OutOfRangeError("Layer " + std::to_string(value) + " out of range on '" + name_ + "'");
    }
    if (layer_ == value) return;
    layer_ = value;
    TransformChanges::Note(&transform());  // physics re-files the object's bodies and colliders
}

std::string GameObject::LayerToName(int layer) {
    switch (layer) {
        case 0: return "Default";
        case 1: return "TransparentFX";
        case 2: return "Ignore Raycast";
        case 4: return "Water";
        case UILayer: return "UI";
        default: return "";
    }
}

int GameObject::NameToLayer(const std::string& name) {
    for (int i = 0; i < LayerCount; ++i) {
        // Unnamed layers read as "", so without the empty check an empty name would match layer 3,
        // the first unnamed one.
        if (!name.empty() && LayerToName(i) == name) return i;
    }
    return -1;
}

RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

size_t GameObject::ChildCount() const { return transform_->children().size(); }
GameObject& GameObject::ChildObject(size_t index) const { return transform_->children()[index]->gameObject(); }
GameObject* GameObject::ParentObject() const {
    return transform_->parent() ? &transform_->parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActivity();
}

// The argument can be ignored because RefreshActivity compares against its own cached value.
void GameObject::OnHierarchyActivityMaybeChanged(bool /*wasActiveInHierarchy*/) { RefreshActivity(); }

void GameObject::RefreshActivity() {
    const GameObject* parent = ParentObject();
    // A root counts as having an active parent. An object with activeSelf_ true under an inactive
    // parent still gets false here.
    const bool now = activeSelf_ && !destroying_ && (parent ? parent->activeInHierarchy_ : true);
    // Descendants depend on this object only through the cached value, so if it is unchanged the
    // walk can stop.
    if (now == activeInHierarchy_) return;
    // Stored before any callback runs, so a nested SetActive compares against the new state.
    activeInHierarchy_ = now;
    auto anchor = GetLifeAnchor();
    if (!pendingWake_) {
        if (now) {
            Activate();
        } else {
            Deactivate();
        }
    }
    // A callback may have destroyed this object; the copied anchor outlives it and can still be
    // asked before the children are read.
    if (!anchor->alive) return;
    // Callbacks may re-parent children; walk a snapshot and skip the ones that left.
    std::vector<Ref<GameObject>> children;
    for (size_t i = 0; i < ChildCount(); ++i) children.emplace_back(&ChildObject(i));
    for (auto& child : children) {
        GameObject* c = child.Get();
        if (c && c->ParentObject() == this) c->RefreshActivity();
    }
}

void GameObject::Activate() {
    auto anchor = GetLifeAnchor();
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!anchor->alive || !activeInHierarchy_) return;
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (!c->awoken_) {
            // Set before the call, so an Awake that switches the object off and on again does not
            // run a second time.
            c->awoken_ = true;
            Scene::Guard("Awake", c, [&] { c->Awake(); });
            // Awake may have deactivated the object. Components not reached yet keep their flags
            // and are picked up by the next activation.
            if (!anchor->alive || !activeInHierarchy_) return;
        }
        // A disabled component still gets Awake, but is neither registered nor given OnEnable.
        if (c->enabled_ && !c->onEnableCalled_) {
            c->onEnableCalled_ = true;
            scene_->Register(c);
            Scene::Guard("OnEnable", c, [&] { c->OnEnable(); });
        }
    }
}

void GameObject::Deactivate() {
    auto anchor = GetLifeAnchor();
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!anchor->alive) return;
        Component* c = components_[i].get();
        // Routines stop on each component reached, enabled or not, whereas OnDisable goes only to
        // those whose OnEnable was called. awoken_ stays set, so a later activation repeats
        // OnEnable but not Awake.
        c->StopAllRoutines();
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            scene_->Unregister(c);
            Scene::Guard("OnDisable", c, [&] { c->OnDisable(); });
        }
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> component, unsigned callbacks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.callbacks_ = callbacks;
    // Stored before Awake, so an activity change made inside that callback already covers the new
    // component.
    components_.push_back(std::move(component));
    if (activeInHierarchy_ && !pendingWake_) {
        auto anchor = c.GetLifeAnchor();
        c.awoken_ = true;
        Scene::Guard("Awake", &c, [&] { c.Awake(); });
        // Awake may have destroyed the component, so the anchor is tested before its fields. It
        // may also have toggled the object, in which case Activate has already enabled the
        // component and onEnableCalled_ prevents a repeat.
        if (anchor->alive && c.enabled_ && activeInHierarchy_ && !c.onEnableCalled_) {
            c.onEnableCalled_ = true;
            scene_->Register(&c);
            Scene::Guard("OnEnable", &c, [&] { c.OnEnable(); });
        }
    }
    return c;
}

}  // namespace Engine
