// The audio system of a run: the game clock driving the mix frame by frame, the table's
// rows (gap, pitch series, random variation), the music loop, the sound switch, pause,
// and running without a device.
#include "engine/audio/AudioSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/platform/desktop/SdlAudioOutput.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "tests/engine/assets/ContentFolder.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/services/ServicesTestSupport.h"

using Engine::AudioSystem;
using Engine::SoundTable;
using nlohmann::json;
using namespace AudioTesting;

namespace {

// Drives an audio system with simulated frames and judges it by the samples it writes, with no
// sound card needed for the mixing tests. AudioRun sends the mix to a vector; tests trigger
// events, step frames of 1/60 s, then measure peak, level or frequency at sample positions worked
// out from the frame count. Each step adds 800 stereo sample frames, so positions and times
// convert exactly. The later tests cover device opening, loading of recipes and the sound table,
// and the refusal of a bad capture file.
constexpr int kRate = Engine::AudioFormat::kSampleRate;
constexpr float kFrame = 1.0f / 60.0f;

SoundTable Table(const char* text) { return SoundTable::Parse(json::parse(text), "t.json"); }

/// A run with audio whose mix lands in `samples`, and a few sounds to play.
struct AudioRun {
    // The seed feeds the random variation, so two runs built with the same seed can be compared
    // sample by sample.
    explicit AudioRun(std::uint32_t seed = 1) {
        Engine::AudioSystemSettings s;
        s.seed = seed;
        audio = &runtime.AddSubsystem<AudioSystem>(s);
        audio->SetSink(std::make_unique<VectorSink>(samples));
        // Beep lasts a twentieth of a second, 2400 sample frames or three game frames. Hum lasts a
        // full second, long enough to serve as a music loop.
        audio->AddSound("Beep", Tone(1000, 0.5f, kRate / 20, "Beep"));
        audio->AddSound("Hum", Tone(200, 0.4f, kRate, "Hum"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
    }
    // The samples interleave two channels, so a position in this result is half the matching index
    // in the raw vector. Scaling by 1/32767 brings 16-bit values to roughly -1 to 1.
    std::vector<float> Left() const { return Channel(samples, 0, 1.0f / 32767); }

    // Declared before the runtime so that it is destroyed after it; the sink owned by the audio
    // system writes into this vector.
    std::vector<std::int16_t> samples;
    Engine::Runtime runtime;
    AudioSystem* audio = nullptr;
};

/// Zero crossings per second over [from, to) of one channel, halved: the tone's frequency.
float Frequency(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    // Counts sign changes between neighbours. Zero counts as positive, so pure silence adds
    // nothing.
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    // A tone crosses zero twice per cycle, hence the final halving. Over 480 samples at 48000 per
    // second, 20 crossings give 20 * 48000 / 480 / 2 = 1000 Hz, and one crossing more or less
    // shifts the result by 50 Hz.
    return n * float(kRate) / float(to - from) / 2;
}

TEST(AudioSystemTests, TheGameClockRendersEightHundredFramesPerFrameAndASoundStartsInItsFrame) {
    AudioRun run;
    run.audio->SetTable(Table(R"({"moments": {"Ping": {"sound": "Beep"}}})"));
    run.Frames(2);
    // Two game frames, two channels, 800 samples each.
    EXPECT_EQ(run.samples.size(), 2u * 2 * 800);
    EXPECT_TRUE(Engine::Audio::Trigger("Ping"));  // during frame 3
    run.Frames(1);
    ASSERT_EQ(run.samples.size(), 3u * 2 * 800);
    const auto left = run.Left();
    EXPECT_EQ(Peak(left, 0, 1600), 0.0f) << "nothing before the frame it was played in";
    EXPECT_GT(Peak(left, 1600, 1700), 0.05f) << "heard from the first sample of that frame";
}

TEST(AudioSystemTests, ARepeatWithinTheGapIsDropped) {
    AudioRun run;
    run.audio->SetTable(Table(R"({"moments": {"Ping": {"sound": "Beep", "gap": 0.1}}})"));
    run.Frames(1);
    EXPECT_TRUE(run.audio->Trigger("Ping"));
    EXPECT_FALSE(run.audio->Trigger("Ping")) << "same frame";
    // Five frames are 5/60 s, still short of the 0.1 s gap; the sixth completes it.
    run.Frames(5);  // 83 ms
    EXPECT_FALSE(run.audio->Trigger("Ping"));
    run.Frames(1);  // 100 ms
    // The attempt refused one frame earlier does not restart the gap, which is measured from the
    // last sound that really played.
    EXPECT_TRUE(run.audio->Trigger("Ping"));
    EXPECT_FALSE(run.audio->Trigger("Unknown")) << "a name without a row plays nothing";
}

TEST(AudioSystemTests, ASeriesClimbsInPitchAndStartsAgainAfterAPause) {
    AudioRun run;
    // Twelve semitones double the pitch at each step, and two steps cap it at four times the
    // original.
    run.audio->SetTable(Table(R"({"moments": {"Coin": {"sound": "Beep",
        "series": {"window": 0.2, "semitones": 12, "steps": 2}}}})"));
    // Four quick pickups 0.1 s apart, then one after a pause.
    std::vector<size_t> starts;
    for (int i = 0; i < 4; ++i) {
        // Taken before the trigger, because the sound begins at the first sample of the next frame
        // rendered.
        starts.push_back(run.samples.size() / 2);
        run.audio->Trigger("Coin");
        // Six frames make 0.1 s, inside the 0.2 s window, so the series keeps climbing.
        run.Frames(6);
    }
    // Together with the six frames already stepped this leaves 0.6 s since the last pickup, well
    // past the window, so the pitch returns to its start.
    run.Frames(30);
    starts.push_back(run.samples.size() / 2);
    run.audio->Trigger("Coin");
    run.Frames(6);
    const auto left = run.Left();
    // At four times the pitch the 2400-sample beep shrinks to 600 samples, so the 480-sample
    // measuring window still fits inside it. The 6% tolerance covers one miscounted crossing at
    // 1000 Hz, which is a 5% error.
    const float expected[] = {1000, 2000, 4000, 4000, 1000};  // capped at two steps
    for (int i = 0; i < 5; ++i) {
        // 1000 Hz for 50 ms shortens with the pitch: measure the first 10 ms.
        EXPECT_NEAR(Frequency(left, starts[i], starts[i] + 480), expected[i], expected[i] * 0.06f) << "pickup " << i;
    }
}

TEST(AudioSystemTests, PitchVariesWithinTheRowsRangeTheSameWayForTheSameSeed) {
    // Builds a whole new run for each call, so nothing carries over between renders except the
    // seed passed in.
    auto render = [](std::uint32_t seed) {
        AudioRun run(seed);
        run.audio->SetTable(Table(R"({"moments": {"Ping": {"sound": "Beep", "pitch": [0.5, 2.0]}}})"));
        std::vector<float> pitches;
        for (int i = 0; i < 6; ++i) {
            const size_t start = run.samples.size() / 2;
            run.audio->Trigger("Ping");
            // At the lowest pitch, 0.5, the beep stretches to 4800 samples, exactly these six
            // frames, so one ping ends before the next begins.
            run.Frames(6);
            // Dividing by the beep's own 1000 Hz turns the measured frequency into a pitch factor.
            pitches.push_back(Frequency(run.Left(), start, start + 480) / 1000);
        }
        return std::make_pair(run.samples, pitches);
    };
    const auto [a, pitchesA] = render(7);
    const auto [b, pitchesB] = render(7);
    const auto [c, pitchesC] = render(8);
    EXPECT_EQ(a, b) << "same seed, same samples";
    EXPECT_NE(a, c) << "another seed, other variations";
    // The bounds are a little wider than the row's 0.5 to 2.0 because one miscounted crossing
    // moves the measured factor by 0.05.
    for (float p : pitchesA) {
        EXPECT_GE(p, 0.45f);
        EXPECT_LE(p, 2.1f);
    }
    EXPECT_GT(*std::max_element(pitchesA.begin(), pitchesA.end()) - *std::min_element(pitchesA.begin(), pitchesA.end()),
              0.1f)
        << "repeats do not all sound the same";
}

TEST(AudioSystemTests, MusicStartsOnceOnItsEventsAndFadesOnItsStopEvents) {
    AudioRun run;
    run.audio->SetTable(Table(R"({"music": {"sound": "Hum", "volume": 0.5, "fade": 0.1,
        "startOn": ["Reset"], "stopOn": ["GameSucceed"]}})"));
    EXPECT_TRUE(run.audio->Trigger("Reset"));
    EXPECT_FALSE(run.audio->Trigger("Reset")) << "already playing: not started twice";
    run.Frames(90);  // past the end of the one-second clip: it loops
    EXPECT_TRUE(run.audio->musicPlaying());
    // Counting voices shows that the refused second Reset did not layer another copy of the loop.
    EXPECT_EQ(run.audio->mixer().playingVoices(), 1);
    EXPECT_GT(Rms(run.Left(), run.samples.size() / 2 - 4800), 0.05f);
    run.audio->Trigger("GameSucceed");
    run.Frames(12);  // 200 ms, past the 100 ms fade
    EXPECT_FALSE(run.audio->musicPlaying());
    // Looks at the last game frame alone, since the fade itself is still audible earlier.
    EXPECT_EQ(Peak(run.Left(), run.samples.size() / 2 - 800), 0.0f);
}

