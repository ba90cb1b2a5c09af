// The WAV capture: a valid 16-bit 48 kHz stereo header whose sizes follow the data as it
// is written, so even an unfinished run leaves a readable file.
#include "engine/audio/WavWriter.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "support/ScratchDir.h"

namespace {

std::vector<unsigned char> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<unsigned char>& b, size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }

TEST(WavWriterTests, WritesAStereoSixteenBitHeaderThatFollowsTheData) {
    Testing::ScratchDir dir;
    const auto file = dir.path() / "mix.wav";
    const std::vector<std::int16_t> frames = {1, -1, 32767, -32768, 100, 200};
    {
        Engine::WavWriter wav(file);
        wav.Write(frames.data(), 3);
        // Before it is closed the file already reads as a whole WAV of three frames.
        const auto open = Bytes(file);
        ASSERT_EQ(open.size(), 44u + 12u);
        EXPECT_EQ(U32(open, 40), 12u);
        wav.Write(frames.data(), 2);
    }
    const auto b = Bytes(file);
    ASSERT_EQ(b.size(), 44u + 20u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(U32(b, 4), 36u + 20u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1) << "PCM";
    EXPECT_EQ(U16(b, 22), 2) << "stereo";
    EXPECT_EQ(U32(b, 24), 48000u);
    EXPECT_EQ(U32(b, 28), 48000u * 4);
    EXPECT_EQ(U16(b, 32), 4);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(U32(b, 40), 20u);
    EXPECT_EQ(std::int16_t(U16(b, 44 + 4)), 32767);
    EXPECT_EQ(std::int16_t(U16(b, 44 + 6)), -32768);
}

TEST(WavWriterTests, AnUnwritablePathIsAnInvalidArgumentNamingIt) {
    Testing::ScratchDir dir;
    try {
        Engine::WavWriter wav(dir.path() / "missing" / "mix.wav");
        FAIL();
    } catch (const Engine::InvalidArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("missing/mix.wav"), std::string::npos) << e.what();
    }
}

}  // namespace
