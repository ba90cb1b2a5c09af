// What an image hands the renderer: its rectangle, colour, sprite and fill.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace Engine;

namespace {

// Builds images in a small world, asks for the draw list and checks the resulting quads in pixels.
// The fill cases feed one parameterised test: each gives a fill setting with the rectangle and
// texture coordinates it must leave. In uv, x and y belong to the quad's lower-left corner and z
// and w to its upper-right, with v running downward, so an uncut image reads {0, 1, 1, 0}. The
// remaining tests cover empty fills, colour, sprite, scale and aspect. Draw lists are requested at
// the same size as the world, because the expected pixels depend on its scale.
struct FillCase {
    const char* what;
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    // Expected drawn quad (pixels) of a 400 x 200 px image whose lower-left is (100, 300),
    // and its texture coordinates.
    glm::vec2 min, max;
    glm::vec4 uv;
};

class ImageFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFillTest, FillClipsTheQuadAndItsTexture) {
    const FillCase& c = GetParam();
    UiTest::World world(1080, 1920);  // scale 1: canvas units are pixels
    // Anchors and pivot at zero make the position the lower-left corner, so the expected numbers
    // can be read straight off the rectangle.
    Image& bar = world.Rect("Bar", nullptr, {0, 0}, {0, 0}, {100, 300}, {400, 200}, {0, 0}).AddComponent<Image>();
    bar.type = Image::Type::Filled;
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.fillAmount = c.amount;

    const auto quads = world.ui->BuildDrawList(1080, 1920);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].min.x, c.min.x, 1e-3f);
    EXPECT_NEAR(quads[0].min.y, c.min.y, 1e-3f);
    EXPECT_NEAR(quads[0].max.x, c.max.x, 1e-3f);
    EXPECT_NEAR(quads[0].max.y, c.max.y, 1e-3f);
    // Position and texture must be cut by the same share. A quarter from the right starts at 100 +
    // 400 * 0.75 = 400 px and at u = 0.75; cutting only the quad would squeeze the whole sprite
    // into it.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(quads[0].uv[i], c.uv[i], 1e-5f) << "uv " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFillTest,
    ::testing::Values(
        FillCase{"quarter from the left", Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f, {100, 300},
                 {200, 500}, {0, 1, 0.25f, 0}},
        FillCase{"quarter from the right", Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.25f, {400, 300},
                 {500, 500}, {0.75f, 1, 1, 0}},
        FillCase{"full", Image::FillMethod::Horizontal, Image::FillOrigin::Left, 1.0f, {100, 300}, {500, 500},
                 {0, 1, 1, 0}},
        FillCase{"overfilled is full", Image::FillMethod::Horizontal, Image::FillOrigin::Left, 1.7f, {100, 300},
                 {500, 500}, {0, 1, 1, 0}},
        FillCase{"half from the bottom", Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.5f, {100, 300},
                 {500, 400}, {0, 1, 1, 0.5f}},
        FillCase{"half from the top", Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.5f, {100, 400},
                 {500, 500}, {0, 0.5f, 1, 0}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "quarter from
        // the left" becomes "quarter_from_the_left". Descriptions must stay distinct after the
        // replacement, as duplicate names are rejected.
        std::string n = info.param.what;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(ImageTests, EmptyFillDrawsNothingAndSimpleImagesIgnoreTheAmount) {
    UiTest::World world(1080, 1920);
    Image& bar = world.ImageAt("Bar", {0, 0}, 200);
    bar.fillAmount = 0.0f;
    EXPECT_EQ(world.ui->BuildDrawList(1080, 1920).size(), 1u);  // Simple: whole rectangle
    // The amount has been zero all along; only the switch to Filled makes it count, and then no
    // quad is emitted rather than one of zero width.
    bar.type = Image::Type::Filled;
    EXPECT_TRUE(world.ui->BuildDrawList(1080, 1920).empty());
}

TEST(ImageTests, QuadCarriesColourSpriteAndScreenScale) {
    UiTest::World world(540, 960);  // scale 0.5
    auto sprite = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255), "sprite");
    Image& image = world.ImageAt("Icon", {100, 0}, 200);
    image.color = {0.2f, 0.4f, 0.6f, 0.5f};
    image.SetSprite(sprite.get());

    const auto quads = world.ui->BuildDrawList(540, 960);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, sprite.get());
    EXPECT_EQ(quads[0].color, image.color);
    // The offset of 100 units becomes 50 px from the screen centre at 270, and half the 200-unit
    // width is another 50 px, giving 270 to 370.
    EXPECT_NEAR(quads[0].min.x, 270 + 50 - 50, 1e-3f);
    EXPECT_NEAR(quads[0].max.x, 270 + 50 + 50, 1e-3f);
    EXPECT_NEAR(quads[0].max.y - quads[0].min.y, 100, 1e-3f);

    // A fully transparent image is not drawn at all.
    image.color.a = 0.0f;
    EXPECT_TRUE(world.ui->BuildDrawList(540, 960).empty());
}

TEST(ImageTests, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    UiTest::World world(1080, 1920);
    auto wide = Texture::FromPixels(4, 2, std::vector<uint8_t>(32, 255), "wide");
    Image& image = world.Rect("Logo", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0}).AddComponent<Image>();
    image.SetSprite(wide.get());
    image.preserveAspect = true;

    const auto quads = world.ui->BuildDrawList(1080, 1920);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].min.x, 0, 1e-3f);
    EXPECT_NEAR(quads[0].max.x, 300, 1e-3f);
    // The 4 x 2 sprite is twice as wide as tall, so in a 300 px square it keeps the full width and
    // gets a height of 150. The spare 150 px is split evenly, leaving 75 below and above.
    EXPECT_NEAR(quads[0].min.y, 75, 1e-3f);
    EXPECT_NEAR(quads[0].max.y, 225, 1e-3f);
}

}  // namespace
