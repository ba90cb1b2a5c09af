// A caption's bright face follows its shadow text: the string, and the shadow's fades.
#include "game/ui/TextFace.h"

#include "engine/ui/Text.h"
#include "framework/ui/BaseText.h"
#include "tests/framework/ui/UiFixture.h"

namespace {

struct TextFaceTest : UiTest::UiFixture {};

TEST_F(TextFaceTest, FaceCopiesTheShadowsTextAndFadesWithItFromItsLayoutAlpha) {
    auto& canvas = CanvasObject();
    auto& shadowObject = Rect("Title", canvas, {0, 0}, {600, 100});
    auto& shadow = shadowObject.AddComponent<Engine::Text>();
    shadow.color = {0.1f, 0.1f, 0.2f, 0.5f};  // a half-transparent shadow when fully shown
    auto& title = shadowObject.AddComponent<Korvask::UI::BaseText>();
    auto& faceObject = Rect("Face", shadowObject, {-3, 6}, {600, 100});
    auto& face = faceObject.AddComponent<Engine::Text>();
    faceObject.AddComponent<Vandrel::UI::TextFace>();

    title.SetText("LEVEL COMPLETE!");
    Frame();
    EXPECT_EQ(face.text, "LEVEL COMPLETE!");
    EXPECT_FLOAT_EQ(face.color.a, 1.0f) << "the shadow's own transparency is not a fade";

    shadow.color.a = 0.25f;  // faded halfway
    Frame();
    EXPECT_FLOAT_EQ(face.color.a, 0.5f);
    shadow.color.a = 0.0f;
    Frame();
    EXPECT_FLOAT_EQ(face.color.a, 0.0f);
}

}  // namespace
