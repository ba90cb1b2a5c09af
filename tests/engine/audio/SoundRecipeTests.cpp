// Sound recipes: what they render (length, level, pitch sweeps, filters, notes), that
// every bad field is a content error naming the file and the JSON pointer, and that the
// game's own recipes all render.
#include "engine/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Exceptions.h"
#include "tests/engine/audio/AudioTestSupport.h"

using Engine::SoundRecipe;
using nlohmann::json;
using namespace AudioTesting;

namespace {

constexpr int kRate = Engine::AudioFormat::kSampleRate;

std::vector<float> RenderText(const std::string& text) {
    return SoundRecipe::Parse(json::parse(text), "test.json").Render();
}

/// Zero crossings per second in [from, to): twice the frequency of a clean tone.
float Crossings(const std::vector<float>& s, size_t from, size_t to) {
    // A sample of zero counts as positive, so touching zero from above is no crossing. For 440 Hz
    // over 4800 frames n is about 88, giving 880 per second, which callers halve. The range is not
    // clamped, so it must lie inside s and not be empty.
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n * float(kRate) / float(to - from);
}

struct LevelCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    const char* recipe;
    // The recipe's length times 48000, written out as a number; a different sample rate would need
    // new values here.
    int frames;
    float rms;  // over the steady middle
};

class RecipeLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RecipeLevelTest, RendersTheAuthoredLengthAndLevel) {
    const LevelCase& c = GetParam();
    const std::vector<float> s = RenderText(c.recipe);
    EXPECT_EQ(static_cast<int>(s.size()), c.frames);
    // The middle half stays clear of the attack and release at the ends. The tolerance is 3 % of
    // the expected level, which leaves room for noise: over its 7200 samples the RMS typically
    // strays by about half a percent.
    EXPECT_NEAR(Rms(s, s.size() / 4, 3 * s.size() / 4), c.rms, c.rms * 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, RecipeLevelTest,
    ::testing::Values(
        // A sine's RMS is its amplitude over root two; a square's is its amplitude.
        LevelCase{"sine", R"({"length": 0.5, "layers": [{"wave": "sine", "frequency": 440, "gain": 0.5}]})", 24000,
                  0.5f / std::sqrt(2.0f)},
        LevelCase{"square", R"({"length": 0.25, "layers": [{"wave": "square", "frequency": 200, "gain": 0.4}]})", 12000,
                  0.4f},
        LevelCase{"triangle", R"({"length": 1, "layers": [{"wave": "triangle", "frequency": 300}]})", 48000,
                  1.0f / std::sqrt(3.0f)},
        // Recipe gain and layer gain multiply; the sustain level scales too.
        LevelCase{"gains", R"({"length": 0.4, "gain": 0.5, "layers": [{"wave": "sine", "frequency": 500, "gain": 0.8,
                  "envelope": {"attack": 0.01, "decay": 0.02, "sustain": 0.5}}]})",
                  19200, 0.5f * 0.8f * 0.5f / std::sqrt(2.0f)},
        // White noise spreads evenly over [-1, 1]: RMS one over root three.
        LevelCase{"noise", R"({"length": 0.3, "layers": [{"wave": "noise"}]})", 14400, 1.0f / std::sqrt(3.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

// A square wave has the same magnitude at every sample, so Peak reads the envelope directly. The
// stages run from 0 to 0.1 s (attack), 0.2 s (decay), 0.4 s (sustain) and 0.5 s (release), and
// each window below is placed inside or around one of them.
TEST(SoundRecipeTests, EnvelopeRisesDecaysAndEndsInSilence) {
    const auto s = RenderText(R"({"length": 0.5, "layers": [{"wave": "square", "frequency": 100,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.25, "release": 0.1}}]})");
    EXPECT_NEAR(Peak(s, 0, kRate / 50), 0.2f, 0.02f) << "first 20 ms of a 100 ms attack";
    EXPECT_NEAR(Peak(s, int(0.09 * kRate), int(0.11 * kRate)), 1.0f, 0.02f) << "full at the end of the attack";
    EXPECT_NEAR(Peak(s, int(0.25 * kRate), int(0.35 * kRate)), 0.25f, 0.01f) << "sustain level";
    // With 50 of the release's 4800 samples left, a straight fall from 0.25 is down to about
    // 0.0026.
    EXPECT_LT(Peak(s, s.size() - 50), 0.01f) << "the release reaches silence at the end";
}

TEST(SoundRecipeTests, PitchSweepsFromTheFirstFrequencyToTheSecond) {
    const auto down = RenderText(R"({"length": 1, "layers": [{"wave": "sine", "frequency": [2000, 250]}]})");
    // The pitch moves within the 50 ms window, and one crossing more or less shifts the result by
    // 10 Hz, so the tolerances are wide. Halving turns crossings into hertz.
    EXPECT_NEAR(Crossings(down, 0, kRate / 20) / 2, 2000, 150);
    EXPECT_NEAR(Crossings(down, kRate - kRate / 20, kRate) / 2, 250, 40);
    const auto up =
        RenderText(R"({"length": 1, "layers": [{"wave": "sine", "frequency": [200, 800], "sweep": "linear"}]})");
    // The window is centred on half a second, where a linear sweep gives 200 + 600 / 2 = 500 Hz. A
    // sweep by equal ratios would pass 400 Hz there, well outside the tolerance.
    EXPECT_NEAR(Crossings(up, kRate / 2 - kRate / 40, kRate / 2 + kRate / 40) / 2, 500, 30)
        << "linear: halfway is the mean";
}

TEST(SoundRecipeTests, FiltersShapeTheSpectrum) {
    const auto plain = RenderText(R"({"length": 0.5, "layers": [{"wave": "noise"}]})");
    const auto low =
        RenderText(R"({"length": 0.5, "layers": [{"wave": "noise", "filter": {"type": "lowpass", "cutoff": 400}}]})");
    const auto high =
        RenderText(R"({"length": 0.5, "layers": [{"wave": "noise", "filter": {"type": "highpass", "cutoff": 8000}}]})");
    // White noise scores about 2 on this measure, since neighbouring samples are unrelated and
    // their difference has twice the energy. The low pass must thus fall below about 0.1 and the
    // high pass rise above about 2.5, where 4 is the most that a signal can reach.
    EXPECT_LT(Brightness(low), Brightness(plain) / 20);
    EXPECT_GT(Brightness(high), Brightness(plain) * 1.25f);
}

TEST(SoundRecipeTests, NotesPlayAtTheirTimesAndPitches) {
    // The first note sounds from 0.1 to 0.3 s and the second from 0.5 to 0.8 s at half level. The
    // windows below keep a little away from these edges, so that starts and ends do not disturb
    // the pitch and silence checks.
    const auto s = RenderText(R"({"length": 1, "layers": [{"wave": "sine",
        "notes": [{"at": 0.1, "length": 0.2, "note": "A4"}, {"at": 0.5, "length": 0.3, "frequency": 1000, "gain": 0.5}]}]})");
    EXPECT_EQ(Peak(s, 0, kRate / 10 - 1), 0.0f) << "silent before the first note";
    EXPECT_NEAR(Crossings(s, int(0.15 * kRate), int(0.25 * kRate)) / 2, 440, 20);
    EXPECT_LT(Peak(s, int(0.31 * kRate), int(0.49 * kRate)), 1e-6f) << "silent between the notes";
    EXPECT_NEAR(Crossings(s, int(0.55 * kRate), int(0.75 * kRate)) / 2, 1000, 20);
    EXPECT_NEAR(Peak(s, int(0.55 * kRate), int(0.75 * kRate)), 0.5f, 0.01f);
}

