// Sound heard from the outside: the real game, headless, writing its mix with
// --audio-out while a script plays level 1. The WAV file is read back beside the event
// trace (whose "sound:NAME" lines say which sound the table started in which frame):
// every shot is heard, each table sound starts in its frame, an explosion and a coin
// differ in spectrum, nothing reaches full scale, the same run gives the same bytes, and
// the sound switch silences everything and survives a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/audio/LoudnessMeter.h"
#include "tests/scenarios/ScenarioHarness.h"

using namespace Scenario;

namespace {

constexpr int kRate = 48000;
constexpr int kFramesPerGameFrame = 800;  // 1/60 s at 48 kHz

/// The fight of the combat scenario: a head to a wall, then a barrel into an enemy.
const char* kFight = R"(raise RequestForceReset
wait 5
raise PlayButtonPressed
until PlayerReachedStage timeout 15
wait 20
tap-world Head
wait 6
tap-world Wall
until StageCleared timeout 5
until PlayerReachedStage timeout 15
wait 20
tap-world Body
wait 6
tap-world Barrel
until StageCleared timeout 5
wait 60
quit
)";

struct Wav {
    std::uint16_t channels = 0, bits = 0;
    std::uint32_t rate = 0, dataBytes = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::string bytes;

    std::vector<float> Left() const {
        std::vector<float> out(samples.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = samples[2 * i] / 32768.0f;
        return out;
    }
};

Wav ReadWav(const fs::path& file) {
    Wav w;
    w.bytes = ReadText(file);
    const auto* b = reinterpret_cast<const unsigned char*>(w.bytes.data());
    if (w.bytes.size() < 44 || w.bytes.compare(0, 4, "RIFF") != 0 || w.bytes.compare(8, 8, "WAVEfmt ") != 0) return w;
    auto u16 = [&](size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return std::uint32_t(u16(at) | (std::uint32_t(u16(at + 2)) << 16)); };
    w.channels = u16(22);
    w.rate = u32(24);
    w.bits = u16(34);
    w.dataBytes = u32(40);
    w.samples.resize((w.bytes.size() - 44) / 2);
    for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
    return w;
}

float Rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < std::min(s.size(), from + count); ++i, ++n) sum += double(s[i]) * s[i];
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
}

/// Share of the energy of [from, from + 4096) below `hz`, by a Hann-windowed DFT.
float EnergyBelow(const std::vector<float>& s, size_t from, float hz) {
    constexpr int n = 4096;
    double below = 0, total = 0;
    for (int k = 1; k < n / 2; ++k) {
        const double w = 2 * std::numbers::pi * k / n;
        double re = 0, im = 0;
        for (int i = 0; i < n && from + i < s.size(); ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
            re += s[from + i] * hann * std::cos(w * i);
            im -= s[from + i] * hann * std::sin(w * i);
        }
        const double power = re * re + im * im;
        total += power;
        if (k * double(kRate) / n < hz) below += power;
    }
    return total > 0 ? static_cast<float>(below / total) : 0.0f;
}

/// First sample of game frame F (frames count from 1).
size_t FrameStart(int frame) { return static_cast<size_t>(frame - 1) * kFramesPerGameFrame; }

/// The loudness of game frames [from, to) of a captured mix.
Engine::LoudnessMeter Loudness(const Wav& w, int from, int to) {
    Engine::LoudnessMeter meter;
    const size_t begin = std::min(FrameStart(from), w.samples.size() / 2);
    const size_t end = std::min(FrameStart(to), w.samples.size() / 2);
    if (end > begin) meter.Add(w.samples.data() + 2 * begin, static_cast<int>(end - begin));
    return meter;
}

class AudioScenario : public ::testing::Test, protected GameRunner {
protected:
    /// A copy of the game's content (in its own folder `name`) with its sound table
    /// changed by `edit`.
    template <class F>
    fs::path AssetsWithTable(const std::string& name, F&& edit) {
        const fs::path copy = dataDir().parent_path() / name;
        if (!fs::exists(copy)) fs::copy(Assets(), copy, fs::copy_options::recursive);
        Json table = ReadJson(copy / "audio/SoundTable.json");
        edit(table);
        std::ofstream(copy / "audio/SoundTable.json") << table.dump(2);
        return copy;
    }
    /// The game's content without its music, so only the table's effects are heard.
    fs::path AssetsWithoutMusic() {
        return AssetsWithTable("effects-only", [](Json& t) { t.erase("music"); });
    }
    /// The game's content with only its music, no effects.
    fs::path AssetsWithOnlyMusic() {
        return AssetsWithTable("music-only", [](Json& t) {
            t.erase("events");
            t.erase("moments");
        });
    }
    fs::path WavFile(const std::string& name) const { return dataDir().parent_path() / name; }
    GameRun PlayTo(const std::string& wav, const std::string& script, const fs::path& assets = Assets()) {
        return Play(script, "--audio-out '" + WavFile(wav).string() + "'", assets);
    }
};

