// What makes a level template playable, and the load errors for one that is not.
#include "game/flow/Level.h"

#include <gmock/gmock.h>

#include "engine/core/Application.h"
#include "engine/core/ContentLoad.h"
#include "game/flow/GenerationManager.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;

struct LevelTemplateFixture : GameFixture {};

namespace {

struct BrokenCase {
    const char* name;
    nlohmann::json document;
    std::vector<std::string> mustName;  // parts of the message: the file and the field
};

nlohmann::json WithoutTrackRef() {
    nlohmann::json doc = StraightLevel("NoTrack", 20.0f, {0.5});
    doc["template"]["components"][0].erase("splineComputer");
    return doc;
}

nlohmann::json WithoutLevel() {
    nlohmann::json doc = StraightLevel("NoLevel", 20.0f, {0.5});
    doc["template"]["components"] = nlohmann::json::array();
    return doc;
}

nlohmann::json BackwardStage() {
    nlohmann::json doc = StraightLevel("Backward", 20.0f, {0.3, 0.6});
    doc["template"]["children"][0]["components"][0]["triggerGroups"][0]["triggers"][1]["direction"] = "Backward";
    return doc;
}

nlohmann::json TrackRefTo(const std::string& path) {
    nlohmann::json doc = StraightLevel("Elsewhere", 20.0f, {0.5});
    doc["template"]["components"][0]["splineComputer"] = {{"ref", path}};
    return doc;
}

nlohmann::json OnePointTrack() {
    nlohmann::json doc = StraightLevel("Point", 20.0f, {0.5});
    doc["template"]["children"][0]["components"][0]["points"] = {{0, 0, 0}};
    return doc;
}

nlohmann::json DisabledStage() {
    nlohmann::json doc = StraightLevel("Disabled", 20.0f, {0.3, 0.6});
    doc["template"]["children"][0]["components"][0]["triggerGroups"][0]["triggers"][0]["enabled"] = false;
    return doc;
}

nlohmann::json PointsAtOnePlace() {
    nlohmann::json doc = StraightLevel("Still", 20.0f, {0.5});
    doc["template"]["children"][0]["components"][0]["points"] = {{1, 0, 2}, {1, 0, 2}, {1, 0, 2}};
    return doc;
}

/// `count` coin spawners along the track, `spacing` metres apart.
nlohmann::json WithCoinSpawners(int count, double spacing) {
    nlohmann::json doc = StraightLevel("Coins", 20.0f, {0.5});
    auto& coins = doc["template"]["children"][1]["children"];
    for (int i = 0; i < count; ++i) {
        coins.push_back({{"transform", {{"position", {0.0, 1.0, 1.0 + spacing * i}}}}, {"components", {{{"type", "CoinSpawner"}}}}});
    }
    return doc;
}

const std::string kTrack = "/template/children/0/components/0";
const std::string kStages = kTrack + "/triggerGroups/0/triggers";

class BrokenLevels : public GameFixture, public ::testing::WithParamInterface<BrokenCase> {};

}  // namespace

