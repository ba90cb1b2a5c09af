#include "engine/physics/PhysicsWorld.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include <btBulletDynamicsCommon.h>
#include <spdlog/spdlog.h>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TransformChanges.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletConvert::ToBt;
using BulletConvert::ToGlm;

const PhysicsTag* PhysicsTag::Of(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsTag*>(object->getUserPointer()) : nullptr;
}

namespace {

int g_worldCount = 0;
// The world whose contact handlers are running, if any.
PhysicsWorld* g_dispatching = nullptr;

// Transforms taken from the record of changes, kept for its storage.
std::vector<Transform*>& ChangedScratch() {
    static std::vector<Transform*> changed;
    return changed;
}

// Bodies below these speeds for two seconds may sleep. Bullet's default linear limit
// (0.8 m/s) stops slowly rolling things, which looks wrong in a game this size; a ball
// rolling faster than the linear limit stays awake whatever its spin.
constexpr btScalar kSleepLinear = btScalar(0.08);
constexpr btScalar kSleepAngular = btScalar(1.0);
// Smallest scale a shape takes; a part shrunk to nothing keeps a valid shape.
constexpr float kMinScale = 1e-4f;
// Longest ray when a query asks for an infinite distance and the world is empty.
constexpr float kMaxRay = 1e6f;
// How close to a surface the start of a solid line test counts as touching it.
constexpr btScalar kTouchDistance = btScalar(1e-3);
// Contact manifolds and pair algorithms kept ready in Bullet's pools (see PhysicsWorld()).
constexpr int kContactPool = 1024;

// Core shape of a body without solid colliders; its pairs are filtered out.
btCollisionShape* PlaceholderShape() {
    static btSphereShape shape(btScalar(0.05));
    return &shape;
}

btVector3 SafeScaling(const glm::vec3& s) {
    const glm::vec3 a = glm::max(glm::abs(s), glm::vec3(kMinScale));
    return btVector3(a.x, a.y, a.z);
}

glm::vec3 SafeDivide(const glm::vec3& v, const glm::vec3& s) {
    return v / glm::max(glm::abs(s), glm::vec3(kMinScale)) * glm::sign(s + glm::vec3(1e-30f));
}

template <class T>
void EraseValue(std::vector<T*>& list, const T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Calls `call` on every component of `go` (while it stays alive and active).
template <class F>
void DeliverTo(GameObject& go, const char* what, F&& call) {
    if (!go.activeInHierarchy()) return;
    const auto anchor = go.GetLifeAnchor();
    const auto& list = go.components();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!anchor->alive || !go.activeInHierarchy()) return;
        Component* c = list[i].get();
        Scene::Guard(what, c, [&] { call(*c); });
    }
}

// The objects told about a contact of `collider`: its own object, and its body's if that
// is another one.
template <class F>
void DeliverToSide(Collider& collider, const char* what, F&& call) {
    Ref<GameObject> own(&collider.gameObject());
    Rigidbody* body = collider.attachedRigidbody();
    Ref<GameObject> bodyObject(body ? &body->gameObject() : nullptr);
    if (GameObject* go = own.Get()) DeliverTo(*go, what, call);
    if (GameObject* go = bodyObject.Get(); go && go != own.Get()) DeliverTo(*go, what, call);
}

// Whether a side of a contact still takes part: enabled on an active object. (One that was
// switched off by an earlier handler is still in the world until the dispatch is over.)
bool Hears(const Collider& collider) {
    return collider.inWorld() && collider.enabled() && collider.gameObject().activeInHierarchy();
}

}  // namespace

// Bullet's contact notifications are process-wide; each routes to the world of the
// objects involved (objects of other Bullet worlds carry no tag and are ignored).
struct PhysicsWorldCallbacks {
    static void Started(btPersistentManifold* const& manifold) {
        const PhysicsTag* t0 = PhysicsTag::Of(manifold->getBody0());
        const PhysicsTag* t1 = PhysicsTag::Of(manifold->getBody1());
        if (!t0 || !t1 || !t0->world || t0->world != t1->world) return;
        t0->world->OnManifoldStarted(*manifold);
    }
    static void Ended(btPersistentManifold* const& manifold) {
        const PhysicsTag* t0 = PhysicsTag::Of(manifold->getBody0());
        const PhysicsTag* t1 = PhysicsTag::Of(manifold->getBody1());
        PhysicsWorld* world = t0 && t0->world ? t0->world : (t1 ? t1->world : nullptr);
        if (world) world->OnManifoldEnded(*manifold);
    }
};

