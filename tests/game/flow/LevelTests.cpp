// What makes a level template playable, and the load errors for one that is not.
#include "game/flow/Level.h"

#include <gmock/gmock.h>

#include <tuple>

#include "engine/core/Application.h"
#include "engine/core/ContentLoad.h"
#include "game/CombatContent.h"
#include "game/flow/GenerationManager.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;

/// With the combat parts registered too: levels place enemy spawners, walls and barrels.
struct LevelTemplateFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        Vandrel::RegisterCombatContent();
    }
};

namespace {

// One faulty template and what its error must say. `name` also becomes the test's name, so it must
// be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    nlohmann::json document;
    std::vector<std::string> mustName;  // parts of the message: the file and the field
};

// Removes the key altogether, relying on StraightLevel putting the Level component first on the
// root.
nlohmann::json WithoutTrackRef() {
    nlohmann::json doc = StraightLevel("NoTrack", 20.0f, {0.5});
    doc["template"]["components"][0].erase("splineComputer");
    return doc;
}

// Leaves the children in place, so the missing Level component is the only fault.
nlohmann::json WithoutLevel() {
    nlohmann::json doc = StraightLevel("NoLevel", 20.0f, {0.5});
    doc["template"]["components"] = nlohmann::json::array();
    return doc;
}

// The percents 0.3 and 0.6 stay in order, so only the direction of the second stage can be
// rejected.
nlohmann::json BackwardStage() {
    nlohmann::json doc = StraightLevel("Backward", 20.0f, {0.3, 0.6});
    doc["template"]["children"][0]["components"][0]["triggerGroups"][0]["triggers"][1]["direction"] = "Backward";
    return doc;
}

// The reference is well formed; whether it resolves depends on what sits at `path` in the
// template.
nlohmann::json TrackRefTo(const std::string& path) {
    nlohmann::json doc = StraightLevel("Elsewhere", 20.0f, {0.5});
    doc["template"]["components"][0]["splineComputer"] = {{"ref", path}};
    return doc;
}

// The outer braces are the list and the inner ones a single point, too few to form a track.
nlohmann::json OnePointTrack() {
    nlohmann::json doc = StraightLevel("Point", 20.0f, {0.5});
    doc["template"]["children"][0]["components"][0]["points"] = {{0, 0, 0}};
    return doc;
}

// Disables the first of two valid stages, so the error has to carry index 0.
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

/// A level with a "Fight" group: per stage, its enemy spawners and placed bodies (objects
/// with a Rigidbody), the bodies in a row beside the stage's enemies. Stage k stands at
/// z = 40 k, far from every other.
struct StageFill {
    int enemies = 0;
    int bodies = 0;
};
nlohmann::json WithFights(const std::vector<StageFill>& stages, double bodySpacing = 1.0) {
    std::vector<double> percents;
    for (size_t k = 0; k < stages.size(); ++k) percents.push_back((40.0 * static_cast<double>(k) + 5.0) / 400.0);
    nlohmann::json doc = StraightLevel("Fights", 400.0f, percents);
    nlohmann::json fight = nlohmann::json::array();
    for (size_t k = 0; k < stages.size(); ++k) {
        const double z = 40.0 * static_cast<double>(k) + 8.0;
        for (int i = 0; i < stages[k].enemies; ++i) {
            fight.push_back({{"transform", {{"position", {1.0 * i, 0.0, z}}}},
                             {"components", {{{"type", "EnemySpawner"}, {"stageIndex", k}}}}});
        }
        for (int i = 0; i < stages[k].bodies; ++i) {
            fight.push_back({{"transform", {{"position", {bodySpacing * i, 0.0, z + 3.0}}}},
                             {"components", {{{"type", "Rigidbody"}}}}});
        }
    }
    doc["template"]["children"].push_back({{"name", "Fight"}, {"children", fight}});
    return doc;
}

/// `count` walls (objects with a WallPlungerInteractable) a metre apart.
nlohmann::json WithWalls(int count) {
    nlohmann::json doc = StraightLevel("Walls", 20.0f, {0.5});
    nlohmann::json walls = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        walls.push_back({{"transform", {{"position", {3.0, 0.0, 1.0 * i}}}},
                         {"components", {{{"type", "BoxCollider"}}, {{"type", "WallPlungerInteractable"}}}}});
    }
    doc["template"]["children"].push_back({{"name", "Walls"}, {"children", walls}});
    return doc;
}

const std::string kTrack = "/template/children/0/components/0";
const std::string kStages = kTrack + "/triggerGroups/0/triggers";

class BrokenLevels : public LevelTemplateFixture, public ::testing::WithParamInterface<BrokenCase> {};

}  // namespace