TEST_F(AudioScenario, EveryTableSoundStartsInTheFrameOfItsEventAndEveryShotIsHeard) {
    const GameRun run = PlayTo("fight.wav", kFight, AssetsWithoutMusic());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Wav wav = ReadWav(WavFile("fight.wav"));
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, 48000u);
    ASSERT_EQ(wav.bits, 16);
    ASSERT_EQ(wav.dataBytes, wav.samples.size() * 2);
    ASSERT_EQ(wav.samples.size() % (2 * kFramesPerGameFrame), 0u) << "whole game frames of 800 samples";
    ASSERT_GE(wav.samples.size() / 2, FrameStart(run.trace.back().frame + 1))
        << "every frame of the run is in the file";
    const std::vector<float> left = wav.Left();

    // Nothing is heard before the table's first sound, and that one starts in its frame.
    size_t first = npos;
    for (size_t i = 0; i < run.trace.size() && first == npos; ++i)
        if (run.trace[i].name.rfind("sound:", 0) == 0) first = i;
    ASSERT_NE(first, npos) << "no sound was started";
    const size_t onset = FrameStart(run.trace[first].frame);
    for (size_t i = 0; i < onset; ++i) ASSERT_EQ(wav.samples[2 * i], 0) << "sample " << i << " before the first sound";
    EXPECT_GT(Rms(left, onset, kFramesPerGameFrame), 0.005f) << run.trace[first].name;

    // Every shot is answered by the shot sound in the same frame, heard within 150 ms.
    const auto shots = run.All("PlungerShoot");
    ASSERT_GE(shots.size(), 4u);
    for (size_t s : shots) {
        const int frame = run.trace[s].frame;
        bool answered = false;
        for (size_t i = s; i < run.trace.size() && run.trace[i].frame == frame; ++i)
            answered |= run.trace[i].name == "sound:PlungerShot" && run.trace[i].args.at(0) == "PlungerShoot";
        EXPECT_TRUE(answered) << "shot in frame " << frame;
        EXPECT_GT(Rms(left, FrameStart(frame), kRate * 150 / 1000), 0.01f) << "shot in frame " << frame;
    }
    // The moments without events are heard too: the wall, the barrel, torn limbs, the blast.
    for (const char* sound : {"sound:StickWall", "sound:StickBarrel", "sound:StickEnemy", "sound:LimbTorn",
                              "sound:BarrelExplosion", "sound:EnemyKilled", "sound:Coin", "sound:RopePull"})
        EXPECT_GE(run.Count(sound), 1u) << sound;

    // An explosion is a low boom under noise; a coin is a bright chime.
    const size_t blast = run.Find("sound:BarrelExplosion");
    const size_t coin = run.Find("sound:Coin");
    ASSERT_NE(blast, npos);
    ASSERT_NE(coin, npos);
    const float blastLow = EnergyBelow(left, FrameStart(run.trace[blast].frame), 400);
    const float coinLow = EnergyBelow(left, FrameStart(run.trace[coin].frame), 400);
    EXPECT_GT(blastLow, 0.3f);
    EXPECT_LT(coinLow, 0.05f);

    const auto peak = std::max_element(wav.samples.begin(), wav.samples.end(),
                                       [](auto a, auto b) { return std::abs(int(a)) < std::abs(int(b)); });
    EXPECT_LT(std::abs(int(*peak)), 32767) << "no sample at full scale";
}