// Broadphase filter: layers, and which kinds of objects interact at all.
struct PhysicsWorld::Filter : public btOverlapFilterCallback {
    explicit Filter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world.NeedsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld() {
    layerMasks_.fill(0xFFFFFFFFu);
    // Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms,
    // 4.4 MB made and touched up front; the busiest level has about 500 of each. Past the
    // pools Bullet takes them from the heap, so a bigger world still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders get their boxes updated when they move; nothing else needs the
    // per-step refresh of every box.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<Filter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gContactStartedCallback = &PhysicsWorldCallbacks::Started;
    gContactEndedCallback = &PhysicsWorldCallbacks::Ended;
    ++g_worldCount;
    TransformChanges::Track(true);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the Runtime drops its subsystems; let go of any
    // that did not, so none of them points into the freed world.
    for (Joint* j : std::vector<Joint*>(joints_)) RemoveJoint(*j);
    for (Collider* c : std::vector<Collider*>(colliders_)) RemoveCollider(*c);
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) RemoveBody(*b);
    contacts_.Clear();
    world_.reset();
    TransformChanges::Track(false);
    if (--g_worldCount == 0) {
        gContactStartedCallback = nullptr;
        gContactEndedCallback = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Current() {
    Runtime& runtime = Runtime::Current();
    if (PhysicsWorld* world = runtime.TryGetSubsystem<PhysicsWorld>()) return *world;
    return runtime.AddSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Dispatching() { return g_dispatching; }

PhysicsWorld* PhysicsWorld::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().TryGetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep() { Step(Time::fixedDeltaTime()); }

// Settings

void PhysicsWorld::SetGravity(const glm::vec3& value) {
    if (Defer({Command::Op::SetGravity, nullptr, value})) return;
    gravity_ = value;
    world_->setGravity(ToBt(value));
    for (Rigidbody* b : bodies_) {
        b->ApplyGravity();
        if (b->body_ && !b->isKinematic_) b->body_->activate(true);
    }
}

static void CheckLayer(int layer) {
    if (layer < 0 || layer >= GameObject::LayerCount) {
        throw OutOfRangeError("Physics layer " + std::to_string(layer) + " is outside 0..31");
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    const std::uint32_t bitA = 1u << layerA;
    const std::uint32_t bitB = 1u << layerB;
    if (ignore) {
        layerMasks_[layerA] &= ~bitB;
        layerMasks_[layerB] &= ~bitA;
    } else {
        layerMasks_[layerA] |= bitB;
        layerMasks_[layerB] |= bitA;
    }
    // Existing pairs were filtered with the old matrix; everything re-enters at the next sync.
    filtersDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    CheckLayer(layerA);
    CheckLayer(layerB);
    return (layerMasks_[layerA] & (1u << layerB)) == 0;
}

std::uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    CheckLayer(layer);
    return layerMasks_[layer];
}

bool PhysicsWorld::NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const PhysicsTag* ta = PhysicsTag::Of(a);
    const PhysicsTag* tb = PhysicsTag::Of(b);
    if (!ta || !tb) return false;
    const std::uint32_t kinds = ta->flags | tb->flags;
    if (kinds & PhysicsTag::kNoShape) return false;
    if (ta->body && ta->body == tb->body) return false;
    if ((layerMasks_[ta->layer] & (1u << tb->layer)) == 0) return false;
    // Trigger reports need a body on one side (a kinematic one will do); solid contacts
    // need a simulated body on one side.
    if (kinds & PhysicsTag::kTrigger) return (kinds & PhysicsTag::kBody) != 0;
    return (kinds & PhysicsTag::kDynamic) != 0;
}

// Stepping

void PhysicsWorld::Step(float dt) {
    if (locked_) {
        throw InvalidOperationError(
            "PhysicsWorld::Step was called from a contact handler; the world steps again only after its handlers return");
    }
    SyncAll(true);
    if (dt > 0) world_->stepSimulation(dt, 0, dt);
    WriteBack();
    // Everything is in step with the scene here; only what the callbacks (and the frame
    // after them) move needs syncing before the next query.
    TransformChanges::Take(ChangedScratch());
    DispatchContacts();
}

void PhysicsWorld::SyncTransforms() { SyncAll(false); }


void PhysicsWorld::SyncAll(bool stepping) {
    TransformChanges::Take(ChangedScratch());  // all of them are looked at below
    if (filtersDirty_) ReenterEverything();
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], stepping);
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        if (c.object_) SyncCollider(c);
    }
    BuildJoints();
}

void PhysicsWorld::ReenterEverything() {
    filtersDirty_ = false;
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        LeaveBody(*b);
        EnterBody(*b);
    }
    for (Collider* c : colliders_) {
        if (!c->object_) continue;
        world_->removeCollisionObject(c->object_.get());
        world_->addCollisionObject(c->object_.get());
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_ || b->isKinematic_ || !b->body_->isActive()) continue;
        const btTransform& pose = b->body_->getWorldTransform();
        Transform& t = b->transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        b->syncedVersion_ = t.worldVersion();
    }
}

void PhysicsWorld::DispatchContacts() {
    events_.clear();
    contacts_.Collect(events_);
    if (events_.empty()) return;
    // Collected while Bullet stepped, delivered now that it has returned, in an order of
    // our own (by the pair's instance ids) rather than the order Bullet met the pairs in.
    // A pair has one event per step at most, so the keys are distinct and a plain sort
    // (which needs no buffer, unlike a stable one) gives the same order.
    std::sort(events_.begin(), events_.end(), [](const ContactTracker::Event& x, const ContactTracker::Event& y) {
        const auto key = [](const ContactTracker::Event& e) {
            return std::make_tuple(e.a->GetInstanceId(), e.b->GetInstanceId(), e.trigger, !e.begin);
        };
        return key(x) < key(y);
    });
    dispatchEvents_.clear();
    dispatchEvents_.swap(events_);
    auto& events = dispatchEvents_;
    auto& sides = dispatchSides_;
    Collision& forA = collisionA_;
    Collision& forB = collisionB_;
    // Unlocks and lets go of the lists whichever way the dispatch ends.
    struct Unlock {
        PhysicsWorld& world;
        PhysicsWorld* outer = g_dispatching;
        ~Unlock() {
            g_dispatching = outer;
            world.locked_ = false;
            world.dispatchEvents_.clear();
            world.dispatchSides_.clear();
        }
    };
    // Callbacks may destroy or deactivate the others; hold every side by Ref.
    sides.clear();
    for (const auto& e : events) sides.emplace_back(e.a, e.b);
    {
        const Unlock unlock{*this};
        locked_ = true;
        g_dispatching = this;
        Deliver(events, sides, forA, forB);
    }
    RunDeferred();
}

