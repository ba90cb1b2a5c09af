#pragma once
// A small stepping world for the combat tests: a fresh runtime with tweens, physics and
// animation, every process-wide value at its start, a tuning record with round numbers, and
// builders for the pieces the tests combine (plungers in a magazine on a gun, walls,
// barrels, loose parts, a hand-built humanoid enemy, the player), and the test doubles
// they share (a target that records what plungers told it).
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/spline/TrackSpline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/TweenSystem.h"
#include "framework/core/Base.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/CombatContent.h"
#include "game/GameContext.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/enemies/EnemyColorManager.h"
#include "game/enemies/EnemySmile.h"
#include "game/flow/GameSettings.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/Player.h"
#include "game/player/Plunger.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungerLayersSetup.h"
#include "game/player/PlungerRope.h"
#include "game/player/PlungersMagazine.h"
#include "game/player/PlungersMagazinePool.h"
#include "game/player/WallPlungerInteractable.h"
#include "support/FreshProcess.h"

namespace CombatTest {

inline constexpr int kEnemyLayer = 9;
inline constexpr int kWallLayer = 11;
inline constexpr int kBarrelLayer = 12;
inline constexpr int kShootMask = (1 << kEnemyLayer) | (1 << kWallLayer) | (1 << kBarrelLayer);

/// Round tuning numbers so timings in the tests read plainly.
inline void Tune(Vandrel::GameSettings& s) {
    s.enemyKillAnimationDelay = 0.05f;
    s.enemyStartColor = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    s.enemyDetachColor = {1, 1, 1, 1};
    s.enemyNearPlayerColor = {1, 0.2f, 0.2f, 1};
    s.enemyTwoLegsSpeed = 2.0f;
    s.enemyOneLegSpeed = 1.0f;
    s.enemyTwoHandsSpeed = 0.5f;
    s.enemyOneHandSpeed = 0.25f;
    s.enemyBallDeathDelay = 1.0f;
    s.enemyBallDeathScaleTime = 0.5f;
    s.plungerSpeed = 50.0f;  // one unit per physics step
    s.plungerMaxDistance = 20.0f;
    s.shootLayerMask = kShootMask;
    s.plungerRopePrePullTime = 0.3f;
    s.plungerRopePullTime = 0.5f;
    s.plungerPullScaleTime = 0.2f;
    s.pullSpring = 200.0f;
    s.pullDamper = 5.0f;
    s.idleRopeLengthMultiplier = 1.2f;
    s.pullRopeLengthMultiplier = 0.5f;
    s.playerNearKillDistance = 4.0f;
    s.playerKillDistance = 1.5f;
}

/// A target on the wall layer that records what plungers told it, and when (game time).
class SpyTarget : public Vandrel::IPlungerInteractable {
public:
    bool isStatic = false;
    bool isSuckable = true;
    bool isDraggedToEnemies = false;
    bool isTornOffByPulls = false;
    std::vector<float> sucked, started, finished;
    /// The plunger's model scale at each finished pull.
    std::vector<float> modelScaleAtFinish;
    /// The magazine's answer each pull started with (a plunger of it on a dragged target).
    std::vector<bool> pullAnswers;
    bool IsStatic() override { return isStatic; }
    bool IsSuckable() override { return isSuckable; }
    bool IsDraggedToEnemies() override { return isDraggedToEnemies; }
    bool IsTornOffByPulls() override { return isTornOffByPulls; }
    void OnPullStarting(Vandrel::Plunger& plunger, bool magazineOnDraggedTarget) override {
        pullAnswers.push_back(magazineOnDraggedTarget);
        IPlungerInteractable::OnPullStarting(plunger, magazineOnDraggedTarget);
    }
    void OnPlangerSucked(Vandrel::Plunger&) override { sucked.push_back(Engine::Time::time()); }
    void OnStartPullByPlunger(Vandrel::Plunger&) override { started.push_back(Engine::Time::time()); }
    void OnFinishPullByPlunger(Vandrel::Plunger& plunger) override {
        finished.push_back(Engine::Time::time());
        modelScaleAtFinish.push_back(plunger.model->GetScaleX());
    }
};

class World {
public:
    World() {
        Tune(settings);
        Korvask::Scriptable::ScriptableManager::Register(settings);
        runtime.AddSubsystem<Engine::TweenSystem>();
        runtime.AddSubsystem<Engine::AnimationSystem>();
        Engine::Physics::SetGravity(glm::vec3(0.0f));
        Vandrel::PlungerLayersSetup::Apply({0, kWallLayer});
        Engine::GameObject::Create("Colors").AddComponent<Vandrel::EnemyColorManager>();
    }

