// Immediate-mode labels: collected from OnGUI each frame and drawn above the canvases.
#include <gtest/gtest.h>

#include "engine/ui/GUI.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;

namespace {

/// Shows a frame-time style readout along the top of the screen.
class Readout : public Component {
public:
    std::string text = "16.7 ms (60 fps)";
    void OnGUI() override {
        const int w = Screen::width(), h = Screen::height();
        GUIStyle style;
        style.fontSize = h * 2 / 50;
        style.color = {0, 0, 0.5f, 1};
        style.alignment = TextAnchor::UpperLeft;
        GUI::Label(Rect{{0, 0}, {static_cast<float>(w), static_cast<float>(h * 2 / 100)}}, text, style);
    }
};

TEST(GUITests, LabelsAreCollectedEveryFrameFromOnGUI) {
    UiTest::World world;
    Readout& readout = GameObject::Create("FPS").AddComponent<Readout>();
    world.Frame();
    ASSERT_EQ(GUI::labels().size(), 1u);
    EXPECT_EQ(GUI::labels()[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(GUI::labels()[0].style.fontSize, 960 * 2 / 50);

    world.Frame();
    EXPECT_EQ(GUI::labels().size(), 1u);  // replaced, not piled up

    readout.SetEnabled(false);
    world.Frame();
    EXPECT_TRUE(GUI::labels().empty());
}

TEST(GUITests, LabelsDrawAtTheTopLeftAboveTheCanvases) {
    UiTest::World world;
    world.ImageAt("Background", {0, 0}, 5000).color = {1, 0, 0, 1};
    GameObject::Create("FPS").AddComponent<Readout>();
    world.Frame();

    const auto quads = world.ui->BuildDrawList(540, 960);
    ASSERT_GT(quads.size(), 5u);
    EXPECT_EQ(quads[0].color, glm::vec4(1, 0, 0, 1));  // the canvas first
    const float fontSize = 960 * 2 / 50;
    for (size_t i = 1; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].color, glm::vec4(0, 0, 0.5f, 1));
        EXPECT_GT(quads[i].min.y, 960 - fontSize * 1.3f);  // within the first line from the top
        EXPECT_LE(quads[i].max.y, 960.0f + 1.0f);
        if (i > 1) {
            EXPECT_GT(quads[i].min.x, quads[i - 1].min.x);  // left to right
        }
    }
    EXPECT_LT(quads[1].min.x, 8.0f);
}

TEST(GUITests, LabelOutsideARuntimeIsDropped) {
    GUI::Label(Rect{{0, 0}, {10, 10}}, "x");
    EXPECT_TRUE(GUI::labels().empty());
}

}  // namespace
