// The first level's tutorial: shown on game start only on a tutorial level, step by step
// through the first three stages (texts and the marker over the named targets), the
// marker following its target, and back to idle when a reset interrupts a stage.
#include "game/ui/Tutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/player/TotorialBarrelStage2.h"
#include "game/player/TutorialWallStage1.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::Enemy;
using Vandrel::EnemyBallPart;
using Vandrel::UI::Tutorial;

namespace {

/// A stand-in enemy: the parts' places are all the tutorial reads, so nothing wakes.
struct Mannequin {
    // Plain pointers to objects in the scene, which this struct does not own. They are null until
    // SpawnEnemy fills them.
    Enemy* enemy = nullptr;
    EnemyBallPart* head = nullptr;
    EnemyBallPart* body = nullptr;
};

// Sets up a first level by hand and then plays the game's part by raising events:
// PlayerReachedStage starts a stage's script and PlungerShoot advances it. StartLevel covers the
// usual opening, while tests with other needs call LoadScene and the spawn helpers themselves.
struct TutorialTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        settings.hasTutorial = true;
    }

    // The position is local to the parent, so offsets add up: a body at 1.2 with a head 0.8 above
    // it puts the head 2.0 above the enemy's root.
    EnemyBallPart& Part(const std::string& name, Engine::Transform& parent, const glm::vec3& local) {
        auto& go = Engine::GameObject::Create(name, &parent);
        go.transform().SetLocalPosition(local);
        return go.AddComponent<EnemyBallPart>();
    }
    Mannequin SpawnEnemy(int stage, const glm::vec3& position) {
        auto& root = Engine::GameObject::Create("Enemy");
        // The root is never activated, which keeps the enemy's own behaviour from starting. Its
        // transforms still give world positions, and the marker needs no more than that.
        root.SetActive(false);
        root.transform().SetPosition(position);
        Mannequin m;
        m.body = &Part("Body", root.transform(), {0, 1.2f, 0});
        m.head = &Part("Head", m.body->transform(), {0, 0.8f, 0});
        EnemyBallPart* leg = &Part("LeftLeg0", m.body->transform(), {-0.3f, -0.5f, 0});
        auto& enemy = root.AddComponent<Enemy>();
        enemy.head = m.head;
        enemy.body = m.body;
        enemy.leftLeg = leg;
        // Links the leg into a chain of three, LeftLeg0 to LeftLeg2, with each part knowing its
        // neighbours in both directions.
        for (int i = 1; i < 3; ++i) {
            EnemyBallPart* next = &Part("LeftLeg" + std::to_string(i), leg->transform(), {0, -0.4f, 0});
            leg->childPart = next;
            next->parentPart = leg;
            leg = next;
        }
        m.enemy = &enemy;
        // Announced last, so listeners receive an enemy whose head, body and leg are already
        // linked.
        Events::EnemySpawned.Call(&enemy, stage);
        return m;
    }
    // Makes an object with the given marker component and a child at the world position to aim at.
    // It is inactive while shootPoint is assigned, so the component already has its target when it
    // is enabled.
    template <class Marker>
    Engine::Transform& ShootPointOf(const std::string& name, const glm::vec3& at) {
        auto& go = Engine::GameObject::Create(name);
        auto& point = Engine::GameObject::Create("ShootPoint", &go.transform());
        point.transform().SetPosition(at);
        go.SetActive(false);
        go.AddComponent<Marker>().shootPoint = &point.transform();
        go.SetActive(true);
        return point.transform();
    }
    /// The first level as the script needs it: enemies at stages 0, 1 (one) and 2 (two),
    /// the tutorial wall and barrel.
    void FirstLevel() {
        stage0 = SpawnEnemy(0, {0, 0, 10});
        stage1 = SpawnEnemy(1, {2, 0, 20});
        // The order of the two stage 2 enemies matters: the script aims first at the leg of the
        // one spawned first, then at the body of the second.
        stage2a = SpawnEnemy(2, {-2, 0, 30});
        stage2b = SpawnEnemy(2, {2, 0, 31});
        wallPoint = &ShootPointOf<Vandrel::TutorialWallStage1>("TutorialWall", {-3, 2, 12});
        barrelPoint = &ShootPointOf<Vandrel::TotorialBarrelStage2>("TutorialBarrel", {3, 1, 22});
    }
    void StartLevel() {
        LoadScene();
        FirstLevel();
        Events::PlayButtonPressed.Call();
        Seconds(0.5f);
    }

    Tutorial& tutorial() { return Screen<Tutorial>("Tutorial"); }
    std::string HintText() { return tutorial().hint->GetTextComponent()->text; }
    bool HintUp() { return IsUp("Hint"); }
    bool MarkerUp() { return IsUp("ShootUI"); }
    // The marker's position is compared directly with screen coordinates from the camera, so both
    // must be in the same space.
    glm::vec2 Marker() { return glm::vec2(tutorial().shootUI->GetPosition()); }
    glm::vec2 OnScreen(const Engine::Transform& t) { return glm::vec2(camera->WorldToScreenPoint(t.position())); }
    void ExpectMarkerOver(const Engine::Transform& t, const std::string& what) {
        const glm::vec2 expected = OnScreen(t);
        EXPECT_NEAR(Marker().x, expected.x, 0.5f) << what;
        EXPECT_NEAR(Marker().y, expected.y, 0.5f) << what;
    }

    Mannequin stage0, stage1, stage2a, stage2b;
    Engine::Transform* wallPoint = nullptr;
    Engine::Transform* barrelPoint = nullptr;
};

