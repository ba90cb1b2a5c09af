// The level flags, the two-step reset request and the four-phase reset cascade.
#include "game/flow/GameManager.h"

#include "game/flow/Coin.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::GameManager;

namespace {

// Puts the manager under test and the LevelsManager on one object, so a raised event runs through
// both and destroying that object takes both away. Tests drive them only through events and read
// results from the static flags, the recorder and the stored "level" value.
struct GameManagerFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        Engine::GameObject& go = Engine::GameObject::Create("Managers");
        manager = &go.AddComponent<GameManager>();
        go.AddComponent<Vandrel::LevelsManager>();
    }
    // Not owned: the scene holds the component. The shutdown tests destroy its object, and the
    // pointer must not be used after that.
    GameManager* manager = nullptr;
};

// Which events a sequence of raises produces, and the flags it leaves.
struct FlowCase {
    // Becomes the suffix of the generated test name, so it has to be unique in the list and made
    // of characters valid in an identifier.
    const char* name;
    std::vector<std::string> raised;
    std::vector<std::string> expected;  // of GameStarted, GameSucceed, GamePostSucceed, RequestSplash
    bool started;
    bool succeed;
};

// The recorder also notes the events a test raises itself, so the comparison is narrowed to these
// four, which the manager raises in answer.
const std::vector<std::string> kFlowEvents{"GameStarted", "GameSucceed", "GamePostSucceed", "RequestSplash"};

class GameManagerFlow : public GameManagerFixture, public ::testing::WithParamInterface<FlowCase> {};

}  // namespace

TEST_P(GameManagerFlow, RaisesEachStepOnceAndKeepsFlags) {
    const FlowCase& c = GetParam();
    // Recording has to start before the first raise, or the opening GameStarted would be missing
    // from the list.
    auto& rec = Record();
    for (const std::string& e : c.raised) Raise(e);
    EXPECT_EQ(Only(rec, kFlowEvents), c.expected);
    EXPECT_EQ(GameManager::IsGameStarted(), c.started);
    EXPECT_EQ(GameManager::IsGameSucceed(), c.succeed);
    EXPECT_FALSE(GameManager::IsGameLosed());  // none of these paths leaves a level mid-play
}