TEST_F(AudioScenario, TheSameSeedAndScriptWriteTheSameBytesWithTheMusicUnderneath) {
    const GameRun a = PlayTo("a.wav", kFight);
    const GameRun b = PlayTo("b.wav", kFight);
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    ASSERT_EQ(b.exitCode, 0) << b.errors;
    const Wav wa = ReadWav(WavFile("a.wav"));
    const Wav wb = ReadWav(WavFile("b.wav"));
    ASSERT_GT(wa.samples.size(), 0u);
    EXPECT_TRUE(wa.bytes == wb.bytes) << "the two files differ";
    // The music plays on the start screen, before any shot.
    const size_t shot = a.Find("PlungerShoot");
    ASSERT_NE(shot, npos);
    EXPECT_GT(Rms(wa.Left(), FrameStart(10), FrameStart(a.trace[shot].frame) - FrameStart(10)), 0.01f);
    EXPECT_GE(a.Count("sound:Music"), 1u);
    // Listening changes nothing in the game: without the capture it plays the same.
    const GameRun unheard = Play(kFight);
    ASSERT_EQ(unheard.exitCode, 0) << unheard.errors;
    EXPECT_EQ(unheard.EventsOnly().Names(), a.EventsOnly().Names());
}

TEST_F(AudioScenario, TheSoundSwitchSilencesTheWholeRunAndSurvivesARestart) {
    // Switch the sound off on the settings panel, as a player does.
    const GameRun off =
        PlayTo("off.wav", WaitForStartScreen() + "tap-ui SettingsButton\nwait 30\ntap-ui SoundButton\nwait 5\nquit\n");
    ASSERT_EQ(off.exitCode, 0) << off.errors;
    EXPECT_EQ(Saved("sound"), 0);
    // The settings button is heard; the press that turns the sound off is not.
    EXPECT_EQ(off.Count("sound:Button"), 1u);
    // The next run starts silent and stays so through a whole fight.
    const GameRun silent = PlayTo("silent.wav", kFight);
    ASSERT_EQ(silent.exitCode, 0) << silent.errors;
    ASSERT_GE(silent.Count("PlungerShoot"), 4u);
    const Wav wav = ReadWav(WavFile("silent.wav"));
    ASSERT_GT(wav.samples.size(), FrameStart(silent.trace.back().frame));
    EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(silent.Count("sound:PlungerShot"), 0u);
    // And on again: heard at once.
    const GameRun on =
        PlayTo("on.wav", WaitForStartScreen() + "tap-ui SettingsButton\nwait 30\ntap-ui SoundButton\nwait 30\nquit\n");
    ASSERT_EQ(on.exitCode, 0) << on.errors;
    EXPECT_EQ(Saved("sound"), 1);
    EXPECT_EQ(on.Count("sound:Button"), 1u) << "only the press that turns the sound back on is heard";
    const Wav onWav = ReadWav(WavFile("on.wav"));
    const size_t end = onWav.samples.size() / 2;
    EXPECT_GT(Rms(onWav.Left(), end - kRate / 4, kRate / 4), 0.01f) << "music back after switching on";
}

// The mix as a phone player hears it, measured as app stores and broadcasters do
// (BS.1770 loudness): the bot plays the third level (a busy one: three stages, walls and
// barrels) three times with the same seed, with everything, with the effects alone and
// with the music alone.
TEST_F(AudioScenario, ABusyLevelIsMixedAtPhoneLoudnessWithTheMusicUnderTheEffects) {
    struct Mix {
        const char* what;
        fs::path assets;
        GameRun run{};
        Wav wav{};
        double lufs = 0;
    };
    std::vector<Mix> mixes = {{"everything", Assets(), {}, {}, 0},
                              {"effects", AssetsWithoutMusic(), {}, {}, 0},
                              {"music", AssetsWithOnlyMusic(), {}, {}, 0}};
    for (Mix& mix : mixes) {
        Save("level", 2);
        const std::string wav = std::string(mix.what) + ".wav";
        mix.run = Launch("--autoplay --levels 1 --seed 5 --audio-out '" + WavFile(wav).string() + "'", mix.assets);
        ASSERT_EQ(mix.run.exitCode, 0) << mix.what << ": " << mix.run.errors;
        mix.wav = ReadWav(WavFile(wav));
        const size_t start = mix.run.Find("GameStarted");
        const size_t won = mix.run.Find("GameSucceed");
        ASSERT_NE(start, npos) << mix.what;
        ASSERT_NE(won, npos) << mix.what << ": the bot did not win the level";
        mix.lufs = Loudness(mix.wav, mix.run.trace[start].frame, mix.run.trace[won].frame).IntegratedLufs();
        std::printf("%s: %.1f LUFS over the level\n", mix.what, mix.lufs);
    }
    const Mix& all = mixes[0];
    EXPECT_NEAR(all.lufs, -16.0, 1.5) << "integrated over the level, from the start to the win";
    const double peak = Loudness(all.wav, 1, all.run.trace.back().frame + 1).TruePeakDbfs();
    std::printf("true peak %.2f dBFS\n", peak);
    EXPECT_LE(peak, -1.0) << "true peak of the whole run";
    EXPECT_NEAR(mixes[1].lufs - mixes[2].lufs, 8.0, 2.0) << "the music sits about 8 dB under the effects";
    EXPECT_EQ(mixes[1].run.EventsOnly().Names(), all.run.EventsOnly().Names()) << "the three runs play the same game";
}

