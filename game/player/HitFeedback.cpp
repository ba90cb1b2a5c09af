#include "game/player/HitFeedback.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/RandomUntouched.h"
#include "engine/core/RectTransform.h"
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
#include "game/enemies/EnemyBallPart.h"
#include "game/player/IPlungerInteractable.h"
#include "game/player/KillCause.h"
#include "game/player/Player.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungersMagazine.h"
#include "game/ui/InfoText.h"

namespace Vandrel {

using Engine::RandomUntouched;
using Korvask::Events;

namespace {

/// Calls `visit` with each renderer that draws `target` from a child object without a
/// collider: punching those moves nothing in the physics.
template <class F>
void ForEachVisual(Engine::GameObject& target, F&& visit) {
    for (int i = 0; i < target.transform().childCount(); ++i) {
        Engine::GameObject& child = target.ChildObject(i);
        if (!child.activeSelf() || child.GetComponent<Engine::Collider>()) continue;
        if (auto* renderer = child.GetComponent<Engine::MeshRenderer>()) visit(*renderer);
    }
}

// The colour of the first visual child that has a material, or white when none has. Alpha is
// forced to 1, so a see-through target still gives solid particles.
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

/// A colour toward white, so pieces read against the body they fly off.
glm::vec4 Lighter(const glm::vec4& color, float amount) {
    return glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1.0f), amount), 1.0f);
}

Engine::ParticleSystem& MakeBurst(Engine::Transform& parent, const std::string& name, int particles) {
    auto& go = Engine::GameObject::Create(name, &parent);
    auto& burst = go.AddComponent<Engine::ParticleSystem>();
    burst.playOnAwake = false;
    burst.looping = false;
    burst.duration = 0.5f;
    burst.shape = Engine::ParticleSystem::Shape::Sphere;
    burst.drag = 3.5f;
    burst.gravityModifier = 0.6f;
    burst.maxParticles = particles;
    burst.endSizeMultiplier = 0.3f;
    return burst;
}

}  // namespace

HitFeedback* HitFeedback::Current() { return current; }

Engine::ParticleSystem* HitFeedback::Burst(int index) const { return bursts[static_cast<size_t>(index)].Get(); }

std::string HitFeedback::ChooseWord(const KillFacts& facts) {
    // What the player did counts first, then how many fell together, then how.
    switch (facts.cause) {
        case KillKind::Revive:
            return "";
        case KillKind::Barrel:
            return "BOOM!";
        case KillKind::Wall:
            return facts.sameMoment >= 2 ? "DOUBLE!" : "SPLAT!";
        case KillKind::Pull:
            break;
    }
    if (facts.sameMoment >= 3) return "TRIPLE!";
    if (facts.sameMoment == 2) return "DOUBLE!";
    if (facts.combo >= 4) return "AWESOME!";
    if (facts.headShot) return "HEADSHOT!";
    if (facts.limbless) return "NO LIMBS!";
    if (facts.combo >= 2) return "GREAT!";
    return "NICE!";
}

void HitFeedback::Awake() {
    current = this;
    RandomUntouched untouched;  // each particle system seeds itself from the game's generator
    for (int i = 0; i < BurstCount; ++i) {
        Engine::ParticleSystem& burst = MakeBurst(transform(), "HitBurst" + std::to_string(i), BurstParticles);
        burst.startLifetime = Engine::FloatRange(0.25f, 0.45f);
        bursts[static_cast<size_t>(i)] = &burst;
    }
    Engine::ParticleSystem& death = MakeBurst(transform(), "DeathPop", PopParticles);
    death.startLifetime = Engine::FloatRange(0.4f, 0.7f);
    death.drag = 2.5f;
    pop = &death;
    subscriptions.Add(Events::EnemyKilled, this, &HitFeedback::OnEnemyKilled)
        .Add(Events::PlayerReachedStage, this, &HitFeedback::OnPlayerReachedStage)
        .Add(Events::PlungerShoot, this, &HitFeedback::OnPlungerShoot)
        .Add(Events::StageCleared, this, &HitFeedback::OnStageCleared);
}

void HitFeedback::OnDestroy() {
    if (Engine::Camera* camera = MainCamera::Camera()) camera->viewShake = glm::vec3(0.0f);
    if (current == this) current = nullptr;
}