// Each offer is good for one reset. In TwoOffersTwoResets the first RequestReset uses up the first
// offer and the second needs a new one, giving two RequestSplash; in OfferTwiceStillOneReset two
// offers in a row do not add up, so the second request gets nothing. The started flag stays false
// in the reset rows because none of them presses play.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameManagerFlow,
    ::testing::Values(
        FlowCase{"PlayTwice", {"PlayButtonPressed", "PlayButtonPressed"}, {"GameStarted"}, true, false},
        FlowCase{"PlayThenFinish", {"PlayButtonPressed", "PlayerReachedFinish"},
                 {"GameStarted", "GameSucceed", "GamePostSucceed"}, true, true},
        FlowCase{"FinishAfterWinRaisesNothing",
                 {"PlayButtonPressed", "PlayerReachedFinish", "PlayerReachedFinish"},
                 {"GameStarted", "GameSucceed", "GamePostSucceed"}, true, true},
        FlowCase{"ResetWithoutOffer", {"RequestReset"}, {}, false, false},
        FlowCase{"OneOfferOneReset", {"ResetAvailable", "RequestReset", "RequestReset"}, {"RequestSplash"}, false,
                 false},
        FlowCase{"TwoOffersTwoResets", {"ResetAvailable", "RequestReset", "ResetAvailable", "RequestReset"},
                 {"RequestSplash", "RequestSplash"}, false, false},
        FlowCase{"OfferTwiceStillOneReset", {"ResetAvailable", "ResetAvailable", "RequestReset", "RequestReset"},
                 {"RequestSplash"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerFixture, ForceResetRaisesTheFourPhasesInOrder) {
    auto& rec = Record();
    Raise("RequestForceReset");
    // Compares the whole unfiltered record, so an additional event raised anywhere in the cascade
    // fails this too.
    EXPECT_EQ(rec.Names(),
              (std::vector<std::string>{"RequestForceReset", "PreReset", "Reset", "PostReset", "PostPostReset"}));
}

TEST_F(GameManagerFixture, EachPhaseCompletesBeforeTheNext) {
    // A handler of PreReset that raises its own event: that raise lands before Reset.
    std::vector<std::string> order;
    // The returned handler holds order by reference and the text by pointer; string literals
    // outlive it, a temporary string would not.
    auto note = [&](const char* what) { return [&order, what] { order.push_back(what); }; };
    // Each handler in this test gets its own number next to the same owner, which keeps the five
    // registrations apart.
    Korvask::Events::PreReset += Korvask::Callback<>::Keyed(this, 1, [&] {
        order.push_back("PreReset");
        Korvask::Events::ScoreCountChanged.Call();
    });
    Korvask::Events::ScoreCountChanged += Korvask::Callback<>::Keyed(this, 2, note("inside PreReset"));
    Korvask::Events::Reset += Korvask::Callback<>::Keyed(this, 3, note("Reset"));
    Korvask::Events::PostReset += Korvask::Callback<>::Keyed(this, 4, note("PostReset"));
    Korvask::Events::PostPostReset += Korvask::Callback<>::Keyed(this, 5, note("PostPostReset"));
    Raise("RequestForceReset");
    EXPECT_EQ(order, (std::vector<std::string>{"PreReset", "inside PreReset", "Reset", "PostReset", "PostPostReset"}));
}

TEST_F(GameManagerFixture, AWinIsStoredBeforeAnythingShowsItAndTheResetMovesTheLevelOn) {
    Raise("PlayButtonPressed");
    // Recording starts after play, so what is recorded belongs to the win.
    auto& rec = Record();
    Raise("PlayerReachedFinish");
    // Stored first, so a run ended anywhere on the success screen keeps the win...
    EXPECT_EQ(Only(rec, {"RequestLevelIncrease", "GameSucceed", "GamePostSucceed"}),
              (std::vector<std::string>{"RequestLevelIncrease", "GameSucceed", "GamePostSucceed"}));
    // The stored value counts won levels, while GetLevel gives the level being played. After the
    // first win they are both 1; the reset then takes GetLevel to 2, one more than the stored
    // count.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("level"), 1);
    // ...while the level on screen is still the one won, for its captions and reports.
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 1);
    // Drops the increase recorded for the win itself, so the zero counts below speak for the
    // cascades alone.
    rec.Clear();
    Raise("RequestForceReset");
    EXPECT_EQ(rec.Count("RequestLevelIncrease"), 0u);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("level"), 1);
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 2);
    // A second cascade (the level was not won again) leaves the count alone.
    Raise("RequestForceReset");
    EXPECT_EQ(rec.Count("RequestLevelIncrease"), 0u);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("level"), 1);
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 2);
}

// Traced for the second pass: level 2 is on screen during the win, 2 is stored, and the reset
// moves on to level 3.
TEST_F(GameManagerFixture, EachWinOfARunCountsOnce) {
    for (int won = 1; won <= 3; ++won) {
        Raise("PlayButtonPressed");
        Raise("PlayerReachedFinish");
        Raise("PlayerReachedFinish");  // a second arrival changes nothing
        EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), won);
        // The reset also clears the started and won flags; without it the next pass's play and
        // finish would be ignored and the count would stay at 1.
        Raise("RequestForceReset");
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("level"), won);
        EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), won + 1);
    }
}

TEST_F(GameManagerFixture, ResetOfAStartedButUnwonLevelKeepsTheLevel) {
    Raise("PlayButtonPressed");
    auto& rec = Record();
    Raise("RequestForceReset");
    EXPECT_EQ(rec.Count("RequestLevelIncrease"), 0u);
    // Checks for the key rather than its value: a level that was not won must not write the count
    // at all, not even as zero.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("level"));
}

