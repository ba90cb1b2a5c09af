// The UI components as content writes them.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContent.h"
#include "tests/engine/assets/ContentFolder.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;

namespace {

// Each test writes a JSON template into its own content folder, loads it through Resources and
// instantiates it, then compares the result with what the text said. The fixture registers the UI
// component types and points the application's assets path at that folder first, so a relative
// path such as textures/bar.png resolves there. One test follows a valid template from component
// fields to the draw list. The parameterised test feeds in one wrong value at a time and reads the
// error message instead.
const char* kHud = R"({"template": {
  "name": "Hud", "layer": "UI", "rect": true,
  "components": [{"type": "Canvas", "sortingOrder": 3, "matchWidthOrHeight": 0}],
  "children": [
    {"name": "Bar", "rectTransform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                      "sizeDelta": [0, 60]},
     "components": [{"type": "Image", "color": "#00ff00", "imageType": "Filled", "fillOrigin": "Right",
                     "fillAmount": 0.25, "raycastTarget": false, "sprite": "textures/bar.png"}]},
    {"name": "Level", "rectTransform": {"anchoredPosition": [0, -200], "sizeDelta": [300, 100]},
     "components": [{"type": "Text", "text": "7", "fontSize": 60, "alignment": "MiddleCenter",
                     "color": "#ff000080", "wrap": true}]}
  ]}})";

struct UiContentTest : ::testing::Test {
    AssetsTesting::ContentFolder folder;
    // Read while the fixture is constructed, before SetUp replaces the process-wide path, so
    // TearDown can put the old one back.
    std::filesystem::path savedAssets = Application::assetsPath();

    void SetUp() override {
        RegisterUiContent();
        Application::SetAssetsPath(folder.root());
        Texture::ClearCache();
        std::filesystem::create_directories(folder.root() / "textures");
        // 4 wide, 2 high and 4 channels make 32 bytes; the stride of 16 passed below is one row, 4
        // pixels of 4 bytes. The width of 4 is what the sprite check reads back later.
        const std::vector<uint8_t> pixels(4 * 2 * 4, 200);
        ASSERT_TRUE(stbi_write_png((folder.root() / "textures/bar.png").string().c_str(), 4, 2, 4, pixels.data(), 16));
    }
    void TearDown() override {
        Texture::ClearCache();
        Application::SetAssetsPath(savedAssets);
    }
};

TEST_F(UiContentTest, TemplateBuildsALaidOutCanvas) {
    UiTest::World world(540, 960);
    folder.Write("ui/Hud.json", kHud);
    GameObject& hud = Resources::LoadPrefab("ui/Hud.json")->Instantiate();

    Canvas* canvas = hud.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    Image* bar = hud.transform().Find("Bar")->gameObject().GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->type, Image::Type::Filled);
    EXPECT_EQ(bar->fillOrigin, Image::FillOrigin::Right);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    EXPECT_FALSE(bar->raycastTarget);
    ASSERT_NE(bar->sprite(), nullptr);
    EXPECT_EQ(bar->sprite()->width, 4);
    Text* level = hud.transform().Find("Level")->gameObject().GetComponent<Text>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text, "7");
    EXPECT_EQ(level->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(level->wrap);
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128 of 255.
    EXPECT_FLOAT_EQ(level->color.a, 128.0f / 255.0f);

    // Drawn: the right quarter of a full-width bar along the top, then the level digit.
    const auto quads = world.ui->BuildDrawList(540, 960);
    // One quad for the bar and one for the single digit. This is an ASSERT because the lines below
    // index both.
    ASSERT_EQ(quads.size(), 2u);
    // A fill of 0.25 from the right keeps x from 405 to 540.
    EXPECT_NEAR(quads[0].min.x, 540 * 0.75f, 1e-3f);
    EXPECT_NEAR(quads[0].max.x, 540, 1e-3f);
    EXPECT_NEAR(quads[0].max.y, 960, 1e-3f);
    // Matching the width gives a canvas scale of 0.5 here, so the 60 unit bar is 30 pixels high
    // and reaches down from 960 to 930.
    EXPECT_NEAR(quads[0].min.y, 930, 1e-3f);
    EXPECT_EQ(quads[0].texture, bar->sprite());
    EXPECT_EQ(quads[1].color, level->color);
}

struct BadCase {
    const char* component;
    const char* expected;  // in the message
};

class UiContentBadTest : public UiContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UiContentBadTest, BadValuesNameTheirFileAndField) {
    UiTest::World world;
    // The case's object is spliced into the components array, so every template is valid JSON and
    // only the one field value is wrong.
    folder.Write("ui/Bad.json", std::string(R"({"template": {"rect": true, "components": [)") +
                                    GetParam().component + "]}}");
    // Loading and instantiating share the try block, so the error may come from either step. An
    // exception of another type is not caught and fails the test.
    try {
        Resources::LoadPrefab("ui/Bad.json")->Instantiate();
        FAIL() << "loaded " << GetParam().component;
    } catch (const ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("ui/Bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UiContentBadTest,
    ::testing::Values(BadCase{R"({"type": "Text", "alignment": "Middle"})", "alignment"},
                      BadCase{R"({"type": "Image", "imageType": "Sliced"})", "imageType"},
                      BadCase{R"({"type": "Image", "sprite": "textures/missing.png"})", "sprite"},
                      BadCase{R"({"type": "Canvas", "sortingOrder": "top"})", "sortingOrder"}));

}  // namespace
