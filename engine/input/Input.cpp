/*
 * Answers each poll by looking up the current runtime's InputSystem afresh, so no pointer to it is
 * kept between calls and a change of runtime is picked up at once. Without a runtime or that
 * subsystem, queries fall back to false, zero or the origin.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace Engine {

namespace {

const InputSystem* Current() {
    return Runtime::HasCurrent() ? Runtime::Current().TryGetSubsystem<InputSystem>() : nullptr;
}

}  // namespace

bool Input::GetMouseButton(int button) {
    const InputSystem* s = Current();
    return s && s->GetButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = Current();
    return s && s->GetButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = Current();
    return s && s->GetButtonUp(button);
}

glm::vec3 Input::mousePosition() {
    const InputSystem* s = Current();
    return s ? glm::vec3(s->position(), 0.0f) : glm::vec3(0.0f);
}

int Input::touchCount() {
    const InputSystem* s = Current();
    return s ? s->touchCount() : 0;
}

}  // namespace Engine
