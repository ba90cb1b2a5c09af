/*
 * Handles a component's switching on and off, its type name and its routines. SetEnabled moves it
 * through Awake, OnEnable and OnDisable and keeps its registration with the scene in step.
 * StartRoutine runs the first step itself, then hands the shared state to the scene and keeps a
 * handle for stopping it.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

Component::~Component() { StopAllRoutines(); }

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

// Drops the namespace, so Engine::Rigidbody becomes Rigidbody. The demangled text is malloc'ed and
// must be freed; freeing null after a failure is harmless.
std::string Component::TypeName() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On an inactive object only the flag changes, and no callback runs here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending_) return;
    if (value) {
        if (!awoken_) {
            awoken_ = true;
            Scene::Guard("Awake", this, [&] { Awake(); });
        }
        // Awake may have disabled this component again, so enabled_ is tested once more. The flag
        // is set before the callback so that a nested call cannot run OnEnable twice.
        if (enabled_ && !onEnableCalled_) {
            onEnableCalled_ = true;
            gameObject_->scene()->Register(this);
            Scene::Guard("OnEnable", this, [&] { OnEnable(); });
        }
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        gameObject_->scene()->Unregister(this);
        Scene::Guard("OnDisable", this, [&] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyPending_;
}

RoutineHandle Component::StartRoutine(std::function<bool()> step) {
    auto state = std::make_shared<RoutineState>();
    state->step = std::move(step);
    state->owner = this;
    RoutineHandle handle(state);
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        // Like the engines we grew up on: a routine cannot start on an inactive object.
        state->running = false;
        return handle;
    }
    bool more = false;
    Scene::Guard("routine", this, [&] { more = state->step(); });
    if (!more) {
        state->running = false;
        return handle;
    }
    if (!state->running) return handle;
    // Finished handles are dropped here, so the list does not grow with each routine ever started.
    std::erase_if(routines_, [](const RoutineHandle& h) { return !h.IsRunning(); });
    routines_.push_back(handle);
    gameObject_->scene()->AddRoutine(state);
    return handle;
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() {
    for (auto& h : routines_) h.Stop();
    routines_.clear();
}

}  // namespace Engine
