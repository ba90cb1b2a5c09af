#include "game/player/HitFeedback.h"

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/ui/CanvasManager.h"
#include "game/camera/MainCamera.h"
#include "game/enemies/Enemy.h"
#include "game/player/IPlungerInteractable.h"
#include "game/player/Player.h"
#include "game/ui/InfoText.h"

namespace Vandrel {

using Korvask::Bind;
using Korvask::Events;

namespace {

/// Keeps the game's random numbers as they were: what only shows must not change what
/// happens next (which pooled enemy, which colour).
class RandomUntouched {
public:
    RandomUntouched() : saved_(Engine::Random::Generator()) {}
    ~RandomUntouched() { Engine::Random::Generator() = saved_; }
    RandomUntouched(const RandomUntouched&) = delete;
    RandomUntouched& operator=(const RandomUntouched&) = delete;

private:
    std::mt19937 saved_;
};

/// Calls `visit` with each renderer that draws `target` from a child object without a
/// collider: squashing those moves nothing in the physics.
template <class F>
void ForEachVisual(Engine::GameObject& target, F&& visit) {
    for (int i = 0; i < target.transform().childCount(); ++i) {
        Engine::GameObject& child = target.ChildObject(i);
        if (!child.activeSelf() || child.GetComponent<Engine::Collider>()) continue;
        if (auto* renderer = child.GetComponent<Engine::MeshRenderer>()) visit(*renderer);
    }
}

glm::vec4 ColorOf(Engine::GameObject& target) {
    glm::vec4 color(1.0f);
    bool found = false;
    ForEachVisual(target, [&](Engine::MeshRenderer& renderer) {
        if (found || !renderer.sharedMaterial()) return;
        color = renderer.sharedMaterial()->color();
        found = true;
    });
    color.a = 1.0f;
    return color;
}

}  // namespace

HitFeedback* HitFeedback::Current() { return current; }

Engine::ParticleSystem* HitFeedback::Burst(int index) const { return bursts[static_cast<size_t>(index)].Get(); }

void HitFeedback::Awake() {
    current = this;
    RandomUntouched untouched;  // each particle system seeds itself from the game's generator
    for (int i = 0; i < BurstCount; ++i) {
        auto& go = Engine::GameObject::Create("HitBurst" + std::to_string(i), &transform());
        auto& burst = go.AddComponent<Engine::ParticleSystem>();
        burst.playOnAwake = false;
        burst.looping = false;
        burst.duration = 0.4f;
        burst.startLifetime = Engine::FloatRange(0.18f, 0.35f);
        burst.startSpeed = Engine::FloatRange(2.5f, 5.0f);
        burst.startSize = Engine::FloatRange(0.08f, 0.16f);
        burst.shape = Engine::ParticleSystem::Shape::Sphere;
        burst.shapeRadius = 0.08f;
        burst.drag = 3.0f;
        burst.gravityModifier = 0.5f;
        burst.maxParticles = BurstParticles;
        burst.endSizeMultiplier = 0.4f;
        bursts[static_cast<size_t>(i)] = &burst;
    }
    Events::EnemyKilled += Bind(this, &HitFeedback::OnEnemyKilled);
}

void HitFeedback::OnDestroy() {
    Events::EnemyKilled -= Bind(this, &HitFeedback::OnEnemyKilled);
    if (Engine::Camera* camera = MainCamera::Camera()) camera->viewShake = glm::vec3(0.0f);
    if (current == this) current = nullptr;
}

// What happened

void HitFeedback::OnPlungerStuck(const glm::vec3& point, IPlungerInteractable& target) {
    Engine::ParticleSystem* burst = bursts[static_cast<size_t>(nextBurst)].Get();
    nextBurst = (nextBurst + 1) % BurstCount;
    if (burst) {
        burst->Clear();
        burst->transform().SetPosition(point);
        burst->startColor = ColorOf(target.gameObject());
        burst->Emit(BurstParticles);
    }
    StartSquash(target);
}

bool HitFeedback::Reached(int stage) {
    const Player* player = Player::GetPlayer();
    return !player || stage <= player->GetStageIndex();
}

void HitFeedback::OnBarrelExploded(const glm::vec3&, int stage) {
    if (!Reached(stage)) return;
    lastExplosionTime = Engine::Time::time();
    Shake(ExplosionShake);
}

void HitFeedback::OnEnemyKilled(Enemy* enemy, int stage) {
    if (!Reached(stage)) return;
    const float now = Engine::Time::time();
    const char* word = "NICE!";
    if (now - lastExplosionTime < 0.1f) word = "BOOM!";
    if (now - lastKillTime < DoubleKillWindow) word = "DOUBLE!";
    lastKillTime = now;
    Shake(KillShake);
    const glm::vec3 at = enemy && enemy->cameraLookAt ? enemy->cameraLookAt->position()
                         : enemy                       ? enemy->transform().position()
                                                       : glm::vec3(0.0f);
    ShowWord(word, at);
}

// Showing it

void HitFeedback::Shake(float size) {
    // A stronger shake replaces a weaker one; a weaker one never cuts a strong one short.
    if (size < shake) return;
    shake = shakeStart = size;
    shakeAge = 0.0f;
}

void HitFeedback::ShowWord(const char* word, const glm::vec3& at) {
    lastWord = word;
    Engine::Camera* camera = MainCamera::Camera();
    Engine::GameObject* canvasObject = Engine::GameObject::Find("Canvas");
    auto* canvas = canvasObject ? canvasObject->GetComponent<Korvask::UI::CanvasManager>() : nullptr;
    if (!camera || !canvas) return;
    RandomUntouched untouched;  // the pool picks among its idle texts at random
    auto& text = Korvask::Pool::PoolsManager::RetrieveElement<InfoText>();
    text.transform().SetParent(&canvasObject->transform(), false);
    text.SetPosition(canvas->GetRectWorldSpacePositionFromWorldSpacePoint(*camera, at));
    text.SetText(word);
    text.AnimateTranslateFade();
}

void HitFeedback::StartSquash(IPlungerInteractable& target) {
    ForEachVisual(target.gameObject(), [&](Engine::MeshRenderer& renderer) {
        Engine::Transform& model = renderer.transform();
        for (Squash& s : squashes) {
            if (s.model.Get() == &model) {  // squashed again: start over from its own size
                s.age = 0.0f;
                return;
            }
        }
        // A free slot, else the one nearest its end (which ends now).
        Squash* slot = &squashes[0];
        for (Squash& s : squashes) {
            if (!s.model) {
                slot = &s;
                break;
            }
            if (s.age > slot->age) slot = &s;
        }
        if (Engine::Transform* old = slot->model.Get()) old->SetLocalScale(slot->scale);
        slot->model = &model;
        slot->scale = model.localScale();
        slot->age = 0.0f;
    });
}

void HitFeedback::LateUpdate() {
    const float dt = Engine::Time::unscaledDeltaTime();
    for (Squash& s : squashes) {
        Engine::Transform* model = s.model.Get();
        if (!model) continue;
        s.age += dt;
        if (s.age >= SquashSeconds) {
            model->SetLocalScale(s.scale);
            s.model = nullptr;
            continue;
        }
        // Flattened against the hit, then back: wide and low at the middle of the squash.
        const float k = std::sin(3.14159265f * s.age / SquashSeconds);
        model->SetLocalScale(s.scale * glm::vec3(1.0f + 0.25f * k, 1.0f - 0.25f * k, 1.0f + 0.25f * k));
    }

    if (shake > 0.0f) {
        shakeAge += dt;
        shake = shakeAge >= ShakeSeconds ? 0.0f : shakeStart * (1.0f - shakeAge / ShakeSeconds);
        // A fixed wobble, not random numbers: the same hit shakes the same way.
        const float t = shakeAge * 60.0f;
        viewShake = shake * glm::vec3(std::sin(t * 1.7f), std::cos(t * 2.3f), 0.0f);
    } else {
        viewShake = glm::vec3(0.0f);
    }
    if (Engine::Camera* camera = MainCamera::Camera()) camera->viewShake = viewShake;
}

}  // namespace Vandrel
