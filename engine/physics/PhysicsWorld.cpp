/*
 * Runs a Bullet dynamics world beside the scene's components, keeping one record for a body,
 * collider or joint, which its component reaches by handle. A step copies moved Transforms into
 * Bullet, simulates, writes the poses of awake simulated bodies back, then turns contact changes
 * into handler calls. While handlers run, locked_ is set and calls that go through Defer are
 * queued, to be replayed by Apply in the same order. Scene queries start in PrepareRay, which
 * syncs moved Transforms first. Bullet keeps raw pointers into the records, so objects must leave
 * it before their record is dropped.
 */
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

// A null object and one without a user pointer both read as having no tag, and callers then leave
// the object out. The cast is unchecked, so an object put into this world with a user pointer must
// point it at a PhysicsTag.
const PhysicsTag* PhysicsTag::Of(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsTag*>(object->getUserPointer()) : nullptr;
}

namespace {

// Worlds alive in the process. The last one to go clears Bullet's global callbacks, and PrepareRay
// falls back to a full sync while there is more than one.
int g_worldCount = 0;

// Transforms taken from the record of changes, kept for its storage.
std::vector<Transform*>& ChangedScratch() {
    // One buffer serves the whole process, so a caller has to be done with its contents before
    // Take is called on it again.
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
    // Shared between bodies, so it must not be scaled or reshaped on behalf of one of them.
    static btSphereShape shape(btScalar(0.05));
    return &shape;
}

// Works on magnitudes: a scale of (-2, 0, 1) becomes (2, 0.0001, 1). A mirrored axis therefore
// does not mirror the shape, while collider centres are multiplied by the raw scale elsewhere and
// keep its sign.
btVector3 SafeScaling(const glm::vec3& s) {
    const glm::vec3 a = glm::max(glm::abs(s), glm::vec3(kMinScale));
    return btVector3(a.x, a.y, a.z);
}

// Takes out every occurrence and keeps the rest in order; a value that is not in the list is no
// error.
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
    // Walks by index and reads the size again on each pass, so a list that grows during a handler
    // is followed to its new end and no iterator has to survive the growth.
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
    // Both objects are held by Ref before the first delivery, because a handler on the collider's
    // own object may destroy the body's object. The comparison below keeps an object that carries
    // both collider and body from being told twice.
    Ref<GameObject> own(&collider.gameObject());
    Rigidbody* body = collider.attachedRigidbody();
    Ref<GameObject> bodyObject(body ? &body->gameObject() : nullptr);
    if (GameObject* go = own.Get()) DeliverTo(*go, what, call);
    if (GameObject* go = bodyObject.Get(); go && go != own.Get()) DeliverTo(*go, what, call);
}

// Whether a side of a contact still takes part: enabled on an active object. (One that was
// switched off by an earlier handler is still in the world until the dispatch is over.)
bool Hears(const Collider& collider) {
    return collider.enabled() && collider.gameObject().activeInHierarchy();
}

// Drag is "fraction of speed lost per second ~ 1 - e^-drag"; Bullet's damping is the
// fraction lost per second directly.
btScalar DampingFromDrag(float drag) { return btScalar(1) - std::exp(-std::max(0.0f, drag)); }

// Handed out by reference when a handle names no body, so it has to outlive the call that returns
// it.
const std::vector<Collider*> kNoColliders;

// A fresh record in `pool` for `owner`, with `binding` naming it.
template <class Pool, class Owner>
auto& NewRecord(Pool& pool, Owner& owner, PhysicsBinding& binding, PhysicsWorld* world) {
    // The binding is filled in here, before the record joins the world, so Record(owner) finds it
    // from now on even while the join itself waits in the queue.
    const PhysicsHandle handle = pool.Make();
    auto& record = *pool.Get(handle);
    record.owner = &owner;
    record.binding = &binding;
    binding = PhysicsBinding{world, handle};
    return record;
}

}  // namespace

// Bullet's contact notifications are process-wide; each routes to the world of the
// objects involved (objects of other Bullet worlds carry no tag and are ignored).
struct PhysicsWorldCallbacks {
    // Both tags must name the same world. An object whose tag has lost its world, or a pair
    // without a tag on one side, is left out before the tracker sees it.
    static void Started(btPersistentManifold* const& manifold) {
        const PhysicsTag* t0 = PhysicsTag::Of(manifold->getBody0());
        const PhysicsTag* t1 = PhysicsTag::Of(manifold->getBody1());
        if (!t0 || !t1 || !t0->world || t0->world != t1->world) return;
        t0->world->OnManifoldStarted(*manifold);
    }
    static void Ended(btPersistentManifold* const& manifold) {
        const PhysicsTag* t0 = PhysicsTag::Of(manifold->getBody0());
        const PhysicsTag* t1 = PhysicsTag::Of(manifold->getBody1());
        // Less strict than Started: a world on either side is enough, so an end still reaches the
        // tracker when the other side's tag has already been cleared. The tracker counts live
        // manifolds, and a missed end would keep a pair touching.
        PhysicsWorld* world = t0 && t0->world ? t0->world : (t1 ? t1->world : nullptr);
        if (world) world->OnManifoldEnded(*manifold);
    }
};

// Broadphase filter: layers, and which kinds of objects interact at all.
struct PhysicsWorld::Filter : public btOverlapFilterCallback {
    // Passes Bullet's question on to NeedsPair. It is asked when a pair is about to form, so a
    // later change of layer, kind or matrix has no effect on existing pairs until the object
    // leaves and enters again.
    explicit Filter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world.NeedsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    // Refers back to the world that owns this filter, so the filter must not outlive it.
    const PhysicsWorld& world;
};

// Builds Bullet's parts in the order they depend on each other: the dispatcher needs the
// configuration, and the dynamics world keeps raw pointers to dispatcher, broadphase, solver and
// configuration. The filter is set before an object can enter, so every pair is judged by it.
PhysicsWorld::PhysicsWorld() {
    // All bits set: at the start each layer collides with each layer, itself included.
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
    // These are process-wide hooks. A second world sets the same functions again, which changes
    // nothing, since the functions find the right world through the tags.
    gContactStartedCallback = &PhysicsWorldCallbacks::Started;
    gContactEndedCallback = &PhysicsWorldCallbacks::Ended;
    ++g_worldCount;
    TransformChanges::Track(true);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the Runtime drops its subsystems; let go of any
    // that did not, and of every record, so no component's handle outlives its world.
    for (JointRecord* j : std::vector<JointRecord*>(joints_)) RemoveJoint(j->binding->handle);
    // Walks a copy, because RemoveCollider erases from colliders_. Joints have gone before, as
    // constraints point at bodies. Colliders go before bodies, because LeaveWorld would otherwise
    // attach the remaining ones again as static objects just to have them removed.
    for (ColliderRecord* c : std::vector<ColliderRecord*>(colliders_)) RemoveCollider(c->binding->handle);
    for (BodyRecord* b : std::vector<BodyRecord*>(bodies_)) RemoveBody(b->binding->handle);
    // Visits the records themselves rather than the lists above, so components that are bound but
    // currently out of the world are unbound too.
    jointRecords_.ForEach([](JointRecord& j) { *j.binding = PhysicsBinding{}; });
    colliderRecords_.ForEach([](ColliderRecord& c) { *c.binding = PhysicsBinding{}; });
    bodyRecords_.ForEach([](BodyRecord& b) { *b.binding = PhysicsBinding{}; });
    contacts_.Clear();
    // Done by hand while the records and the filter still exist, since tags and shapes that Bullet
    // points at live there.
    world_.reset();
    TransformChanges::Track(false);
    if (--g_worldCount == 0) {
        gContactStartedCallback = nullptr;
        gContactEndedCallback = nullptr;
    }
}

