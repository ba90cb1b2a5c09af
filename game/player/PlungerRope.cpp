/*
 * Fits a rope to the two ends it joins and to the state of the pull. Awake collects the sibling
 * components and the authored thickness that the other methods rely on. From the first reset on,
 * Update feeds the cursor a length made from the ends' distance and the current multiplier, which
 * OnReset and Pull switch. Colour lives in the material: tweens and SetRopeColor change it there,
 * and LateUpdate copies it to the rope.
 */
#include "game/player/PlungerRope.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/GameSettings.h"
#include "game/meta/Wardrobe.h"

namespace Vandrel {

namespace {

constexpr glm::vec4 kIdleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPullColor{1.0f, 0.0f, 0.0f, 1.0f};
// A rope of no length would collapse its particles; keep a sliver.
constexpr float kShortestLength = 0.1f;

// Throws while the object awakes, naming it and the missing part, because later code such as
// CalculateRopeLength uses the cursor without a null check.
template <class T>
T& Require(const Engine::Component& owner, const char* what) {
    T* found = owner.GetComponent<T>();
    if (!found) throw Engine::MissingKeyError("PlungerRope '" + owner.name() + "' needs a " + what + " on its object");
    return *found;
}

}  // namespace

void PlungerRope::Awake() {
    rope = &Require<Engine::Rope>(*this, "Rope");
    cursor = &Require<Engine::RopeCursor>(*this, "RopeCursor");
    ropeRenderer = &Require<Engine::MeshRenderer>(*this, "MeshRenderer");
    startPosition = rope->startAttachment;
    endPosition = rope->endAttachment;
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    // Must be read before the first SetTight, which overwrites the rope's thickness.
    idleThickness = rope->thickness;
}

void PlungerRope::Update() {
    if (updateRopeLength) CalculateRopeLength();
}

void PlungerRope::LateUpdate() {
    // The tube is drawn in the rope's own colour; keep it on the material's colour.
    if (Engine::Rope* r = rope.Get()) r->color = GetRopeColor();
}

void PlungerRope::CalculateRopeLength() {
    float length = 0.0f;
    if (startPosition && endPosition) {
        length = glm::distance(startPosition->position(), endPosition->position()) * currentRopleLengthMultiplier;
    }
    // Exactly zero comes from a missing end, coinciding ends or a zero multiplier. Otherwise ends
    // 4 apart with a multiplier of 1.5 give 6.
    if (length == 0.0f) length = kShortestLength;
    cursor->SetLength(length);
}

void PlungerRope::OnReset() {
    updateRopeLength = true;
    // Goes before the colour is set, or a tween still running toward red could paint over it.
    KillSequences(false);
    // The worn rope look, else the authored white.
    SetRopeColor(Wardrobe::WornColor(LookKind::Rope, 0).value_or(kIdleColor));
    rope->ResetParticles();
    currentRopleLengthMultiplier = settings->idleRopeLengthMultiplier;
    SetTight(false);
}

void PlungerRope::OnShow() { ropeRenderer->SetEnabled(true); }

void PlungerRope::OnHide() {
    KillSequences(false);
    SetScale(1.0f);
    ropeRenderer->SetEnabled(false);
    SetTight(false);
}

void PlungerRope::Pull() {
    currentRopleLengthMultiplier = settings->pullRopeLengthMultiplier;
    AnimateRopeColor(kPullColor, settings->plungerRopePrePullTime);
    SetTight(true);
}

// Read back from the thickness, so no separate flag can drift from what is drawn.
bool PlungerRope::IsTight() const {
    const Engine::Rope* r = rope.Get();
    return r && r->thickness < idleThickness;
}

// Scales from the authored thickness, not the present one, so repeated calls don't thin the rope
// further: 0.2 becomes 0.11 each time.
void PlungerRope::SetTight(bool tight) {
    // Looks only: a taut rope is drawn thinner and glowing; its length and colour are as they were.
    if (Engine::Rope* r = rope.Get()) r->thickness = tight ? idleThickness * TightThickness : idleThickness;
    if (Engine::MeshRenderer* renderer = ropeRenderer.Get(); renderer && renderer->materialCount() > 0)
        renderer->material().unlit = tight;
}

void PlungerRope::SetRopeColor(const glm::vec4& color) {
    SetColor(color, KorvaskMainColorPropertyID());
    if (Engine::Rope* r = rope.Get()) r->color = color;
}

// Without a renderer or material the answer is white, which LateUpdate then gives to the rope.
glm::vec4 PlungerRope::GetRopeColor() {
    Engine::MeshRenderer* renderer = ropeRenderer.Get();
    if (!renderer || renderer->materialCount() == 0) return kIdleColor;
    return renderer->material().GetColor(KorvaskMainColorPropertyID());
}

void PlungerRope::AnimateRopeColor(const glm::vec4& color, float time) {
    Sequence({Color(color, time, KorvaskMainColorPropertyID())});
}

}  // namespace Vandrel