    // Stepping (fixed 1/60 s frames: 0, 1 or 2 physics steps of 0.02 s each)
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Frame(1.0f / 60.0f);
    }
    void Seconds(float seconds) {
        const float end = Engine::Time::time() + seconds;
        while (Engine::Time::time() + 1e-4f < end) runtime.Frame(1.0f / 60.0f);
    }
    float Now() const { return Engine::Time::time(); }
    /// Steps frames until `holds()` is true, at most `seconds` of game time; true if it came.
    template <class F>
    bool Until(F&& holds, float seconds = 5.0f) {
        const float end = Now() + seconds;
        while (!holds()) {
            if (Now() > end) return false;
            Frames(1);
        }
        return true;
    }

    // Level pieces
    Engine::GameObject& Wall(const glm::vec3& position, const glm::vec3& size = {4, 4, 0.5f},
                             const std::string& name = "Wall") {
        auto& go = Engine::GameObject::Create(name);
        go.SetLayer(kWallLayer);
        go.transform().SetPosition(position);
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
        go.AddComponent<Vandrel::WallPlungerInteractable>();
        return go;
    }

    /// A box of `size` with a spy target, held still by plungers when `isStatic`.
    SpyTarget& Spy(const glm::vec3& position, bool isStatic = false, const glm::vec3& size = {1.5f, 1.5f, 0.5f}) {
        auto& go = Engine::GameObject::Create("Spy");
        go.SetLayer(kWallLayer);
        go.transform().SetPosition(position);
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
        auto& spy = go.AddComponent<SpyTarget>();
        spy.isStatic = isStatic;
        return spy;
    }

    Vandrel::BarrelPlungerInteractable& Barrel(const glm::vec3& position, float radius = 0.5f) {
        auto& go = Engine::GameObject::Create("Barrel");
        go.SetLayer(kBarrelLayer);
        go.transform().SetPosition(position);
        go.AddComponent<Engine::Rigidbody>();
        go.AddComponent<Engine::SphereCollider>().SetRadius(radius);
        return go.AddComponent<Vandrel::BarrelPlungerInteractable>();
    }

    /// A ball part with its model; inactive until `Wake` unless `awake`.
    Vandrel::EnemyBallPart& Part(const std::string& name, const glm::vec3& localPosition,
                                 Engine::Transform* parent = nullptr, float radius = 0.3f) {
        auto& go = Engine::GameObject::Create(name, parent);
        go.SetLayer(kEnemyLayer);
        go.transform().SetLocalPosition(localPosition);
        auto& bodyOfPart = go.AddComponent<Engine::Rigidbody>();
        bodyOfPart.SetIsKinematic(true);
        go.AddComponent<Engine::SphereCollider>().SetRadius(radius);
        auto& visual = Engine::GameObject::Create("Model", &go.transform());
        visual.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(std::make_shared<Engine::Material>());
        auto& part = go.AddComponent<Vandrel::EnemyBallPart>();
        part.model = &visual.AddComponent<Korvask::Core::Base>();
        return part;
    }