TEST(AudioSystemTests, OneLoopAtATimeTheNextFadesOutTheLast) {
    AudioRun run;
    run.audio->AddSound("Pad", Tone(500, 0.4f, kRate, "Pad"));
    // The music entry may be a list as well as a single object. GameStarted both stops Pad and
    // starts Hum, so one event has to hand over from one loop to the other.
    run.audio->SetTable(Table(R"({"music": [
        {"sound": "Hum", "fade": 0.1, "startOn": ["GameStarted"], "stopOn": ["GameSucceed"]},
        {"sound": "Pad", "fade": 0.1, "startOn": ["Reset", "GamePostSucceed"], "stopOn": ["GameStarted"]}]})"));
    struct Step {
        const char* event;
        const char* playing;  // the loop heard 200 ms later
        float hz;
    };
    // The order matters, as each step starts from the loop the previous one left. The second Reset
    // arrives while Pad already plays and must leave it as the single voice.
    for (const Step& step : {Step{"Reset", "Pad", 500}, Step{"GameStarted", "Hum", 200},
                             Step{"GameSucceed", "", 0}, Step{"GamePostSucceed", "Pad", 500},
                             Step{"Reset", "Pad", 500}, Step{"GameStarted", "Hum", 200}}) {
        run.audio->Trigger(step.event);
        // Twelve frames are 0.2 s, twice the fade, so the old loop's voice is gone before the
        // checks.
        run.Frames(12);
        EXPECT_EQ(run.audio->playingMusic(), step.playing) << "after " << step.event;
        EXPECT_EQ(run.audio->mixer().playingVoices(), step.hz > 0 ? 1 : 0) << "after " << step.event;
        const size_t end = run.samples.size() / 2;
        if (step.hz > 0) {
            // Measures the last 0.1 s, after the fade has ended, so two loops never mix in the
            // reading. Over 4800 samples one crossing is worth 5 Hz, and the tolerance allows
            // three.
            EXPECT_NEAR(Frequency(run.Left(), end - 4800, end), step.hz, 15) << "after " << step.event;
        }
    }
}