float HitFeedback::ScaleForScreen(const glm::vec3& point, float size, float share) {
    Engine::Camera* camera = MainCamera::Camera();
    if (!camera || camera->pixelWidth() <= 0) return 1.0f;
    const glm::vec3 a = camera->WorldToScreenPoint(point);
    const glm::vec3 b = camera->WorldToScreenPoint(point + camera->transform().right() * size);
    if (a.z <= 0.0f) return 1.0f;  // behind the camera: nothing to size for
    const float pixels = std::fabs(b.x - a.x);
    const float wanted = share * static_cast<float>(camera->pixelWidth());
    return pixels > 0.0f ? std::max(1.0f, wanted / pixels) : 1.0f;
}

// What happened

void HitFeedback::OnPlungerStuck(const glm::vec3& point, IPlungerInteractable& target) {
    Engine::ParticleSystem* burst = bursts[static_cast<size_t>(nextBurst)].Get();
    nextBurst = (nextBurst + 1) % BurstCount;
    if (burst) {
        // Pieces fly about 0.6 m out at this scale; far away they fly further, so the
        // burst never shrinks under its share of the screen.
        const float scale = ScaleForScreen(point, 1.2f, BurstScreenShare);
        burst->Clear();
        burst->transform().SetPosition(point);
        const glm::vec4 color = ColorOf(target.gameObject());
        burst->startColors = {Lighter(color, 0.35f), Lighter(color, 0.7f), glm::vec4(1.0f)};
        burst->startSpeed = Engine::FloatRange(3.5f * scale, 6.5f * scale);
        burst->startSize = Engine::FloatRange(0.14f * scale, 0.26f * scale);
        burst->shapeRadius = 0.1f * scale;
        burst->Emit(BurstParticles);
    }
    if (const EnemyBallPart* part = target.gameObject().GetComponent<EnemyBallPart>()) {
        Enemy* enemy = part->GetEnemy();
        if (enemy && enemy->head.Get() == part) {
            headHit = enemy;
            headHitTime = Engine::Time::time();
        }
    }
    StartPunch(target);
}

bool HitFeedback::Reached(int stage) {
    const Player* player = Player::GetPlayer();
    return !player || stage <= player->GetStageIndex();
}

void HitFeedback::OnBarrelExploded(const glm::vec3&, int stage) {
    if (Reached(stage)) Shake(ExplosionShake);
}

void HitFeedback::OnPlayerReachedStage(int) {
    stageShots = 0;
    magazineSize = 0;
    Engine::GameObject* gunObject = Engine::GameObject::Find("Gun");
    PlungerGun* gun = gunObject ? gunObject->GetComponent<PlungerGun>() : nullptr;
    if (PlungersMagazine* magazine = gun ? gun->GetPlungersMagazine() : nullptr)
        magazineSize = static_cast<int>(magazine->plungers.size());
}

void HitFeedback::OnPlungerShoot() { ++stageShots; }

void HitFeedback::OnEnemyKilled(Enemy* enemy, int stage) {
    if (!Reached(stage)) return;
    KillFacts facts{KillCause::Of(enemy)};
    const float now = Engine::Time::time();
    if (facts.cause == KillKind::Revive) {
        // The revive clears the whole stage at once: one word for all of it, no combo.
        if (now - lastReviveTime >= DoubleKillWindow) {
            lastWord = ReviveWord;
            ShowText(lastWord, std::nullopt, StageWordSize, glm::vec2(0.0f, -60.0f), true);
        }
        lastReviveTime = now;
        return;
    }
    sameMoment = now - lastKillTime < DoubleKillWindow ? sameMoment + 1 : 1;
    combo = now - lastKillTime < ComboWindow ? combo + 1 : 1;
    lastKillTime = now;
    facts.sameMoment = sameMoment;
    facts.combo = combo;
    facts.headShot = enemy && headHit.Get() == enemy && now - headHitTime < HeadShotWindow;
    const EnemyBallPart* head = enemy ? enemy->head.Get() : nullptr;
    facts.limbless = head && !head->IsDetached();
    Shake(KillShake);

    const glm::vec3 at = enemy && enemy->cameraLookAt ? enemy->cameraLookAt->position()
                         : enemy                      ? enemy->transform().position()
                                                      : glm::vec3(0.0f);
    if (Engine::ParticleSystem* death = pop.Get(); death && enemy) {
        const EnemyBallPart* body = enemy->body.Get();
        const glm::vec3 where = body ? body->transform().position() : at;
        const float scale = ScaleForScreen(where, 2.0f, 0.12f);
        const glm::vec4 color = enemy->GetStartColor();
        death->transform().SetPosition(where);
        death->startColors = {Lighter(color, 0.6f), Lighter(color, 0.85f), glm::vec4(1.0f)};
        death->startSpeed = Engine::FloatRange(5.0f * scale, 9.0f * scale);
        death->startSize = Engine::FloatRange(0.35f * scale, 0.6f * scale);
        death->shapeRadius = 0.4f * scale;
        death->Emit(PopParticles);
    }
    lastWord = ChooseWord(facts);
    // Under the body, so the pop stays in sight; it rises toward it as it fades.
    ShowText(lastWord, at, WordSize, glm::vec2(0.0f, -WordDrop), false);
    if (combo >= 2)
        ShowText("COMBO x" + std::to_string(combo), at, ComboSize, glm::vec2(0.0f, -WordDrop - 125.0f), false);
}

