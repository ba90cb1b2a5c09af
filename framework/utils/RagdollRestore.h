#pragma once
// Remembers the local pose of every body of a ragdoll hierarchy and puts it back, and
// switches the whole ragdoll between kinematic and simulated, trigger and solid, or to
// another layer in one call (the *WithoutRoot variants leave the own object's body or
// collider alone). The 3D and 2D components differ only in their body and collider
// types. Body and collider lists are looked up once, on first use, and never refreshed.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/utils/Extensions.h"

namespace Korvask::Utils {

template <class Body, class BodyCollider>
class RagdollRestore : public Engine::Component {
public:
    /// Records the transform, local position and local rotation of every body.
    void Save() {
        transforms_.clear();
        positions_.clear();
        rotations_.clear();
        for (Body* body : bodies()) {
            transforms_.emplace_back(&body->transform());
            positions_.push_back(body->transform().localPosition());
            rotations_.push_back(body->transform().localRotation());
        }
    }
    /// Puts every saved local pose back (nothing before the first Save).
    void Restore() { RestoreUtil(false); }
    void RestoreWithoutRoot() { RestoreUtil(true); }

    void ResetVelocity() {
        for (Body* b : bodies()) Extensions::ResetVelocity(*b);
    }
    void ResetVelocityWithoutRoot() {
        for (Body* b : bodies()) {
            if (b != rootBody()) Extensions::ResetVelocity(*b);
        }
    }
    void SetKinematic(bool value) {
        for (Body* b : bodies()) b->SetIsKinematic(value);
    }
    void SetKinematicWithoutRoot(bool value) {
        for (Body* b : bodies()) {
            if (b != rootBody()) b->SetIsKinematic(value);
        }
    }
    void SetIsTrigger(bool value) {
        for (BodyCollider* c : colliders()) c->SetIsTrigger(value);
    }
    void SetIsTriggerWithoutRoot(bool value) {
        for (BodyCollider* c : colliders()) {
            if (c != rootCollider()) c->SetIsTrigger(value);
        }
    }
    void SetLayer(int layer) {
        for (Body* b : bodies()) b->gameObject().SetLayer(layer);
    }
    void SetLayerWithoutRoot(int layer) {
        for (Body* b : bodies()) {
            if (b != rootBody()) b->gameObject().SetLayer(layer);
        }
    }

    // Cached lookups (filled on first use)
    Body* rootBody() {
        if (!rootBodyLooked_) {
            rootBodyLooked_ = true;
            cachedRootBody_.Reset(GetComponent<Body>());
        }
        return cachedRootBody_.Get();
    }
    BodyCollider* rootCollider() {
        if (!rootColliderLooked_) {
            rootColliderLooked_ = true;
            cachedRootCollider_.Reset(GetComponent<BodyCollider>());
        }
        return cachedRootCollider_.Get();
    }
    std::vector<Body*> bodies() {
        if (!bodiesLooked_) {
            bodiesLooked_ = true;
            for (Body* b : GetComponentsInChildren<Body>()) cachedBodies_.emplace_back(b);
        }
        return Alive(cachedBodies_);
    }
    std::vector<BodyCollider*> colliders() {
        if (!collidersLooked_) {
            collidersLooked_ = true;
            for (BodyCollider* c : GetComponentsInChildren<BodyCollider>()) cachedColliders_.emplace_back(c);
        }
        return Alive(cachedColliders_);
    }

private:
    template <class T>
    static std::vector<T*> Alive(const std::vector<Engine::Ref<T>>& refs) {
        std::vector<T*> out;
        for (const auto& r : refs) {
            if (T* p = r.Get()) out.push_back(p);
        }
        return out;
    }
    void RestoreUtil(bool skipRoot) {
        for (size_t i = 0; i < transforms_.size(); ++i) {
            Engine::Transform* t = transforms_[i].Get();
            if (!t || (skipRoot && t == &transform())) continue;
            t->SetLocalPosition(positions_[i]);
            t->SetLocalRotation(rotations_[i]);
        }
    }

    std::vector<Engine::Ref<Engine::Transform>> transforms_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::quat> rotations_;
    Engine::Ref<Body> cachedRootBody_;
    Engine::Ref<BodyCollider> cachedRootCollider_;
    std::vector<Engine::Ref<Body>> cachedBodies_;
    std::vector<Engine::Ref<BodyCollider>> cachedColliders_;
    bool rootBodyLooked_ = false;
    bool rootColliderLooked_ = false;
    bool bodiesLooked_ = false;
    bool collidersLooked_ = false;
};

/// 3D ragdolls (Rigidbody, Collider).
class RagdollRestore3D : public RagdollRestore<Engine::Rigidbody, Engine::Collider> {
public:
    std::string TypeName() const override { return "RagdollRestore3D"; }
};

/// 2D ragdolls (Rigidbody2D, Collider2D).
class RagdollRestore2D : public RagdollRestore<Engine::Rigidbody2D, Engine::Collider2D> {
public:
    std::string TypeName() const override { return "RagdollRestore2D"; }
};

}  // namespace Korvask::Utils