void PhysicsWorld::Deliver(const std::vector<ContactTracker::Event>& events,
                           const std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& sides, Collision& forA,
                           Collision& forB) {
    auto velocityOf = [](const Collider& c) {
        const Rigidbody* body = c.body_;
        if (!body || !body->body_) return glm::vec3(0.0f);
        return body->isKinematic_ ? ToGlm(body->body_->getLinearVelocity()) : body->preStepVelocity_;
    };
    auto hitObject = [](Collider& c) -> GameObject* {
        return c.body_ ? &c.body_->gameObject() : &c.gameObject();
    };

    for (size_t i = 0; i < events.size(); ++i) {
        const ContactTracker::Event& e = events[i];
        Collider* a = sides[i].first.Get();
        Collider* b = sides[i].second.Get();
        // A side that left the world in an earlier callback of this step hears no more
        // (its leaving itself waits for the end of the dispatch).
        if (!a || !b || !Hears(*a) || !Hears(*b)) continue;
        if (e.trigger) {
            if (e.begin) {
                DeliverToSide(*a, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*b); });
                if (sides[i].first && sides[i].second)
                    DeliverToSide(*b, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
            } else {
                DeliverToSide(*a, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*b); });
                if (sides[i].first && sides[i].second)
                    DeliverToSide(*b, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*a); });
            }
            continue;
        }
        if (!e.begin) continue;
        const glm::vec3 va = velocityOf(*a);
        const glm::vec3 vb = velocityOf(*b);
        const auto points = e.contacts.begin() + e.contactCount;
        forA.collider = b;
        forA.rigidbody = b->body_;
        forA.gameObject = hitObject(*b);
        forA.contacts.assign(e.contacts.begin(), points);
        forA.relativeVelocity = vb - va;
        forB.collider = a;
        forB.rigidbody = a->body_;
        forB.gameObject = hitObject(*a);
        forB.contacts.assign(e.contacts.begin(), points);
        for (ContactPoint& p : forB.contacts) p.normal = -p.normal;
        forB.relativeVelocity = va - vb;
        DeliverToSide(*a, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forA); });
        if (sides[i].first && sides[i].second)
            DeliverToSide(*b, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forB); });
    }
}

bool PhysicsWorld::Defer(const Command& command) {
    if (!locked_) return false;
    deferred_.push_back(command);
    return true;
}

void PhysicsWorld::RunDeferred() {
    // The world is unlocked by now, so each replayed change runs at once.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        const Command command = deferred_[i];
        if (command.target || command.op == Command::Op::SetGravity) Apply(command);
    }
    deferred_.clear();
}

// A component being deleted leaves at once, even from a handler (nothing would be left to
// apply a queued change to): what it had queued runs first, in order, then it goes.
void PhysicsWorld::Settle(const Component& component) {
    for (Command& queued : deferred_) {
        if (queued.target != &component) continue;
        const Command command = queued;
        queued.target = nullptr;
        Apply(command);
    }
}

void PhysicsWorld::Apply(const Command& c) {
    using Op = Command::Op;
    auto& body = *static_cast<Rigidbody*>(c.target);
    auto& collider = *static_cast<Collider*>(c.target);
    auto& joint = *static_cast<Joint*>(c.target);
    switch (c.op) {
        case Op::AddBody: AddBody(body); break;
        case Op::RemoveBody: RemoveBody(body); break;
        case Op::DestroyBody: DestroyBody(body); break;
        case Op::RefreshBody: RefreshBody(body, false); break;
        case Op::RefreshBodyEntry: RefreshBody(body, true); break;
        case Op::TeleportBody: TeleportBody(body); break;
        case Op::BodySettings: body.ApplySettings(); break;
        case Op::StopBody: body.Stop(); break;
        case Op::SetVelocity: body.SetVelocity(c.a); break;
        case Op::SetAngularVelocity: body.SetAngularVelocity(c.a); break;
        case Op::AddForce: body.AddForce(c.a, static_cast<ForceMode>(c.mode)); break;
        case Op::AddTorque: body.AddTorque(c.a, static_cast<ForceMode>(c.mode)); break;
        case Op::AddForceAtPosition: body.AddForceAtPosition(c.a, c.b, static_cast<ForceMode>(c.mode)); break;
        case Op::WakeUp: body.WakeUp(); break;
        case Op::Sleep: body.Sleep(); break;
        case Op::AddCollider: AddCollider(collider); break;
        case Op::RemoveCollider: RemoveCollider(collider); break;
        case Op::RefreshCollider: RefreshCollider(collider, false); break;
        case Op::RefreshColliderShape: RefreshCollider(collider, true); break;
        case Op::AddJoint: AddJoint(joint); break;
        case Op::RemoveJoint: RemoveJoint(joint); break;
        case Op::SetGravity: SetGravity(c.a); break;
    }
}

void PhysicsWorld::OnManifoldStarted(const btPersistentManifold& manifold) {
    if (manifold.getNumContacts() == 0 || contacts_.Restarted(manifold)) return;
    const btManifoldPoint& p = manifold.getContactPoint(0);
    Collider* c0 = ColliderOf(manifold.getBody0(), p.m_index0);
    Collider* c1 = ColliderOf(manifold.getBody1(), p.m_index1);
    const std::uint32_t kinds =
        PhysicsTag::Of(manifold.getBody0())->flags | PhysicsTag::Of(manifold.getBody1())->flags;
    contacts_.Started(manifold, c0, c1, (kinds & PhysicsTag::kTrigger) != 0);
}

