#pragma once
// The engine's sound: the synthesised sounds, the table of which moment plays which, the
// mixer and where its output goes (the speakers, a WAV file, or nowhere). A Runtime
// subsystem, so each run (and each test) has its own; game code reaches it through the
// static Audio facade and never touches the mixer for a sound the table answers.
//
// Output: with a device, the device's thread pulls from the mixer. Capturing (a WAV file
// or a test sink) replaces the device, and the game clock drives the mixer instead: at
// the end of every frame, exactly the frame's duration of samples (800 at 1/60 s) is
// rendered, so a headless run gives the same samples every time. Frame F (counting
// from 1) fills samples [(F-1)*800, F*800) of a 1/60 s run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSink.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundTable.h"
#include "engine/core/Subsystem.h"

namespace Engine {

/// Where the mix goes, defaults in one place.
struct AudioSystemSettings {
    /// Open the platform's output device (windowed runs). Failing to open is not an error.
    bool openDevice = false;
    /// Write the whole mix to this WAV file instead of a device (--audio-out).
    std::filesystem::path captureFile;
    /// Seed of the pitch variation; the same seed gives the same variations.
    std::uint32_t seed = 1;
    MixerSettings mixer;
};

class AudioSystem : public Subsystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Audio;
    /// Content folder the sounds come from: every effects/NAME.json is a recipe named
    /// NAME, and SoundTable.json is the table.
    static constexpr const char* kContentFolder = "audio";

    /// Opens the output the settings ask for; InvalidArgumentError when the capture file
    /// cannot be written. Logs one info line saying where the sound goes.
    explicit AudioSystem(AudioSystemSettings settings = {});
    ~AudioSystem() override;

    // Content
    /// Reads every recipe under `folder`/effects and `folder`/SoundTable.json (if
    /// present). ContentError (file and JSON pointer) for a bad recipe, a bad table or a
    /// table row naming a sound that does not exist. The recipes are synthesised now when
    /// the mix goes somewhere, else on first use (a silent run never needs the samples).
    void LoadContent(const std::string& folder = kContentFolder);
    void AddSound(const std::string& name, std::shared_ptr<const SoundClip> clip);
    /// The sound of that name, or null.
    std::shared_ptr<const SoundClip> FindSound(const std::string& name) const;
    std::vector<std::string> SoundNames() const;
    /// Replaces the table; every sound it names must already be loaded (ContentError).
    void SetTable(SoundTable table, const std::string& file = "(table)");
    const SoundTable& table() const { return table_; }
    /// Wall-clock seconds the last LoadContent spent synthesising.
    double synthesisSeconds() const { return synthesisSeconds_; }

    // Playing
    /// Plays what the table says for `name` (an event or a moment): a row's sound, and
    /// the music's start or stop. Returns whether a sound started. Repeats within a row's
    /// gap are dropped; with the sound switched off nothing starts.
    bool Trigger(const std::string& name);
    /// The sound switch: off silences music and effects (the music keeps its place).
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    /// Application pause: silence, and every voice holds its place until resumed.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    bool musicPlaying() const;
    /// The sound of the loop playing now, or empty.
    std::string playingMusic() const;
    /// Told of every sound that starts: the sound's name and the event or moment that
    /// started it (the event trace writes these as "sound:NAME" lines). Null for none.
    using Observer = std::function<void(const std::string& sound, const std::string& trigger)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    // Output
    Mixer& mixer() { return mixer_; }
    /// The device, or null (headless, capturing, or no device opened).
    AudioOutput* output() const { return output_.get(); }
    /// Sends the mix to `sink` on the game clock (replacing any device).
    void SetSink(std::unique_ptr<AudioSink> sink);
    /// Whether the mix goes anywhere; when it does not, triggers start nothing.
    bool rendering() const { return output_ || sink_; }
    /// Why the mix stopped reaching its capture file, or empty (no file, or all is well).
    std::string sinkFailure() const { return sink_ ? sink_->failure() : std::string(); }

    /// A paused mix still fills its frames (with silence), so a capture keeps time.
    bool RunsWhilePaused() const override { return true; }
    void OnFrameEnd() override;

private:
    /// Starts the table's loop `loop` (fading out another one playing).
    void StartMusic(int loop);
    void StopMusic();
    float NextUniform();

    AudioSystemSettings settings_;
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<AudioSink> sink_;
    mutable std::map<std::string, std::shared_ptr<const SoundClip>> sounds_;
    /// Recipes read but not synthesised yet (FindSound makes them).
    mutable std::map<std::string, SoundRecipe> recipes_;
    SoundTable table_;
    struct RowState {
        double last = -1e9;
        int step = 0;
    };
    std::map<std::string, RowState> rowStates_;
    Mixer::VoiceId music_ = 0;
    int musicLoop_ = -1;  // index in table_.music of the loop music_ plays
    bool enabled_ = true;
    bool paused_ = false;
    double synthesisSeconds_ = 0;
    double pendingFrames_ = 0;
    std::vector<std::int16_t> frameBuffer_;
    std::mt19937 random_;
    Observer observer_;
};

}  // namespace Engine
