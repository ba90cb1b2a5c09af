// Haptics from game events: the stored switch, the shared rate limiter, the patterns.
#include "game/services/VibrationManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "tests/game/services/ServicesFixture.h"

using namespace ServicesTest;
using Korvask::Events;
using Vandrel::VibrationManager;

namespace {

using Names = std::vector<std::string>;

// Each test raises game events and compares the names in the haptics history, in order, with the
// patterns it expects. Some events pass through one shared limiter with a wait of 0.15 s, while
// others play at once. Time moves only through Ticks, so events raised with no tick between them
// fall at the same instant, inside one wait. The switch is checked separately from the limiter,
// because the two act independently.
struct VibrationFixture : ServicesFixture {
    // 1/32 s is exact in floats: the 0.15 s wait ends during the fifth frame.
    static constexpr float kTick = 1.0f / 32.0f;
    void SetUp() override {
        ServicesFixture::SetUp();
        manager = &Engine::GameObject::Create("Vibration").AddComponent<VibrationManager>();
    }
    // The order of the history is kept, so comparing two lists checks the sequence of patterns as
    // well as their number.
    static Names Played() {
        Names names;
        for (const auto& p : Engine::Haptics::History()) names.push_back(p.name);
        return names;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame(kTick);
    }
    VibrationManager* manager = nullptr;
};

}  // namespace

TEST_F(VibrationFixture, StoredSwitchReadsOnOnlyForOneOrNothingAndTogglesToTheOtherState) {
    struct Case {
        std::optional<int> stored;
        bool enabled;
        int afterToggle;
    };
    // An absent key and 1 both read as on and toggle to 0. The values 0, 2 and -1 all read as off
    // and toggle to 1, so an odd value is gone after one toggle.
    for (const Case& c :
         {Case{std::nullopt, true, 0}, Case{1, true, 0}, Case{0, false, 1}, Case{2, false, 1}, Case{-1, false, 1}}) {
        Engine::PlayerPrefs::DeleteAll();
        if (c.stored) Engine::PlayerPrefs::SetInt("vibro", *c.stored);
        EXPECT_EQ(VibrationManager::IsVibrationEnabled(), c.enabled) << c.stored.value_or(99);
        VibrationManager::ToogleVibration();
        // 99 is not among the stored cases, so it can only mean that the key is missing, both as
        // the fallback here and in the failure message.
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("vibro", 99), c.afterToggle) << c.stored.value_or(99);
        EXPECT_EQ(VibrationManager::IsVibrationEnabled(), !c.enabled);
    }
}

TEST_F(VibrationFixture, TogglingOffIsSilentAndTogglingOnGivesOneMediumImpact) {
    auto& rec = Record();
    VibrationManager::ToogleVibration();  // on -> off
    EXPECT_TRUE(Played().empty());
    VibrationManager::ToogleVibration();  // off -> on
    EXPECT_EQ(Played(), Names{"medium impact"});
    // Two toggles raise two requests but give one impact: the first request comes when the switch
    // is already off and is dropped.
    EXPECT_EQ(rec.Count("RequestRigidVibration"), 2u);
}

TEST_F(VibrationFixture, RateLimitedSourcesShareOneWaitAndDropWhatComesInside) {
    // Shots at these ticks (1/32 s each) and the impacts they give.
    struct Case {
        std::vector<int> ticks;
        size_t impacts;
    };
    // The wait is 0.15 s, or 4.8 ticks. A shot at tick 4 (0.125 s) is dropped and one at tick 6
    // (0.1875 s) plays. In the last case 0 and 6 play, 7 comes one tick after 6 and is dropped,
    // and 12 is six ticks after 6 and plays, which makes three.
    for (const Case& c : {Case{{0, 1, 2}, 1}, Case{{0, 4}, 1}, Case{{0, 6}, 2}, Case{{0, 6, 7, 12}, 3}}) {
        // The history is emptied for each case, so the impacts of the case before are not counted
        // again.
        Engine::Haptics::Reset();
        Ticks(20);  // any earlier wait is over
        int now = 0;
        for (int tick : c.ticks) {
            // The ticks in a case are absolute, so only the difference is stepped: 0, 6, 7, 12
            // becomes steps of 0, 6, 1 and 5.
            Ticks(tick - now);
            now = tick;
            Events::PlungerShoot.Call();
        }
        EXPECT_EQ(Played(), Names(c.impacts, "medium impact")) << c.ticks.size() << " shots, last at " << now;
    }
}

