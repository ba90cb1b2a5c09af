// The raise recorder that tests and the event trace use: names and JSON payloads in
// raise order, only while the recorder lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "framework/events/EventRecorder.h"
#include "framework/events/Events.h"

using namespace Korvask;
using nlohmann::json;

namespace {

// The catalogue events are shared by the whole test program, so handlers are cleared on both sides
// of a test. A handler left bound to a test's local object would otherwise be called after that
// object is gone.
struct RecorderFixture : ::testing::Test {
    void SetUp() override { Events::ResetAllSubscribers(); }
    void TearDown() override { Events::ResetAllSubscribers(); }
};

TEST_F(RecorderFixture, RecordsNamesAndPayloadsInRaiseOrder) {
    EventRecorder recorder;
    Events::PlayerReachedStage.Call(2);
    // The braces build one two-float point, so the payload is a single argument. That is why its
    // record is the nested `[[3.5, 4.0]]` and not a flat pair.
    Events::PointerClick.Call({3.5f, 4.0f});
    Events::EnemySpawned.Call(nullptr, 1);
    Events::GameStarted.Call();

    EXPECT_EQ(recorder.Names(),
              (std::vector<std::string>{"PlayerReachedStage", "PointerClick", "EnemySpawned", "GameStarted"}));
    const auto& records = recorder.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].args, json::parse("[2]"));
    EXPECT_EQ(records[1].args, json::parse("[[3.5, 4.0]]"));
    EXPECT_EQ(records[2].args, json::parse("[null, 1]"));
    // An event without payload still records an array, an empty one, so readers can index or count
    // `args` without first testing for null.
    EXPECT_EQ(records[3].args, json::array());
}

struct Probe {
    void OnRaise() { ++runs; }
    int runs = 0;
};

TEST_F(RecorderFixture, RecordsRaisesBeforeTheHandlersRun) {
    // The record comes first, so a handler that raises another event appears after it.
    struct Chain {
        void OnGameStarted() { Events::PlungerShoot.Call(); }
    } chain;
    // The names alone prove the order: PlungerShoot is raised from inside the GameStarted handler,
    // so if the record were written after the handlers, PlungerShoot would be listed first.
    Events::GameStarted += Bind(&chain, &Chain::OnGameStarted);
    EventRecorder recorder;
    Events::GameStarted.Call();
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"GameStarted", "PlungerShoot"}));
}

TEST_F(RecorderFixture, StopsRecordingWhenDestroyedWhileOthersGoOn) {
    EventRecorder outer;
    {
        EventRecorder inner;
        Events::PointerDown.Call();
        EXPECT_EQ(inner.Count("PointerDown"), 1u);
    }
    Events::PointerUp.Call();
    EXPECT_EQ(outer.Names(), (std::vector<std::string>{"PointerDown", "PointerUp"}));
    // Clearing drops the records but not the recording: the PointerUp raised next is counted as 1,
    // not 2, and the earlier PointerDown no longer counts.
    outer.Clear();
    Events::PointerUp.Call();
    EXPECT_EQ(outer.Count("PointerUp"), 1u);
    EXPECT_EQ(outer.Count("PointerDown"), 0u);
}

TEST_F(RecorderFixture, RaisingStillRunsHandlersWhileRecording) {
    Probe probe;
    Events::SceneLoaded += Bind(&probe, &Probe::OnRaise);
    EventRecorder recorder;
    Events::SceneLoaded.Call();
    EXPECT_EQ(probe.runs, 1);
    EXPECT_EQ(recorder.Count("SceneLoaded"), 1u);
}

TEST_F(RecorderFixture, TransformPayloadIsNamedByItsObject) {
    Engine::Runtime runtime;
    auto& finish = Engine::GameObject::Create("FinishSpawner");
    EventRecorder recorder;
    Events::UpdateFinishPosition.Call(&finish.transform());
    // A null transform is a legal payload here and is recorded as JSON null, so the name lookup
    // must not follow the pointer blindly.
    Events::UpdateFinishPosition.Call(nullptr);
    ASSERT_EQ(recorder.Records().size(), 2u);
    EXPECT_EQ(recorder.Records()[0].args, json::parse(R"(["FinishSpawner"])"));
    EXPECT_EQ(recorder.Records()[1].args, json::parse("[null]"));
}

struct Token {
    std::string label;
};

TEST_F(RecorderFixture, PointerFormatterCanBeInstalledForAPayloadType) {
    // The formatter is a static per payload type, shared by every event that carries a `Token*`.
    // It has to handle null itself, and it must be taken out again so that it doesn't outlast the
    // test.
    EventArgFormatter<Token*>::custom = [](Token* const& token) -> json { return token ? json(token->label) : json(); };
    Event<Token*, int> event{"TokenEvent"};
    Token token{"coin-7"};
    EventRecorder recorder;
    event.Call(&token, 3);
    // Without a formatter the second raise records null although the pointer is valid, so null in
    // a record doesn't prove that a null pointer was passed.
    EventArgFormatter<Token*>::custom = nullptr;
    event.Call(&token, 4);
    ASSERT_EQ(recorder.Records().size(), 2u);
    EXPECT_EQ(recorder.Records()[0].name, "TokenEvent");
    EXPECT_EQ(recorder.Records()[0].args, json::parse(R"(["coin-7", 3])"));
    EXPECT_EQ(recorder.Records()[1].args, json::parse("[null, 4]"));
}

}  // namespace
