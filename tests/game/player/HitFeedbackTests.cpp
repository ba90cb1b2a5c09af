// Hit feedback on the real first level: a burst and a punch where a plunger sticks, a
// pop at the body, a shake of the drawn view and floating words on the kill, a taut rope
// while it pulls; and none of it changes what the game does (same events on the same
// frames, same random numbers, the same bodies in the same places, the camera aims where
// it did). Then the choice of words, case by case, and the combo count.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "framework/events/EventRecorder.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "game/CombatTestSupport.h"
#include "game/RealGame.h"
#include "game/camera/MainCamera.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/flow/CoinsManager.h"
#include "game/player/HitFeedback.h"
#include "game/player/KillCause.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungerRope.h"
#include "game/player/PlungersMagazine.h"
#include "game/ui/InfoText.h"

namespace {

using GameTest::RealGame;
using Vandrel::HitFeedback;

/// What one head-then-wall fight on the first stage showed, frame by frame.
struct Fight {
    std::vector<std::string> events;  // "frame:name", every raise
    float randomAfter = 0.0f;         // the next random number once the fight is over
    std::uint64_t bodies = 0;         // hash of every rigid body's placement at the end
    int coins = 0;                    // the stored count after the fight
    // Seen with the feedback on
    bool burstInHeadColour = false;
    bool headSquashed = false, headBackToSize = false;
    bool ropeTightWhilePulling = false;
    std::string word;
    std::vector<std::string> shown;  // texts floating in the frame after the kill
    bool popAtBody = false;
    float shakeAfterKill = 0.0f, shakeLater = -1.0f;
    bool aimIgnoresShake = false;
    glm::vec3 cameraAfterKill{0.0f};
};

Fight PlayFight(bool feedback) {
    RealGame game(7);
    game.Load();
    game.Frames(5);
    // The same game without its feedback: the component goes before anything happens.
    if (!feedback) Engine::GameObject::Destroy(Engine::GameObject::Find("Combat")->GetComponent<HitFeedback>());
    game.Frames(1);
    Fight fight;
    int frame = 0;
    Korvask::EventRecorder recorder;
    size_t seen = 0;
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            game.Frames(1);
            for (; seen < recorder.Records().size(); ++seen)
                fight.events.push_back(std::to_string(frame) + ":" + recorder.Records()[seen].name);
        }
    };
    auto raised = [&](const std::string& name) { return recorder.Count(name) > 0; };

    Korvask::Events::PlayButtonPressed.Call();
    for (int i = 0; i < 60 * 30 && !raised("PlayerReachedStage"); ++i) step(1);
    step(20);
    Vandrel::Enemy* enemy = Vandrel::EnemiesManager::GetEnemiesOnStage(0).front();
    Engine::GameObject& head = enemy->head->gameObject();
    Engine::Transform& headModel = enemy->head->model->transform();
    const glm::vec3 headSize = headModel.localScale();
    const glm::vec4 headColour = headModel.gameObject().GetComponent<Engine::MeshRenderer>()->sharedMaterial()->color();

    auto* gun = Engine::GameObject::Find("Gun")->GetComponent<Vandrel::PlungerGun>();
    Vandrel::PlungerRope* rope = gun->GetPlungersMagazine()->rope.Get();
    RealGame::Tap(RealGame::ScreenPointOf(head.transform().position()));
    for (int i = 0; i < 30 && !raised("PlungerSuckedToEnemy"); ++i) step(1);
    if (HitFeedback* fx = HitFeedback::Current()) {
        for (int b = 0; b < HitFeedback::BurstCount; ++b) {
            const Engine::ParticleSystem* burst = fx->Burst(b);
            if (!burst || burst->particleCount() == 0) continue;
            // Every piece is the head's colour lightened toward white, so it reads on the head.
            bool lightened = true;
            for (const auto& piece : burst->particles()) {
                const glm::vec3 c(piece.color), h(headColour);
                const float t =
                    glm::dot(c - h, glm::vec3(1.0f) - h) / glm::dot(glm::vec3(1.0f) - h, glm::vec3(1.0f) - h);
                lightened = lightened && t >= 0.0f && t <= 1.0f + 1e-4f &&
                            glm::distance(c, glm::mix(h, glm::vec3(1.0f), t)) < 2e-3f;
            }
            fight.burstInHeadColour =
                lightened && glm::distance(burst->transform().position(), head.transform().position()) < 1.0f;
        }
    }
    step(3);
    fight.headSquashed = glm::distance(headModel.localScale(), headSize) > 0.02f;
    step(12);
    fight.headBackToSize = glm::distance(headModel.localScale(), headSize) < 1e-4f;
    step(6);
    RealGame::Tap(RealGame::ScreenPointOf(RealGame::Nearest("Wall")->transform().position()));
    for (int i = 0; i < 120 && !raised("EnemyKilled"); ++i) {
        step(1);
        fight.ropeTightWhilePulling = fight.ropeTightWhilePulling || (rope && rope->IsTight());
    }
    Engine::Camera* camera = Vandrel::MainCamera::Camera();
    step(1);
    fight.cameraAfterKill = camera->transform().position();
    fight.shakeAfterKill = glm::length(camera->viewShake);
    for (Vandrel::InfoText* text : Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::InfoText>())
        fight.shown.push_back(text->textComponent->text);
    std::sort(fight.shown.begin(), fight.shown.end());
    if (HitFeedback* fx = HitFeedback::Current()) {
        fight.word = fx->LastWord();
        fight.popAtBody = fx->Pop()->particleCount() == HitFeedback::PopParticles &&
                          glm::distance(fx->Pop()->transform().position(), enemy->body->transform().position()) < 0.5f;
        // The shake moves the drawing only: where the camera aims is the same without it.
        const glm::vec3 shaken = camera->WorldToScreenPoint(head.transform().position());
        const glm::mat4 drawn = camera->drawnWorldToCameraMatrix();
        const glm::vec3 shake = camera->viewShake;
        camera->viewShake = glm::vec3(0.0f);
        fight.aimIgnoresShake = camera->WorldToScreenPoint(head.transform().position()) == shaken &&
                                drawn != camera->drawnWorldToCameraMatrix();
        camera->viewShake = shake;
    }
    step(18);  // 0.3 s after the kill
    fight.shakeLater = glm::length(camera->viewShake);
    step(60);
    fight.randomAfter = Engine::Random::Value();
    fight.coins = Vandrel::CoinsManager::GetCoinsCount();
    // FNV-1a over every body's name and placement (to a tenth of a millimetre).
    std::uint64_t hash = 1469598103934665603ull;
    for (const Engine::GameObject* root : Engine::Runtime::Current().scene().roots()) {
        root->VisitTree(true, [&](const Engine::GameObject& go) {
            if (!go.GetComponent<Engine::Rigidbody>()) return true;
            auto mix = [&](long long v) { hash = (hash ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
            for (char c : go.name()) mix(c);
            const glm::vec3 p = go.transform().position();
            for (int i = 0; i < 3; ++i) mix(std::llround(p[i] * 1e4));
            return true;
        });
    }
    fight.bodies = hash;
    return fight;
}

TEST(HitFeedbackTests, AHitIsFeltOnScreen) {
    const Fight fight = PlayFight(true);
    EXPECT_TRUE(fight.burstInHeadColour) << "a burst in the head's colour where the plunger stuck";
    EXPECT_TRUE(fight.headSquashed);
    EXPECT_TRUE(fight.headBackToSize);
    EXPECT_TRUE(fight.ropeTightWhilePulling);
    EXPECT_EQ(fight.word, "PERFECT!") << "the stage's word comes last: one magazine cleared it";
    // The kill by the wall, its bonus flying to the counter, the one-magazine stage.
    std::ifstream settings(std::string(PLUNGER_SOURCE_ASSETS) + "/settings/KillBonusSettings.json");
    const std::string bonus = "+" + std::to_string(nlohmann::json::parse(settings).at("wallKillCoins").get<int>());
    EXPECT_EQ(fight.shown, (std::vector<std::string>{bonus, "PERFECT!", "SPLAT!"}));
    EXPECT_TRUE(fight.popAtBody) << "a pop of pieces at the body in the frame it died";
    EXPECT_GT(fight.shakeAfterKill, 0.0f);
    EXPECT_TRUE(fight.aimIgnoresShake);
    EXPECT_EQ(fight.shakeLater, 0.0f) << "the shake is gone within 0.3 s";
}

TEST(HitFeedbackTests, ChangesNothingTheGameDoes) {
    const Fight with = PlayFight(true);
    const Fight without = PlayFight(false);
    ASSERT_FALSE(without.events.empty());
    EXPECT_EQ(with.events, without.events);  // the same events on the same frames
    EXPECT_EQ(with.randomAfter, without.randomAfter);
    EXPECT_EQ(with.bodies, without.bodies) << "every body where it was";
    EXPECT_EQ(with.coins, without.coins) << "the bonus is the game's, not the show's";
    EXPECT_GT(with.coins, 0);
    EXPECT_EQ(with.cameraAfterKill, without.cameraAfterKill);  // the camera itself never shakes
    EXPECT_GT(with.shakeAfterKill, 0.0f);
    EXPECT_EQ(without.shakeAfterKill, 0.0f);
}

// The feedback belongs to the fight in front of the player: an enemy of a later stage
// dying (as one walking into a resting barrel would) shows no word and shakes nothing.
TEST(HitFeedbackTests, AKillAtAStageThePlayerHasNotReachedShowsNothing) {
    RealGame game(3);
    game.Load();
    game.Frames(5);
    Korvask::EventRecorder recorder;
    Korvask::Events::PlayButtonPressed.Call();
    for (int i = 0; i < 60 * 30 && recorder.Count("PlayerReachedStage") == 0; ++i) game.Frames(1);
    ASSERT_EQ(recorder.Count("PlayerReachedStage"), 1u);
    ASSERT_GE(Vandrel::EnemiesManager::GetStagesCount(), 2);
    Engine::Camera* camera = Vandrel::MainCamera::Camera();
    auto wordsShown = [] { return Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::InfoText>().size(); };
    auto peakShake = [&](int frames) {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            game.Frames(1);
            peak = std::max(peak, glm::length(camera->viewShake));
        }
        return peak;
    };

    Vandrel::Enemy* ahead = Vandrel::EnemiesManager::GetEnemiesOnStage(1).front();
    ahead->head->OnLimbBroken();
    game.Frames(1);
    ASSERT_EQ(recorder.Count("EnemyKilled"), 1u);
    EXPECT_EQ(HitFeedback::Current()->LastWord(), "");
    EXPECT_EQ(wordsShown(), 0u);
    EXPECT_EQ(peakShake(10), 0.0f);

    Vandrel::Enemy* here = Vandrel::EnemiesManager::GetEnemiesOnStage(0).front();
    here->head->OnLimbBroken();
    game.Frames(1);
    ASSERT_EQ(recorder.Count("EnemyKilled"), 2u);
    EXPECT_FALSE(HitFeedback::Current()->LastWord().empty());
    EXPECT_EQ(wordsShown(), 1u);
    EXPECT_GT(peakShake(10), 0.0f);
}

}  // namespace

