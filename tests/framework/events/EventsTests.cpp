// The catalogue: its 44 events in declaration order, lookup by name, raising from script
// arguments, and clearing every list between tests.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "framework/events/Events.h"

using namespace Korvask;

namespace {

// The names are compared index by index, so position matters as much as spelling. A new event has
// to be inserted here at its place of declaration, and the counts of 44 below raised with it.
// Unusual spellings are part of the names and must match exactly.
const std::vector<std::string> kCatalogueOrder = {
    "ApplicationPaused",   "ApplicationResumed",
    "SceneLoaded",         "CoinPickUp",
    "CoinsCountChanged",   "MultiplyCoinsCountOnLevel",
    "EnemySpawned",        "EnemyKilled",
    "UpdateFinishPosition", "ResetAvailable",
    "RequestSplash",       "RequestReset",
    "RequestForceReset",   "PlayButtonPressed",
    "RequestLevelIncrease", "PreReset",
    "Reset",               "PostReset",
    "PostPostReset",       "GameStarted",
    "GameSucceed",         "GamePostSucceed",
    "GameLosed",           "GamePostLosed",
    "PointerDown",         "PointerUp",
    "PointerStay",         "PointerClick",
    "PointerSlideDown",    "PlayerStartMoveToAnotherStage",
    "PlayerReachedStage",  "PlayerReachedFinish",
    "PlayerKilled",        "PlayerWaitsForRevive",
    "PlungerShoot",        "PlungerSuckedToEnemy",
    "PreReviveAccepted",   "PostReviveAccepted",
    "ReviveDeclined",      "ScoreCountChanged",
    "StageCleared",        "RequestRigidVibration",
    "RequestContiniousRigidVibration", "RequestSuccessVibro",
};

struct EventsFixture : ::testing::Test {
    void SetUp() override { Events::ResetAllSubscribers(); }
    void TearDown() override { Events::ResetAllSubscribers(); }
};

TEST_F(EventsFixture, HoldsFortyFourEventsInDeclarationOrder) {
    const auto& all = Events::All();
    // Both sizes are asserted before the loop, which uses one index for both lists. With unequal
    // sizes it could read past the end of the names.
    ASSERT_EQ(all.size(), 44u);
    ASSERT_EQ(kCatalogueOrder.size(), 44u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->name, kCatalogueOrder[i]) << "index " << i;
    // Names alone don't show which object stands behind an entry, so the first, one inner and the
    // last entry are also checked by address.
    EXPECT_EQ(all[0], &Events::ApplicationPaused);
    EXPECT_EQ(all[15], &Events::PreReset);
    EXPECT_EQ(all[43], &Events::RequestSuccessVibro);
    // A set drops repeated pointers, so an event listed twice would leave fewer than 44.
    std::set<const IEvent*> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 44u);
}

// Holds the event through its base interface, so events with different payload types fit in one
// table.
struct PayloadCase {
    const IEvent* event;
    std::size_t arity;
};

TEST_F(EventsFixture, PayloadArityMatchesTheCatalogue) {
    const PayloadCase cases[] = {
        {&Events::GameStarted, 0},       {&Events::CoinPickUp, 1},         {&Events::MultiplyCoinsCountOnLevel, 1},
        {&Events::EnemySpawned, 2},      {&Events::EnemyKilled, 2},        {&Events::UpdateFinishPosition, 1},
        {&Events::PointerClick, 1},      {&Events::PlayerReachedStage, 1}, {&Events::PlungerSuckedToEnemy, 1},
        {&Events::StageCleared, 1},      {&Events::PointerSlideDown, 0},
    };
    for (const PayloadCase& c : cases) EXPECT_EQ(c.event->PayloadArity(), c.arity) << c.event->name;
}

