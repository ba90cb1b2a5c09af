#pragma once
// Base of every behaviour attached to a GameObject. Owned by its GameObject; destroyed
// at the end of the frame that called Destroy. Keep a Ref<T>, not a pointer, if you
// outlive that frame.
//
// Per-frame work is opt-in: override Update, LateUpdate or FixedUpdate (publicly) and
// the scene calls it; a component that overrides none costs nothing per frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

/// Which lifecycle methods a component type overrides; computed once per type.
enum ComponentCallbacks : unsigned {
    kCallUpdate = 1u << 0,
    kCallLateUpdate = 1u << 1,
    kCallFixedUpdate = 1u << 2,
    kCallOnGUI = 1u << 3,
    kCallApplication = 1u << 4,
    kCallAnimatorIK = 1u << 5,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Identity
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    /// Short type name used in logs and content ("Rigidbody", "Player").
    virtual std::string TypeName() const;

    // Enabling
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle: override publicly. Awake runs once on first activation, then OnEnable;
    // Start before the first Update; OnDisable on deactivation; OnDestroy at the end of
    // the frame that called Destroy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// Whether its Update and LateUpdate also run while the application is paused: only
    /// what stands in for things outside the game (the test ads' screen) does.
    virtual bool RunsWhilePaused() const { return false; }
    /// Immediate-mode overlay moment (debug labels).
    virtual void OnGUI() {}
    // Physics moments, called on every component of the object that owns the body.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// Inverse-kinematics pass of the object's animator, once per frame.
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    // Lookups on the own object
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Delayed per-frame routines
    /// Runs `step` at once and then once per frame (after Update) until it returns false.
    /// Stops silently when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(std::function<bool()> step);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    unsigned callbacks() const { return callbacks_; }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    unsigned callbacks_ = 0;
    std::vector<RoutineHandle> routines_;
};

/// Computes the lifecycle overrides of T at compile time (no per-frame cost for idle types).
template <class T>
constexpr unsigned CallbacksOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) mask |= kCallOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)> ||
                  !std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>)
        mask |= kCallApplication;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>) mask |= kCallAnimatorIK;
    return mask;
}

}  // namespace Engine

// The lookup templates are defined at the end of GameObject.h, once both types are complete.
#include "engine/core/GameObject.h"