    /// A humanoid: torso, head, and four chains of `chain` parts, built inactive and woken,
    /// then taken into a first life (OnRetrieved).
    struct Humanoid {
        Vandrel::Enemy* enemy = nullptr;
        Vandrel::EnemyBallPart* body = nullptr;
        Vandrel::EnemyBallPart* head = nullptr;
        std::vector<Vandrel::EnemyBallPart*> leftHand, rightHand, leftLeg, rightLeg;
    };
    Humanoid Enemy(const glm::vec3& position, int chain = 3) {
        Humanoid h;
        auto& root = Engine::GameObject::Create("Enemy");
        root.SetActive(false);
        root.transform().SetPosition(position);
        h.body = &Part("Body", {0, 1.5f, 0}, &root.transform(), 0.5f);
        h.head = &Part("Head", {0, 1.0f, 0}, &h.body->transform(), 0.35f);
        auto& face = Engine::GameObject::Create("Face", &h.head->transform());
        face.AddComponent<Engine::MeshRenderer>().SetSharedMaterials(
            {std::make_shared<Engine::Material>(), std::make_shared<Engine::Material>()});
        auto& smile = face.AddComponent<Vandrel::EnemySmile>();
        auto makeChain = [&](const std::string& prefix, glm::vec3 start, glm::vec3 step,
                             std::vector<Vandrel::EnemyBallPart*>& out) {
            Engine::Transform* parent = &h.body->transform();
            glm::vec3 at = start;
            for (int i = 0; i < chain; ++i) {
                auto& part = Part(prefix + std::to_string(i), at, parent, 0.2f);
                if (!out.empty()) {
                    out.back()->childPart = &part;
                    part.parentPart = out.back();
                }
                out.push_back(&part);
                parent = &part.transform();
                at = step;
            }
        };
        makeChain("LeftHand", {-0.6f, 0.3f, 0}, {-0.4f, 0, 0}, h.leftHand);
        makeChain("RightHand", {0.6f, 0.3f, 0}, {0.4f, 0, 0}, h.rightHand);
        makeChain("LeftLeg", {-0.3f, -0.6f, 0}, {0, -0.4f, 0}, h.leftLeg);
        makeChain("RightLeg", {0.3f, -0.6f, 0}, {0, -0.4f, 0}, h.rightLeg);
        // A killed body falls apart: the torso breaks every limb root.
        h.body->childLimbsParts = {h.leftHand[0], h.rightHand[0], h.leftLeg[0], h.rightLeg[0], h.head};
        h.body->parentPart = nullptr;
        h.head->parentPart = h.body;

        root.AddComponent<Engine::Animator>();
        auto& enemy = root.AddComponent<Vandrel::Enemy>();
        enemy.head = h.head;
        enemy.body = h.body;
        enemy.leftHand = h.leftHand[0];
        enemy.rightHand = h.rightHand[0];
        enemy.leftLeg = h.leftLeg[0];
        enemy.rightLeg = h.rightLeg[0];
        enemy.enemySmile = &smile;
        enemy.cameraLookAt = &h.head->transform();
        root.SetActive(true);
        enemy.OnRetrieved();
        h.enemy = &enemy;
        return h;
    }

    /// The player, standing at `position` (idle after a reset).
    Vandrel::Player& PlayerAt(const glm::vec3& position) {
        auto& go = Engine::GameObject::Create("Player");
        go.transform().SetPosition(position);
        go.AddComponent<Engine::SplineFollower>();
        return go.AddComponent<Vandrel::Player>();
    }

    /// A gun with two sockets at `position`, facing +Z.
    Vandrel::PlungerGun& Gun(const glm::vec3& position = {0, 1, 0}) {
        auto& go = Engine::GameObject::Create("Gun");
        go.transform().SetPosition(position);
        auto& a = Engine::GameObject::Create("SocketA", &go.transform());
        a.transform().SetLocalPosition({-0.2f, 0, 0.3f});
        auto& b = Engine::GameObject::Create("SocketB", &go.transform());
        b.transform().SetLocalPosition({0.2f, 0, 0.3f});
        auto& gun = go.AddComponent<Vandrel::PlungerGun>();
        gun.plungersPositions = {&a.transform(), &b.transform()};
        gun.model = &go.transform();
        return gun;
    }