void PhysicsWorld::OnManifoldEnded(const btPersistentManifold& manifold) { contacts_.Ended(manifold); }

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysicsTag* tag = PhysicsTag::Of(object);
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    return tag->body ? tag->body->ShapeColliderAt(childIndex) : nullptr;
}

// Bodies

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (Defer({Command::Op::AddBody, &b})) return;
    if (b.world_ == this) return;
    b.world_ = this;
    b.tag_.world = this;
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, PlaceholderShape(), btVector3(0, 0, 0));
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setUserPointer(&b.tag_);
        // We set each body's gravity ourselves (useGravity, kinematic).
        b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    bodies_.push_back(&b);

    Transform& t = b.transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    b.body_->setWorldTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);
    b.syncedVersion_ = t.worldVersion();
    b.movePending_ = false;

    // Colliders already on the object stop being static and join the body.
    b.shapeColliders_.clear();
    b.triggerColliders_.clear();
    std::vector<Collider*> members;
    for (Collider* c : b.gameObject().GetComponents<Collider>()) {
        if (c->world_ != this) continue;
        DetachCollider(*c);
        members.push_back(c);
    }
    for (Collider* c : members) {
        if (c->isTrigger_) AttachCollider(*c);  // own object following the body
        else {
            c->role_ = Collider::Role::BodyShape;
            c->body_ = &b;
            c->tag_.body = &b;
            b.shapeColliders_.push_back(c);
        }
    }
    RebuildBodyShape(b);
    b.ApplyDamping();
    b.ApplyFactors();
    EnterBody(b);
    jointsDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (Defer({Command::Op::RemoveBody, &b})) return;
    if (b.world_ != this) return;
    DropConstraintsOf(b);
    if (b.inWorld_) LeaveBody(b);
    std::vector<Collider*> members = b.shapeColliders_;
    members.insert(members.end(), b.triggerColliders_.begin(), b.triggerColliders_.end());
    for (Collider* c : b.triggerColliders_) {
        if (c->object_) world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
    }
    for (Collider* c : members) {
        c->role_ = Collider::Role::None;
        c->body_ = nullptr;
        c->tag_.body = nullptr;
    }
    b.shapeColliders_.clear();
    b.triggerColliders_.clear();
    if (b.body_) b.body_->setCollisionShape(PlaceholderShape());
    b.compound_.reset();
    EraseValue(bodies_, &b);
    b.world_ = nullptr;
    b.tag_.world = nullptr;
    // Colliders that stay enabled remain in the world as static ones.
    for (Collider* c : members) {
        if (c->world_ == this) AttachCollider(*c);
    }
}

void PhysicsWorld::DestroyBody(Rigidbody& b) {
    if (Defer({Command::Op::DestroyBody, &b})) return;
    RemoveBody(b);
    // Joints that involve the body die with it; the body at their other end goes free.
    std::vector<Joint*> doomed;
    for (Joint* j : joints_) {
        if (&j->gameObject() == &b.gameObject() || j->connectedBody_.Get() == &b || j->builtA_ == &b ||
            j->builtB_ == &b) {
            doomed.push_back(j);
        }
    }
    for (Joint* j : b.gameObject().GetComponents<Joint>()) {
        if (std::find(doomed.begin(), doomed.end(), j) == doomed.end()) doomed.push_back(j);
    }
    for (Joint* j : doomed) {
        j->broken_ = true;
        if (j->world_ == this) DropConstraint(*j);
        if (Scene* scene = j->gameObject().scene()) scene->Destroy(j);
    }
}

void PhysicsWorld::ForgetBody(Rigidbody& b) {
    const bool wasLocked = std::exchange(locked_, false);
    Settle(b);
    for (Joint* j : joints_) {
        if (j->builtA_ == &b || j->builtB_ == &b) j->broken_ = true;
    }
    RemoveBody(b);
    locked_ = wasLocked;
}

void PhysicsWorld::RefreshBody(Rigidbody& b, bool reenter) {
    if (Defer({reenter ? Command::Op::RefreshBodyEntry : Command::Op::RefreshBody, &b})) return;
    if (b.world_ != this || !b.body_) return;
    const bool wasIn = b.inWorld_;
    if (wasIn && reenter) LeaveBody(b);
    ApplyBodyKind(b);
    if (wasIn && reenter) EnterBody(b);
}

void PhysicsWorld::EnterBody(Rigidbody& b) {
    b.tag_.layer = b.gameObject().layer();
    world_->addRigidBody(b.body_.get());
    b.inWorld_ = true;
}

void PhysicsWorld::LeaveBody(Rigidbody& b) {
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
}

void PhysicsWorld::RebuildBodyShape(Rigidbody& b) {
    const bool wasIn = b.inWorld_;
    if (wasIn) LeaveBody(b);
    btCollisionShape* shape = PlaceholderShape();
    b.compound_.reset();
    for (Collider* c : b.shapeColliders_) {
        if (!c->shape_) c->shape_ = c->CreateShape();
    }
    if (b.shapeColliders_.size() == 1 && b.shapeColliders_.front()->center_ == glm::vec3(0.0f)) {
        shape = b.shapeColliders_.front()->shape_.get();
    } else if (!b.shapeColliders_.empty()) {
        b.compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(b.shapeColliders_.size()));
        for (Collider* c : b.shapeColliders_) b.compound_->addChildShape(btTransform::getIdentity(), c->shape_.get());
        shape = b.compound_.get();
    }
    b.body_->setCollisionShape(shape);
    ApplyBodyScale(b, b.ScaleOfObject());
    ApplyBodyKind(b);
    if (wasIn) EnterBody(b);
}