TEST(SoundRecipeTests, NoteNames) {
    EXPECT_FLOAT_EQ(SoundRecipe::NoteFrequency("A4"), 440.0f);
    // Names follow equal temperament from A4, with the octave number changing at C. C4 is nine
    // semitones below A4, 440 * 2^(-9/12) = 261.626, and Eb3 is six below A3, 220 * 2^(-6/12) =
    // 155.563.
    EXPECT_NEAR(SoundRecipe::NoteFrequency("C4"), 261.626f, 0.01f);
    EXPECT_NEAR(SoundRecipe::NoteFrequency("C#5"), 554.365f, 0.01f);
    EXPECT_NEAR(SoundRecipe::NoteFrequency("Eb3"), 155.563f, 0.01f);
    // A bad name yields 0 and no exception, so a caller has to check for it. The list covers an
    // empty name, an unknown letter, a missing octave with and without a sharp, a second digit and
    // the wrong order.
    for (const char* bad : {"", "H4", "A", "A44", "4A", "A#"}) EXPECT_EQ(SoundRecipe::NoteFrequency(bad), 0.0f) << bad;
}

TEST(SoundRecipeTests, TheSameRecipeAlwaysRendersTheSameSamples) {
    const char* text =
        R"({"length": 0.2, "layers": [{"wave": "noise", "seed": 9}, {"wave": "saw", "frequency": [300, 90]}]})";
    // Samples are compared exactly, and each call parses the recipe anew, so nothing may carry
    // over from one render to the next. Below, only the seed differs, so the noise layer alone
    // must make the change.
    EXPECT_EQ(RenderText(text), RenderText(text));
    EXPECT_NE(RenderText(text), RenderText(R"({"length": 0.2, "layers": [{"wave": "noise", "seed": 10},
        {"wave": "saw", "frequency": [300, 90]}]})"))
        << "the seed picks the noise";
}

struct ErrorCase {
    const char* name;
    const char* recipe;
    // The JSON pointer comes first, then the problem. A missing or unknown field is reported at
    // the object concerned, a bad value at the value itself.
    const char* message;  // expected start, after "bad.json: "
};

class RecipeErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RecipeErrorTest, NamesTheFileAndTheField) {
    const ErrorCase& c = GetParam();
    try {
        SoundRecipe::Parse(json::parse(c.recipe), "audio/effects/bad.json");
        // Reached only if Parse accepts the recipe. FAIL records the failure and returns; an
        // exception of another type is not caught here and fails the test as well.
        FAIL() << "accepted " << c.recipe;
    } catch (const Engine::ContentError& e) {
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // may go on, for example with the allowed range, without breaking the case.
        EXPECT_EQ(std::string(e.what()).rfind(std::string("audio/effects/bad.json: ") + c.message, 0), 0u) << e.what();
    }
}

// Some cases hold a second fault, an empty layer list, and so fix the order of the checks: a
// missing or negative length and an unknown field are reported before it. In ToneWithoutFrequency
// the valid noise layer comes first, so the pointer must show index 1 and noise must pass without
// a frequency.
INSTANTIATE_TEST_SUITE_P(
    BadRecipes, RecipeErrorTest,
    ::testing::Values(
        ErrorCase{"NotAnObject", R"([1])", "/: expected an object"},
        ErrorCase{"NoLength", R"({"layers": []})", "/: missing 'length'"},
        ErrorCase{"NegativeLength", R"({"length": -1, "layers": []})", "/length: -1 is out of range"},
        ErrorCase{"NoLayers", R"({"length": 1, "layers": []})", "/layers: a sound needs at least one layer"},
        ErrorCase{"UnknownField", R"({"length": 1, "volume": 2, "layers": []})", "/: unknown field 'volume'"},
        ErrorCase{"UnknownWave", R"({"length": 1, "layers": [{"wave": "sinus", "frequency": 1}]})",
                  "/layers/0/wave: 'sinus' is not one of sine, triangle, square, saw, noise"},
        ErrorCase{"ToneWithoutFrequency", R"({"length": 1, "layers": [{"wave": "noise"}, {"wave": "sine"}]})",
                  "/layers/1: missing 'frequency'"},
        ErrorCase{"FrequencyAsText", R"({"length": 1, "layers": [{"wave": "sine", "frequency": "440"}]})",
                  "/layers/0/frequency: expected a number, found string"},
        ErrorCase{"SweepEndTooHigh", R"({"length": 1, "layers": [{"wave": "saw", "frequency": [100, 90000]}]})",
                  "/layers/0/frequency/1: 90000 is out of range"},
        ErrorCase{"SustainAboveOne",
                  R"({"length": 1, "layers": [{"wave": "sine", "frequency": 5, "envelope": {"sustain": 2}}]})",
                  "/layers/0/envelope/sustain: 2 is out of range"},
        ErrorCase{"FilterWithoutCutoff",
                  R"({"length": 1, "layers": [{"wave": "noise", "filter": {"type": "lowpass"}}]})",
                  "/layers/0/filter: missing 'cutoff'"},
        ErrorCase{"BadNoteName",
                  R"({"length": 1, "layers": [{"wave": "sine", "notes": [{"at": 0, "length": 1, "note": "X9"}]}]})",
                  "/layers/0/notes/0/note: 'X9' is not a note name"},
        ErrorCase{"NoteAfterItsLayer",
                  R"({"length": 1, "layers": [{"wave": "sine", "notes": [{"at": 2, "length": 1, "note": "A4"}]}]})",
                  "/layers/0/notes/0/at: the note starts after its layer has ended"},
        ErrorCase{"NoiseNoteWithPitch",
                  R"({"length": 1, "layers": [{"wave": "noise", "notes": [{"at": 0, "length": 1, "note": "A4"}]}]})",
                  "/layers/0/notes/0: noise has no pitch"},
        ErrorCase{"LayerAfterTheEnd", R"({"length": 1, "layers": [{"wave": "noise", "start": 1.5}]})",
                  "/layers/0/start: the layer starts after the sound has ended"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundRecipeTests, EveryRecipeOfTheGameRendersSoundBelowFullScale) {
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    namespace fs = std::filesystem;
    int count = 0;
    // Each entry of the folder is loaded as a recipe, so a stray file or subfolder there fails the
    // test. The iterator needs the full path, while Load takes the path relative to the root set
    // above.
    for (const auto& entry : fs::directory_iterator(fs::path(PLUNGER_SOURCE_ASSETS) / "audio/effects")) {
        const std::string rel = "audio/effects/" + entry.path().filename().string();
        const auto clip = SoundRecipe::Load(rel).MakeClip(entry.path().stem().string());
        // The RMS floor catches a recipe that parses but renders next to nothing, and the strict
        // peak limit one that touches full scale.
        EXPECT_GT(clip->rms(), 0.01f) << rel;
        EXPECT_LT(clip->peak(), 1.0f) << rel;
        ++count;
    }
    Engine::Resources::Clear();
    // Keeps the test from passing on an empty folder, where the loop would check nothing. Adding
    // recipes needs no change; dropping below 14 does.
    EXPECT_GE(count, 14);
}

}  // namespace