TEST_P(BrokenLevels, AreLoadErrorsNamingFileAndField) {
    const BrokenCase& c = GetParam();
    assets.Write("levels/Broken.json", c.document);
    // Loading stays outside the try block: the error must come from ValidateTemplate, and one
    // thrown while loading fails the test.
    const Engine::Prefab* prefab = Engine::Resources::LoadPrefab("levels/Broken.json");
    try {
        Vandrel::Level::ValidateTemplate(*prefab);
        // Reached only when validation accepts the template. An exception of another type isn't
        // caught below, and gtest reports it as a failure.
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
        BrokenCase{"TooManyWalls", WithWalls(65), {": /template: ", "65 walls", "at most 64"}},
        // 70 bodies over four stages, none of them crowded: the level's own limit.
        BrokenCase{"TooManyBodies", WithFights({{1, 18}, {1, 18}, {1, 17}, {1, 17}}),
                   {": /template: ", "70 bodies", "at most 64"}},
        // 4 enemies and 21 bodies at stage 1: the 21st body is one too many there.
        BrokenCase{"TooManyBodiesAtAStage", WithFights({{1, 2}, {4, 21}}),
                   {"/template/children/2/children/27: ", "more than 24 bodies at stage 1", "at most 24"}},
        BrokenCase{"BodiesAtOneSpot", WithFights({{1, 3}}, 0.0),
                   {"/template/children/2/children/2/transform/position: ", "the body stands 0.00 m from the one at",
                    "/template/children/2/children/1", "bodies must stand at least 0.5 m apart"}},
        BrokenCase{"TrackRefToAnObjectWithoutSpline", TrackRefTo("Coins"),
                   {"/template/components/0/splineComputer", "'Coins' has no component of the referenced type"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each limit is a most, not a less-than: a level filled to every one of them plays. The
// bodies count for the stage whose enemies stand nearest, so stage 0 is full without
// stage 1's bodies joining it.
TEST_F(LevelTemplateFixture, ALevelFilledToEveryLimitIsPlayable) {
    nlohmann::json doc = WithFights({{16, 8}, {4, 20}, {1, 23}, {1, 13}});
    nlohmann::json& children = doc["template"]["children"];
    // Held in a local: a range-for over a part of a temporary would read it after it is gone.
    nlohmann::json walls = WithWalls(64);
    for (nlohmann::json& wall : walls["template"]["children"][2]["children"]) children[2]["children"].push_back(wall);
    assets.Write("levels/Full.json", doc);
    EXPECT_NO_THROW(Vandrel::Level::ValidateTemplate(*Engine::Resources::LoadPrefab("levels/Full.json")));
}

// Walls and bodies come into levels as nested templates: each instance counts, and the
// refusal points at the level, not at the template it nests.
TEST_F(LevelTemplateFixture, NestedBarrelsAndWallsCountOncePerInstance) {
    assets.Write("prefabs/TestBarrel.json",
                 nlohmann::json{{"template", {{"name", "Barrel"}, {"components", {{{"type", "Rigidbody"}}}}}}});
    assets.Write("prefabs/TestWall.json",
                 nlohmann::json{{"template",
                                 {{"name", "Wall"},
                                  {"children", {{{"name", "Face"}, {"components", {{{"type", "WallPlungerInteractable"}}}}}}}}}});
    for (const auto& [prefab, count, message] :
         {std::tuple{"prefabs/TestBarrel.json", 64, ""}, std::tuple{"prefabs/TestBarrel.json", 65, "65 bodies"},
          std::tuple{"prefabs/TestWall.json", 64, ""}, std::tuple{"prefabs/TestWall.json", 65, "65 walls"}}) {
        nlohmann::json doc = StraightLevel("Nested", 20.0f, {0.5});
        nlohmann::json placed = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            placed.push_back({{"prefab", prefab}, {"transform", {{"position", {5.0, 0.0, 1.0 * i}}}}});
        doc["template"]["children"].push_back({{"name", "Placed"}, {"children", placed}});
        const std::string path = "levels/Nested" + std::to_string(count) + std::string(prefab).substr(12);
        assets.Write(path, doc);
        const Engine::Prefab& level = *Engine::Resources::LoadPrefab(path);
        if (!*message) {
            EXPECT_NO_THROW(Vandrel::Level::ValidateTemplate(level)) << path;
            continue;
        }
        try {
            Vandrel::Level::ValidateTemplate(level);
            ADD_FAILURE() << "no error for " << path;
        } catch (const Engine::ContentError& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(path + ": /template: ")) << path;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(message)) << path;
        }
    }
}

// Stages are optional: an empty trigger list passes, while a missing track does not.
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
