// Textures load on the CPU only, so sprites, fonts and faces work headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

class TextureTests : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Application::assetsPath();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("plunger-texture-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "textures");
        Application::SetAssetsPath(dir_);
        Texture::ClearCache();
    }
    void TearDown() override {
        Texture::ClearCache();
        Application::SetAssetsPath(saved_);
        std::filesystem::remove_all(dir_);
    }
    /// A w x h PNG whose pixel (x, y) is (x*10, y*10, 7, 255 - x).
    void WritePng(const std::string& rel, int w, int h) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x * 10), uint8_t(y * 10), 7, uint8_t(255 - x)});
        ASSERT_NE(stbi_write_png((dir_ / rel).string().c_str(), w, h, 4, px.data(), w * 4), 0);
    }

    std::filesystem::path saved_, dir_;
};

TEST_F(TextureTests, LoadsAPngWithItsSizeAndPixels) {
    WritePng("textures/Face.png", 5, 3);
    const Texture& t = Texture::Load("textures/Face.png");
    EXPECT_EQ(t.width, 5);
    EXPECT_EQ(t.height, 3);
    ASSERT_EQ(t.pixels.size(), 5u * 3u * 4u);
    EXPECT_EQ(t.PixelAt(0, 0), 0x000007FFu);
    EXPECT_EQ(t.PixelAt(4, 2), (40u << 24) | (20u << 16) | (7u << 8) | 251u);  // row 0 is the file's top row
    EXPECT_TRUE(t.hasAlpha());
    EXPECT_EQ(t.name, "textures/Face.png");
}

TEST_F(TextureTests, LoadingTheSamePathTwiceGivesTheSameTexture) {
    WritePng("textures/A.png", 2, 2);
    EXPECT_EQ(&Texture::Load("textures/A.png"), &Texture::Load("textures/A.png"));
}

TEST_F(TextureTests, AMissingFileIsAnErrorNamingThePath) {
    try {
        Texture::Load("textures/Nope.png");
        FAIL() << "expected MissingKeyError";
    } catch (const MissingKeyError& e) {
        EXPECT_NE(std::string(e.what()).find("textures/Nope.png"), std::string::npos) << e.what();
    }
    std::ofstream(dir_ / "textures/Broken.png") << "not a png";
    try {
        Texture::Load("textures/Broken.png");
        FAIL() << "expected MissingKeyError";
    } catch (const MissingKeyError& e) {
        EXPECT_NE(std::string(e.what()).find("textures/Broken.png"), std::string::npos) << e.what();
    }
}

TEST_F(TextureTests, FromPixelsChecksTheSizeAndChangesBumpTheVersion) {
    EXPECT_THROW(Texture::FromPixels(2, 2, std::vector<uint8_t>(15)), InvalidArgumentError);
    EXPECT_THROW(Texture::FromPixels(0, 2, {}), InvalidArgumentError);
    auto t = Texture::FromPixels(1, 2, {255, 0, 0, 255, 0, 255, 0, 255}, "atlas");
    EXPECT_FALSE(t->hasAlpha());
    const uint64_t v = t->version;
    t->SetPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_GT(t->version, v);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->PixelAt(1, 0), 0x05060708u);
    EXPECT_TRUE(t->hasAlpha());
    EXPECT_THROW(t->PixelAt(2, 0), OutOfRangeError);
    EXPECT_THROW(t->SetPixels(3, 3, {}), InvalidArgumentError);
}

TEST_F(TextureTests, WhiteIsOneOpaqueWhitePixel) {
    const Texture& w = Texture::White();
    EXPECT_EQ(w.width, 1);
    EXPECT_EQ(w.height, 1);
    EXPECT_EQ(w.PixelAt(0, 0), 0xFFFFFFFFu);
}

}  // namespace