// Creates the world on first use. Code that should not bring a world into being calls Find, which
// gives null when there is no Runtime or no world yet.
PhysicsWorld& PhysicsWorld::Current() {
    Runtime& runtime = Runtime::Current();
    if (PhysicsWorld* world = runtime.TryGetSubsystem<PhysicsWorld>()) return *world;
    return runtime.AddSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().TryGetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep() { Step(Time::fixedDeltaTime()); }

// Settings

void PhysicsWorld::SetGravity(const glm::vec3& value) {
    // Queued while handlers run, like the other changes below that start with Defer. The early
    // return is needed because the replay calls this function again with the same value.
    if (Defer({Command::Op::SetGravity, {}, value})) return;
    gravity_ = value;
    world_->setGravity(ToBt(value));
    // Bodies ignore Bullet's world gravity (see AddBody), so the new value is given to each one
    // here. Simulated ones are woken, otherwise a body asleep under the old gravity would stay
    // where it lies.
    for (BodyRecord* b : bodies_) {
        ApplySettings(*b);
        if (!b->owner->isKinematic()) b->body->activate(true);
    }
}

static void CheckLayer(int layer) {
    // Guards both the array index and the shift by layer, which would be undefined for a negative
    // layer or one past the width of the mask.
    if (layer < 0 || layer >= GameObject::LayerCount) {
        throw OutOfRangeError("Physics layer " + std::to_string(layer) + " is outside 0..31");
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    // The matrix is kept symmetric. Ignoring layers 3 and 5 clears bit 5 (0x20) in the mask of
    // layer 3 and bit 3 (0x08) in the mask of layer 5, so NeedsPair may look up either side first.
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

// Decides from the tags alone. Two kinematic bodies with solid shapes get no pair, as neither is
// dynamic; a kinematic body and a stand-alone trigger do, as one side has the body bit. Two
// stand-alone triggers get none.
bool PhysicsWorld::NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const PhysicsTag* ta = PhysicsTag::Of(a);
    const PhysicsTag* tb = PhysicsTag::Of(b);
    if (!ta || !tb) return false;
    const std::uint32_t kinds = ta->flags | tb->flags;
    if (kinds & PhysicsTag::kNoShape) return false;
    // The core of a body and its own trigger colliders move together and would overlap for good,
    // so they are kept apart.
    if (ta->body && ta->body == tb->body) return false;
    if ((layerMasks_[ta->layer] & (1u << tb->layer)) == 0) return false;
    // Trigger reports need a body on one side (a kinematic one will do); solid contacts
    // need a simulated body on one side.
    if (kinds & PhysicsTag::kTrigger) return (kinds & PhysicsTag::kBody) != 0;
    return (kinds & PhysicsTag::kDynamic) != 0;
}

// Stepping

void PhysicsWorld::Step(float dt) {
    // A step from a handler would simulate and collect new contacts while the current events are
    // still being delivered.
    if (locked_) {
        throw InvalidOperationError(
            "PhysicsWorld::Step was called from a contact handler; the world steps again only after its handlers return");
    }
    // The order matters: Bullet has to see moved Transforms and pending moves before it simulates,
    // the scene has to have the results before handlers read it, and handlers run last, when
    // Bullet is no longer inside its own step.
    SyncAll(true);
    // With zero substeps allowed, Bullet advances by exactly dt in one go and keeps no remainder
    // for later. With dt of zero or less the sync and the dispatch still happen, without motion.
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
    // Done before the per-object sync, so new pairs are judged with the new matrix from here on.
    if (filtersDirty_) ReenterEverything();
    // Bodies and colliders come before joints, since a joint is built from the poses its bodies
    // have in Bullet.
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], stepping);
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderRecord& c = *colliders_[i];
        // A solid collider that belongs to a body has no object of its own; it moves as part of
        // the body's shape.
        if (c.object) SyncCollider(c);
    }
    BuildJoints();
}

// Taking an object out and putting it back makes the broadphase drop its pairs and ask the filter
// again. The dirty flag is cleared first, and objects that are not in Bullet are skipped, since
// they are filtered on entry anyway.
void PhysicsWorld::ReenterEverything() {
    filtersDirty_ = false;
    for (BodyRecord* b : bodies_) {
        if (!b->inBullet) continue;
        LeaveBody(*b);
        EnterBody(*b);
    }
    for (ColliderRecord* c : colliders_) {
        if (!c->object) continue;
        world_->removeCollisionObject(c->object.get());
        world_->addCollisionObject(c->object.get());
    }
}

void PhysicsWorld::WriteBack() {
    for (BodyRecord* b : bodies_) {
        // A kinematic body follows its Transform, not the other way round, and a sleeping one has
        // not moved.
        if (!b->inBullet || b->owner->isKinematic() || !b->body->isActive()) continue;
        const btTransform& pose = b->body->getWorldTransform();
        Transform& t = b->owner->transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        // Remembering the version made by our own write keeps the next SyncBody from taking it for
        // a move by game code, which would place the body again and wake it.
        b->syncedVersion = t.worldVersion();
    }
}

// Takes the changes from the tracker, orders them, holds both colliders of each event, delivers
// with the world locked and replays the queued changes once it is unlocked.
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
            // Compared field by field: lower instance id, higher instance id, solid before
            // trigger. Pair (3, 9) comes before (3, 12), and both before (4, 5).
            return std::make_tuple(e.a->GetInstanceId(), e.b->GetInstanceId(), e.trigger, !e.begin);
        };
        return key(x) < key(y);
    });
    dispatchEvents_.clear();
    // The swap hands the events over without copying, and each vector keeps its storage for the
    // next step.
    dispatchEvents_.swap(events_);
    auto& events = dispatchEvents_;
    auto& sides = dispatchSides_;
    Collision& forA = collisionA_;
    Collision& forB = collisionB_;
    // Unlocks and lets go of the lists whichever way the dispatch ends.
    struct Unlock {
        PhysicsWorld& world;
        ~Unlock() {
            world.locked_ = false;
            world.dispatchEvents_.clear();
            world.dispatchSides_.clear();
        }
    };
    // Callbacks may destroy or deactivate the others; hold every side by Ref.
    sides.clear();
    // Filled in the same order as the events, so sides[i] belongs to events[i] in Deliver.
    for (const auto& e : events) sides.emplace_back(e.a, e.b);
    {
        const Unlock unlock{*this};
        // Set after the guard exists, so the lock cannot outlast the dispatch. From here on, calls
        // that use Defer queue their change.
        locked_ = true;
        Deliver(events, sides, forA, forB);
    }
    // Runs after the guard's scope has closed. Were the world still locked, Apply would put each
    // change back in the queue.
    RunDeferred();
}

// Goes through the sorted events and tells side a first, then side b. Both sides are looked up by
// Ref, because an earlier event may have destroyed one of them.
void PhysicsWorld::Deliver(const std::vector<ContactTracker::Event>& events,
                           const std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& sides, Collision& forA,
                           Collision& forB) {
    auto bodyOf = [this](Collider& c) -> Rigidbody* {
        const ColliderRecord* record = Record(c);
        return record ? record->body : nullptr;
    };
    auto velocityOf = [this](Rigidbody* owner) {
        const BodyRecord* body = owner ? Record(*owner) : nullptr;
        if (!body) return glm::vec3(0.0f);
        // The solver has already changed a simulated body's velocity by now, so the value saved by
        // SyncBody before the step is used: the speed at which it came in. A kinematic body has
        // the velocity Bullet worked out from its move. No body counts as standing still.
        return owner->isKinematic() ? ToGlm(body->body->getLinearVelocity()) : body->preStepVelocity;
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
                // Checked again, because a handler on side a may just have destroyed either
                // collider, and the call would dereference it.
                if (sides[i].first && sides[i].second)
                    DeliverToSide(*b, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
            } else {
                DeliverToSide(*a, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*b); });
                if (sides[i].first && sides[i].second)
                    DeliverToSide(*b, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*a); });
            }
            continue;
        }
        // The end of a solid contact has no handler to call.
        if (!e.begin) continue;
        Rigidbody* bodyA = bodyOf(*a);
        Rigidbody* bodyB = bodyOf(*b);
        const glm::vec3 va = velocityOf(bodyA);
        const glm::vec3 vb = velocityOf(bodyB);
        // The array has room for four points; the ones past contactCount are unused and must not
        // be copied.
        const auto points = e.contacts.begin() + e.contactCount;
        // forA and forB are members that are filled again for each solid contact to reuse their
        // vectors. A handler that wants to keep something from its Collision has to copy it.
        forA.collider = b;
        forA.rigidbody = bodyB;
        forA.gameObject = bodyB ? &bodyB->gameObject() : &b->gameObject();
        forA.contacts.assign(e.contacts.begin(), points);
        // The other side's velocity as seen from this one. If a falls at (0, -5, 0) onto a static
        // b, a is told (0, 5, 0) and b is told (0, -5, 0).
        forA.relativeVelocity = vb - va;
        forB.collider = a;
        forB.rigidbody = bodyA;
        forB.gameObject = bodyA ? &bodyA->gameObject() : &a->gameObject();
        forB.contacts.assign(e.contacts.begin(), points);
        // The tracker's normals point toward a; they are turned round so that b also gets normals
        // pointing toward itself.
        for (ContactPoint& p : forB.contacts) p.normal = -p.normal;
        forB.relativeVelocity = va - vb;
        DeliverToSide(*a, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forA); });
        if (sides[i].first && sides[i].second)
            DeliverToSide(*b, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forB); });
    }
}

// Returns true when the change was queued, and the caller must then return without doing anything.
// The command holds copies of its values, so arguments passed by pointer or reference need not
// live until the replay.
bool PhysicsWorld::Defer(const Command& command) {
    if (!locked_) return false;
    deferred_.push_back(command);
    return true;
}

