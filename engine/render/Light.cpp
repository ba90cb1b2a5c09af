/*
 * Lists lights as they are enabled and disabled, so main() can pick the earliest enabled one that
 * is still active.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Engine {

namespace {

std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}

void Forget(Light* light) {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), light), list.end());
}

}  // namespace

Light::~Light() { Forget(this); }

void Light::OnEnable() {
    Forget(this);
    // Enabling again puts a light last, so another active light then takes precedence in main().
    Registry().push_back(this);
}

void Light::OnDisable() { Forget(this); }

Light* Light::main() {
    for (Light* l : Registry()) {
        if (l->isActiveAndEnabled()) return l;
    }
    return nullptr;
}

glm::vec3 Light::direction() const { return transform().forward(); }

}  // namespace Engine