TEST(AudioSystemTests, WithTheSwitchOffNothingIsHeardAndTheMusicComesBackWhenOn) {
    AudioRun run;
    run.audio->SetTable(Table(R"({"moments": {"Ping": {"sound": "Beep"}},
        "music": {"sound": "Hum", "startOn": ["Reset"]}})"));
    // Switched off before the music's start event, so the loop has to begin while nothing can be
    // heard.
    run.audio->SetEnabled(false);
    run.audio->Trigger("Reset");
    run.Frames(2);
    EXPECT_FALSE(run.audio->Trigger("Ping"));
    run.Frames(30);
    const size_t offEnd = run.samples.size() / 2;
    EXPECT_EQ(Peak(run.Left(), 0, offEnd), 0.0f);
    run.audio->SetEnabled(true);
    run.Frames(10);
    // Skips the first two frames after switching on, so the test does not fix how quickly the
    // sound returns.
    EXPECT_GT(Rms(run.Left(), offEnd + 1600), 0.05f) << "the music was there all along, silenced";
}

TEST(AudioSystemTests, PauseSilencesTheMixUntilResumed) {
    AudioRun run;
    run.audio->SetTable(Table(R"({"music": {"sound": "Hum", "startOn": ["Reset"]}})"));
    run.audio->Trigger("Reset");
    run.Frames(5);
    // Goes through the static facade, which must reach the system of the runtime now alive.
    Engine::Audio::Pause();
    EXPECT_TRUE(run.audio->paused());
    const size_t pausedAt = run.samples.size() / 2;
    run.Frames(10);
    // Ten frames of 800 samples are still written while paused, so the output stays in step with
    // the game clock.
    EXPECT_EQ(run.samples.size() / 2, pausedAt + 8000) << "the clock still writes, as silence";
    EXPECT_EQ(Peak(run.Left(), pausedAt), 0.0f);
    Engine::Audio::Resume();
    run.Frames(2);
    EXPECT_GT(Peak(run.Left(), pausedAt + 8000), 0.05f) << "the loop goes on";
}

