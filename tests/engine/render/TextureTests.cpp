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

// Exercises the texture loader against real PNG files written to a temporary assets folder, one
// per test name. The fixture points the assets path there and clears the texture cache around each
// test, so a relative path resolves to that test's own file. The loading tests follow a file
// through three stages: its structure is checked when loaded, its pixels are decoded on first
// read, and the decoded copy can be dropped and rebuilt from the kept bytes. The remaining tests
// cover textures built or edited in memory, whose pixels must survive a release.
class TextureTests : public ::testing::Test {
protected:
    // The cache and the assets path are process-wide, so the old path is kept for TearDown, and
    // cached textures are dropped lest a name used by an earlier test return its pixels.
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
        // The channels are cast to bytes, so x * 10 wraps from x = 26 on. Any image wider than one
        // pixel has alpha below 255 somewhere.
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
    // PixelAt packs red in the top byte and alpha in the lowest: (0, 0, 7, 255) gives 0x000007FF.
    EXPECT_EQ(t.PixelAt(0, 0), 0x000007FFu);
    EXPECT_EQ(t.PixelAt(4, 2), (40u << 24) | (20u << 16) | (7u << 8) | 251u);  // row 0 is the file's top row
    EXPECT_TRUE(t.hasAlpha());
    EXPECT_EQ(t.name, "textures/Face.png");
}

TEST_F(TextureTests, LoadingTheSamePathTwiceGivesTheSameTexture) {
    WritePng("textures/A.png", 2, 2);
    // Compares addresses, not contents: both calls must return the one cached object.
    EXPECT_EQ(&Texture::Load("textures/A.png"), &Texture::Load("textures/A.png"));
}

