#pragma once
// Mixes the sounds that are playing into the output: a fixed number of voices, each with
// its own volume, pitch and stereo pan, on two buses (effects, and music that ducks under
// them), then a master gain and a limiter so that any number of sounds at once stays
// below full scale. Platform-neutral: whoever owns the output pulls samples with Render
// (a device thread, or the game clock when capturing), while the main thread starts and
// stops voices; the two meet under one lock held for one Render at most.
//
// Owned by AudioSystem. Voices share the clips they play (std::shared_ptr), so a clip
// stays alive while any voice still plays it.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace Engine {

enum class AudioBus { Effects, Music };

/// How one voice plays its clip.
struct VoiceSettings {
    float volume = 1.0f;
    /// Playback rate: 2 is an octave up. Fixed for the life of the voice.
    float pitch = 1.0f;
    /// -1 left, 0 centre, 1 right.
    float pan = 0.0f;
    AudioBus bus = AudioBus::Effects;
    /// Start again at the end instead of stopping (music).
    bool loop = false;
};

/// The mixer's fixed shape, defaults in one place.
struct MixerSettings {
    int voices = 32;
    /// Highest absolute output sample; the limiter holds everything below it (-1.5 dBFS,
    /// which leaves room for the peaks between samples a phone's converter rebuilds, so
    /// the true peak stays under -1 dBFS).
    float ceiling = 0.841f;
    /// Seconds for the limiter to give back 63% of a reduction.
    float limiterRelease = 0.08f;
    /// Music level while effects sound, 0..1.
    float duckLevel = 0.45f;
    /// Seconds for the music to dip, and to come back once the effects are quiet.
    float duckAttack = 0.03f;
    float duckRelease = 0.4f;
    /// Effects level (absolute sample) below which the music is not ducked.
    float duckThreshold = 0.01f;
};

class Mixer {
public:
    /// Names a voice for later changes; 0 is no voice. Ids are never reused, so a stale
    /// id of a finished or stolen voice is simply ignored.
    using VoiceId = std::uint64_t;

    explicit Mixer(MixerSettings settings = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Voices (main thread)
    /// Starts `clip`. With every voice busy, the quietest effect voice is stolen (the
    /// oldest of equally quiet ones); music voices are never stolen. Returns 0 only for
    /// an empty clip or when every voice plays music.
    VoiceId Play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings = {});
    /// Stops a voice, fading it out over `fadeSeconds` (0: at once, with a click-free ramp).
    void Stop(VoiceId id, float fadeSeconds = 0.0f);
    void StopAll();
    void SetVolume(VoiceId id, float volume);
    void SetPan(VoiceId id, float pan);
    bool IsPlaying(VoiceId id) const;
    /// Voices currently sounding (music included).
    int playingVoices() const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Whole output
    /// Gain after the buses, before the limiter; changes glide over about 10 ms unless
    /// `immediate`.
    void SetMasterGain(float gain, bool immediate = false);
    /// While paused Render gives silence and every voice holds its place.
    void SetPaused(bool paused);
    bool paused() const;
    /// The music bus's current ducking factor, 1 when not ducked.
    float duckGain() const;
    const MixerSettings& settings() const { return settings_; }

    // Output (any one thread at a time)
    /// Writes `frames` interleaved stereo frames.
    void Render(float* stereo, int frames);
    /// The same as 16-bit PCM.
    void Render(std::int16_t* stereo, int frames);

private:
    struct Voice;
    static constexpr int kBlock = 256;

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    Voice* ChooseSlot();
    void RenderBlock(float* out, int frames);

    MixerSettings settings_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Voice>> voices_;
    VoiceId nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
    bool paused_ = false;
    float masterTarget_ = 1.0f;
    float master_ = 1.0f;
    float limiterGain_ = 1.0f;
    float effectsEnvelope_ = 0.0f;
    float duck_ = 1.0f;
    // Per-sample coefficients from the settings.
    float limiterReleaseCoef_ = 0;
    float duckAttackCoef_ = 0;
    float duckReleaseCoef_ = 0;
    float envelopeCoef_ = 0;
    float masterStep_ = 0;
    std::array<float, 2 * kBlock> effects_{};
    std::array<float, 2 * kBlock> music_{};
    std::array<float, 2 * kBlock> scratch_{};
};

}  // namespace Engine