namespace {

// The words and shakes by what killed: a fresh world with only the feedback in it.
class HitFeedbackWords : public ::testing::Test {
protected:
    CombatTest::World world;
    HitFeedback& fx = Engine::GameObject::Create("Feedback").AddComponent<HitFeedback>();

    static float PeakShake(CombatTest::World& w, HitFeedback& f, int frames) {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i) {
            w.Frames(1);
            peak = std::max(peak, glm::length(f.ViewShake()));
        }
        return peak;
    }
};

TEST(HitFeedbackWordTests, TheWordSaysWhatHappened) {
    using Vandrel::KillKind;
    using Facts = HitFeedback::KillFacts;
    struct Case {
        Facts facts;
        const char* word;
    };
    const std::vector<Case> cases = {
        {{KillKind::Pull}, "NICE!"},
        {{KillKind::Pull, 1, 1, true}, "HEADSHOT!"},
        {{KillKind::Pull, 1, 1, false, true}, "NO LIMBS!"},
        {{KillKind::Pull, 1, 2}, "GREAT!"},
        {{KillKind::Pull, 1, 2, true}, "HEADSHOT!"},
        {{KillKind::Pull, 1, 4, true}, "AWESOME!"},
        {{KillKind::Pull, 2, 2, true}, "DOUBLE!"},
        {{KillKind::Pull, 3, 3}, "TRIPLE!"},
        {{KillKind::Wall}, "SPLAT!"},
        {{KillKind::Wall, 2, 2}, "DOUBLE!"},
        {{KillKind::Barrel, 2, 5, true}, "BOOM!"},
        {{KillKind::Revive, 1, 3}, ""},
    };
    std::set<std::string> words;
    for (const Case& c : cases) {
        EXPECT_EQ(HitFeedback::ChooseWord(c.facts), c.word)
            << "same moment " << c.facts.sameMoment << ", combo " << c.facts.combo << ", head " << c.facts.headShot;
        if (*c.word) words.insert(c.word);
    }
    words.insert(HitFeedback::OneMagazineWord);
    EXPECT_GE(words.size(), 8u) << "enough words that they keep saying something";
}