TEST_P(BrokenLevels, AreLoadErrorsNamingFileAndField) {
    const BrokenCase& c = GetParam();
    assets.Write("levels/Broken.json", c.document);
    const Engine::Prefab* prefab = Engine::Resources::LoadPrefab("levels/Broken.json");
    try {
        Vandrel::Level::ValidateTemplate(*prefab);
        FAIL() << "no error for " << c.name;
    } catch (const Engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("levels/Broken.json"), std::string::npos) << message;
        for (const std::string& part : c.mustName) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevels,
    ::testing::Values(
        BrokenCase{"NoTrack", WithoutTrackRef(), {": /template/components/0/splineComputer: "}},
        BrokenCase{"NoLevelOnRoot", WithoutLevel(), {": /template/components: ", "Level component"}},
        BrokenCase{"StageOutOfOrder", StraightLevel("Order", 20.0f, {0.3, 0.6, 0.5}),
                   {kStages + "/2/percent: ", "out of track order"}},
        BrokenCase{"TwoStagesAtOnePlace", StraightLevel("Same", 20.0f, {0.4, 0.4}), {kStages + "/1/percent: "}},
        BrokenCase{"StageAtTheStart", StraightLevel("Start", 20.0f, {0.0, 0.5}), {kStages + "/0/percent: "}},
        BrokenCase{"StageAtTheFinish", StraightLevel("End", 20.0f, {0.5, 1.0}), {kStages + "/1/percent: "}},
        BrokenCase{"BackwardStage", BackwardStage(), {kStages + "/1/direction: "}},
        BrokenCase{"DisabledStage", DisabledStage(), {kStages + "/0/enabled: "}},
        BrokenCase{"OnePointTrack", OnePointTrack(), {kTrack + "/points: ", "at least two control points"}},
        BrokenCase{"AllPointsAtOnePlace", PointsAtOnePlace(), {kTrack + "/points: ", "no length"}},
        // Sizes within reason: every pooled body a level wakes costs its start and its frames.
        BrokenCase{"TooManyCoinSpawners", WithCoinSpawners(201, 1.0), {": /template: ", "201 CoinSpawners", "at most 200"}},
        BrokenCase{"CoinSpawnersAtOneSpot", WithCoinSpawners(3, 0.0),
                   {"/template/children/1/children/1/transform/position: ", "0.00 m from the one at",
                    "/template/children/1/children/0", "at least 0.5 m apart"}},
        BrokenCase{"TrackRefToAnObjectWithoutSpline", TrackRefTo("Coins"),
                   {"/template/components/0/splineComputer", "'Coins' has no component of the referenced type"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTemplateFixture, LevelWithoutStagesIsPlayable) {
    assets.Write("levels/Plain.json", StraightLevel("Plain", 20.0f, {}));
    EXPECT_NO_THROW(Vandrel::Level::ValidateTemplate(*Engine::Resources::LoadPrefab("levels/Plain.json")));
}

TEST_F(LevelTemplateFixture, BrokenTemplateInTheListIsReportedWhenTheSceneWakes) {
    assets.Write("levels/Good.json", StraightLevel("Good", 20.0f, {0.5}));
    assets.Write("levels/Bad.json", StraightLevel("Bad", 20.0f, {0.6, 0.2}));
    // As a scene load does: fields first, then everything wakes.
    runtime->scene().BeginBatch();
    auto& gm = Engine::GameObject::Create("Managers").AddComponent<Vandrel::GenerationManager>();
    gm.levels = {Engine::Resources::LoadPrefab("levels/Good.json"), Engine::Resources::LoadPrefab("levels/Bad.json")};
    runtime->scene().EndBatch();

    // The run's content fault: the file and the pointer of the value at fault, and the
    // run is asked to end.
    EXPECT_EQ(Engine::ContentLoad::fault(),
              "levels/Bad.json: /template/children/0/components/0/triggerGroups/0/triggers/1/percent: stage 1 at 0.2 is "
              "out of track order (the stage before it is at 0.6)");
    EXPECT_TRUE(Engine::Application::quitRequested());
    Engine::Application::ResetQuit();
    // No reset builds from a list that failed its check.
    Raise("RequestForceReset");
    EXPECT_EQ(Vandrel::GenerationManager::GetLevel(), nullptr);
}

// The track may sit anywhere in the level, inside a template placed in it too, found as
// the built level would find it: same-named siblings are tried in turn.
TEST_F(LevelTemplateFixture, TheTrackIsFoundThroughNestedTemplatesAndSameNamedSiblings) {
    nlohmann::json rails = StraightLevel("Unused", 20.0f, {0.3, 0.6});
    nlohmann::json track = rails["template"]["children"][0];
    assets.Write("parts/Rails.json", {{"template", {{"name", "Rails"}, {"children", {track}}}}});
    nlohmann::json level = StraightLevel("Nested", 20.0f, {});
    level["template"]["children"] = {{{"name", "Rails"}, {"children", {{{"name", "Other"}}}}},
                                     {{"prefab", "parts/Rails.json"}}};
    level["template"]["components"][0]["splineComputer"] = {{"ref", "Rails/Track"}};
    assets.Write("levels/Nested.json", level);
    const Engine::Prefab* good = Engine::Resources::LoadPrefab("levels/Nested.json");
    EXPECT_NO_THROW(Vandrel::Level::ValidateTemplate(*good));
    // The checked track is the one a built copy rides.
    EXPECT_EQ(good->GetRootComponent<Vandrel::Level>()->splineComputer.Get()->triggerGroups[0].triggers.size(), 2u);

    track["components"][0]["triggerGroups"][0]["triggers"][1]["percent"] = 0.1;
    assets.Write("parts/Broken.json", {{"template", {{"name", "Rails"}, {"children", {track}}}}});
    level["template"]["children"][1] = {{"prefab", "parts/Broken.json"}};
    assets.Write("levels/NestedBroken.json", level);
    EXPECT_THAT([] { Vandrel::Level::ValidateTemplate(*Engine::Resources::LoadPrefab("levels/NestedBroken.json")); },
                ::testing::ThrowsMessage<Engine::ContentError>(::testing::AllOf(
                    ::testing::HasSubstr("parts/Broken.json: /template/children/0/components/0/triggerGroups/0/triggers/1/percent: "),
                    ::testing::HasSubstr("out of track order"))));
}