TEST(AudioSystemTests, WithoutADeviceTheRunIsSilentSaysSoOnceAndNothingFails) {
    struct Case {
        const char* name;
        bool openDevice;
    };
    for (const Case& c : {Case{"headless", false}, Case{"no driver", true}}) {
        // A driver name that does not exist makes opening fail even on a machine with a sound
        // card. It must be set before the subsystem is added, as that is when the device is looked
        // for.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        // Created before the runtime so that messages logged during startup are caught too.
        ServicesTesting::LogCapture log;
        Engine::Runtime runtime;
        Engine::AudioSystemSettings settings;
        settings.openDevice = c.openDevice;
        auto& audio = runtime.AddSubsystem<AudioSystem>(settings);
        audio.AddSound("Beep", Tone(1000, 0.5f, 100));
        audio.SetTable(Table(R"({"moments": {"Ping": {"sound": "Beep"}}})"));
        EXPECT_EQ(audio.output(), nullptr) << c.name;
        EXPECT_FALSE(audio.Trigger("Ping")) << c.name << ": nowhere to play";
        runtime.Frame(kFrame);
        const std::string text = log.text();
        // One newline in the whole log means one message, even after a refused trigger and a
        // frame.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.name << ":\n" << text;
        EXPECT_EQ(text.rfind("info Audio: no output device", 0), 0u) << c.name << ":\n" << text;
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST(AudioSystemTests, LookingForASoundCardPrintsNothingOnStandardError) {
    // On a machine without a card the ALSA library reports its search on standard error;
    // none of it may reach the player (with a card it opens, quietly too).
    Testing::ScratchDir dir;
    const std::string file = (dir.path() / "stderr.txt").string();
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    // Flushing first sends text already buffered to the real standard error, not into the capture
    // file.
    std::fflush(stderr);
    // Works on the descriptor rather than on a C++ stream, because a C library writes past any
    // stream redirection. The copy allows the original to be put back.
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(capture, 0);
    ::dup2(capture, STDERR_FILENO);
    {
        // The inner scope destroys the runtime while the capture is still in place, so output from
        // closing the device counts as well.
        Engine::Runtime runtime;
        Engine::AudioSystemSettings settings;
        settings.openDevice = true;
        runtime.AddSubsystem<AudioSystem>(settings);
    }
    // Pushes out anything still buffered while the descriptor points at the file; later it would
    // escape the check.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(capture);
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

TEST(AudioSystemTests, ADeviceHearsAPlayCallWithinThirtyMilliseconds) {
    // SDL's dummy driver stands in for a sound card: it pulls like one, on its own thread.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        // The scope ends the runtime, and with it the device, before the driver variable is
        // cleared.
        Engine::Runtime runtime;
        Engine::AudioSystemSettings settings;
        settings.openDevice = true;
        auto& audio = runtime.AddSubsystem<AudioSystem>(settings);
        // The latency, buffer size and callback count belong to the SDL output, so the cast also
        // checks which kind of output was opened.
        auto* device = dynamic_cast<Engine::SdlAudioOutput*>(audio.output());
        ASSERT_NE(device, nullptr);
        EXPECT_LT(device->latencySeconds(), 0.030);
        EXPECT_GT(device->latencySeconds(), 0.0);
        // The device may settle on a smaller buffer than the limit, but a larger one would add
        // delay.
        EXPECT_LE(device->bufferFrames(), Engine::SdlAudioOutput::kBufferFrames);
        audio.AddSound("Beep", Tone(1000, 0.5f, kRate));
        audio.SetTable(Table(R"({"moments": {"Ping": {"sound": "Beep"}}})"));
        EXPECT_TRUE(audio.Trigger("Ping"));
        // The device thread pulls on its own; wait (boundedly) until it has.
        for (int i = 0; i < 200 && device->callbacks() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The wait gives up after 200 sleeps of 10 ms, about two seconds, so a device that never
        // pulls fails here instead of hanging the test.
        EXPECT_GE(device->callbacks(), 3u);
    }
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSystemTests, TheFacadeDoesNothingWithoutAnAudioSystem) {
    Engine::Runtime runtime;
    // With no audio system in the runtime there is no current one, and the facade calls below must
    // cope with that.
    EXPECT_EQ(Engine::Audio::Current(), nullptr);
    EXPECT_FALSE(Engine::Audio::Trigger("PlungerShoot"));
    Engine::Audio::Pause();
    Engine::Audio::SetEnabled(false);
}

TEST(AudioSystemTests, LoadContentSynthesisesEveryRecipeAndChecksTheTable) {
    AssetsTesting::ContentFolder folder;
    folder.Write("audio/effects/Beep.json", R"({"length": 0.1, "layers": [{"wave": "sine", "frequency": 880}]})");
    folder.Write("audio/effects/Hiss.json", R"({"length": 0.2, "layers": [{"wave": "noise"}]})");
    folder.Write("audio/SoundTable.json", R"({"moments": {"Ping": {"sound": "Beep"}}})");
    Engine::Runtime runtime;
    auto& audio = runtime.AddSubsystem<AudioSystem>();
    audio.LoadContent();
    // Sounds take their names from the recipe file names, without folder or extension.
    EXPECT_EQ(audio.SoundNames(), (std::vector<std::string>{"Beep", "Hiss"}));
    // 0.2 s of samples is a fifth of the rate.
    EXPECT_EQ(audio.FindSound("Hiss")->frames(), kRate / 5);
    ASSERT_NE(audio.table().Find("Ping"), nullptr);

    // Rows may also stand under "events", and the error's pointer has to name the section the row
    // came from.
    folder.Write("audio/SoundTable.json", R"({"events": {"PlungerShoot": {"sound": "Bang"}}})");
    try {
        audio.LoadContent();
        FAIL() << "a row naming a missing sound loaded";
    } catch (const Engine::ContentError& e) {
        // Searching backwards from position 0 matches at the very start or not at all, so this is
        // a "starts with" test that leaves the rest of the message free.
        EXPECT_EQ(std::string(e.what()).rfind("audio/SoundTable.json: /events/PlungerShoot/sound: no sound 'Bang'", 0),
                  0u)
            << e.what();
    }
    // The table on disk still names the missing Bang, yet the error expected below is the
    // recipe's: recipes are read and checked before the table.
    folder.Write("audio/effects/Hiss.json", R"({"length": 0.2, "layers": [{"wave": "noise", "gain": "loud"}]})");
    try {
        audio.LoadContent();
        FAIL() << "a bad recipe loaded";
    } catch (const Engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("audio/effects/Hiss.json: /layers/0/gain: expected a number", 0), 0u)
            << e.what();
    }
}

// A silent run never needs the samples, so it synthesises nothing up front; a sound
// asked for later is made then and is the same sound a run with output makes at once.
TEST(AudioSystemTests, ASilentRunSynthesisesOnFirstUseTheSameSoundsAsARunWithOutput) {
    AssetsTesting::ContentFolder folder;
    folder.Write("audio/effects/Beep.json",
                 R"({"length": 0.1, "layers": [{"wave": "sine", "frequency": 880}, {"wave": "noise", "gain": 0.2}]})");
    folder.Write("audio/SoundTable.json", R"({"moments": {"Ping": {"sound": "Beep"}}})");
    Engine::Runtime silentRuntime;
    auto& silent = silentRuntime.AddSubsystem<AudioSystem>();
    silent.LoadContent();
    // Declared ahead of the runtime whose sink fills it, so it outlives that sink.
    std::vector<std::int16_t> mixed;
    Engine::Runtime loudRuntime;
    auto& loud = loudRuntime.AddSubsystem<AudioSystem>();
    // The sink must be in place before the content loads, since having an output is what makes the
    // system synthesise at once.
    loud.SetSink(std::make_unique<VectorSink>(mixed));
    loud.LoadContent();

    EXPECT_EQ(silent.SoundNames(), (std::vector<std::string>{"Beep"}));
    const auto late = silent.FindSound("Beep");
    const auto early = loud.FindSound("Beep");
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    // The recipe includes a noise layer, so equal samples show that the noise does not depend on
    // when the sound is made.
    EXPECT_EQ(late->samples(), early->samples());
    // Compares pointers, not contents: a second lookup returns the stored sound.
    EXPECT_EQ(silent.FindSound("Beep"), late);  // made once
    EXPECT_EQ(silent.FindSound("Boop"), nullptr);
    // A sound replaced by hand is not overwritten by its recipe later.
    silent.LoadContent();
    silent.AddSound("Beep", Tone(1000, 0.5f, kRate / 20, "Beep"));
    // The recipe would give 0.1 s, 4800 frames; finding 2400 shows that the tone added by hand
    // stayed.
    EXPECT_EQ(silent.FindSound("Beep")->frames(), kRate / 20);
}

TEST(AudioSystemTests, AnUnwritableCaptureFileIsRefused) {
    Engine::Runtime runtime;
    Engine::AudioSystemSettings settings;
    settings.captureFile = "/nonexistent-folder/mix.wav";
    // The path is tried while the subsystem is being added, so a bad one stops the run at startup
    // and not after the mix has been made.
    EXPECT_THROW(runtime.AddSubsystem<AudioSystem>(settings), Engine::InvalidArgumentError);
}

}  // namespace