void PhysicsWorld::ApplyBodyScale(Rigidbody& b, const glm::vec3& scale) {
    b.syncedScale_ = scale;
    for (size_t i = 0; i < b.shapeColliders_.size(); ++i) {
        Collider* c = b.shapeColliders_[i];
        c->shape_->setLocalScaling(SafeScaling(c->ShapeScaling(scale)));
        if (b.compound_) {
            b.compound_->updateChildTransform(static_cast<int>(i), btTransform(btQuaternion::getIdentity(), ToBt(c->center_ * scale)),
                                              false);
        }
    }
    if (b.compound_) b.compound_->recalculateLocalAabb();
    if (b.inWorld_ && b.body_->getBroadphaseHandle()) world_->updateSingleAabb(b.body_.get());
}

void PhysicsWorld::ApplyBodyKind(Rigidbody& b) {
    btRigidBody& r = *b.body_;
    const bool noShape = b.shapeColliders_.empty();
    if (b.isKinematic_) {
        r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(0, btVector3(0, 0, 0));
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (noShape) {
            const btScalar i = btScalar(0.1) * b.mass_;  // a 0.5 m ball
            inertia.setValue(i, i, i);
        } else {
            r.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
        }
        r.setMassProps(b.mass_, inertia);
        r.forceActivationState(b.liveJoints_ > 0 ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        r.setDeactivationTime(0);
    }
    r.updateInertiaTensor();
    b.ApplyGravity();

    b.tag_.flags = PhysicsTag::kBody | (b.isKinematic_ ? 0u : PhysicsTag::kDynamic) | (noShape ? PhysicsTag::kNoShape : 0u);

    // Continuous detection: Bullet sweeps a sphere inside the shape once the body moves
    // more than its own half-size in a step.
    if (!b.isKinematic_ && !noShape && b.collisionDetectionMode_ != CollisionDetectionMode::Discrete) {
        btVector3 lo, hi;
        r.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * btScalar(0.5);
        const btScalar smallest = std::max(btScalar(1e-3), std::min(half.x(), std::min(half.y(), half.z())));
        r.setCcdMotionThreshold(smallest);
        r.setCcdSweptSphereRadius(smallest * btScalar(0.8));
    } else {
        r.setCcdMotionThreshold(0);
        r.setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::TeleportBody(Rigidbody& b) {
    if (Defer({Command::Op::TeleportBody, &b})) return;
    if (b.world_ == this) SyncBody(b, false);
}

void PhysicsWorld::SyncBody(Rigidbody& b, bool stepping) {
    if (!b.inWorld_) return;
    btRigidBody& r = *b.body_;
    Transform& t = b.transform();
    if (b.gameObject().layer() != b.tag_.layer) {
        LeaveBody(b);
        EnterBody(b);
    }
    if (stepping && b.movePending_) {
        b.movePending_ = false;
        const btTransform target = ToBt(b.movePosition_, b.moveRotation_);
        r.setWorldTransform(target);
        // A kinematic body keeps its last pose as the start of the move, so Bullet gives
        // it the velocity of the sweep; a simulated one is simply placed.
        if (!b.isKinematic_) {
            r.setInterpolationWorldTransform(target);
            r.activate(true);
        }
        t.SetPositionAndRotation(b.movePosition_, b.moveRotation_);
        b.syncedVersion_ = t.worldVersion();
        const glm::vec3 scale = b.ScaleOfObject();
        if (scale != b.syncedScale_) ApplyBodyScale(b, scale);
        world_->updateSingleAabb(&r);
    } else if (t.worldVersion() != b.syncedVersion_) {
        const btTransform pose = ToBt(t.position(), t.rotation());
        r.setWorldTransform(pose);
        r.setInterpolationWorldTransform(pose);
        if (!b.isKinematic_) r.activate(true);
        const glm::vec3 scale = b.ScaleOfObject();
        if (scale != b.syncedScale_) ApplyBodyScale(b, scale);
        world_->updateSingleAabb(&r);
        b.syncedVersion_ = t.worldVersion();
    }
    if (!b.isKinematic_) b.preStepVelocity_ = ToGlm(r.getLinearVelocity());
}

// Colliders

Rigidbody* PhysicsWorld::BodyFor(const Collider& c) const {
    for (const auto& owned : c.gameObject().components()) {
        auto* body = dynamic_cast<Rigidbody*>(owned.get());
        if (body && body->world_ == this) return body;
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (Defer({Command::Op::AddCollider, &c})) return;
    if (c.world_ == this) return;
    c.world_ = this;
    c.tag_.world = this;
    colliders_.push_back(&c);
    AttachCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (Defer({Command::Op::RemoveCollider, &c})) return;
    if (c.world_ != this) return;
    DetachCollider(c);
    EraseValue(colliders_, &c);
    contacts_.Forget(&c);
    c.world_ = nullptr;
    c.tag_.world = nullptr;
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    const bool wasLocked = std::exchange(locked_, false);
    Settle(c);
    RemoveCollider(c);
    locked_ = wasLocked;
}

void PhysicsWorld::RefreshCollider(Collider& c, bool newShape) {
    if (Defer({newShape ? Command::Op::RefreshColliderShape : Command::Op::RefreshCollider, &c})) return;
    if (c.world_ != this) return;
    DetachCollider(c);
    if (newShape) c.shape_.reset();
    AttachCollider(c);
}

void PhysicsWorld::AttachCollider(Collider& c) {
    if (!c.shape_) c.shape_ = c.CreateShape();
    Rigidbody* body = BodyFor(c);
    c.tag_.layer = c.gameObject().layer();
    if (body && !c.isTrigger_) {
        c.role_ = Collider::Role::BodyShape;
        c.body_ = body;
        c.tag_.body = body;
        body->shapeColliders_.push_back(&c);
        RebuildBodyShape(*body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    object->setUserPointer(&c.tag_);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Triggers riding on a body are checked every step; static colliders only when
    // something active comes near.
    object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.role_ = body ? Collider::Role::BodyTrigger : Collider::Role::Static;
    c.body_ = body;
    c.tag_.body = body;
    c.tag_.flags = (c.isTrigger_ ? PhysicsTag::kTrigger : 0u) | (body ? PhysicsTag::kBody : 0u);
    c.object_ = std::move(object);
    if (body) body->triggerColliders_.push_back(&c);
    PlaceColliderObject(c, true);
    world_->addCollisionObject(c.object_.get());
}

void PhysicsWorld::DetachCollider(Collider& c) {
    Rigidbody* body = c.body_;
    const Collider::Role role = c.role_;
    if (c.object_) {
        world_->removeCollisionObject(c.object_.get());
        c.object_.reset();
    }
    c.role_ = Collider::Role::None;
    c.body_ = nullptr;
    c.tag_.body = nullptr;
    if (!body) return;
    if (role == Collider::Role::BodyShape) {
        EraseValue(body->shapeColliders_, &c);
        if (body->world_ == this) RebuildBodyShape(*body);
    } else if (role == Collider::Role::BodyTrigger) {
        EraseValue(body->triggerColliders_, &c);
    }
}

void PhysicsWorld::PlaceColliderObject(Collider& c, bool rescale) {
    Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    if (rescale || scale != c.syncedScale_) {
        c.shape_->setLocalScaling(SafeScaling(c.ShapeScaling(scale)));
        c.syncedScale_ = scale;
    }
    const btTransform pose = ToBt(t.TransformPoint(c.center_), t.rotation());
    c.object_->setWorldTransform(pose);
    c.object_->setInterpolationWorldTransform(pose);
    c.syncedVersion_ = t.worldVersion();
    if (c.object_->getBroadphaseHandle()) world_->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const int layer = c.gameObject().layer();
    if (layer != c.tag_.layer) {
        world_->removeCollisionObject(c.object_.get());
        c.tag_.layer = layer;
        world_->addCollisionObject(c.object_.get());
    }
    if (c.transform().worldVersion() != c.syncedVersion_) PlaceColliderObject(c, false);
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) const {
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (c.object_) {
        c.object_->getCollisionShape()->getAabb(c.object_->getWorldTransform(), lo, hi);
    } else if (c.body_ && c.body_->body_) {
        const Rigidbody& b = *c.body_;
        const btTransform& pose = b.body_->getWorldTransform();
        if (b.compound_) {
            const auto it = std::find(b.shapeColliders_.begin(), b.shapeColliders_.end(), &c);
            const int index = static_cast<int>(it - b.shapeColliders_.begin());
            b.compound_->getChildShape(index)->getAabb(pose * b.compound_->getChildTransform(index), lo, hi);
        } else {
            c.shape_->getAabb(pose, lo, hi);
        }
    }
    return Bounds{ToGlm(lo), ToGlm(hi)};
}

// Joints

void PhysicsWorld::AddJoint(Joint& j) {
    if (Defer({Command::Op::AddJoint, &j})) return;
    if (j.world_ == this) return;
    j.world_ = this;
    j.dirty_ = true;
    joints_.push_back(&j);
    jointsDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (Defer({Command::Op::RemoveJoint, &j})) return;
    if (j.world_ != this) return;
    DropConstraint(j);
    EraseValue(joints_, &j);
    j.world_ = nullptr;
}

void PhysicsWorld::ForgetJoint(Joint& j) {
    const bool wasLocked = std::exchange(locked_, false);
    Settle(j);
    RemoveJoint(j);
    locked_ = wasLocked;
}

void PhysicsWorld::JointChanged(Joint& j) {
    j.dirty_ = true;
    jointsDirty_ = true;
}

void PhysicsWorld::BuildJoints() {
    if (!jointsDirty_) return;
    jointsDirty_ = false;
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint& j = *joints_[i];
        if (j.dirty_ && !j.broken_) BuildJoint(j);
    }
}

void PhysicsWorld::BuildJoint(Joint& j) {
    DropConstraint(j);
    Rigidbody* a = j.body();
    if (!a || a->world_ != this || !a->inWorld_) return;  // waits for its body
    Rigidbody* b = j.connectedBody_.Get();
    if (b == a) {
        spdlog::error("{} on '{}' is connected to its own body; it does nothing", j.TypeName(), j.name());
        j.dirty_ = false;
        return;
    }
    if (b && (b->world_ != this || !b->inWorld_)) return;  // waits for the connected body

    // Both poses as the Transforms have them now.
    SyncBody(*a, false);
    if (b) SyncBody(*b, false);

    Joint::Frames frames;
    const btTransform poseA = a->body_->getWorldTransform();
    frames.anchorInA = j.anchor_ * a->ScaleOfObject();
    const btVector3 worldAnchor = poseA * ToBt(frames.anchorInA);
    if (b) {
        const btTransform poseB = b->body_->getWorldTransform();
        const glm::vec3 scaleB = b->ScaleOfObject();
        if (j.autoConfigureConnectedAnchor_) {
            frames.anchorInB = ToGlm(poseB.inverse() * worldAnchor);
            j.connectedAnchor_ = SafeDivide(frames.anchorInB, scaleB);
        } else {
            frames.anchorInB = j.connectedAnchor_ * scaleB;
        }
    } else {
        if (j.autoConfigureConnectedAnchor_) j.connectedAnchor_ = ToGlm(worldAnchor);
        frames.anchorInB = j.connectedAnchor_;
    }

    btRigidBody& other = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j.constraint_ = j.CreateConstraint(*a->body_, other, frames);
    world_->addConstraint(j.constraint_.get(), !j.enableCollision_);
    j.builtA_ = a;
    j.builtB_ = b;
    j.dirty_ = false;
    for (Rigidbody* r : {a, b}) {
        if (!r) continue;
        r->liveJoints_ += 1;
        // Bullet does not wake a sleeping body when a kinematic one pulls on its joint.
        if (!r->isKinematic_) r->body_->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (!j.enableCollision_ && b) {
        // A contact the two had before the joint must not keep pushing them apart.
        btBroadphaseProxy* pa = a->body_->getBroadphaseHandle();
        btBroadphaseProxy* pb = b->body_->getBroadphaseHandle();
        if (pa && pb) world_->getPairCache()->removeOverlappingPair(pa, pb, dispatcher_.get());
    }
    j.OnConstraintBuilt(*j.constraint_);
}

void PhysicsWorld::DropConstraint(Joint& j) {
    if (!j.constraint_) return;
    world_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    for (Rigidbody* r : {j.builtA_, j.builtB_}) {
        if (!r) continue;
        r->liveJoints_ = std::max(0, r->liveJoints_ - 1);
        if (r->liveJoints_ == 0 && !r->isKinematic_ && r->body_) {
            r->body_->forceActivationState(ACTIVE_TAG);
            r->body_->activate(true);
        }
    }
    j.builtA_ = nullptr;
    j.builtB_ = nullptr;
    j.dirty_ = true;
    jointsDirty_ = true;
}

void PhysicsWorld::DropConstraintsOf(Rigidbody& b) {
    for (Joint* j : joints_) {
        if (j->builtA_ == &b || j->builtB_ == &b) DropConstraint(*j);
    }
}

// Queries

namespace {

struct ClosestRay : public btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::function<bool(const btCollisionObject*)> accept)
        : ClosestRayResultCallback(from, to), accept_(std::move(accept)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept_(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int childIndex = -1;
    std::function<bool(const btCollisionObject*)> accept_;
};

struct AllRays : public btCollisionWorld::AllHitsRayResultCallback {
    AllRays(const btVector3& from, const btVector3& to, std::function<bool(const btCollisionObject*)> accept)
        : AllHitsRayResultCallback(from, to), accept_(std::move(accept)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept_(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndices.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    std::vector<int> childIndices;
    std::function<bool(const btCollisionObject*)> accept_;
};

}  // namespace

bool PhysicsWorld::AcceptsForQuery(const btCollisionObject* object, int layerMask, bool hitTriggers) const {
    const PhysicsTag* tag = PhysicsTag::Of(object);
    if (!tag || (tag->flags & PhysicsTag::kNoShape)) return false;
    if ((static_cast<std::uint32_t>(layerMask) & (1u << tag->layer)) == 0) return false;
    return hitTriggers || (tag->flags & PhysicsTag::kTrigger) == 0;
}

float PhysicsWorld::RayLength(const glm::vec3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return std::min(maxDistance, kMaxRay);
    // Long rays lose precision in Bullet; nothing lies beyond the world's bounds anyway.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        farthest = std::max(farthest, glm::length(p - origin));
    }
    return std::min(farthest + 1.0f, kMaxRay);
}

namespace {

/// Fills a hit from what Bullet reported; the hit object is the body's, else the collider's.
void FillHit(RaycastHit& hit, Collider* collider, const PhysicsTag* tag, const btVector3& point,
             const btVector3& normal, float distance) {
    hit.point = ToGlm(point);
    hit.normal = glm::normalize(ToGlm(normal));
    hit.distance = distance;
    hit.collider = collider;
    hit.rigidbody = tag ? tag->body : nullptr;
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : (collider ? &collider->gameObject() : nullptr);
}

}  // namespace

std::optional<PhysicsWorld::QuerySegment> PhysicsWorld::PrepareRay(const glm::vec3& origin, const glm::vec3& direction,
                                                                   float maxDistance, QueryTriggerInteraction triggers) {
    // Bring Bullet up to date with what moved (or changed layer) since the last sync; a
    // query between steps does not need to visit what stood still. The record of changes
    // is shared, so with a second world alive (one could take the other's) and after a
    // change of the layer matrix everything is synced.
    if (filtersDirty_ || g_worldCount > 1) {
        SyncAll(false);
    } else {
        std::vector<Transform*>& changed = ChangedScratch();
        TransformChanges::Take(changed);
        for (Transform* t : changed) {
            for (const auto& owned : t->gameObject().components()) {
                Component* c = owned.get();
                if (auto* body = dynamic_cast<Rigidbody*>(c)) {
                    if (body->world_ == this) SyncBody(*body, false);
                } else if (auto* collider = dynamic_cast<Collider*>(c)) {
                    if (collider->world_ == this && collider->object_) SyncCollider(*collider);
                }
            }
        }
        BuildJoints();
    }
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return std::nullopt;
    const glm::vec3 dir = direction / len;
    QuerySegment segment;
    segment.distance = RayLength(origin, maxDistance);
    segment.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                          (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    segment.from = origin;
    segment.to = origin + dir * segment.distance;
    return segment;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    const auto segment = PrepareRay(origin, direction, maxDistance, triggers);
    return segment && ClosestHit(*segment, layerMask, hit);
}

bool PhysicsWorld::ClosestHit(const QuerySegment& segment, int layerMask, RaycastHit* hit) {
    const btVector3 from = ToBt(segment.from);
    const btVector3 to = ToBt(segment.to);
    ClosestRay ray(from, to,
                   [&](const btCollisionObject* o) { return AcceptsForQuery(o, layerMask, segment.hitTriggers); });
    world_->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    if (hit) {
        FillHit(*hit, ColliderOf(ray.m_collisionObject, ray.childIndex), PhysicsTag::Of(ray.m_collisionObject),
                ray.m_hitPointWorld, ray.m_hitNormalWorld, ray.m_closestHitFraction * segment.distance);
    }
    return true;
}

namespace {

/// The deepest collider that the probe sphere overlaps or touches.
struct DeepestContact : public btCollisionWorld::ContactResultCallback {
    DeepestContact(const btCollisionObject* probe, std::function<bool(const btCollisionObject*)> accept)
        : probe_(probe), accept_(std::move(accept)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != probe_ && accept_(object);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        const btScalar depth = cp.getDistance();
        if (found && depth >= deepest) return 0;
        const bool probeIsA = a->getCollisionObject() == probe_;
        found = true;
        deepest = depth;
        object = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        childIndex = probeIsA ? indexB : indexA;
        // Bullet's normal points from B to A: out of the target when the probe is A.
        surface = probeIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        normal = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    const btCollisionObject* probe_;
    std::function<bool(const btCollisionObject*)> accept_;
    bool found = false;
    btScalar deepest = 0;
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
    btVector3 surface{0, 0, 0};
    btVector3 normal{0, 1, 0};
};

/// The closest collider a swept sphere meets.
struct ClosestSweep : public btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, std::function<bool(const btCollisionObject*)> accept)
        : ClosestConvexResultCallback(from, to), accept_(std::move(accept)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept_(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int childIndex = -1;
    std::function<bool(const btCollisionObject*)> accept_;
};

}  // namespace

bool PhysicsWorld::SolidLinecast(const glm::vec3& start, const glm::vec3& end, int layerMask,
                                 QueryTriggerInteraction triggers, RaycastHit* hit, float radius) {
    const glm::vec3 delta = end - start;
    const float length = glm::length(delta);
    // Without a length there is no direction; the start-point test alone still applies.
    const auto segment = PrepareRay(start, length > 1e-12f ? delta : glm::vec3(0, 0, 1), std::max(length, 1e-6f), triggers);
    if (!segment) return false;
    const float probeRadius = std::max(radius, static_cast<float>(kTouchDistance));
    if (!probe_ || probeRadius != probeRadius_) {
        probeShape_ = std::make_unique<btSphereShape>(probeRadius);
        if (!probe_) probe_ = std::make_unique<btCollisionObject>();
        probe_->setCollisionShape(probeShape_.get());
        probeRadius_ = probeRadius;
    }
    probe_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(start)));
    DeepestContact inside(probe_.get(),
                          [&](const btCollisionObject* o) { return AcceptsForQuery(o, layerMask, segment->hitTriggers); });
    world_->contactTest(probe_.get(), inside);
    if (inside.found) {
        if (hit) {
            // A start exactly at a sphere's centre has no outward side: face the line's start.
            btVector3 normal = inside.normal;
            if (normal.fuzzyZero()) normal = length > 1e-12f ? ToBt(-delta) : btVector3(0, 1, 0);
            FillHit(*hit, ColliderOf(inside.object, inside.childIndex), PhysicsTag::Of(inside.object), inside.surface,
                    normal, 0.0f);
        }
        return true;
    }
    if (!(length > 1e-12f)) return false;
    if (!(radius > 0.0f)) return ClosestHit(*segment, layerMask, hit);
    // Something with a size: the segment swept by its ball.
    const btVector3 from = ToBt(start);
    const btVector3 to = ToBt(end);
    ClosestSweep sweep(from, to,
                       [&](const btCollisionObject* o) { return AcceptsForQuery(o, layerMask, segment->hitTriggers); });
    world_->convexSweepTest(static_cast<const btConvexShape*>(probeShape_.get()),
                            btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                            sweep);
    if (!sweep.hasHit()) return false;
    if (hit) {
        FillHit(*hit, ColliderOf(sweep.m_hitCollisionObject, sweep.childIndex), PhysicsTag::Of(sweep.m_hitCollisionObject),
                sweep.m_hitPointWorld, sweep.m_hitNormalWorld, sweep.m_closestHitFraction * length);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    const auto segment = PrepareRay(origin, direction, maxDistance, triggers);
    if (!segment) return hits;
    const btVector3 from = ToBt(segment->from);
    const btVector3 to = ToBt(segment->to);
    AllRays ray(from, to,
                [&](const btCollisionObject* o) { return AcceptsForQuery(o, layerMask, segment->hitTriggers); });
    world_->rayTest(from, to, ray);
    for (int i = 0; i < ray.m_collisionObjects.size(); ++i) {
        const btCollisionObject* object = ray.m_collisionObjects[i];
        RaycastHit hit;
        FillHit(hit, ColliderOf(object, ray.childIndices[static_cast<size_t>(i)]), PhysicsTag::Of(object),
                ray.m_hitPointWorld[i], ray.m_hitNormalWorld[i], ray.m_hitFractions[i] * segment->distance);
        hits.push_back(hit);
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// Small value helpers declared with the value types.

Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

}  // namespace Engine