// Music on every screen: a calm loop on the start screen, after the win and when caught,
// the game's loop while playing; and the win jingle stands out at least as much as a kill
// (their loudest 400 ms). Level 1: its first stage is fought (a head pulled into a wall), the
// rest ridden through (the revive's kills clear them).
TEST_F(AudioScenario, NoScreenIsSilentAndTheWinIsAsLoudAsAKill) {
    std::string script = WaitForStartScreen() + "wait-seconds 1\n" + PressPlay() +
                         "until PlayerReachedStage timeout 15\nwait 20\ntap-world Head\nwait 6\ntap-world Wall\n"
                         "until StageCleared timeout 5\n";
    for (size_t i = 1; i < StagePercents("levels/Level1.json").size(); ++i)
        script += "until PlayerReachedStage timeout 60\nwait 1\nraise PreReviveAccepted\n";
    const GameRun run = PlayTo("screens.wav", script + "until GamePostSucceed timeout 60\nwait-seconds 4\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Wav wav = ReadWav(WavFile("screens.wav"));
    const size_t started = run.Find("GameStarted");
    const size_t won = run.Find("GamePostSucceed");
    ASSERT_NE(started, npos);
    ASSERT_NE(won, npos);
    const int startFrame = run.trace[started].frame, wonFrame = run.trace[won].frame;
    struct Span {
        const char* screen;
        int from, to;
        const char* loop;
    };
    for (const Span& span : {Span{"start screen", 30, startFrame, "sound:MusicCalm"},
                             Span{"playing", startFrame + 60, startFrame + 240, "sound:Music"},
                             Span{"success screen", wonFrame + 90, wonFrame + 240, "sound:MusicCalm"}}) {
        const Engine::LoudnessMeter m = Loudness(wav, span.from, span.to);
        std::printf("%s: %.1f LUFS\n", span.screen, m.IntegratedLufs());
        EXPECT_GT(m.IntegratedLufs(), -32.0) << span.screen << " is silent";
        EXPECT_GE(m.blocks(), 4) << span.screen;
        EXPECT_GE(run.Count(span.loop), 1u) << span.screen;
    }
    auto loudestAfter = [&](size_t event) {
        const int frame = run.trace[event].frame;
        return Loudness(wav, frame, frame + 48).MaxMomentaryLufs();
    };
    const size_t jingle = run.Find("sound:LevelWon");
    ASSERT_NE(jingle, npos);
    const size_t kill = run.Find("sound:EnemyKilled");
    ASSERT_NE(kill, npos) << "no kill was heard";
    const double win = loudestAfter(jingle), killed = loudestAfter(kill);
    std::printf("win jingle %.1f LUFS, a kill %.1f LUFS\n", win, killed);
    EXPECT_GE(win, killed) << "the win against the first stage's kill";

    // Caught: the failure screen has the calm loop under it too.
    const GameRun caught =
        PlayTo("caught.wav", WaitForStartScreen() + PressPlay() + GetCaught() + "wait-seconds 2\nquit\n");
    ASSERT_EQ(caught.exitCode, 0) << caught.errors;
    const size_t waits = caught.Find("PlayerWaitsForRevive");
    ASSERT_NE(waits, npos);
    const int from = caught.trace[waits].frame + 60;
    const Engine::LoudnessMeter failure = Loudness(ReadWav(WavFile("caught.wav")), from, from + 150);
    std::printf("failure screen: %.1f LUFS\n", failure.IntegratedLufs());
    EXPECT_GT(failure.IntegratedLufs(), -32.0) << "failure screen is silent";
    EXPECT_GE(caught.Count("sound:MusicCalm"), 2u) << "on the start screen and again when caught";
}

TEST_F(AudioScenario, AnUnwritableAudioFileIsOneLineAndExitCodeTwo) {
    const GameRun run = Play("wait 5\nquit\n", "--audio-out /nonexistent-folder/mix.wav");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find("/nonexistent-folder/mix.wav"), npos) << run.errors;
}

}  // namespace