    /// A magazine of two plungers, each the other's partner, and a rope between them, as
    /// the template builds it (not reset yet).
    Vandrel::PlungersMagazine& BuildMagazine() {
        auto& root = Engine::GameObject::Create("PlungersMagazine");
        auto makePlunger = [](const std::string& name, Engine::Transform& parent) -> Vandrel::Plunger& {
            auto& go = Engine::GameObject::Create(name, &parent);
            go.AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
            go.AddComponent<Engine::SphereCollider>().SetRadius(0.1f);
            auto& model = Engine::GameObject::Create("Model", &go.transform());
            auto& plunger = go.AddComponent<Vandrel::Plunger>();
            plunger.model = &model.AddComponent<Korvask::Core::Base>();
            return plunger;
        };
        Vandrel::Plunger& a = makePlunger("PlungerA", root.transform());
        Vandrel::Plunger& b = makePlunger("PlungerB", root.transform());
        a.springJoingPlungerBody = b.body.Get();
        b.springJoingPlungerBody = a.body.Get();

        auto& ropeObject = Engine::GameObject::Create("Rope", &root.transform());
        auto& rope = ropeObject.AddComponent<Engine::Rope>();
        rope.startAttachment = &a.transform();
        rope.endAttachment = &b.transform();
        ropeObject.AddComponent<Engine::RopeCursor>();
        ropeObject.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(std::make_shared<Engine::Material>());
        auto& ropeDriver = ropeObject.AddComponent<Vandrel::PlungerRope>();

        auto& magazine = root.AddComponent<Vandrel::PlungersMagazine>();
        magazine.plungers = {&a, &b};
        magazine.rope = &ropeDriver;
        return magazine;
    }

    /// A magazine taken by `gun` as the pool hands it out (gun set, then reset), with
    /// `spares` idle magazines queued in the pool for the gun's next ones.
    Vandrel::PlungersMagazine& Magazine(Vandrel::PlungerGun& gun, int spares = 3) {
        Vandrel::PlungersMagazine& magazine = BuildMagazine();
        Vandrel::PlungersMagazinePool::retrieved().push_back(&magazine);
        magazine.SetPlungerGun(&gun);
        gun.plungersMagazine = &magazine;
        magazine.OnReset();
        for (int i = 0; i < spares; ++i) Vandrel::PlungersMagazinePool::cached().push_back(&BuildMagazine());
        return magazine;
    }

    Vandrel::Plunger& PlungerOf(Vandrel::PlungersMagazine& magazine, int index) {
        return *magazine.plungers[static_cast<size_t>(index)];
    }

    Vandrel::GameSettings settings;

private:
    Testing::FreshProcess fresh_;  // made before the runtime, ends after it

public:
    Engine::Runtime runtime;
};

/// A world whose gun holds a fresh magazine of plungers `a` and `b`.
struct ArmedWorld {
    World world;
    Vandrel::PlungerGun& gun = world.Gun();
    Vandrel::PlungersMagazine& magazine = world.Magazine(gun);
    Vandrel::Plunger& a = world.PlungerOf(magazine, 0);
    Vandrel::Plunger& b = world.PlungerOf(magazine, 1);

    template <class F>
    bool Until(F&& holds, float seconds = 5.0f) {
        return world.Until(std::forward<F>(holds), seconds);
    }
};

/// The magazine waits in the pool's idle queue.
inline bool IsIdle(Vandrel::PlungersMagazine& m) {
    auto& idle = Vandrel::PlungersMagazinePool::cached();
    return std::find(idle.begin(), idle.end(), &m) != idle.end();
}

/// The magazine is lent out by the pool.
inline bool IsHandedOut(Vandrel::PlungersMagazine& m) {
    auto& out = Vandrel::PlungersMagazinePool::retrieved();
    return std::find(out.begin(), out.end(), &m) != out.end();
}

}  // namespace CombatTest