void PhysicsWorld::RunDeferred() {
    // The world is unlocked by now, so each replayed change runs at once; one for a record
    // dropped since (its component was deleted) does nothing.
    for (size_t i = 0; i < deferred_.size(); ++i) Apply(deferred_[i]);
    deferred_.clear();
}

// Replays one command by calling the public function it came from, with the handle looked up
// afresh. It has to run unlocked: from a locked world the same functions would queue the command
// again.
void PhysicsWorld::Apply(const Command& c) {
    using Op = Command::Op;
    const PhysicsHandle h = c.handle;
    const auto mode = static_cast<ForceMode>(c.mode);
    switch (c.op) {
        case Op::AddBody:
            if (BodyRecord* b = bodyRecords_.Get(h)) JoinBody(*b);
            break;
        case Op::RemoveBody: RemoveBody(h); break;
        case Op::DestroyBody:
            if (BodyRecord* b = bodyRecords_.Get(h)) DestroyBody(*b->owner);
            break;
        case Op::RefreshBody: RefreshBody(h, false); break;
        case Op::RefreshBodyEntry: RefreshBody(h, true); break;
        case Op::BodySettings: ApplyBodySettings(h); break;
        case Op::TeleportBody: TeleportBody(h); break;
        // Bit 1 says that a position was given and bit 2 a rotation, as packed by MoveBody. With
        // mode 2 the position pointer is null and the rotation alone changes.
        case Op::MoveBody: MoveBody(h, (c.mode & 1) ? &c.a : nullptr, (c.mode & 2) ? &c.q : nullptr); break;
        case Op::SetVelocity: SetBodyVelocity(h, c.a); break;
        case Op::SetAngularVelocity: SetBodyAngularVelocity(h, c.a); break;
        case Op::StopBody: StopBody(h); break;
        case Op::AddForce: AddBodyForce(h, c.a, mode); break;
        case Op::AddTorque: AddBodyTorque(h, c.a, mode); break;
        case Op::AddForceAtPosition: AddBodyForceAtPosition(h, c.a, c.b, mode); break;
        case Op::WakeUp: WakeBody(h); break;
        case Op::Sleep: SleepBody(h); break;
        case Op::AddCollider:
            // The member test makes a repeated add harmless: the collider is neither listed nor
            // attached twice.
            if (ColliderRecord* r = colliderRecords_.Get(h); r && !r->member) {
                r->member = true;
                colliders_.push_back(r);
                AttachCollider(*r);
            }
            break;
        case Op::RemoveCollider: RemoveCollider(h); break;
        case Op::RefreshCollider: RefreshCollider(h, false); break;
        case Op::RefreshColliderShape: RefreshCollider(h, true); break;
        case Op::AddJoint:
            if (JointRecord* r = jointRecords_.Get(h); r && !r->member) {
                r->member = true;
                // No constraint is made yet. The two flags leave that to the next BuildJoints, so
                // settings made right after the joint was added are still taken into account.
                r->dirty = true;
                joints_.push_back(r);
                jointsDirty_ = true;
            }
            break;
        case Op::RemoveJoint: RemoveJoint(h); break;
        case Op::SetGravity: SetGravity(c.a); break;
    }
}

// A binding that names another world gives null, as handles mean something only in the world that
// made them. Null is also the answer once the record is gone.
PhysicsWorld::BodyRecord* PhysicsWorld::Record(const Rigidbody& body) {
    const PhysicsBinding& binding = body.physicsBinding();
    return binding.world == this ? bodyRecords_.Get(binding.handle) : nullptr;
}

const PhysicsWorld::BodyRecord* PhysicsWorld::Record(const Rigidbody& body) const {
    return const_cast<PhysicsWorld*>(this)->Record(body);
}

PhysicsWorld::ColliderRecord* PhysicsWorld::Record(const Collider& collider) {
    const PhysicsBinding& binding = collider.physicsBinding();
    return binding.world == this ? colliderRecords_.Get(binding.handle) : nullptr;
}

PhysicsWorld::JointRecord* PhysicsWorld::Record(const Joint& joint) {
    const PhysicsBinding& binding = joint.physicsBinding();
    return binding.world == this ? jointRecords_.Get(binding.handle) : nullptr;
}

void PhysicsWorld::OnManifoldStarted(const btPersistentManifold& manifold) {
    // A known manifold that refills takes the short way. The colliders are looked up once for a
    // new manifold, not at each refill.
    if (manifold.getNumContacts() == 0 || contacts_.Restarted(manifold)) return;
    const btManifoldPoint& p = manifold.getContactPoint(0);
    // The part index of the first point tells which child of a compound was hit, and so which
    // collider of the body touches.
    Collider* c0 = ColliderOf(manifold.getBody0(), p.m_index0);
    Collider* c1 = ColliderOf(manifold.getBody1(), p.m_index1);
    const std::uint32_t kinds =
        PhysicsTag::Of(manifold.getBody0())->flags | PhysicsTag::Of(manifold.getBody1())->flags;
    // One trigger is enough to make the whole pair a trigger pair, which gets enter and exit calls
    // and no Collision.
    contacts_.Started(manifold, c0, c1, (kinds & PhysicsTag::kTrigger) != 0);
}

void PhysicsWorld::OnManifoldEnded(const btPersistentManifold& manifold) { contacts_.Ended(manifold); }

// Stand-alone and trigger objects name their collider in the tag. A body core does not, so the
// child index picks one of its solid colliders. Null means a foreign object or a body without
// solid colliders.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysicsTag* tag = PhysicsTag::Of(object);
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const BodyRecord* body = tag->body ? Record(*tag->body) : nullptr;
    return body ? ShapeColliderAt(*body, childIndex) : nullptr;
}

Collider* PhysicsWorld::ShapeColliderAt(const BodyRecord& b, int childIndex) const {
    if (b.shapeColliders.empty()) return nullptr;
    // Relies on child i of the compound being shapeColliders[i], which RebuildBodyShape sets up.
    // With a single shape there is no compound and the index says nothing, so the first collider
    // is the answer; an index of -1 ends there too.
    if (b.compound && childIndex >= 0 && childIndex < static_cast<int>(b.shapeColliders.size())) {
        return b.shapeColliders[static_cast<size_t>(childIndex)];
    }
    return b.shapeColliders.front();
}

// Bodies

