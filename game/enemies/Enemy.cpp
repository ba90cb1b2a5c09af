/*
 * Runs an enemy as a state machine driven from two sides. On each physics step the current state
 * checks the distance to the player, then moves the enemy at a speed the state supplies. Detach
 * signals from the head and limb roots, subscribed in Awake, pick the next state, whose OnEnter
 * updates the animator. OnRetrieved has to start each new life, because it undoes the flags,
 * animator parameters and part changes left by the last one.
 */
#include "game/enemies/Enemy.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/ContextStatic.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/enemies/EnemyColorManager.h"
#include "game/enemies/EnemySmile.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelLoop.h"
#include "game/player/Player.h"

namespace Vandrel {

using Korvask::Bind;

namespace {

// The distance check against the player runs on one rendered frame in five.
constexpr int kNearPlayerCheckFrames = 5;

void SetBool(Engine::Animator* animator, int id, bool value) {
    if (animator) animator->SetBool(id, value);
}

}  // namespace

Enemy::Enemy()
    : stateIdle(std::make_unique<EnemyStateIdle>(*this)),
      stateWalk(std::make_unique<EnemyStateWalk>(*this)),
      stateNoLeftLeg(std::make_unique<EnemyStateNoLeftLeg>(*this)),
      stateNoRightLeg(std::make_unique<EnemyStateNoRightLeg>(*this)),
      stateTwoHands(std::make_unique<EnemyStateTwoHands>(*this)),
      stateNoLeftHand(std::make_unique<EnemyStateNoLeftHand>(*this)),
      stateNoRightHand(std::make_unique<EnemyStateNoRightHand>(*this)),
      stateKilled(std::make_unique<EnemyStateKilled>(*this)) {}

Enemy::~Enemy() { Living().erase(this); }

std::unordered_set<const Enemy*>& Enemy::Living() {
    static ContextStatic<std::unordered_set<const Enemy*>> living{"Enemy.living"};
    return *living;
}

// Looks up the pointer value without dereferencing it, so it can be asked about an enemy that is
// already gone.
bool Enemy::Exists(const Enemy* enemy) { return enemy && Living().count(enemy) != 0; }

// Lifecycle

void Enemy::Awake() {
    Living().insert(this);
    parts.clear();
    for (EnemyBallPart* part : GetComponentsInChildren<EnemyBallPart>(true)) parts.emplace_back(part);
    animator = GetComponent<Engine::Animator>();
    settings = &Korvask::Scriptable::ScriptableManager::GetScriptableObject<GameSettings>();
    SubscribeOnParts();
}

void Enemy::OnDestroy() {
    Living().erase(this);
}

void Enemy::FixedUpdate() {
    if (EnemyState* state = stateMachine.Current()) state->OnFixedUpdate();
}

void Enemy::SubscribeOnParts() {
    if (head) subscriptions.Add(head->onDetached, this, &Enemy::OnHeadDetached);
    if (rightHand) subscriptions.Add(rightHand->onDetached, this, &Enemy::OnRightHandDetached);
    if (leftHand) subscriptions.Add(leftHand->onDetached, this, &Enemy::OnLeftHandDetached);
    if (rightLeg) subscriptions.Add(rightLeg->onDetached, this, &Enemy::OnRightLegDetached);
    if (leftLeg) subscriptions.Add(leftLeg->onDetached, this, &Enemy::OnLeftLegDetached);
}

// Pool

void Enemy::OnRetrieved() {
    PoolableElement::OnRetrieved();
    isNearPlayer = false;
    isPlayerKilled = false;
    startColor = EnemyColorManager::GetNextColor();
    // The gait states only switch the limb flags off and Idle has no OnEnter, so a reused enemy
    // gets them back to true here.
    if (Engine::Animator* a = animator.Get()) {
        a->ResetTrigger(HitTriggerHash);
        a->SetBool(IsWalkBoolHash, false);
        a->SetBool(HasLeftLegBoolHash, true);
        a->SetBool(HasRightLegBoolHash, true);
        a->SetBool(HasLeftHandBoolHash, true);
        a->SetBool(HasRightHandBoolHash, true);
    }
    if (EnemySmile* face = enemySmile.Get()) face->OnReset();
    for (const Engine::Ref<EnemyBallPart>& part : parts) {
        if (EnemyBallPart* p = part.Get()) p->OnReset();
    }
    // The state machine holds the last life's state up to here. Leaving Killed makes IsKilled
    // false again; otherwise MakeStateChangeDecision would ignore limb loss.
    ChangeState(*stateIdle);
}

// Orders and reactions

void Enemy::OnHitByPlunger(Plunger&) {
    if (EnemySmile* face = enemySmile.Get()) face->OnPlungerSucked();
    if (Engine::Animator* a = animator.Get()) a->SetTrigger(HitTriggerHash);
    Korvask::Events::PlungerSuckedToEnemy.Call(this);
}

void Enemy::OnPulledByPlunger(Plunger&) {
    if (EnemySmile* face = enemySmile.Get()) face->OnPlungerPulled();
}

// Does not change state itself: Killed follows through the head's onDetached signal and
// OnHeadDetached.
void Enemy::OnCrash() {
    if (EnemyBallPart* h = head.Get()) h->OnLimbBroken();
}

void Enemy::OnWalk() { ChangeState(*stateWalk); }

void Enemy::SetAnimator(std::shared_ptr<const Engine::AnimatorControllerAsset> controller) {
    if (Engine::Animator* a = animator.Get()) a->SetRuntimeAnimatorController(std::move(controller));
}

void Enemy::SetAnimator(const std::string& controllerPath) {
    if (Engine::Animator* a = animator.Get()) a->SetController(controllerPath);
}

void Enemy::ChangeState(EnemyState& state) { stateMachine.ChangeState(&state); }

// Limb loss

void Enemy::OnHeadDetached() { ChangeState(*stateKilled); }
void Enemy::OnLeftHandDetached() { MakeStateChangeDecision(); }
void Enemy::OnRightHandDetached() { MakeStateChangeDecision(); }
void Enemy::OnLeftLegDetached() { MakeStateChangeDecision(); }
void Enemy::OnRightLegDetached() { MakeStateChangeDecision(); }

// An unassigned part counts as attached, so an enemy lacking a limb root can never satisfy
// IsAllLimbsDetached and dies only through its head.
bool Enemy::IsPartDetached(const Engine::Ref<EnemyBallPart>& part) {
    const EnemyBallPart* p = part.Get();
    return p && p->IsDetached();
}

bool Enemy::IsLegsDetached() const { return IsPartDetached(leftLeg) && IsPartDetached(rightLeg); }
bool Enemy::IsHandsDetached() const { return IsPartDetached(leftHand) && IsPartDetached(rightHand); }
bool Enemy::IsLegsAttached() const { return !IsPartDetached(leftLeg) && !IsPartDetached(rightLeg); }
bool Enemy::IsHandsAttached() const { return !IsPartDetached(leftHand) && !IsPartDetached(rightHand); }
bool Enemy::IsAllLimbsDetached() const { return IsLegsDetached() && IsHandsDetached(); }

// The tests run from most to least damage, so their order matters. With both legs and the left
// hand gone, the first two fail and the third gives NoLeftHand. A hand lost while both legs hold
// matches no branch and keeps the current state. A leg lost in Idle selects a moving gait, so the
// enemy advances without OnWalk.
void Enemy::MakeStateChangeDecision() {
    // Limbs that come off after death must not put the enemy back into a gait.
    if (IsKilled()) return;
    if (IsAllLimbsDetached()) {
        ChangeState(*stateKilled);
    } else if (IsLegsDetached() && IsHandsAttached()) {
        ChangeState(*stateTwoHands);
    } else if (IsLegsDetached() && IsPartDetached(leftHand)) {
        ChangeState(*stateNoLeftHand);
    } else if (IsLegsDetached()) {
        // Only the right hand can be missing here; the other hand combinations were taken above.
        ChangeState(*stateNoRightHand);
    } else if (IsPartDetached(leftLeg)) {
        ChangeState(*stateNoLeftLeg);
    } else if (IsPartDetached(rightLeg)) {
        ChangeState(*stateNoRightLeg);
    }
}

// Body points for the tutorial

EnemyBallPart* Enemy::GetRigthLegCenterPart() const {
    int count = 0;
    for (EnemyBallPart* p = leftLeg.Get(); p; p = p->childPart.Get()) ++count;
    if (count < 2) return nullptr;
    // Middle of the chain below the root: five parts give 1 + 4 / 2 = 3, the fourth part, and two
    // parts give 1, the last. From two parts up the index stays inside the chain, so the walk
    // needs no null check.
    const int index = 1 + (count - 1) / 2;
    EnemyBallPart* p = leftLeg.Get();
    for (int i = 0; i < index; ++i) p = p->childPart.Get();
    return p;
}

EnemyBallPart* Enemy::GetRigthHandEndPart() const {
    EnemyBallPart* p = leftHand ? leftHand->childPart.Get() : nullptr;
    if (!p) return nullptr;
    while (EnemyBallPart* next = p->childPart.Get()) p = next;
    return p;
}

// States

void Enemy::EnemyState::OnFixedUpdate() {
    // Checked before moving, so on the step that reaches the player Move already sees
    // isPlayerKilled and stands still.
    CheckNearPlayer();
    Move();
}

void Enemy::EnemyState::CheckNearPlayer() {
    if (!CheckEnemyKill() || host.isPlayerKilled) return;
    // Physics steps and rendered frames need not match one to one: two steps in frame 10 both
    // check, while steps in frames 11 to 14 skip.
    if (Engine::Time::frameCount() % kNearPlayerCheckFrames != 0) return;
    Player* player = Player::GetPlayer();
    if (!player) return;
    const float distance = glm::distance(player->transform().position(), host.transform().position());
    // Happens once per life, as OnRetrieved clears the flag. The return puts the touch off to a
    // later check: with limits of 3 and 1 and a distance of 0.5, this check only notifies the
    // parts and the next reports the touch.
    if (!host.isNearPlayer && distance < host.settings->playerNearKillDistance) {
        host.isNearPlayer = true;
        for (const Engine::Ref<EnemyBallPart>& part : host.parts) {
            if (EnemyBallPart* p = part.Get()) p->OnNearPlayerKill();
        }
        return;
    }
    if (distance < host.settings->playerKillDistance) {
        // Set before the call, so the touch is not reported again even if the handler leads back
        // here.
        host.isPlayerKilled = true;
        player->OnEnemyTouchPlayer(&host);
    }
}

void Enemy::EnemyState::Move() {
    if (host.isPlayerKilled) return;
    Player* player = Player::GetPlayer();
    if (!player) return;
    Engine::Transform& own = host.transform();
    glm::vec3 direction = player->transform().position() - own.position();
    // Height is ignored, so the enemy keeps its own y and stays upright.
    direction.y = 0.0f;
    // Normalising a zero vector would put NaN into the position.
    if (glm::length(direction) < 1e-6f) return;
    direction = glm::normalize(direction);
    // A speed of 2 with factor 1 and a step of 0.02 s moves 0.04 units. At speed 0 the enemy stays
    // put but still turns to the player.
    own.SetPosition(own.position() + direction * GetMovementSpeed() * LevelLoop::SpeedFactor() *
                                         Engine::Time::fixedDeltaTime());
    own.SetRotation(Engine::Math::LookRotation(direction, Engine::Math::Up));
}

float Enemy::EnemyStateWalk::GetMovementSpeed() {
    // No clip reported is not the "hit" clip: the enemy walks on.
    if (Engine::Animator* a = host.animator.Get()) {
        const Engine::AnimationClip* clip = a->GetCurrentClip(0);
        // Holds the enemy in place while this clip plays; the one-legged and hands-only gaits have
        // no such pause.
        if (clip && clip->name == "hit") return 0.0f;
    }
    return host.settings->enemyTwoLegsSpeed;
}

void Enemy::EnemyStateWalk::OnEnter() { SetBool(host.animator.Get(), IsWalkBoolHash, true); }

float Enemy::EnemyStateNoLeftLeg::GetMovementSpeed() { return host.settings->enemyOneLegSpeed; }
void Enemy::EnemyStateNoLeftLeg::OnEnter() { SetBool(host.animator.Get(), HasLeftLegBoolHash, false); }

float Enemy::EnemyStateNoRightLeg::GetMovementSpeed() { return host.settings->enemyOneLegSpeed; }
void Enemy::EnemyStateNoRightLeg::OnEnter() { SetBool(host.animator.Get(), HasRightLegBoolHash, false); }

float Enemy::EnemyStateTwoHands::GetMovementSpeed() { return host.settings->enemyTwoHandsSpeed; }
void Enemy::EnemyStateTwoHands::OnEnter() {
    SetBool(host.animator.Get(), HasLeftLegBoolHash, false);
    SetBool(host.animator.Get(), HasRightLegBoolHash, false);
}

float Enemy::EnemyStateNoLeftHand::GetMovementSpeed() { return host.settings->enemyOneHandSpeed; }
// Losing the hand while a leg still held left its flag untouched, so it is written now. Both leg
// flags are repeated because the previous state may have cleared only one.
void Enemy::EnemyStateNoLeftHand::OnEnter() {
    SetBool(host.animator.Get(), HasLeftLegBoolHash, false);
    SetBool(host.animator.Get(), HasRightLegBoolHash, false);
    SetBool(host.animator.Get(), HasLeftHandBoolHash, false);
}

float Enemy::EnemyStateNoRightHand::GetMovementSpeed() { return host.settings->enemyOneHandSpeed; }
void Enemy::EnemyStateNoRightHand::OnEnter() {
    SetBool(host.animator.Get(), HasLeftLegBoolHash, false);
    SetBool(host.animator.Get(), HasRightLegBoolHash, false);
    SetBool(host.animator.Get(), HasRightHandBoolHash, false);
}

void Enemy::EnemyStateKilled::OnEnter() {
    // When the fourth lost limb caused the death the head may still be on, so it is broken off
    // before onKilled goes out.
    if (EnemyBallPart* h = host.head.Get()) h->OnLimbBroken();
    host.onKilled.Call();
}

}  // namespace Vandrel
