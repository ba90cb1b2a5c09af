#pragma once
// One projectile of the plunger gun: it rides in its gun socket, flies straight at the
// tapped point with one line test per physics step, sticks to the first target that
// accepts it (a fixed joint) and, when its magazine orders the pull, springs toward its
// partner plunger, taking or tearing its target along by the target's kind.
//
// Owned by its magazine's object (made from the magazine template, kept by the magazine
// pool for the whole run). The states are created once with the plunger and reused.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/utils/StateMachine.h"

namespace Engine {
class Rigidbody;
class FixedJoint;
class SpringJoint;
class Transform;
struct RaycastHit;
}  // namespace Engine

namespace Vandrel {

class GameSettings;
class IPlungerInteractable;
class PlungersMagazine;

class Plunger : public Korvask::Core::Base {
public:
    /// Layer of a plunger from its reset until its pull starts.
    static constexpr int PlungerLayer = 8;
    /// Layer of a plunger from the start of its pull until its next reset.
    static constexpr int PlungerCollidableLayer = 10;

    // States

    /// Base of the plunger's states; one instance of each lives as long as the plunger.
    class PlungerState {
    public:
        explicit PlungerState(Plunger& owner) : host(owner) {}
        virtual ~PlungerState() = default;
        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnFixedUpdate() {}

    protected:
        Plunger& host;
    };

    /// Rides along in its socket.
    class PlungerStateAvailable final : public PlungerState {
    public:
        using PlungerState::PlungerState;
    };

    /// In flight toward the tapped point.
    class PlungerStateShoot final : public PlungerState {
    public:
        using PlungerState::PlungerState;
        void OnEnter() override;
        void OnFixedUpdate() override;
        /// Unit direction of the flight.
        glm::vec3 shootDirection{0.0f, 0.0f, 1.0f};
        /// World position where the flight began.
        glm::vec3 startPosition{0.0f};
    };

    /// Stuck to a target by a fixed joint.
    class PlungerStateSucked final : public PlungerState {
    public:
        using PlungerState::PlungerState;
        void OnEnter() override;
        void OnExit() override;
        /// Places and joints the plunger at the hit (steps before the state is entered).
        void Stick(const Engine::RaycastHit& hit, IPlungerInteractable& target);
        /// What the plunger is stuck to; survives the state, cleared only at reset.
        Engine::Ref<IPlungerInteractable> pullableByPlanger;
        /// The joint holding the plunger to its target while stuck.
        Engine::Ref<Engine::FixedJoint> joint;
    };

    /// Flew beyond plungerMaxDistance: keeps flying while the path is clear, sticks to nothing.
    class PlungerStateOutOfZone final : public PlungerState {
    public:
        using PlungerState::PlungerState;
        void OnEnter() override;
        void OnFixedUpdate() override;
    };

    /// Held still or sprung toward the partner plunger.
    class PlungerStatePullToAnotherPlunger final : public PlungerState {
    public:
        using PlungerState::PlungerState;
        void OnEnter() override;
    };

    /// Parked out of sight until the next reset.
    class PlungerStateHidden final : public PlungerState {
    public:
        using PlungerState::PlungerState;
        void OnEnter() override;
    };

    Plunger();
    ~Plunger() override;
    std::string TypeName() const override { return "Plunger"; }

    // Lifecycle
    void Awake() override;
    void FixedUpdate() override;

    // Orders from the magazine
    /// Prepares the plunger in the gun socket `position` for `magazine`.
    void OnReset(Engine::Transform& position, PlungersMagazine& magazine);
    /// Aims at `shootPoint` and starts the flight.
    void Shoot(const glm::vec3& shootPoint);
    /// Enters the pull after plungerRopePrePullTime seconds.
    void Pull();
    /// Parks the plunger out of sight.
    void OnHide();
    /// Parents the plunger to the socket's parent at the socket's local placement.
    void MoveToPositionOnPlungerGun(Engine::Transform& position);

    // Queries (what the target answers of itself; false when stuck to nothing)
    /// Stuck to a target that a pull tears off its enemy (a body part).
    bool IsSuckedToEnemy() const;
    /// Stuck to a target that never moves (a wall).
    bool IsSuckedToWall() const;
    /// Stuck to a target the rope drags to enemies (a barrel).
    bool IsSuckedToBarrel() const;
    PlungersMagazine* GetPlungersMagazine() const { return plungersMagazine.Get(); }
    /// What the plunger is (or was, until its next reset) stuck to; null when none or destroyed.
    IPlungerInteractable* GetPullable() const;
    const PlungerState* GetCurrentState() const { return stateMachine.Current(); }
    const PlungerState* GetPreviousState() const { return stateMachine.Previous(); }

    /// Runs the old state's OnExit and the new one's OnEnter; a change to the current state does nothing.
    void ChangeState(PlungerState& state);

    // Serialised fields
    /// The visible model; its uniform scale is animated.
    Engine::Ref<Korvask::Core::Base> model;
    /// Body of the partner plunger this one springs toward; may be absent.
    Engine::Ref<Engine::Rigidbody> springJoingPlungerBody;

    // Run-time fields
    /// Made when the pull starts, destroyed when the plunger is hidden.
    Engine::Ref<Engine::SpringJoint> pullSpring;
    /// The plunger's own body.
    Engine::Ref<Engine::Rigidbody> body;
    /// The owning magazine, given at each reset.
    Engine::Ref<PlungersMagazine> plungersMagazine;
    const GameSettings* settings = nullptr;
    /// Radius of the plunger's ball (its SphereCollider): a target this close to it at the
    /// start of a step touches it. 0 without one.
    float radius = 0.0f;

    Korvask::Utils::StateMachine<PlungerState> stateMachine;
    std::unique_ptr<PlungerStateAvailable> stateAvailable;
    std::unique_ptr<PlungerStateShoot> stateShoot;
    std::unique_ptr<PlungerStateSucked> stateSucked;
    std::unique_ptr<PlungerStateOutOfZone> stateOutOfZone;
    std::unique_ptr<PlungerStatePullToAnotherPlunger> statePullToAnotherPlunger;
    std::unique_ptr<PlungerStateHidden> stateHidden;

private:
    /// One flight step: the line test over exactly the distance this step would move.
    /// Returns true and fills `hit` when something on the shoot layers is in the way,
    /// including a collider the plunger already is inside of or touches.
    bool StepLineTest(const glm::vec3& direction, glm::vec3& to, Engine::RaycastHit& hit) const;
    void SetModelScale(float scale);
    /// Tells the target the pull is over, once per pull that told it of its start.
    void FinishPull();

    /// The pull told its target it started and has not yet told it it finished.
    bool finishPullOwed = false;
};

}  // namespace Vandrel