TEST_F(TutorialTest, GameStartOnTheFirstLevelShowsTheOverlayWithNothingOnIt) {
    StartLevel();
    EXPECT_TRUE(IsUp("Tutorial"));
    EXPECT_EQ(tutorial().stateMachine.Current(), &tutorial().stateIdle);
    EXPECT_FALSE(HintUp());
    EXPECT_FALSE(MarkerUp());
}

TEST_F(TutorialTest, EachOfTheFirstThreeStagesRunsItsTwoSteps) {
    StartLevel();
    struct Step {
        int stage;
        const char* first;
        const Engine::Transform* firstTarget;
        const char* second;
        const Engine::Transform* secondTarget;
    };
    // SpawnEnemy fills only leftLeg, and this call must still return a part of that leg.
    const EnemyBallPart* leg = stage2a.enemy->GetRigthLegCenterPart();
    ASSERT_NE(leg, nullptr);
    for (const Step& s : {Step{0, "SHOOT AT HEAD", &stage0.head->transform(), "SHOOT AT WALL", wallPoint},
                          Step{1, "SHOOT AT BODY", &stage1.body->transform(), "SHOOT AT BARREL", barrelPoint},
                          Step{2, "SHOOT AT LEG", &leg->transform(), "SHOOT AT BODY", &stage2b.body->transform()}}) {
        // The checks up to the wait run without a frame in between, so the event itself must set
        // the text and place the marker.
        Events::PlayerReachedStage.Call(s.stage);
        EXPECT_TRUE(HintUp()) << s.stage;
        EXPECT_TRUE(MarkerUp()) << s.stage;
        EXPECT_EQ(HintText(), s.first);
        ExpectMarkerOver(*s.firstTarget, s.first);
        // Lets the hint's fade finish. The full alpha checked after the shot then shows that the
        // second step did not restart it.
        Seconds(0.5f);

        Events::PlungerShoot.Call();
        EXPECT_EQ(HintText(), s.second);
        EXPECT_EQ(tutorial().hint->GetTextComponent()->color.a, 1.0f) << "no second fade-in";
        ExpectMarkerOver(*s.secondTarget, s.second);

        Events::PlungerShoot.Call();
        EXPECT_FALSE(HintUp()) << s.stage;
        EXPECT_FALSE(MarkerUp()) << s.stage;
        EXPECT_EQ(tutorial().stateMachine.Current(), &tutorial().stateIdle);

        Events::PlungerShoot.Call();  // a third shot changes nothing
        EXPECT_FALSE(HintUp());
        EXPECT_EQ(tutorial().stateMachine.Current(), &tutorial().stateIdle);
    }
    // Stages are counted from 0 in the event but from 1 in the state names, so stage 3 enters
    // stateStage4.
    Events::PlayerReachedStage.Call(3);
    EXPECT_EQ(tutorial().stateMachine.Current(), &tutorial().stateStage4);
    Events::PlungerShoot.Call();
    EXPECT_FALSE(HintUp());
    EXPECT_FALSE(MarkerUp());
}