void PhysicsWorld::AddBody(Rigidbody& owner, PhysicsBinding& binding) {
    // A component that comes from another world gives up its record there first. That clears the
    // binding, so a fresh record is made below.
    if (binding.world && binding.world != this) binding.world->ForgetBody(binding.handle);
    BodyRecord* b = Record(owner);
    if (!b) {
        // Made at once even while handlers run. The component then has a valid handle, and a
        // velocity or force it sets in the same handler is queued behind the join.
        b = &NewRecord(bodyRecords_, owner, binding, this);
        b->tag.body = &owner;
        b->tag.flags = PhysicsTag::kBody | PhysicsTag::kDynamic;
        btRigidBody::btRigidBodyConstructionInfo info(owner.mass(), nullptr, PlaceholderShape(), btVector3(0, 0, 0));
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setUserPointer(&b->tag);
        // We set each body's gravity ourselves (useGravity, kinematic).
        b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    if (Defer({Command::Op::AddBody, binding.handle})) return;
    JoinBody(*b);
}

// Places the body at its Transform, gathers the object's colliders, builds shape and mass, and
// puts the body into Bullet last, when it is complete.
void PhysicsWorld::JoinBody(BodyRecord& b) {
    if (b.member) return;
    b.member = true;
    b.tag.world = this;
    bodies_.push_back(&b);

    Transform& t = b.owner->transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    // Setting both poses gives Bullet no distance between them, so joining does not look like a
    // fast move.
    b.body->setInterpolationWorldTransform(pose);
    b.syncedVersion = t.worldVersion();
    // A move asked for before the body left must not be carried out on its return.
    b.movePending = false;

    // Colliders already on the object stop being static and join the body.
    b.shapeColliders.clear();
    b.triggerColliders.clear();
    std::vector<ColliderRecord*> members;
    for (Collider* c : b.owner->gameObject().GetComponents<Collider>()) {
        ColliderRecord* record = Record(*c);
        if (!record || !record->member) continue;
        // Detached before any is attached again, so no collider is still in Bullet as a static
        // object when its body enters at the same place.
        DetachCollider(*record);
        members.push_back(record);
    }
    for (ColliderRecord* c : members) {
        // AttachCollider finds this body because member was set above. Without that the trigger
        // would become a static object.
        if (c->owner->isTrigger()) AttachCollider(*c);  // own object following the body
        else {
            c->role = ColliderRole::BodyShape;
            c->body = b.owner;
            c->tag.body = b.owner;
            // Listed by hand instead of through AttachCollider, which would rebuild the shape for
            // each collider. One rebuild after the loop covers them all.
            b.shapeColliders.push_back(c->owner);
        }
    }
    RebuildBodyShape(b);
    b.body->setDamping(DampingFromDrag(b.owner->drag()), DampingFromDrag(b.owner->angularDrag()));
    ApplyFactors(b);
    EnterBody(b);
    // Joints that were waiting for this body get another try at the next BuildJoints.
    jointsDirty_ = true;
}

void PhysicsWorld::RemoveBody(PhysicsHandle handle) {
    if (Defer({Command::Op::RemoveBody, handle})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    if (b && b->member) LeaveWorld(*b);
}

// Undoes JoinBody. Constraints go first, while Bullet still has both bodies; then the body, its
// trigger objects and its shape. The record itself stays, with velocity and settings, so the body
// can come back.
void PhysicsWorld::LeaveWorld(BodyRecord& b) {
    DropConstraintsOf(*b.owner);
    if (b.inBullet) LeaveBody(b);
    std::vector<ColliderRecord*> members;
    // Records are gathered before the lists are cleared, as they are needed again to re-attach the
    // colliders at the end.
    for (Collider* c : b.shapeColliders) members.push_back(Record(*c));
    for (Collider* c : b.triggerColliders) members.push_back(Record(*c));
    for (Collider* c : b.triggerColliders) {
        ColliderRecord& record = *Record(*c);
        if (record.object) world_->removeCollisionObject(record.object.get());
        record.object.reset();
    }
    for (ColliderRecord* c : members) {
        c->role = ColliderRole::None;
        c->body = nullptr;
        c->tag.body = nullptr;
    }
    b.shapeColliders.clear();
    b.triggerColliders.clear();
    // The body lets go of the colliders' shapes before they are given to static objects of their
    // own.
    b.body->setCollisionShape(PlaceholderShape());
    b.compound.reset();
    EraseValue(bodies_, &b);
    // Has to be false before the colliders are attached again, or BodyFor would find this body and
    // they would join it once more.
    b.member = false;
    b.tag.world = nullptr;
    // Colliders that stay enabled remain in the world as static ones.
    for (ColliderRecord* c : members) {
        if (c->member) AttachCollider(*c);
    }
}

// Ends a body for good: it leaves the world, and joints at either end of it are destroyed through
// their scene. Unlike RemoveBody, this leaves nothing waiting for the body's return.
void PhysicsWorld::DestroyBody(Rigidbody& owner) {
    BodyRecord* record = Record(owner);
    if (record && Defer({Command::Op::DestroyBody, owner.physicsBinding().handle})) return;
    if (record && record->member) LeaveWorld(*record);
    // Joints that involve the body die with it; the body at their other end goes free.
    std::vector<JointRecord*> doomed;
    // Collected first and destroyed afterwards, so joints_ is not walked while joints are being
    // destroyed. LeaveWorld has already cleared builtA and builtB for a member body, so those
    // joints are found by their object or their connected body.
    for (JointRecord* j : joints_) {
        if (&j->owner->gameObject() == &owner.gameObject() || j->owner->connectedBody() == &owner ||
            j->builtA == &owner || j->builtB == &owner) {
            doomed.push_back(j);
        }
    }
    // Adds joints on the same object that have a record but are not in joints_, for example
    // switched off ones. The search keeps a joint from being listed twice.
    for (Joint* j : owner.gameObject().GetComponents<Joint>()) {
        JointRecord* r = Record(*j);
        if (r && std::find(doomed.begin(), doomed.end(), r) == doomed.end()) doomed.push_back(r);
    }
    for (JointRecord* j : doomed) {
        // Keeps BuildJoints from making the constraint again before the joint is actually
        // destroyed.
        j->broken = true;
        if (j->member) DropConstraint(*j);
        if (Scene* scene = j->owner->gameObject().scene()) scene->Destroy(j->owner);
    }
    // A joint that never joined a world still goes.
    for (Joint* j : owner.gameObject().GetComponents<Joint>()) {
        if (!Record(*j)) {
            if (Scene* scene = j->gameObject().scene()) scene->Destroy(j);
        }
    }
}

void PhysicsWorld::ForgetBody(PhysicsHandle handle) {
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b) return;
    // It goes at once, even from a handler: nothing would be left to apply a queued leave to.
    const bool wasLocked = std::exchange(locked_, false);
    // Must come before LeaveWorld, which drops the constraints and clears builtA and builtB;
    // afterwards these joints could no longer be told from the others.
    for (JointRecord* j : joints_) {
        if (j->builtA == b->owner || j->builtB == b->owner) j->broken = true;
    }
    if (b->member) LeaveWorld(*b);
    *b->binding = PhysicsBinding{};
    // The slot moves on a generation, so a queued command that still holds this handle finds no
    // record and does nothing.
    bodyRecords_.Remove(handle);
    locked_ = wasLocked;
}

// Brings kind, mass and flags in line with the component. With reenter the body also leaves and
// enters Bullet, which is needed when the change affects which pairs it may have, as pairs are
// filtered when they form.
void PhysicsWorld::RefreshBody(PhysicsHandle handle, bool reenter) {
    if (Defer({reenter ? Command::Op::RefreshBodyEntry : Command::Op::RefreshBody, handle})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b || !b->member) return;
    const bool wasIn = b->inBullet;
    if (wasIn && reenter) LeaveBody(*b);
    ApplyBodyKind(*b);
    if (wasIn && reenter) EnterBody(*b);
}

void PhysicsWorld::ApplyBodySettings(PhysicsHandle handle) {
    if (Defer({Command::Op::BodySettings, handle})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    // There is no test for membership: the settings are kept on the Bullet body even while it is
    // out of the world.
    if (!b) return;
    const Rigidbody& owner = *b->owner;
    b->body->setDamping(DampingFromDrag(owner.drag()), DampingFromDrag(owner.angularDrag()));
    ApplyFactors(*b);
    ApplySettings(*b);
}

void PhysicsWorld::ApplyFactors(BodyRecord& b) {
    const int flags = b.owner->constraints();
    // A frozen axis gets factor 0, so forces and impulses have no effect along it. With Y frozen
    // the linear factor is (1, 0, 1).
    auto axis = [flags](int flag) { return (flags & flag) ? btScalar(0) : btScalar(1); };
    using namespace RigidbodyConstraints;
    b.body->setLinearFactor(btVector3(axis(FreezePositionX), axis(FreezePositionY), axis(FreezePositionZ)));
    b.body->setAngularFactor(btVector3(axis(FreezeRotationX), axis(FreezeRotationY), axis(FreezeRotationZ)));
}

void PhysicsWorld::ApplySettings(BodyRecord& b) {
    // Gravity: the world's, for a simulated body that uses it.
    const bool pulled = b.owner->useGravity() && !b.owner->isKinematic() && b.member;
    b.body->setGravity(pulled ? ToBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::EnterBody(BodyRecord& b) {
    // Read before the body is added, because the filter looks at the tag's layer as soon as pairs
    // form.
    b.tag.layer = b.owner->gameObject().layer();
    world_->addRigidBody(b.body.get());
    b.inBullet = true;
}

void PhysicsWorld::LeaveBody(BodyRecord& b) {
    world_->removeRigidBody(b.body.get());
    b.inBullet = false;
}

// Makes the body's collision shape from shapeColliders. The body is out of Bullet meanwhile, so no
// pair keeps working with the old shape, and it goes back in if it was there before.
void PhysicsWorld::RebuildBodyShape(BodyRecord& b) {
    const bool wasIn = b.inBullet;
    if (wasIn) LeaveBody(b);
    btCollisionShape* shape = PlaceholderShape();
    b.compound.reset();
    for (Collider* c : b.shapeColliders) {
        ColliderRecord& record = *Record(*c);
        if (!record.shape) record.shape = c->CreateShape();
    }
    // A single shape can be used directly if it sits at the body's origin. An offset needs a
    // compound, since a Bullet shape carries no position of its own.
    if (b.shapeColliders.size() == 1 && b.shapeColliders.front()->center() == glm::vec3(0.0f)) {
        shape = Record(*b.shapeColliders.front())->shape.get();
    } else if (!b.shapeColliders.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.shapeColliders.size()));
        // Added in list order, which ties the child index to the collider. The identity transforms
        // are placeholders; ApplyBodyScale sets the real offsets.
        for (Collider* c : b.shapeColliders) b.compound->addChildShape(btTransform::getIdentity(), Record(*c)->shape.get());
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    // Scale comes before kind, because inertia and the sweep radius are measured on the shape as
    // scaled.
    ApplyBodyScale(b, b.owner->transform().lossyScale());
    ApplyBodyKind(b);
    if (wasIn) EnterBody(b);
}

void PhysicsWorld::ApplyBodyScale(BodyRecord& b, const glm::vec3& scale) {
    b.syncedScale = scale;
    for (size_t i = 0; i < b.shapeColliders.size(); ++i) {
        Collider* c = b.shapeColliders[i];
        Record(*c)->shape->setLocalScaling(SafeScaling(c->ShapeScaling(scale)));
        if (b.compound) {
            // The offset grows with the scale: a centre of (0, 1, 0) at scale 2 puts the child at
            // (0, 2, 0). Passing false leaves the compound's box alone until all children are
            // placed.
            b.compound->updateChildTransform(static_cast<int>(i),
                                             btTransform(btQuaternion::getIdentity(), ToBt(c->center() * scale)), false);
        }
    }
    if (b.compound) b.compound->recalculateLocalAabb();
    // Bullet's box for this body is refreshed by hand, as a sleeping body would not get it from
    // the step. Outside the broadphase there is no box to update.
    if (b.inBullet && b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
}

// Sets everything that depends on the body being kinematic or simulated, and on whether it has
// solid colliders: Bullet's flags, mass, inertia, sleeping, gravity, the tag's kind bits and
// continuous detection.
void PhysicsWorld::ApplyBodyKind(BodyRecord& b) {
    btRigidBody& r = *b.body;
    const Rigidbody& owner = *b.owner;
    const bool noShape = b.shapeColliders.empty();
    if (owner.isKinematic()) {
        r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(0, btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, since Bullet would then stop following its moves
        // and testing its contacts.
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (noShape) {
            // Follows 2/5 * m * r * r with r = 0.5, which is 0.1 * m; a body of 2 kg gets 0.2
            // about each axis. Without it a shapeless body would have no inertia and could not
            // turn.
            const btScalar i = btScalar(0.1) * owner.mass();  // a 0.5 m ball
            inertia.setValue(i, i, i);
        } else {
            r.getCollisionShape()->calculateLocalInertia(owner.mass(), inertia);
        }
        r.setMassProps(owner.mass(), inertia);
        // Forced, because a plain state change does not get a Bullet object out of
        // DISABLE_DEACTIVATION, which the body has if it was kinematic or jointed before. A body
        // with live joints stays in that state.
        r.forceActivationState(b.liveJoints > 0 ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        r.setDeactivationTime(0);
    }
    r.updateInertiaTensor();
    ApplySettings(b);

    b.tag.flags =
        PhysicsTag::kBody | (owner.isKinematic() ? 0u : PhysicsTag::kDynamic) | (noShape ? PhysicsTag::kNoShape : 0u);

    // Continuous detection: Bullet sweeps a sphere inside the shape once the body moves
    // more than its own half-size in a step.
    if (!owner.isKinematic() && !noShape && owner.collisionDetectionMode() != CollisionDetectionMode::Discrete) {
        btVector3 lo, hi;
        r.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        // For half-sizes (0.5, 0.1, 0.5) the smallest is 0.1: sweeping starts once a step moves
        // the body more than 0.1, with a sphere of radius 0.08. The sphere is kept below the
        // half-size so that it fits inside the shape.
        const btVector3 half = (hi - lo) * btScalar(0.5);
        const btScalar smallest = std::max(btScalar(1e-3), std::min(half.x(), std::min(half.y(), half.z())));
        r.setCcdMotionThreshold(smallest);
        r.setCcdSweptSphereRadius(smallest * btScalar(0.8));
    } else {
        // Zero turns the sweep off, which matters when the body had it on before.
        r.setCcdMotionThreshold(0);
        r.setCcdSweptSphereRadius(0);
    }
}

// The Transform has been set directly, so a move still waiting for the step is given up, and the
// pose goes to Bullet at once if the body is in the world.
void PhysicsWorld::TeleportBody(PhysicsHandle handle) {
    if (Defer({Command::Op::TeleportBody, handle})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b) return;
    b->movePending = false;
    if (b->member) SyncBody(*b, false);
}

void PhysicsWorld::MoveBody(PhysicsHandle handle, const glm::vec3* position, const glm::quat* rotation) {
    // Packs which of the two were given, since the command stores plain values: position is 1,
    // rotation is 2, both are 3.
    const int parts = (position ? 1 : 0) | (rotation ? 2 : 0);
    if (Defer({Command::Op::MoveBody, handle, position ? *position : glm::vec3(0.0f), {},
               rotation ? *rotation : glm::quat(1, 0, 0, 0), parts})) {
        return;
    }
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b) return;
    // The first move since the last step starts from the present pose, so a missing part keeps its
    // value. A later call before the step changes just the part it brings: a position call and a
    // rotation call add up to one move.
    if (!b->movePending) {
        b->movePosition = b->owner->position();
        b->moveRotation = b->owner->rotation();
    }
    b->movePending = true;
    if (position) b->movePosition = *position;
    if (rotation) b->moveRotation = *rotation;
}

// Carries the component's state into Bullet. When stepping, a pending move wins over a changed
// Transform; between steps the move stays pending, and a Transform whose version has changed is
// copied as a jump.
void PhysicsWorld::SyncBody(BodyRecord& b, bool stepping) {
    if (!b.inBullet) return;
    btRigidBody& r = *b.body;
    const Rigidbody& owner = *b.owner;
    Transform& t = owner.transform();
    if (owner.gameObject().layer() != b.tag.layer) {
        // Entering again reads the new layer and has the pairs filtered by it.
        LeaveBody(b);
        EnterBody(b);
    }
    if (stepping && b.movePending) {
        b.movePending = false;
        const btTransform target = ToBt(b.movePosition, b.moveRotation);
        r.setWorldTransform(target);
        // A kinematic body keeps its last pose as the start of the move, so Bullet gives
        // it the velocity of the sweep; a simulated one is simply placed.
        if (!owner.isKinematic()) {
            r.setInterpolationWorldTransform(target);
            r.activate(true);
        }
        // The Transform gets the target as well, and the version is noted after that write, so the
        // move is not seen as a change by game code at the next sync.
        t.SetPositionAndRotation(b.movePosition, b.moveRotation);
        b.syncedVersion = t.worldVersion();
        const glm::vec3 scale = t.lossyScale();
        if (scale != b.syncedScale) ApplyBodyScale(b, scale);
        world_->updateSingleAabb(&r);
    } else if (t.worldVersion() != b.syncedVersion) {
        const btTransform pose = ToBt(t.position(), t.rotation());
        r.setWorldTransform(pose);
        // Both poses are set, for a kinematic body too: a jump then has no length in Bullet's eyes
        // and gives the body no velocity, unlike a move.
        r.setInterpolationWorldTransform(pose);
        if (!owner.isKinematic()) r.activate(true);
        const glm::vec3 scale = t.lossyScale();
        if (scale != b.syncedScale) ApplyBodyScale(b, scale);
        world_->updateSingleAabb(&r);
        b.syncedVersion = t.worldVersion();
    }
    // Saved for Deliver, which needs the speed before the solver acts on the contact.
    if (!owner.isKinematic()) b.preStepVelocity = ToGlm(r.getLinearVelocity());
}

// Motion. As the components' calls were: what they did on a body out of the world they
// still do to its record, which keeps it for when the body comes back.

void PhysicsWorld::SetBodyVelocity(PhysicsHandle handle, const glm::vec3& value) {
    if (Defer({Command::Op::SetVelocity, handle, value})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    // A kinematic body's velocity follows from its moves, so the call has no effect on it.
    if (!b || b->owner->isKinematic()) return;
    // The factor removes frozen axes, which a directly set velocity would otherwise ignore: (3, 4,
    // 0) with Y frozen becomes (3, 0, 0).
    b->body->setLinearVelocity(ToBt(value) * b->body->getLinearFactor());
    b->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(PhysicsHandle handle, const glm::vec3& value) {
    if (Defer({Command::Op::SetAngularVelocity, handle, value})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b || b->owner->isKinematic()) return;
    b->body->setAngularVelocity(ToBt(value) * b->body->getAngularFactor());
    b->body->activate(true);
}

void PhysicsWorld::StopBody(PhysicsHandle handle) {
    if (Defer({Command::Op::StopBody, handle})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    // There is no kinematic test here, so velocity left over from the time before or after a
    // change of kind is cleared as well.
    if (!b) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::AddBodyForce(PhysicsHandle handle, const glm::vec3& force, ForceMode mode) {
    if (Defer({Command::Op::AddForce, handle, force, {}, {}, static_cast<int>(mode)})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    // Forces need the body in Bullet. Unlike a velocity, a push on a body that is out of the world
    // is dropped and not kept for its return.
    if (!b || b->owner->isKinematic() || !b->inBullet) return;
    btRigidBody& r = *b->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: r.applyCentralForce(f); break;
        // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a body
        // of 2 kg is a force of 6. VelocityChange skips the mass altogether and has to apply the
        // factor for frozen axes itself.
        case ForceMode::Acceleration: r.applyCentralForce(f * b->owner->mass()); break;
        case ForceMode::Impulse: r.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: r.setLinearVelocity(r.getLinearVelocity() + f * r.getLinearFactor()); break;
    }
    // Without this a push on a sleeping body would not move it.
    r.activate(true);
}

void PhysicsWorld::AddBodyTorque(PhysicsHandle handle, const glm::vec3& torque, ForceMode mode) {
    if (Defer({Command::Op::AddTorque, handle, torque, {}, {}, static_cast<int>(mode)})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b || b->owner->isKinematic() || !b->inBullet) return;
    btRigidBody& r = *b->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: r.applyTorque(t); break;
        case ForceMode::Acceleration:
            // Inertia-independent: the torque that gives this angular acceleration.
            r.applyTorque(r.getInvInertiaTensorWorld().inverse() * t);
            break;
        // An impulse goes through the inertia tensor, so the same value turns a larger body more
        // slowly. VelocityChange below adds to the angular velocity directly, again with frozen
        // axes taken out.
        case ForceMode::Impulse: r.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + t * r.getAngularFactor()); break;
    }
    r.activate(true);
}

void PhysicsWorld::AddBodyForceAtPosition(PhysicsHandle handle, const glm::vec3& force, const glm::vec3& worldPoint,
                                          ForceMode mode) {
    if (Defer({Command::Op::AddForceAtPosition, handle, force, worldPoint, {}, static_cast<int>(mode)})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    if (!b || b->owner->isKinematic() || !b->inBullet) return;
    btRigidBody& r = *b->body;
    // Bullet wants the point as an offset from the centre of mass. A force whose line passes
    // through the centre only pushes; away from it the body also turns.
    const btVector3 rel = ToBt(worldPoint) - r.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    const btScalar mass = b->owner->mass();
    switch (mode) {
        case ForceMode::Force: r.applyForce(f, rel); break;
        case ForceMode::Acceleration: r.applyForce(f * mass, rel); break;
        case ForceMode::Impulse: r.applyImpulse(f, rel); break;
        // The mass factor makes the centre of mass gain exactly f, since an impulse is divided by
        // the mass. The turning part still depends on the inertia.
        case ForceMode::VelocityChange: r.applyImpulse(f * mass, rel); break;
    }
    r.activate(true);
}

void PhysicsWorld::WakeBody(PhysicsHandle handle) {
    if (Defer({Command::Op::WakeUp, handle})) return;
    if (BodyRecord* b = bodyRecords_.Get(handle)) b->body->activate(true);
}

void PhysicsWorld::SleepBody(PhysicsHandle handle) {
    if (Defer({Command::Op::Sleep, handle})) return;
    BodyRecord* b = bodyRecords_.Get(handle);
    // A body held by a live joint is kept awake by BuildJoint, so putting it to sleep is refused,
    // as it is for a kinematic body.
    if (!b || b->owner->isKinematic() || b->liveJoints > 0) return;
    // Cleared first, so the body does not go on with its old speed when something wakes it.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}

// Reads the record directly. A velocity set inside a contact handler is still in the queue, so it
// does not show here until the dispatch is over.
glm::vec3 PhysicsWorld::BodyVelocity(PhysicsHandle handle) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    return b ? ToGlm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(PhysicsHandle handle) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    return b ? ToGlm(b->body->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::BodyPose(PhysicsHandle handle, glm::vec3& position, glm::quat& rotation) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    // When this returns false, position and rotation are left as they were, and the caller has to
    // fall back on something else.
    if (!b || !b->inBullet) return false;
    const btTransform& pose = b->body->getWorldTransform();
    position = ToGlm(pose.getOrigin());
    rotation = ToGlm(pose.getRotation());
    return true;
}

bool PhysicsWorld::BodyInSimulation(PhysicsHandle handle) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    return b && b->inBullet;
}

bool PhysicsWorld::BodySleeping(PhysicsHandle handle) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    // Out of the world is not asleep, and a kinematic body is not counted as sleeping either.
    return b && b->inBullet && !b->owner->isKinematic() && b->body->getActivationState() == ISLAND_SLEEPING;
}

const std::vector<Collider*>& PhysicsWorld::BodyShapeColliders(PhysicsHandle handle) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    // The reference is to the record's own list, which changes when colliders attach or detach;
    // copy it before doing either.
    return b ? b->shapeColliders : kNoColliders;
}

btRigidBody* PhysicsWorld::BulletBody(PhysicsHandle handle) const {
    const BodyRecord* b = bodyRecords_.Get(handle);
    return b ? b->body.get() : nullptr;
}

// Colliders

Rigidbody* PhysicsWorld::BodyFor(const Collider& c) {
    // Looks at the collider's own object, not at its parents. A Rigidbody counts only while it is
    // a member, so the colliders of a disabled one are treated as static.
    for (const auto& owned : c.gameObject().components()) {
        auto* body = dynamic_cast<Rigidbody*>(owned.get());
        if (!body) continue;
        if (BodyRecord* record = Record(*body); record && record->member) return body;
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& owner, PhysicsBinding& binding) {
    if (binding.world && binding.world != this) binding.world->ForgetCollider(binding.handle);
    ColliderRecord* c = Record(owner);
    if (!c) {
        // The record and its binding exist from here on even if joining is put off, so later calls
        // in the same handler have a handle to refer to.
        c = &NewRecord(colliderRecords_, owner, binding, this);
        c->tag.collider = &owner;
    }
    if (Defer({Command::Op::AddCollider, binding.handle})) return;
    Apply({Command::Op::AddCollider, binding.handle});
}

// Takes the collider out but keeps its record and shape for a later return; ForgetCollider is what
// ends the record.
void PhysicsWorld::RemoveCollider(PhysicsHandle handle) {
    if (Defer({Command::Op::RemoveCollider, handle})) return;
    ColliderRecord* c = colliderRecords_.Get(handle);
    if (!c || !c->member) return;
    // Detached while the tag still names this world, so contact ends that Bullet reports on the
    // way out reach the tracker. Forget then drops what is left of its pairs, and the tag is
    // cleared last.
    DetachCollider(*c);
    EraseValue(colliders_, c);
    contacts_.Forget(c->owner);
    c->member = false;
    c->tag.world = nullptr;
}

void PhysicsWorld::ForgetCollider(PhysicsHandle handle) {
    ColliderRecord* c = colliderRecords_.Get(handle);
    if (!c) return;
    // The component is going away, so the removal cannot wait in the queue. The lock is lifted for
    // the call and put back afterwards, as this may run inside a handler.
    const bool wasLocked = std::exchange(locked_, false);
    RemoveCollider(handle);
    *c->binding = PhysicsBinding{};
    colliderRecords_.Remove(handle);
    locked_ = wasLocked;
}

// Detaches and attaches again, which re-reads trigger state, layer and owning body. With newShape
// the Bullet shape is made anew as well.
void PhysicsWorld::RefreshCollider(PhysicsHandle handle, bool newShape) {
    if (Defer({newShape ? Command::Op::RefreshColliderShape : Command::Op::RefreshCollider, handle})) return;
    ColliderRecord* c = colliderRecords_.Get(handle);
    if (!c) return;
    if (!c->member) {
        // Out of the world it is enough to drop the shape; the next attach creates it from the
        // settings of that time.
        if (newShape) c->shape.reset();
        return;
    }
    DetachCollider(*c);
    // The shape may go only after the detach, since the collider's object or the body's shape
    // still points at it until then.
    if (newShape) c->shape.reset();
    AttachCollider(*c);
}

bool PhysicsWorld::ColliderInWorld(PhysicsHandle handle) const {
    const ColliderRecord* c = colliderRecords_.Get(handle);
    return c && c->member;
}

Rigidbody* PhysicsWorld::ColliderBody(PhysicsHandle handle) const {
    const ColliderRecord* c = colliderRecords_.Get(handle);
    return c ? c->body : nullptr;
}

// Gives the collider one of three roles. A solid one on an object with a member body becomes part
// of that body's shape; a trigger there gets its own object that follows the body; without a body
// it gets a static object, trigger or not.
void PhysicsWorld::AttachCollider(ColliderRecord& c) {
    Collider& owner = *c.owner;
    if (!c.shape) c.shape = owner.CreateShape();
    Rigidbody* body = BodyFor(owner);
    c.tag.world = this;
    c.tag.layer = owner.gameObject().layer();
    if (body && !owner.isTrigger()) {
        c.role = ColliderRole::BodyShape;
        c.body = body;
        c.tag.body = body;
        BodyRecord& b = *Record(*body);
        b.shapeColliders.push_back(&owner);
        // The body's shape, inertia and kind bits all depend on its list of solid colliders, so it
        // is rebuilt at once.
        RebuildBodyShape(b);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape.get());
    object->setUserPointer(&c.tag);
    // A trigger on a body is marked kinematic because it moves with the body. The no-response flag
    // makes Bullet report a trigger's overlaps without pushing anything.
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (owner.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Triggers riding on a body are checked every step; static colliders only when
    // something active comes near.
    object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.role = body ? ColliderRole::BodyTrigger : ColliderRole::Static;
    c.body = body;
    c.tag.body = body;
    c.tag.flags = (owner.isTrigger() ? PhysicsTag::kTrigger : 0u) | (body ? PhysicsTag::kBody : 0u);
    c.object = std::move(object);
    if (body) Record(*body)->triggerColliders.push_back(&owner);
    // Placed before it is added, so it enters the broadphase with the right box. The scale is
    // forced, because a new shape may be unscaled while syncedScale already matches.
    PlaceColliderObject(c, true);
    world_->addCollisionObject(c.object.get());
}

// Undoes AttachCollider for any role. The record is reset before the body's shape is rebuilt, and
// role and body are copied first because they tell what has to be undone.
void PhysicsWorld::DetachCollider(ColliderRecord& c) {
    Rigidbody* body = c.body;
    const ColliderRole role = c.role;
    if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.role = ColliderRole::None;
    c.body = nullptr;
    c.tag.body = nullptr;
    BodyRecord* b = body ? Record(*body) : nullptr;
    if (!b) return;
    if (role == ColliderRole::BodyShape) {
        EraseValue(b->shapeColliders, c.owner);
        if (b->member) RebuildBodyShape(*b);
    } else if (role == ColliderRole::BodyTrigger) {
        EraseValue(b->triggerColliders, c.owner);
    }
}

void PhysicsWorld::PlaceColliderObject(ColliderRecord& c, bool rescale) {
    Transform& t = c.owner->transform();
    const glm::vec3 scale = t.lossyScale();
    if (rescale || scale != c.syncedScale) {
        c.shape->setLocalScaling(SafeScaling(c.owner->ShapeScaling(scale)));
        c.syncedScale = scale;
    }
    // The centre goes through the whole Transform, scale included. At position (1, 0, 0) without
    // rotation and with scale 2, a centre of (0, 1, 0) lands at (1, 2, 0).
    const btTransform pose = ToBt(t.TransformPoint(c.owner->center()), t.rotation());
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    c.syncedVersion = t.worldVersion();
    // Static objects are not refreshed by the step, so the box has to be updated whenever one
    // moves. On the first placing the object has no broadphase entry yet.
    if (c.object->getBroadphaseHandle()) world_->updateSingleAabb(c.object.get());
}

void PhysicsWorld::SyncCollider(ColliderRecord& c) {
    const int layer = c.owner->gameObject().layer();
    if (layer != c.tag.layer) {
        world_->removeCollisionObject(c.object.get());
        // The tag changes while the object is out, so the filter sees the new layer when the
        // object is added again.
        c.tag.layer = layer;
        world_->addCollisionObject(c.object.get());
    }
    if (c.owner->transform().worldVersion() != c.syncedVersion) PlaceColliderObject(c, false);
}

// Gives the world box as Bullet has it, without syncing first: a Transform moved since the last
// sync does not show yet. A collider with neither an object nor a body gets a box of zero size at
// the origin.
Bounds PhysicsWorld::ColliderBounds(PhysicsHandle handle) const {
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    const ColliderRecord* c = colliderRecords_.Get(handle);
    const BodyRecord* b = c && c->body ? Record(*c->body) : nullptr;
    if (c && c->object) {
        c->object->getCollisionShape()->getAabb(c->object->getWorldTransform(), lo, hi);
    } else if (b) {
        const btTransform& pose = b->body->getWorldTransform();
        if (b->compound) {
            const auto it = std::find(b->shapeColliders.begin(), b->shapeColliders.end(), c->owner);
            const int index = static_cast<int>(it - b->shapeColliders.begin());
            // A child of a compound is placed by the body's pose times its own offset. Without a
            // compound the shape sits at the body's origin and the pose alone is enough.
            b->compound->getChildShape(index)->getAabb(pose * b->compound->getChildTransform(index), lo, hi);
        } else {
            c->shape->getAabb(pose, lo, hi);
        }
    }
    return Bounds{ToGlm(lo), ToGlm(hi)};
}

// Joints

void PhysicsWorld::AddJoint(Joint& owner, PhysicsBinding& binding) {
    if (binding.world && binding.world != this) binding.world->ForgetJoint(binding.handle);
    if (!Record(owner)) NewRecord(jointRecords_, owner, binding, this);
    if (Defer({Command::Op::AddJoint, binding.handle})) return;
    Apply({Command::Op::AddJoint, binding.handle});
}

// Drops the constraint and takes the joint off the list. The record stays, so enabling the joint
// again reuses the same handle.
void PhysicsWorld::RemoveJoint(PhysicsHandle handle) {
    if (Defer({Command::Op::RemoveJoint, handle})) return;
    JointRecord* j = jointRecords_.Get(handle);
    if (!j || !j->member) return;
    DropConstraint(*j);
    EraseValue(joints_, j);
    j->member = false;
}

void PhysicsWorld::ForgetJoint(PhysicsHandle handle) {
    JointRecord* j = jointRecords_.Get(handle);
    if (!j) return;
    // As with the other kinds, the joint cannot wait for the end of a dispatch, so the lock is
    // lifted while it is taken out.
    const bool wasLocked = std::exchange(locked_, false);
    RemoveJoint(handle);
    *j->binding = PhysicsBinding{};
    jointRecords_.Remove(handle);
    locked_ = wasLocked;
}

// Only sets flags, so it needs no Defer. The old constraint goes on acting until BuildJoints
// replaces it.
void PhysicsWorld::JointChanged(PhysicsHandle handle) {
    if (JointRecord* j = jointRecords_.Get(handle)) j->dirty = true;
    jointsDirty_ = true;
}

btTypedConstraint* PhysicsWorld::JointConstraint(PhysicsHandle handle) const {
    const JointRecord* j = jointRecords_.Get(handle);
    return j ? j->constraint.get() : nullptr;
}

void PhysicsWorld::BuildJoints() {
    if (!jointsDirty_) return;
    // Cleared before the loop, so a request made while joints are being built is kept for the next
    // pass. A joint that waits for a body keeps its own dirty flag and is tried again when
    // JoinBody sets this one.
    jointsDirty_ = false;
    for (size_t i = 0; i < joints_.size(); ++i) {
        JointRecord& j = *joints_[i];
        if (j.dirty && !j.broken) BuildJoint(j);
    }
}

// Replaces the joint's constraint. The old one goes first; if a body is not in the simulation the
// function returns with the joint still dirty, so it is tried again later.
void PhysicsWorld::BuildJoint(JointRecord& j) {
    DropConstraint(j);
    Joint& joint = *j.owner;
    Rigidbody* a = joint.body();
    BodyRecord* ra = a ? Record(*a) : nullptr;
    if (!ra || !ra->member || !ra->inBullet) return;  // waits for its body
    Rigidbody* b = joint.connectedBody();
    if (b == a) {
        spdlog::error("{} on '{}' is connected to its own body; it does nothing", joint.TypeName(), joint.name());
        // Marked as done, so the message appears once for this setting and not at each pass.
        // Changing the joint marks it dirty again.
        j.dirty = false;
        return;
    }
    BodyRecord* rb = b ? Record(*b) : nullptr;
    if (b && (!rb || !rb->member || !rb->inBullet)) return;  // waits for the connected body

    // Both poses as the Transforms have them now.
    SyncBody(*ra, false);
    if (rb) SyncBody(*rb, false);

    // Scales are passed along because the Bullet poses hold none, while the anchors are given in
    // local units. The world end has no scale, so it gets 1.
    j.constraint = joint.MakeConstraint(*ra->body, a->transform().lossyScale(), rb ? rb->body.get() : nullptr,
                                        b ? b->transform().lossyScale() : glm::vec3(1.0f));
    world_->addConstraint(j.constraint.get(), !joint.enableCollision());
    // Kept apart from the component's settings: connectedBody may change before the constraint is
    // dropped, and DropConstraint has to release the bodies that were really joined.
    j.builtA = a;
    j.builtB = b;
    j.dirty = false;
    for (BodyRecord* r : {ra, rb}) {
        if (!r) continue;
        // Counts constraints on the body, so that one of several joints going does not allow it to
        // sleep while another still holds it.
        r->liveJoints += 1;
        // Bullet does not wake a sleeping body when a kinematic one pulls on its joint.
        if (!r->owner->isKinematic()) r->body->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (!joint.enableCollision() && rb) {
        // A contact the two had before the joint must not keep pushing them apart.
        btBroadphaseProxy* pa = ra->body->getBroadphaseHandle();
        btBroadphaseProxy* pb = rb->body->getBroadphaseHandle();
        // Removing the pair throws away its contact points, which would otherwise go on being
        // solved. Either body may have no broadphase entry, and then there is no pair to remove.
        if (pa && pb) world_->getPairCache()->removeOverlappingPair(pa, pb, dispatcher_.get());
    }
    // Comes last, when the constraint is in the world and the record is complete.
    joint.OnConstraintBuilt(*j.constraint);
}

void PhysicsWorld::DropConstraint(JointRecord& j) {
    if (!j.constraint) return;
    // Out of the world before it is freed, as Bullet and both bodies keep a pointer to it.
    world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    for (Rigidbody* body : {j.builtA, j.builtB}) {
        BodyRecord* r = body ? Record(*body) : nullptr;
        if (!r) continue;
        // The lower bound keeps the count from going negative, which would stop the test for zero
        // below from ever matching.
        r->liveJoints = std::max(0, r->liveJoints - 1);
        if (r->liveJoints == 0 && !body->isKinematic()) {
            // The last joint is gone, so the body may sleep again. It is woken at the same time,
            // because it may now be free to fall.
            r->body->forceActivationState(ACTIVE_TAG);
            r->body->activate(true);
        }
    }
    j.builtA = nullptr;
    j.builtB = nullptr;
    // Left dirty so that the joint is built again when its bodies are back. For a joint that
    // should stay away, its member or broken state prevents that.
    j.dirty = true;
    jointsDirty_ = true;
}

void PhysicsWorld::DropConstraintsOf(const Rigidbody& b) {
    for (JointRecord* j : joints_) {
        // DropConstraint leaves joints_ itself unchanged, so the list can be walked while
        // constraints go.
        if (j->builtA == &b || j->builtB == &b) DropConstraint(*j);
    }
}

// Queries

namespace {

struct ClosestRay : public btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::function<bool(const btCollisionObject*)> accept)
        : ClosestRayResultCallback(from, to), accept_(std::move(accept)) {}
    // Replaces Bullet's check of collision groups, so layers and triggers are decided by
    // AcceptsForQuery alone.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept_(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child index in the triangle field; a plain shape
        // brings no shape info and gives -1. The base class keeps the closest hit, and this index
        // belongs to the same one.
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
        // Pushed once for every hit, as the base class does with its own arrays, so entry i
        // describes the same hit in all of them.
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
    // The cast to unsigned lets bit 31 be tested like the others. With the default mask, every bit
    // but 2 is set, so an object on layer 2 is passed over.
    if ((static_cast<std::uint32_t>(layerMask) & (1u << tag->layer)) == 0) return false;
    return hitTriggers || (tag->flags & PhysicsTag::kTrigger) == 0;
}

// A finite length is just capped. An infinite one is cut to reach a little past the farthest
// corner of the broadphase's box, as seen from the origin.
float PhysicsWorld::RayLength(const glm::vec3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return std::min(maxDistance, kMaxRay);
    // Long rays lose precision in Bullet; nothing lies beyond the world's bounds anyway.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner pick the low or high side per axis: corner 5, binary 101, is
        // (hi.x, lo.y, hi.z).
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
    // The body's object comes first, so a hit names the same object whichever of its colliders was
    // struck. Without a body or a collider it is null.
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
                    // Called without stepping, so a pending MoveBody stays pending; a query must
                    // not carry it out early.
                    if (BodyRecord* r = Record(*body); r && r->member) SyncBody(*r, false);
                } else if (auto* collider = dynamic_cast<Collider*>(c)) {
                    if (ColliderRecord* r = Record(*collider); r && r->member && r->object) SyncCollider(*r);
                }
            }
        }
        // Joints added or changed since the last step are built here as well.
        BuildJoints();
    }
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too. The sync above has happened by
    // then, even if there is no ray to cast.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return std::nullopt;
    const glm::vec3 dir = direction / len;
    QuerySegment segment;
    segment.distance = RayLength(origin, maxDistance);
    segment.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                          (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    segment.from = origin;
    // The direction is normalised, so a hit fraction times the distance gives world units: 0.25 on
    // a ray of 40 is a hit at 10.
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
    // On a miss, hit is left untouched.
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
    // Bullet calls this for each contact point between the probe and a collider; the fields end up
    // describing the deepest one.
    DeepestContact(const btCollisionObject* probe, std::function<bool(const btCollisionObject*)> accept)
        : probe_(probe), accept_(std::move(accept)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != probe_ && accept_(object);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Negative when the two overlap, so the lowest value is the deepest: -0.02 wins over
        // -0.005. On a tie the first one found stays.
        const btScalar depth = cp.getDistance();
        if (found && depth >= deepest) return 0;
        // Bullet may pass the pair either way round, so the side that is not the probe has to be
        // picked for object, index, point and normal.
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
        // Same rule as for rays: the child index of a compound, or -1 for a plain shape.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int childIndex = -1;
    std::function<bool(const btCollisionObject*)> accept_;
};

}  // namespace

// Works in two stages: a sphere at the start point is tested for contact, and if it touches
// nothing the way to the end is tested by a ray or, with a radius, by a swept ball. Contact at the
// start wins, with distance 0, even if something else lies ahead.
bool PhysicsWorld::SolidLinecast(const glm::vec3& start, const glm::vec3& end, int layerMask,
                                 QueryTriggerInteraction triggers, RaycastHit* hit, float radius) {
    const glm::vec3 delta = end - start;
    const float length = glm::length(delta);
    // Without a length there is no direction; the start-point test alone still applies.
    const auto segment = PrepareRay(start, length > 1e-12f ? delta : glm::vec3(0, 0, 1), std::max(length, 1e-6f), triggers);
    if (!segment) return false;
    // The lower limit gives a line without thickness a small probe, so resting on a surface counts
    // as touching it.
    const float probeRadius = std::max(radius, static_cast<float>(kTouchDistance));
    // Shape and object are kept between calls and the sphere is made again when the radius
    // changes. The probe is not added to the world, so other queries and steps do not meet it.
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
            // The fallback points back along the line, for example (-1, 0, 0) for a line going
            // along +X. Without any length it is straight up. FillHit normalises it, so it must
            // not be zero.
            if (normal.fuzzyZero()) normal = length > 1e-12f ? ToBt(-delta) : btVector3(0, 1, 0);
            FillHit(*hit, ColliderOf(inside.object, inside.childIndex), PhysicsTag::Of(inside.object), inside.surface,
                    normal, 0.0f);
        }
        return true;
    }
    // Start and end coincide, so there is no way left to test.
    if (!(length > 1e-12f)) return false;
    if (!(radius > 0.0f)) return ClosestHit(*segment, layerMask, hit);
    // Something with a size: the segment swept by its ball.
    const btVector3 from = ToBt(start);
    const btVector3 to = ToBt(end);
    ClosestSweep sweep(from, to,
                       [&](const btCollisionObject* o) { return AcceptsForQuery(o, layerMask, segment->hitTriggers); });
    // probeShape_ has the right size here: radius is above zero, and a value below the touch
    // distance was raised to it.
    world_->convexSweepTest(static_cast<const btConvexShape*>(probeShape_.get()),
                            btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                            sweep);
    if (!sweep.hasHit()) return false;
    if (hit) {
        // The distance is how far the ball's centre travels, while the point lies on the surface
        // that was hit. A fraction of 0.3 over a length of 10 gives 3.
        FillHit(*hit, ColliderOf(sweep.m_hitCollisionObject, sweep.childIndex), PhysicsTag::Of(sweep.m_hitCollisionObject),
                sweep.m_hitPointWorld, sweep.m_hitNormalWorld, sweep.m_closestHitFraction * length);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    const auto segment = PrepareRay(origin, direction, maxDistance, triggers);
    // A direction without length or a distance that is not above zero gives an empty list.
    if (!segment) return hits;
    const btVector3 from = ToBt(segment->from);
    const btVector3 to = ToBt(segment->to);
    AllRays ray(from, to,
                [&](const btCollisionObject* o) { return AcceptsForQuery(o, layerMask, segment->hitTriggers); });
    world_->rayTest(from, to, ray);
    for (int i = 0; i < ray.m_collisionObjects.size(); ++i) {
        const btCollisionObject* object = ray.m_collisionObjects[i];
        RaycastHit hit;
        // Distances come from fractions of the same segment, so they can be compared with each
        // other.
        FillHit(hit, ColliderOf(object, ray.childIndices[static_cast<size_t>(i)]), PhysicsTag::Of(object),
                ray.m_hitPointWorld[i], ray.m_hitNormalWorld[i], ray.m_hitFractions[i] * segment->distance);
        hits.push_back(hit);
    }
    // Bullet reports hits in the order it meets the objects, so they are sorted here. Hits at the
    // same distance come in no fixed order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// Small value helpers declared with the value types.

Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
// Null when no object is set, so callers have to check before using it.
Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

}  // namespace Engine
