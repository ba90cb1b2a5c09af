#include "game/player/Plunger.h"

#include <algorithm>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/GameSettings.h"
#include "game/player/HitFeedback.h"
#include "game/player/IPlungerInteractable.h"
#include "game/player/PlungersMagazine.h"

namespace Vandrel {

namespace {

// Where a hidden plunger waits for its next reset: below and behind everything.
constexpr glm::vec3 kHiddenPosition{0.0f, -5.0f, -5.0f};

}  // namespace

Plunger::Plunger()
    : stateAvailable(std::make_unique<PlungerStateAvailable>(*this)),
      stateShoot(std::make_unique<PlungerStateShoot>(*this)),
      stateSucked(std::make_unique<PlungerStateSucked>(*this)),
      stateOutOfZone(std::make_unique<PlungerStateOutOfZone>(*this)),
      statePullToAnotherPlunger(std::make_unique<PlungerStatePullToAnotherPlunger>(*this)),
      stateHidden(std::make_unique<PlungerStateHidden>(*this)) {}

Plunger::~Plunger() = default;

// Lifecycle

void Plunger::Awake() {
    body = GetComponent<Engine::Rigidbody>();
    // Fails here because the states use the body later without checking it.
    if (!body) throw Engine::MissingKeyError("Plunger '" + name() + "' needs a Rigidbody on its object");
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    // What counts as touching a target is the plunger's own ball.
    if (const auto* ball = GetComponent<Engine::SphereCollider>()) {
        // The largest axis counts, and without its sign, so a mirrored object still gets a
        // positive radius: a ball of 0.5 under scale (1, -2, 1) gives 1.0. Read once, so a later
        // change of scale is not followed.
        const glm::vec3 scale = glm::abs(transform().lossyScale());
        radius = ball->radius() * std::max({scale.x, scale.y, scale.z});
    }
}

void Plunger::FixedUpdate() {
    if (PlungerState* state = stateMachine.Current()) state->OnFixedUpdate();
}

// Orders from the magazine

void Plunger::OnReset(Engine::Transform& position, PlungersMagazine& magazine) {
    plungersMagazine = &magazine;
    finishPullOwed = false;
    KillSequences(false);
    ChangeState(*stateAvailable);
    SetModelScale(1.0f);
    MoveToPositionOnPlungerGun(position);
    body->SetIsKinematic(true);
    gameObject().SetLayer(PlungerLayer);
    stateSucked->pullableByPlanger = nullptr;
}

void Plunger::Shoot(const glm::vec3& shootPoint) {
    const glm::vec3 delta = shootPoint - GetPosition();
    // A tap exactly on the socket has no direction; fly along the plunger's own forward.
    stateShoot->shootDirection = glm::length(delta) > 1e-6f ? glm::normalize(delta) : transform().forward();
    // The direction must be set before this, as entering the state turns the plunger along it.
    // Only the direction is kept: a shot from (0, 1, 0) at (0, 1, 10) flies along (0, 0, 1) and
    // does not stop at the point.
    ChangeState(*stateShoot);
}

void Plunger::FinishPull() {
    if (!finishPullOwed) return;
    finishPullOwed = false;
    if (IPlungerInteractable* target = GetPullable()) target->OnFinishPullByPlunger(*this);
}

void Plunger::Pull() {
    // Until the delay ends the plunger stays in its present state, so a stuck one keeps its joint.
    Sequence({Delay(settings->plungerRopePrePullTime),
              OnFinish([this] { ChangeState(*statePullToAnotherPlunger); })});
}

void Plunger::OnHide() { ChangeState(*stateHidden); }

void Plunger::MoveToPositionOnPlungerGun(Engine::Transform& position) {
    // The plunger becomes a sibling of the socket with the same local pose, and so moves with
    // whatever carries the socket. The socket's scale is not copied.
    transform().SetParent(position.parent(), false);
    transform().SetLocalPosition(position.localPosition());
    transform().SetLocalRotation(position.localRotation());
}

// Queries

IPlungerInteractable* Plunger::GetPullable() const { return stateSucked->pullableByPlanger.Get(); }

// This and the next two queries look at the stored target, not at the state, so they still answer
// during the pull. With no target, or one destroyed meanwhile, they are false.
bool Plunger::IsSuckedToEnemy() const {
    IPlungerInteractable* target = GetPullable();
    return target && target->IsTornOffByPulls();
}

bool Plunger::IsSuckedToWall() const {
    IPlungerInteractable* target = GetPullable();
    return target && target->IsStatic();
}

bool Plunger::IsSuckedToBarrel() const {
    IPlungerInteractable* target = GetPullable();
    return target && target->IsDraggedToEnemies();
}

void Plunger::ChangeState(PlungerState& state) { stateMachine.ChangeState(&state); }

// Helpers

bool Plunger::StepLineTest(const glm::vec3& direction, glm::vec3& to, Engine::RaycastHit& hit) const {
    const glm::vec3 from = transform().position();
    // Filled in on a hit as well as on a miss; callers move there only on a miss. At speed 50 and
    // a fixed step of 0.02 one step is 1 unit.
    to = from + direction * settings->plungerSpeed * Engine::Time::fixedDeltaTime();
    // Solid: a target that walked onto the plunger since the last step has been hit, and a
    // plain line test starting inside it would not see it.
    return Engine::Physics::SolidLinecast(from, to, hit, settings->shootLayerMask,
                                          Engine::QueryTriggerInteraction::UseGlobal, radius);
}

void Plunger::SetModelScale(float scale) {
    if (model) model->SetScale(scale);
}

// Shoot

void Plunger::PlungerStateShoot::OnEnter() {
    // Freed from the gun first, so that the gun's later movement does not carry the plunger along
    // in flight.
    host.Unparent();
    startPosition = host.GetPosition();
    host.SetRotation(Engine::Math::LookRotation(shootDirection));
    host.SetModelScale(2.0f);
}

void Plunger::PlungerStateShoot::OnFixedUpdate() {
    glm::vec3 to;
    Engine::RaycastHit hit;
    if (host.StepLineTest(shootDirection, to, hit)) {
        IPlungerInteractable* target =
            hit.gameObject ? hit.gameObject->GetComponent<IPlungerInteractable>() : nullptr;
        // Everything on the layers of shootLayerMask must carry an IPlungerInteractable; an object
        // without one ends the flight with an exception.
        if (!target) {
            spdlog::error("Plunger '{}': '{}' on the shoot layers has no IPlungerInteractable", host.name(),
                          hit.gameObject ? hit.gameObject->name() : std::string("?"));
            throw std::runtime_error("Plunger must interact with everything");
        }
        // A target that refuses (a broken-off part) blocks the flight until it is out of the way.
        if (!target->IsSuckable()) return;
        host.stateSucked->Stick(hit, *target);
        host.ChangeState(*host.stateSucked);
        return;
    }
    // Checked before moving: with a limit of 20, a step that would end at 20.4 is not made here,
    // and the out-of-zone state continues from the last position.
    if (glm::distance(startPosition, to) > host.settings->plungerMaxDistance) {
        host.ChangeState(*host.stateOutOfZone);
        return;
    }
    host.body->MovePosition(to);
}

// Sucked

void Plunger::PlungerStateSucked::Stick(const Engine::RaycastHit& hit, IPlungerInteractable& target) {
    pullableByPlanger = &target;
    // Placed before the joint is made, so the joint starts with the plunger in its final pose. It
    // faces into the surface: a normal of (0, 0, -1) gives a forward of (0, 0, 1).
    host.transform().SetPositionAndRotation(hit.point, Engine::Math::LookRotation(-hit.normal));
    host.body->SetIsKinematic(false);
    auto& fixed = host.gameObject().AddComponent<Engine::FixedJoint>();
    // Joined to the body on the hit object, or to the world for a bodiless target (a wall).
    fixed.SetConnectedBody(hit.gameObject->GetComponent<Engine::Rigidbody>());
    joint = &fixed;
}

void Plunger::PlungerStateSucked::OnEnter() {
    if (IPlungerInteractable* target = pullableByPlanger.Get()) target->OnPlangerSucked(host);
    // The target is looked up again below because these two calls run other code, which may
    // destroy it.
    if (PlungersMagazine* magazine = host.plungersMagazine.Get()) magazine->OnPlungerSucked();
    // Shown last, so it can change nothing the hit itself does.
    if (IPlungerInteractable* target = pullableByPlanger.Get())
        if (HitFeedback* feedback = HitFeedback::Current()) feedback->OnPlungerStuck(host.GetPosition(), *target);
}

void Plunger::PlungerStateSucked::OnExit() {
    if (Engine::FixedJoint* fixed = joint.Get()) {
        // Let go at once: the pull may start before the end of the frame.
        fixed->SetEnabled(false);
        Engine::GameObject::Destroy(fixed);
    }
    joint = nullptr;
}

// Out of zone

void Plunger::PlungerStateOutOfZone::OnEnter() {
    if (PlungersMagazine* magazine = host.plungersMagazine.Get()) magazine->OnPlungerOutOfZone();
}

void Plunger::PlungerStateOutOfZone::OnFixedUpdate() {
    glm::vec3 to;
    Engine::RaycastHit hit;
    // Keeps the direction of the shot. Anything in the way only holds the plunger back for this
    // step; it no longer sticks, and no distance limit applies.
    if (host.StepLineTest(host.stateShoot->shootDirection, to, hit)) return;
    host.body->MovePosition(to);
}

// Pull

void Plunger::PlungerStatePullToAnotherPlunger::OnEnter() {
    const bool wasSucked = host.stateMachine.Previous() == host.stateSucked.get();
    IPlungerInteractable* target = host.stateSucked->pullableByPlanger.Get();
    // The magazine answers the barrel question once for this pull; the target hears the
    // answer with the start of the pull instead of asking again.
    const PlungersMagazine* magazine = host.plungersMagazine.Get();
    const bool magazineOnBarrel = magazine && magazine->IsAnyPlungersSuckedToBarrel();
    bool held = wasSucked && target && target->IsStatic();
    if (target && target->IsTornOffByPulls()) held = held || magazineOnBarrel;
    host.body->SetIsKinematic(held);
    host.body->SetVelocity(glm::vec3(0.0f));
    host.body->SetAngularVelocity(glm::vec3(0.0f));

    host.Unparent();
    host.gameObject().SetLayer(PlungerCollidableLayer);

    if (wasSucked && target) target->OnPullStarting(host, magazineOnBarrel);

    if (Engine::Rigidbody* partner = host.springJoingPlungerBody.Get()) {
        auto& spring = host.gameObject().AddComponent<Engine::SpringJoint>();
        spring.SetConnectedBody(partner);
        spring.SetAutoConfigureConnectedAnchor(false);
        spring.SetEnablePreprocessing(false);
        spring.SetAnchor(glm::vec3(0.0f));
        spring.SetConnectedAnchor(glm::vec3(0.0f));
        spring.SetSpring(host.settings->pullSpring);
        spring.SetDamper(host.settings->pullDamper);
        host.pullSpring = &spring;
    }

    host.finishPullOwed = wasSucked && target;
    std::vector<Engine::TweenHandle> steps{host.Delay(host.settings->plungerRopePullTime),
                                           host.OnFinish([plunger = &host] { plunger->FinishPull(); })};
    if (Korvask::Core::Base* model = host.model.Get()) {
        Engine::TweenHandle shrink = model->Scale(0.0f, host.settings->plungerPullScaleTime);
        shrink->SetEase(Engine::Ease::InSine);
        steps.push_back(shrink);
    }
    host.Sequence(steps);
}

// Hidden

void Plunger::PlungerStateHidden::OnEnter() {
    // Put away mid-pull (the stage was cleared, the level reset): the target lets go now
    // rather than stay joined to a plunger parked out of sight.
    host.FinishPull();
    host.KillSequences(false);
    host.SetPosition(kHiddenPosition);
    host.body->SetIsKinematic(true);
    if (Engine::SpringJoint* spring = host.pullSpring.Get()) {
        spring->SetEnabled(false);
        Engine::GameObject::Destroy(spring);
    }
    host.pullSpring = nullptr;
}

}  // namespace Vandrel
