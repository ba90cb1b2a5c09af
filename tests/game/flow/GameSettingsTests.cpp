// The tuning record: its defaults and its asset, which must name every field.
#include "game/flow/GameSettings.h"

#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/render/Texture.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::GameSettings;

// The record is built without an asset, so every value checked here comes from the type's own
// initialisers.
TEST(GameSettingsTests, FreshRecordHasTheDocumentedDefaults) {
    const GameSettings s;
    EXPECT_FLOAT_EQ(s.enemyKillAnimationDelay, 0.05f);
    EXPECT_EQ(s.enemyDetachColor, glm::vec4(1.0f));
    EXPECT_EQ(s.enemyNearPlayerColor, glm::vec4(1.0f));
    EXPECT_FALSE(s.hasTutorial);
    // Floats that start at zero are listed by hand. A new one has to be added to this list to be
    // covered, and one with another default needs its own line, like the kill animation delay
    // above.
    for (float v : {s.startMoveDelay, s.enemyTwoLegsSpeed, s.enemyOneLegSpeed, s.enemyTwoHandsSpeed,
                    s.enemyOneHandSpeed, s.enemyBallDeathDelay, s.enemyBallDeathScaleTime, s.plungerSpeed,
                    s.plungerMaxDistance, s.plungerRopePrePullTime, s.plungerRopePullTime, s.plungerPullScaleTime,
                    s.pullSpring, s.pullDamper, s.idleRopeLengthMultiplier, s.pullRopeLengthMultiplier,
                    s.playerNearKillDistance, s.playerKillDistance}) {
        EXPECT_EQ(v, 0.0f);
    }
    // An empty mask has no layer bit set.
    EXPECT_EQ(s.shootLayerMask, 0);
    EXPECT_TRUE(s.enemyAnimatorControllers.empty());
    EXPECT_TRUE(s.enemyStartColor.empty());
    EXPECT_TRUE(s.enemySmileTextures.empty());
    EXPECT_TRUE(s.enemyAngryTextures.empty());
    EXPECT_TRUE(s.enemyExcitedTextues.empty());
}

namespace {

// Tests start from the real asset, change one thing in a copy of it and write that copy to the
// test's own assets folder. The source folder is only read.
struct SettingsFixture : GameFixture {
    // The game's own asset, read from the real assets folder.
    nlohmann::json RealAsset() const {
        // If the file cannot be opened, parsing the empty stream throws, so a wrong path ends the
        // test at once instead of giving an empty document.
        std::ifstream in(std::string(PLUNGER_SOURCE_ASSETS) + "/settings/GameSettings.json");
        return nlohmann::json::parse(in);
    }
    /// The controllers and face textures the asset names, copied beside it.
    void CopyReferencedFiles() const {
        // The copy has no overwrite option and throws when a file already exists, so call this
        // once per test.
        for (const char* folder : {"animators", "textures"}) {
            std::filesystem::copy(std::filesystem::path(PLUNGER_SOURCE_ASSETS) / folder, assets.root() / folder,
                                  std::filesystem::copy_options::recursive);
        }
    }
};

class MissingField : public SettingsFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(MissingField, IsALoadErrorNamingFileAndField) {
    // With every referenced file in place, the erased field is the only reason left for the load
    // to fail.
    CopyReferencedFiles();
    nlohmann::json doc = RealAsset();
    doc.erase(GetParam());
    assets.Write("settings/GameSettings.json", doc);
    try {
        Engine::Resources::LoadAsset("settings/GameSettings.json");
        // FAIL records the failure and returns without throwing a ContentError, so the handler
        // below cannot swallow it. An exception of any other type leaves the test and also counts
        // as a failure.
        FAIL() << "loaded without " << GetParam();
    } catch (const Engine::ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("settings/GameSettings.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam()), std::string::npos) << message;
    }
}

// The names must match the asset's keys letter for letter, including "enemyExcitedTextues".
// Erasing a key that does not exist changes nothing, and the case would then fail because the
// asset loads.
INSTANTIATE_TEST_SUITE_P(Fields, MissingField,
                         ::testing::Values("startMoveDelay", "enemyAnimatorControllers", "enemyKillAnimationDelay",
                                           "shootLayerMask", "hasTutorial", "enemyExcitedTextues"));

TEST_F(SettingsFixture, TheGameAssetSetsEveryFieldAndEveryListHasAnEntry) {
    // The real folder becomes the root so that the controllers and textures named by the asset are
    // found as well.
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    const auto* s = Engine::Resources::LoadAsset<GameSettings>("settings/GameSettings.json");
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->startMoveDelay, 0.0f);
    // With the next check this keeps the order 0 < kill distance < near distance.
    EXPECT_GT(s->playerNearKillDistance, s->playerKillDistance);
    EXPECT_GT(s->playerKillDistance, 0.0f);
    EXPECT_TRUE(s->hasTutorial);  // level 1 is the tutorial level
    EXPECT_FALSE(s->enemyAnimatorControllers.empty());
    EXPECT_NE(s->enemyAnimatorControllers[0], nullptr);
    EXPECT_GE(s->enemyStartColor.size(), 2u);
    for (const auto* list : {&s->enemySmileTextures, &s->enemyAngryTextures, &s->enemyExcitedTextues}) {
        ASSERT_FALSE(list->empty());
        // A width above zero shows that the image was really read and not just named.
        EXPECT_GT((*list)[0]->width, 0);
    }
    // The two plunger layers never stop a shot.
    EXPECT_EQ(s->shootLayerMask & ((1 << 8) | (1 << 10)), 0);
}

TEST_F(SettingsFixture, MissingTextureIsALoadErrorNamingIt) {
    CopyReferencedFiles();
    nlohmann::json doc = RealAsset();
    // The braces make a JSON array of one entry, so the field keeps its list type and only the
    // file is missing.
    doc["enemyAngryTextures"] = {"textures/Nope.png"};
    assets.Write("settings/GameSettings.json", doc);
    try {
        Engine::Resources::LoadAsset("settings/GameSettings.json");
        FAIL();
    } catch (const Engine::ContentError& e) {
        // The message has to name both the missing file and the field that asked for it, since
        // several lists hold textures.
        EXPECT_NE(std::string(e.what()).find("Nope.png"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("enemyAngryTextures"), std::string::npos) << e.what();
    }
}
