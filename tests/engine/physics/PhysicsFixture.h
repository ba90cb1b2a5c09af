#pragma once
// A fresh Runtime with its physics world, stepped one fixed step per frame, plus
// builders for the few objects physics tests need and a component that records the
// physics callbacks its object receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTesting {

/// Notes every physics callback of its object.
class ContactRecorder : public Engine::Component {
public:
    std::vector<Engine::Collision> collisions;
    std::vector<std::string> triggerEnters;
    std::vector<std::string> triggerExits;
    std::vector<int> collisionSteps;  // fixed-step number of each collision

    void OnCollisionEnter(const Engine::Collision& collision) override {
        collisions.push_back(collision);
        collisionSteps.push_back(static_cast<int>(Engine::Time::fixedTime() / Engine::Time::fixedDeltaTime() + 0.5));
    }
    void OnTriggerEnter(Engine::Collider& other) override { triggerEnters.push_back(other.name()); }
    void OnTriggerExit(Engine::Collider& other) override { triggerExits.push_back(other.name()); }
};

class PhysicsFixture : public ::testing::Test {
protected:
    Engine::Runtime runtime;
    Engine::PhysicsWorld& world = runtime.AddSubsystem<Engine::PhysicsWorld>();

    /// Runs frames of exactly one fixed step each.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.Frame(Engine::Time::fixedDeltaTime());
    }

    /// A static box (no body).
    Engine::GameObject& StaticBox(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                                  int layer = 0) {
        Engine::GameObject& go = Engine::GameObject::Create(name);
        go.SetLayer(layer);
        go.transform().SetPosition(center);
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
        return go;
    }

    /// The usual floor: its top face at y = 0.
    Engine::GameObject& Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    /// A ball with its own body.
    Engine::GameObject& Ball(const std::string& name, const glm::vec3& center, float radius = 0.5f,
                             bool kinematic = false, int layer = 0) {
        Engine::GameObject& go = Engine::GameObject::Create(name);
        go.SetLayer(layer);
        go.transform().SetPosition(center);
        go.AddComponent<Engine::SphereCollider>().SetRadius(radius);
        go.AddComponent<Engine::Rigidbody>().SetIsKinematic(kinematic);
        return go;
    }

    static Engine::Rigidbody& BodyOf(Engine::GameObject& go) { return *go.GetComponent<Engine::Rigidbody>(); }
    static float Y(Engine::GameObject& go) { return go.transform().position().y; }
};

}  // namespace PhysicsTesting