TEST_F(TutorialTest, HintFadesInAndPulses) {
    StartLevel();
    Events::PlayerReachedStage.Call(0);
    auto& hint = *tutorial().hint;
    EXPECT_EQ(hint.GetTextComponent()->color.a, 0.0f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(hint.GetTextComponent()->color.a, 1.0f);
    float largest = 0.0f;
    // Eight frames cover one second, long enough to sample the pulse near its peak of 1.2.
    for (int i = 0; i < 8; ++i) {
        Frame();
        largest = std::max(largest, hint.GetScaleX());
    }
    EXPECT_NEAR(largest, 1.2f, 0.02f);
}

TEST_F(TutorialTest, MarkerFollowsAMovingTargetUntilItIsHidden) {
    StartLevel();
    Events::PlayerReachedStage.Call(0);
    Engine::Transform& head = stage0.head->transform();
    head.SetPosition(head.position() + glm::vec3(1.5f, 0.5f, 0));
    // The marker is moved during the frame update, so it needs one frame to catch up with the
    // head.
    Frame();
    ExpectMarkerOver(head, "moved head");
    Events::PlungerShoot.Call();
    Events::PlungerShoot.Call();  // hidden
    // The wall point was the last target, so moving it would drag the marker along if it were
    // still being followed.
    const glm::vec2 last = Marker();
    wallPoint->SetPosition(wallPoint->position() + glm::vec3(2, 0, 0));
    Frame(2);
    EXPECT_EQ(Marker(), last) << "no longer updated once hidden";
}

TEST_F(TutorialTest, ReachingTheNextStageBeforeTheSecondShotStartsItsFirstStep) {
    StartLevel();
    Events::PlayerReachedStage.Call(0);
    Events::PlungerShoot.Call();
    // Only one of stage 0's two shots has been made, so its second step is still showing when the
    // next stage begins.
    Events::PlayerReachedStage.Call(1);
    EXPECT_EQ(HintText(), "SHOOT AT BODY");
    ExpectMarkerOver(stage1.body->transform(), "stage 1 body");
    // If the earlier shot still counted, this one would be the second and would end the stage
    // instead of showing the barrel step.
    Events::PlungerShoot.Call();
    EXPECT_EQ(HintText(), "SHOOT AT BARREL") << "the new stage counts its own shots";
}

TEST_F(TutorialTest, NotShownWithoutTheSwitchOrAfterTheFirstLevel) {
    struct Case {
        bool hasTutorial;
        int wonLevels;
    };
    // Covers the switch off on level 1, then the switch on with one and five levels won, which
    // means levels 2 and 6.
    for (const Case& c : {Case{false, 0}, Case{true, 1}, Case{true, 5}}) {
        settings.hasTutorial = c.hasTutorial;
        Engine::PlayerPrefs::SetInt(Vandrel::LevelsManager::LevelKey, c.wonLevels);
        // The canvas is missing only on the first pass, so the scene is loaded once. Later cases
        // rely on the reset to take up the new settings.
        if (!canvas) LoadScene();
        Events::RequestForceReset.Call();
        Events::PlayButtonPressed.Call();
        Seconds(0.5f);
        EXPECT_FALSE(IsUp("Tutorial")) << c.hasTutorial << " " << c.wonLevels;
        Events::PlayerReachedStage.Call(0);  // no enemies anywhere: a step would throw
        Events::PlungerShoot.Call();
        // Null rather than stateIdle: the state machine was never started, because the overlay was
        // never shown.
        EXPECT_EQ(tutorial().stateMachine.Current(), nullptr);
        EXPECT_FALSE(IsUp("Tutorial"));
    }
}

TEST_F(TutorialTest, AResetInTheMiddleOfAStageReturnsToIdle) {
    StartLevel();
    Events::PlayerReachedStage.Call(2);  // the stage's shots not yet made
    ASSERT_EQ(tutorial().stateMachine.Current(), &tutorial().stateStage3);
    Events::PlayButtonPressed.Call();
    // Wins the level, so the reset that follows prepares level 2, where the tutorial does not
    // apply.
    Events::PlayerReachedFinish.Call();
    Events::RequestForceReset.Call();  // level 2 next: no enemies of level 1 any more
    EXPECT_EQ(tutorial().stateMachine.Current(), &tutorial().stateIdle);
    EXPECT_FALSE(HintUp());
    EXPECT_FALSE(MarkerUp());
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("Tutorial"));
    // Shots on the next level run no step against the hidden overlay.
    Events::PlayButtonPressed.Call();
    // Two shots, because a stage has two steps and either one would look for a target if the
    // interrupted stage were still active.
    EXPECT_NO_THROW(Events::PlungerShoot.Call());
    EXPECT_NO_THROW(Events::PlungerShoot.Call());
    EXPECT_EQ(tutorial().stateMachine.Current(), &tutorial().stateIdle);
    EXPECT_FALSE(IsUp("Tutorial"));
}

TEST_F(TutorialTest, ShowingAgainStartsWithHintAndMarkerHidden) {
    StartLevel();
    Events::PlayerReachedStage.Call(0);
    ASSERT_TRUE(HintUp());
    // No finish was raised, so the stored level is unchanged and the tutorial applies again.
    Events::RequestForceReset.Call();  // replayed level 1
    Seconds(0.5f);
    // Spawns the targets anew after the reset and points the fixture's fields at the new objects.
    FirstLevel();
    Events::PlayButtonPressed.Call();
    EXPECT_TRUE(IsUp("Tutorial"));
    EXPECT_FALSE(HintUp());
    EXPECT_FALSE(MarkerUp());
}

TEST_F(TutorialTest, AStageWithoutItsEnemiesFailsWithOutOfRange) {
    LoadScene();
    // Only stage 0 gets an enemy, so looking up stage 2 finds nothing. The error has to travel
    // through the event call to the code that raised it.
    SpawnEnemy(0, {0, 0, 10});
    Events::PlayButtonPressed.Call();
    EXPECT_THROW(Events::PlayerReachedStage.Call(2), Engine::OutOfRangeError);
}

}  // namespace
