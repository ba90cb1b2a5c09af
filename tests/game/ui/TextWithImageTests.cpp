// A text and an image centred side by side, whichever is on the left.
#include "game/ui/TextWithImage.h"

#include "framework/ui/BaseText.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Vandrel::UI::TextWithImage;

namespace {

// Builds a text and image pair under the scene's canvas and checks its layout from the resulting
// anchored positions, once with the text on each side. Pair returns a live component, and the test
// destroys its object before building the next one.
struct TextWithImageTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        BuildScene();
    }
    /// A pair under the canvas; the image is 100 wide.
    TextWithImage& Pair(bool textLeft) {
        auto& root = Engine::GameObject::Create("Pair", &canvas->transform(), true);
        auto& textObject = Engine::GameObject::Create("Price", &root.transform(), true);
        textObject.AddComponent<Engine::Text>().fontSize = 60;
        auto& text = textObject.AddComponent<Korvask::UI::BaseText>();
        auto& imageObject = Engine::GameObject::Create("Icon", &root.transform(), true);
        imageObject.rectTransform()->sizeDelta = {100, 100};
        auto& image = imageObject.AddComponent<Korvask::Core::Base>();
        // The root is switched off while the component is added and wired, so it sees both sides
        // and the gap when it is enabled.
        root.SetActive(false);
        auto& pair = root.AddComponent<TextWithImage>();
        pair.leftComponent = textLeft ? static_cast<Korvask::Core::Base*>(&text) : &image;
        pair.rightComponent = textLeft ? static_cast<Korvask::Core::Base*>(&image) : &text;
        pair.distanceBetween = 20;
        root.SetActive(true);
        return pair;
    }
};

TEST_F(TextWithImageTest, PairIsCentredWithTheGapBetweenWhicheverSideTheTextIs) {
    for (bool textLeft : {true, false}) {
        TextWithImage& pair = Pair(textLeft);
        EXPECT_EQ(pair.isTextAtLeft, textLeft);
        pair.SetText("1250");
        // Measured after SetText, since the width depends on the string.
        const float wt = pair.text->GetPreferredWidth();
        const float tx = pair.text->GetAnchoredPositionX();
        const float ix = pair.image->GetAnchoredPositionX();
        // Positions are centres, so half a width leads to the outer edge. With a text 120 wide on
        // the left, the pair spans 240, the text sits at -60 and the image at 70, giving edges of
        // -120 and 120.
        const float left = textLeft ? tx - wt / 2 : ix - 50;
        const float right = textLeft ? ix + 50 : tx + wt / 2;
        EXPECT_NEAR(left, -right, 1e-3f) << "centred, textLeft=" << textLeft;
        EXPECT_NEAR(std::abs(tx - ix), wt / 2 + 20 + 50, 1e-3f) << "gap, textLeft=" << textLeft;
        EXPECT_EQ(tx < ix, textLeft);
        Engine::GameObject::DestroyImmediate(&pair.gameObject());
    }
}

}  // namespace
