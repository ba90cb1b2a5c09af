/*
 * Keeps a list of the enabled backdrops, in enabling order, and computes their gradient colour.
 */
#include "engine/render/GradientBackdrop.h"

#include <algorithm>

namespace Engine {

namespace {

std::vector<GradientBackdrop*>& Registry() {
    static std::vector<GradientBackdrop*> list;
    return list;
}

void Forget(GradientBackdrop* b) {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), b), list.end());
}

}  // namespace

GradientBackdrop::~GradientBackdrop() { Forget(this); }

void GradientBackdrop::OnEnable() {
    // Prevents a second entry when an already listed backdrop is enabled again.
    Forget(this);
    Registry().push_back(this);
}

void GradientBackdrop::OnDisable() { Forget(this); }

const std::vector<GradientBackdrop*>& GradientBackdrop::all() { return Registry(); }

// Heights outside 0 to 1 take the nearest edge's colour: 1.5 gives top.
glm::vec4 GradientBackdrop::ColorAt(float t) const { return glm::mix(bottom, top, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace Engine