TEST_F(HitFeedbackWords, KillsCloseTogetherCountUpACombo) {
    struct Kill {
        float after;  // seconds after the kill before
        const char* word;
        int combo;
    };
    int n = 0;
    for (const Kill& k : {Kill{0, "NICE!", 1}, Kill{0.1f, "DOUBLE!", 2}, Kill{1.0f, "GREAT!", 3},
                          Kill{2.0f, "AWESOME!", 4}, Kill{3.0f, "NICE!", 1}, Kill{0.2f, "DOUBLE!", 2}}) {
        world.Seconds(k.after);
        Korvask::Events::EnemyKilled.Call(nullptr, 0);
        EXPECT_EQ(fx.LastWord(), k.word) << "kill " << n;
        EXPECT_EQ(fx.LastCombo(), k.combo) << "kill " << n;
        ++n;
    }
}

TEST_F(HitFeedbackWords, ABarrelShakesHarderThanAKillAndTheShakeDies) {
    Korvask::Events::EnemyKilled.Call(nullptr, 0);
    const float killShake = PeakShake(world, fx, 6);
    world.Seconds(1.0f);
    EXPECT_EQ(fx.ViewShake(), glm::vec3(0.0f));
    CombatTest::World::Humanoid enemy = world.Enemy({0, 0, 5});
    fx.OnBarrelExploded(glm::vec3(0.0f), 0);
    Vandrel::KillCause::Mark(*enemy.enemy, Vandrel::KillKind::Barrel, 0.0f);
    Korvask::Events::EnemyKilled.Call(enemy.enemy, 0);
    EXPECT_EQ(fx.LastWord(), "BOOM!");
    const float explosionShake = PeakShake(world, fx, 6);
    EXPECT_GT(killShake, 0.0f);
    EXPECT_GT(explosionShake, killShake * 1.5f);
    world.Seconds(0.3f);
    EXPECT_EQ(fx.ViewShake(), glm::vec3(0.0f));
    Korvask::Events::EnemyKilled.Call(enemy.enemy, 0);
    EXPECT_NE(fx.LastWord(), "BOOM!") << "the barrel's mark is gone with its frame";
}

TEST_F(HitFeedbackWords, BurstsArePooledAndReused) {
    CombatTest::World::Humanoid enemy = world.Enemy({0, 0, 5});
    const size_t objects = Engine::Runtime::Current().scene().roots().size();
    for (int i = 0; i < 3 * HitFeedback::BurstCount; ++i) {
        fx.OnPlungerStuck(enemy.head->transform().position(), *enemy.head);
        world.Frames(1);
    }
    EXPECT_EQ(Engine::Runtime::Current().scene().roots().size(), objects);
    int live = 0;
    for (int b = 0; b < HitFeedback::BurstCount; ++b) live += fx.Burst(b)->particleCount() > 0;
    EXPECT_GT(live, 1);
}

}  // namespace