TEST_F(GameManagerFixture, CascadeClearsEveryFlagAndTheResetOffer) {
    Raise("PlayButtonPressed");
    Raise("PlayerReachedFinish");
    // Offered after the win, so it does not count as a loss and is still pending when the cascade
    // begins.
    Raise("ResetAvailable");
    Raise("RequestForceReset");
    EXPECT_FALSE(GameManager::IsGameStarted());
    EXPECT_FALSE(GameManager::IsGameSucceed());
    EXPECT_FALSE(GameManager::IsGameLosed());
    // The offer was consumed by the cascade: a late RequestReset does nothing.
    auto& rec = Record();
    Raise("RequestReset");
    EXPECT_EQ(rec.Count("RequestSplash"), 0u);
    // And play can start again.
    Raise("PlayButtonPressed");
    EXPECT_TRUE(GameManager::IsGameStarted());
}

TEST_F(GameManagerFixture, PoolsAreEmptiedBeforePreReset) {
    CreateCoinPool();
    // Two coins are taken out and not given back, so the pool has active elements when the cascade
    // starts.
    Korvask::Pool::PoolsManager::RetrieveElement<Vandrel::Coin>();
    Korvask::Pool::PoolsManager::RetrieveElement<Vandrel::Coin>();
    // A value the pool cannot reach here: if the PreReset handler never ran, the check for 0 would
    // fail instead of passing by accident.
    size_t activeAtPreReset = 99;
    Korvask::Events::PreReset += Korvask::Callback<>::Keyed(this, 1, [&] {
        activeAtPreReset = Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::Coin>().size();
    });
    Raise("RequestForceReset");
    EXPECT_EQ(activeAtPreReset, 0u);
}

TEST_F(GameManagerFixture, ShutdownAfterAWinKeepsTheWinStoredOnce) {
    Raise("PlayButtonPressed");
    Raise("PlayerReachedFinish");
    auto& rec = Record();
    // The recorder was attached after the win, so an increase counted here could only come from
    // the teardown. The stored value is read from the preferences because the LevelsManager is
    // destroyed along with the manager.
    Engine::GameObject::DestroyImmediate(&manager->gameObject());
    EXPECT_EQ(rec.Count("RequestLevelIncrease"), 0u);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("level"), 1);
}

TEST_F(GameManagerFixture, ShutdownWithoutAWinKeepsTheLevel) {
    Raise("PlayButtonPressed");
    Engine::GameObject::DestroyImmediate(&manager->gameObject());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("level"));
    // The destroyed manager no longer answers.
    auto& rec = Record();
    Raise("PlayButtonPressed");
    EXPECT_EQ(rec.Count("GameStarted"), 0u);
}

// A level left through the replay offer while it is being played counts as lost.
struct LeaveCase {
    const char* name;
    // Raised before recording starts, to bring the manager into the state in which the offer
    // arrives.
    std::vector<std::string> before;
    bool lost;
};

class GameManagerLeave : public GameManagerFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GameManagerLeave, ResetOfferMidLevelLosesItOnce) {
    const LeaveCase& c = GetParam();
    for (const std::string& e : c.before) Raise(e);
    auto& rec = Record();
    Raise("ResetAvailable");
    Raise("ResetAvailable");  // a second offer must not lose it twice
    // An empty list is a real expectation: after a win or before play, the offer must raise
    // neither event.
    const std::vector<std::string> expected =
        c.lost ? std::vector<std::string>{"GameLosed", "GamePostLosed"} : std::vector<std::string>{};
    EXPECT_EQ(Only(rec, {"GameLosed", "GamePostLosed"}), expected);
    EXPECT_EQ(GameManager::IsGameLosed(), c.lost);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameManagerLeave,
    ::testing::Values(LeaveCase{"WhilePlaying", {"PlayButtonPressed"}, true},
                      LeaveCase{"AfterAWin", {"PlayButtonPressed", "PlayerReachedFinish"}, false},
                      LeaveCase{"BeforePlay", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The offer in mid-level sets the lost flag, and the cascade has to clear it. With no win stored,
// the level number remains 1 and the same level is played again.
TEST_F(GameManagerFixture, LostLevelIsClearedByTheCascadeAndKeepsTheLevelNumber) {
    Raise("PlayButtonPressed");
    Raise("ResetAvailable");
    Raise("RequestForceReset");
    EXPECT_FALSE(GameManager::IsGameLosed());
    EXPECT_EQ(Vandrel::LevelsManager::GetLevel(), 1);
}