TEST_F(TextureTests, AMissingFileIsAnErrorNamingThePath) {
    try {
        Texture::Load("textures/Nope.png");
        FAIL() << "expected MissingKeyError";
    } catch (const MissingKeyError& e) {
        EXPECT_NE(std::string(e.what()).find("textures/Nope.png"), std::string::npos) << e.what();
    }
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load reads them.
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
    // No bytes would match a 0 x 2 size exactly, so the zero width itself has to be refused.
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

// A PNG cut short or with a damaged byte must fail when it is loaded (at start-up, where
// the field naming it is known), though its pixels are decoded only when first read.
TEST_F(TextureTests, ABrokenPngFailsAtLoadNotAtFirstDraw) {
    WritePng("textures/Good.png", 6, 4);
    std::ifstream in(dir_ / "textures/Good.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    // "IDAT" takes four bytes and the zlib header two, so + 6 is the first byte after that header.
    flipped[idat + 6] = static_cast<char>(flipped[idat + 6] ^ 0x10);  // inside the compressed data
    const std::vector<Case> cases = {
        {"Cut.png", good.substr(0, good.size() - 20)},    // the end chunk is gone
        {"Half.png", good.substr(0, idat + 8)},           // the image data runs past the end
        {"Flipped.png", flipped},                         // the data no longer matches its checksum
        {"HeaderOnly.png", good.substr(0, 33)},           // signature and header, nothing else
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "textures" / c.name, std::ios::binary) << c.bytes;
        try {
            Texture::Load(std::string("textures/") + c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const MissingKeyError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

TEST_F(TextureTests, PixelsOfALoadedPngAreDecodedOnFirstReadAndAgainAfterARelease) {
    WritePng("textures/Lazy.png", 5, 3);
    const Texture& t = Texture::Load("textures/Lazy.png");
    EXPECT_FALSE(t.pixels.decoded());
    EXPECT_EQ(t.pixels.size(), 5u * 3u * 4u);  // known from the header alone
    EXPECT_FALSE(t.pixels.decoded());
    // Copying into a plain vector reads the bytes, and that triggers the decode; asking for the
    // size did not.
    const std::vector<uint8_t> first = t.pixels;
    EXPECT_TRUE(t.pixels.decoded());
    EXPECT_EQ(first[4 * 4], 40);  // pixel (4, 0): red = x * 10
    t.pixels.ReleaseDecoded();
    EXPECT_FALSE(t.pixels.decoded());
    EXPECT_EQ(t.PixelAt(4, 2), (40u << 24) | (20u << 16) | (7u << 8) | 251u);
    EXPECT_TRUE(t.pixels == first);
    // The file may be gone by then: the encoded bytes were kept.
    t.pixels.ReleaseDecoded();
    std::filesystem::remove(dir_ / "textures/Lazy.png");
    EXPECT_TRUE(t.pixels == first);
    EXPECT_TRUE(t.hasAlpha());
}

// The encoded bytes still hold the old red value 0, so dropping the edited pixels would silently
// undo the write of 99. Pixels from FromPixels have no encoded form to be rebuilt from.
TEST_F(TextureTests, PixelsWrittenByTheirOwnerAreNeverReleased) {
    WritePng("textures/Edit.png", 2, 2);
    auto t = Texture::LoadFile(dir_ / "textures/Edit.png");
    t->pixels[0] = 99;
    t->MarkChanged();
    t->pixels.ReleaseDecoded();
    EXPECT_TRUE(t->pixels.decoded());
    EXPECT_EQ(t->PixelAt(0, 0) >> 24, 99u);
    auto made = Texture::FromPixels(1, 1, {1, 2, 3, 4});
    made->pixels.ReleaseDecoded();
    EXPECT_EQ(made->PixelAt(0, 0), 0x01020304u);
}

TEST_F(TextureTests, DecodeAllLoadedFindsDataThatPassesItsChecksumsButDoesNotDecode) {
    // Valid chunk structure and checksums around compressed data that is not zlib.
    WritePng("textures/Fine.png", 2, 2);
    std::ifstream in(dir_ / "textures/Fine.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Steps back from the chunk type to its four-byte big-endian length. From here the type is at
    // + 4, the data at + 8 and the checksum at + 8 + length.
    const size_t idat = good.find("IDAT") - 4;
    const uint32_t length = (uint32_t(uint8_t(good[idat])) << 24) | (uint32_t(uint8_t(good[idat + 1])) << 16) |
                            (uint32_t(uint8_t(good[idat + 2])) << 8) | uint32_t(uint8_t(good[idat + 3]));
    std::string bad = good;
    // 0xFF in the first byte names no valid zlib compression method, so decoding must fail.
    for (uint32_t i = 0; i < length; ++i) bad[idat + 8 + i] = static_cast<char>(0xFF);
    uint32_t crc = 0xFFFFFFFFu;
    // PNG's CRC-32 covers the type and the data but not the length field, hence length + 4 bytes
    // starting at the type.
    for (uint32_t i = 0; i < length + 4; ++i) {
        crc ^= uint8_t(bad[idat + 4 + i]);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // Stored high byte first: the shifts are 24, 16, 8, 0.
    for (int k = 0; k < 4; ++k) bad[idat + 8 + length + k] = static_cast<char>(crc >> (24 - 8 * k));
    std::ofstream(dir_ / "textures/NotZlib.png", std::ios::binary) << bad;
    // A good texture is loaded as well, so the error has to single out the bad one.
    Texture::Load("textures/Fine.png");
    const Texture& t = Texture::Load("textures/NotZlib.png");
    try {
        Texture::DecodeAllLoaded();
        FAIL() << "expected ContentError";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("NotZlib.png"), std::string::npos) << e.what();
    }
    EXPECT_THROW(t.PixelAt(0, 0), ContentError);
}

TEST_F(TextureTests, WhiteIsOneOpaqueWhitePixel) {
    const Texture& w = Texture::White();
    EXPECT_EQ(w.width, 1);
    EXPECT_EQ(w.height, 1);
    EXPECT_EQ(w.PixelAt(0, 0), 0xFFFFFFFFu);
}

}  // namespace