void HitFeedback::OnStageCleared(int stage) {
    if (!Player::GetPlayer() || !Reached(stage)) return;
    if (magazineSize <= 0 || stageShots == 0 || stageShots > magazineSize) return;
    lastWord = OneMagazineWord;
    // In the middle of the screen, between the fight and the player, clear of the kill's
    // word rising over the enemy.
    ShowText(lastWord, std::nullopt, StageWordSize, glm::vec2(0.0f, -60.0f), true);
}

// Showing it

void HitFeedback::Shake(float size) {
    // A stronger shake replaces a weaker one; a weaker one never cuts a strong one short.
    if (size < shake) return;
    // The test above uses the faded size, not the starting one: a shake of 0.2 that has faded to
    // 0.1 gives way to a new one of 0.15.
    shake = shakeStart = size;
    shakeAge = 0.0f;
}

void HitFeedback::ShowText(const std::string& text, std::optional<glm::vec3> at, float size, const glm::vec2& offset,
                           bool popIn) {
    if (text.empty()) return;
    Engine::Camera* camera = MainCamera::Camera();
    Engine::GameObject* canvasObject = Engine::GameObject::Find("Canvas");
    auto* canvas = canvasObject ? canvasObject->GetComponent<Korvask::UI::CanvasManager>() : nullptr;
    if (!camera || !canvas) return;
    RandomUntouched untouched;  // the pool picks among its idle texts at random
    auto& label = Korvask::Pool::PoolsManager::RetrieveElement<InfoText>();
    label.transform().SetParent(&canvasObject->transform(), false);
    // Placed in the canvas's world space (canvas units times its scale, from the bottom
    // left): at the height of what it is about, or the middle, and always across the
    // middle, as a long word near the edge of a narrow screen would run off it.
    const Engine::RectTransform* rect = canvas->CanvasRectTransform();
    const glm::vec2 scale = rect ? glm::vec2(rect->localScale()) : glm::vec2(1.0f);
    const glm::vec2 area = rect ? rect->sizeDelta * scale : glm::vec2(0.0f);
    const float y = at ? canvas->GetRectWorldSpacePositionFromWorldSpacePoint(*camera, *at).y : area.y * 0.5f;
    label.SetPosition(glm::vec3(area.x * 0.5f + offset.x * scale.x, y + offset.y * scale.y, 0.0f));
    label.SetText(text, size);
    if (popIn) {
        label.AnimateScaleFade();
    } else {
        label.AnimateTranslateFade();
    }
}

void HitFeedback::StartPunch(IPlungerInteractable& target) {
    ForEachVisual(target.gameObject(), [&](Engine::MeshRenderer& renderer) {
        Engine::Transform& model = renderer.transform();
        for (Punch& p : punches) {
            if (p.model.Get() == &model) {  // struck again: start over from its own size
                p.age = 0.0f;
                return;
            }
        }
        // A free slot, else the one nearest its end (which ends now).
        Punch* slot = &punches[0];
        for (Punch& p : punches) {
            if (!p.model) {
                slot = &p;
                break;
            }
            if (p.age > slot->age) slot = &p;
        }
        if (Engine::Transform* old = slot->model.Get()) old->SetLocalScale(slot->scale);
        slot->model = &model;
        slot->scale = model.localScale();
        slot->age = 0.0f;
    });
}

void HitFeedback::LateUpdate() {
    const float dt = Engine::Time::unscaledDeltaTime();
    for (Punch& p : punches) {
        Engine::Transform* model = p.model.Get();
        if (!model) continue;
        p.age += dt;
        if (p.age >= PunchSeconds) {
            model->SetLocalScale(p.scale);
            p.model = nullptr;
            continue;
        }
        // Swells at once, flattened against the hit, then settles back.
        const float k = std::sin(3.14159265f * p.age / PunchSeconds);
        model->SetLocalScale(p.scale *
                             glm::vec3(1.0f + PunchScale * k, 1.0f + 0.4f * PunchScale * k, 1.0f + PunchScale * k));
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