TEST_F(EventsFixture, FindsEventsByName) {
    EXPECT_EQ(Events::Find("GameStarted"), &Events::GameStarted);
    EXPECT_EQ(Events::Find("RequestContiniousRigidVibration"), &Events::RequestContiniousRigidVibration);
    // The lookup is case sensitive, and an unknown name gives null rather than an exception, so
    // callers with names from outside must test the result.
    EXPECT_EQ(Events::Find("gamestarted"), nullptr);
    EXPECT_EQ(Events::Find("NoSuchEvent"), nullptr);
}

struct StageListener {
    std::vector<int> stages;
    int raises = 0;
    void OnPlayerReachedStage(int stage) { stages.push_back(stage); }
    void OnGameStarted() { ++raises; }
};

TEST_F(EventsFixture, RaisesIntegerAndEmptyPayloadsFromScriptArguments) {
    StageListener listener;
    Events::PlayerReachedStage += Bind(&listener, &StageListener::OnPlayerReachedStage);
    Events::GameStarted += Bind(&listener, &StageListener::OnGameStarted);

    // The result of Find is used unchecked because both names are known to be in the catalogue.
    // The script arguments are a list of integers, here a single 3 that arrives as the stage.
    Events::Find("PlayerReachedStage")->RaiseFromScript({3});
    Events::Find("GameStarted")->RaiseFromScript({});

    EXPECT_EQ(listener.stages, std::vector<int>{3});
    EXPECT_EQ(listener.raises, 1);
}

// The event is given by name so that the same text can be looked up and then searched for in the
// error message.
struct ScriptErrorCase {
    const char* event;
    std::vector<int> args;
};

TEST_F(EventsFixture, ScriptRaiseRejectsWrongArityAndNonIntegerPayloads) {
    StageListener listener;
    Events::PlayerReachedStage += Bind(&listener, &StageListener::OnPlayerReachedStage);
    // The cases fail for two reasons. PlayerReachedStage with none or two arguments and
    // GameStarted with one have the wrong count. EnemySpawned gets its two values, but its payload
    // isn't made of integers only. PointerClick carries one point, and the pair 10, 20 is not
    // assembled into it.
    const ScriptErrorCase cases[] = {
        {"PlayerReachedStage", {}},  {"PlayerReachedStage", {1, 2}}, {"GameStarted", {1}},
        {"CoinPickUp", {}},          {"EnemySpawned", {1, 2}},        {"PointerClick", {10, 20}},
        {"UpdateFinishPosition", {}},
    };
    for (const ScriptErrorCase& c : cases) {
        try {
            Events::Find(c.event)->RaiseFromScript(c.args);
            // Reached only if no exception came. The failure is non-fatal, so the remaining cases
            // still run and are reported.
            ADD_FAILURE() << c.event << " accepted " << c.args.size() << " argument(s)";
        } catch (const Engine::InvalidArgumentError& error) {
            // The message must name the event, so that a script error can be traced to the call
            // that caused it.
            EXPECT_NE(std::string(error.what()).find(c.event), std::string::npos) << error.what();
        }
    }
    // The arguments have to be checked before any handler runs: a raise with two values must not
    // deliver the first one and fail afterwards.
    EXPECT_TRUE(listener.stages.empty());
}

TEST_F(EventsFixture, ResetAllSubscribersClearsEveryEvent) {
    StageListener listener;
    Events::PlayerReachedStage += Bind(&listener, &StageListener::OnPlayerReachedStage);
    Events::GameStarted += Bind(&listener, &StageListener::OnGameStarted);
    // This is the last event in the catalogue. With a handler here, a reset that stopped short of
    // the end would show up in the loop below.
    Events::RequestSuccessVibro += Bind(&listener, &StageListener::OnGameStarted);

    Events::ResetAllSubscribers();

    for (const IEvent* event : Events::All()) EXPECT_EQ(event->SubscriberCount(), 0u) << event->name;
    Events::GameStarted.Call();
    EXPECT_EQ(listener.raises, 0);
}

}  // namespace