TEST_F(VibrationFixture, EverySourceOfTheLimiterCountsTowardsTheSameBurst) {
    Events::GameStarted.Call();
    Events::PlungerShoot.Call();
    Events::PlungerSuckedToEnemy.Call(nullptr);
    Events::RequestContiniousRigidVibration.Call();
    EXPECT_EQ(Played(), Names{"medium impact"});
    // Five ticks are 0.15625 s, the smallest whole number of ticks that outlasts the wait; four
    // would be only 0.125 s.
    Ticks(5);
    Events::PlungerSuckedToEnemy.Call(nullptr);
    EXPECT_EQ(Played(), (Names{"medium impact", "medium impact"}));
}

// The first shot starts the wait and no tick follows, so each later pattern proves that its event
// goes round the limiter.
TEST_F(VibrationFixture, UnlimitedEventsPlayTheirPatternsEvenInsideABurst) {
    Events::PlungerShoot.Call();
    Events::EnemyKilled.Call(nullptr, 0);
    Events::RequestRigidVibration.Call();
    Events::GameSucceed.Call();
    Events::GameLosed.Call();
    Events::EnemyKilled.Call(nullptr, 1);
    EXPECT_EQ(Played(), (Names{"medium impact", "warning", "medium impact", "success", "failure", "warning"}));
}

TEST_F(VibrationFixture, TheLimiterRunsWhileTheSwitchIsOff) {
    VibrationManager::ToogleVibration();  // off
    Events::PlungerShoot.Call();          // dropped by the switch, but starts the wait
    // The limiter is taken although nothing played, so the wait is started whether or not the
    // switch lets the pattern through.
    EXPECT_FALSE(manager->isContiniousRigidImpactAvailable);
    VibrationManager::ToogleVibration();  // on: the confirmation tap
    Events::PlungerShoot.Call();          // still inside the wait
    // The single impact is the confirmation from switching on. A second one would mean that the
    // shot made while off had not started the wait.
    EXPECT_EQ(Played(), Names{"medium impact"});
    Ticks(5);
    Events::PlungerShoot.Call();
    EXPECT_EQ(Played(), (Names{"medium impact", "medium impact"}));
}

TEST_F(VibrationFixture, SwitchedOffEveryPatternIsDropped) {
    Engine::PlayerPrefs::SetInt("vibro", 0);
    Events::EnemyKilled.Call(nullptr, 0);
    Events::GameSucceed.Call();
    Events::GameLosed.Call();
    Events::RequestRigidVibration.Call();
    Events::PlungerShoot.Call();
    EXPECT_TRUE(Played().empty());
    manager->AndroidFix();  // the plain vibration is not a pattern
    EXPECT_EQ(Played(), Names{"vibrate"});
}

TEST_F(VibrationFixture, ADestroyedManagerHearsNothing) {
    // The object is destroyed at once, so the events below are raised with no manager left. The
    // manager pointer dangles from here on and must not be used again.
    Engine::GameObject::DestroyImmediate(&manager->gameObject());
    Events::PlungerShoot.Call();
    Events::GameSucceed.Call();
    EXPECT_TRUE(Played().empty());
}

TEST_F(VibrationFixture, SwitchingTheManagerOffMidWaitFreesTheLimiter) {
    Events::PlungerShoot.Call();
    // No tick passes between the two shots, so the second impact can come only from the limiter
    // being released by disabling and enabling, not from the wait running out.
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    Events::PlungerShoot.Call();
    EXPECT_EQ(Played(), (Names{"medium impact", "medium impact"}));
}
