#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioFormat.h"

namespace Engine {

namespace {

/// Per-sample smoothing coefficient that covers 63% of a step in `seconds`.
float Coefficient(float seconds) {
    if (seconds <= 0) return 1.0f;
    return 1.0f - std::exp(-1.0f / (seconds * AudioFormat::kSampleRate));
}

/// Constant-power pan: the centre is 3 dB down on each side, the sides at full level.
void PanGains(float pan, float volume, float& left, float& right) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    left = std::cos(angle) * volume;
    right = std::sin(angle) * volume;
}

/// The clip played `pitch` times faster, by linear interpolation. Done once when the
/// voice starts, so the per-sample mixing stays a plain multiply-add.
std::vector<float> Resample(const std::vector<float>& in, float pitch) {
    if (in.empty()) return {};
    const double step = pitch;
    const size_t frames = static_cast<size_t>(std::floor((in.size() - 1) / step)) + 1;
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double x = i * step;
        const size_t j = static_cast<size_t>(x);
        const float frac = static_cast<float>(x - j);
        const float a = in[j];
        const float b = j + 1 < in.size() ? in[j + 1] : 0.0f;
        out[i] = a + (b - a) * frac;
    }
    return out;
}

}  // namespace

struct Mixer::Voice {
    bool active = false;
    VoiceId id = 0;
    std::uint64_t order = 0;  ///< start order, for stealing the oldest
    std::shared_ptr<const SoundClip> clip;
    std::vector<float> pitched;  ///< resampled copy when pitch is not 1
    const float* data = nullptr;
    int length = 0;
    int position = 0;
    float pitch = 1;
    float volume = 1;
    float pan = 0;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    // Gains now and where they glide to.
    float left = 0, right = 0;
    float targetLeft = 0, targetRight = 0;
    /// Frames left of a fade-out; -1 while not stopping.
    int fadeLeft = -1;

    /// How loud the voice is about to be, for choosing which to steal.
    float Loudness() const {
        if (!clip) return 0.0f;
        return volume * clip->PeakNear(static_cast<int>(position * pitch));
    }
};

Mixer::Mixer(MixerSettings settings) : settings_(settings) {
    const int count = std::max(1, settings_.voices);
    for (int i = 0; i < count; ++i) voices_.push_back(std::make_unique<Voice>());
    limiterReleaseCoef_ = Coefficient(settings_.limiterRelease);
    duckAttackCoef_ = Coefficient(settings_.duckAttack);
    duckReleaseCoef_ = Coefficient(settings_.duckRelease);
    // The effects level follower forgets a peak in about 50 ms, so short gaps between
    // effects do not make the music pump.
    envelopeCoef_ = Coefficient(0.05f);
    masterStep_ = 1.0f / (0.01f * AudioFormat::kSampleRate);
}

Mixer::~Mixer() = default;

Mixer::Voice* Mixer::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : voices_) {
        if (v->active && v->id == id) return v.get();
    }
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

Mixer::Voice* Mixer::ChooseSlot() {
    Voice* best = nullptr;
    float bestLoudness = 0;
    for (auto& v : voices_) {
        if (!v->active) return v.get();
        if (v->bus == AudioBus::Music) continue;
        const float loudness = v->Loudness();
        // Equally quiet (within a hair): the older one goes.
        if (!best || loudness < bestLoudness - 1e-4f ||
            (std::fabs(loudness - bestLoudness) <= 1e-4f && v->order < best->order)) {
            best = v.get();
            bestLoudness = loudness;
        }
    }
    return best;
}

Mixer::VoiceId Mixer::Play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->frames() == 0) return 0;
    const float pitch = std::clamp(settings.pitch, 0.05f, 8.0f);
    // The expensive part happens before the lock, so the output thread never waits on it.
    std::vector<float> pitched;
    if (pitch != 1.0f) pitched = Resample(clip->samples(), pitch);
    float left, right;
    PanGains(settings.pan, std::max(0.0f, settings.volume), left, right);

    std::shared_ptr<const SoundClip> oldClip;
    std::vector<float> oldData;
    std::lock_guard lock(mutex_);
    Voice* v = ChooseSlot();
    if (!v) return 0;
    oldClip = std::move(v->clip);
    oldData.swap(v->pitched);  // freed after the lock is released
    v->active = true;
    v->id = nextId_++;
    v->order = nextOrder_++;
    v->clip = std::move(clip);
    v->pitched = std::move(pitched);
    v->data = pitch != 1.0f ? v->pitched.data() : v->clip->samples().data();
    v->length = pitch != 1.0f ? static_cast<int>(v->pitched.size()) : v->clip->frames();
    v->position = 0;
    v->pitch = pitch;
    v->volume = std::max(0.0f, settings.volume);
    v->pan = std::clamp(settings.pan, -1.0f, 1.0f);
    v->bus = settings.bus;
    v->loop = settings.loop;
    // A new voice starts at its level at once: its own attack shapes the onset.
    v->left = v->targetLeft = left;
    v->right = v->targetRight = right;
    v->fadeLeft = -1;
    return v->id;
}

void Mixer::Stop(VoiceId id, float fadeSeconds) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        // Even an immediate stop ramps over a few milliseconds so it does not click.
        const int fade = std::max(64, static_cast<int>(fadeSeconds * AudioFormat::kSampleRate));
        v->fadeLeft = v->fadeLeft >= 0 ? std::min(v->fadeLeft, fade) : fade;
    }
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        v->active = false;
        v->clip.reset();
        v->pitched.clear();
    }
}

void Mixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->volume = std::max(0.0f, volume);
        PanGains(v->pan, v->volume, v->targetLeft, v->targetRight);
    }
}

void Mixer::SetPan(VoiceId id, float pan) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->pan = std::clamp(pan, -1.0f, 1.0f);
        PanGains(v->pan, v->volume, v->targetLeft, v->targetRight);
    }
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

int Mixer::playingVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->active; }));
}

void Mixer::SetMasterGain(float gain, bool immediate) {
    std::lock_guard lock(mutex_);
    masterTarget_ = std::max(0.0f, gain);
    if (immediate) master_ = masterTarget_;
}

void Mixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

float Mixer::duckGain() const {
    std::lock_guard lock(mutex_);
    return duck_;
}

void Mixer::Render(float* stereo, int frames) {
    std::lock_guard lock(mutex_);
    if (paused_) {
        std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
        return;
    }
    for (int done = 0; done < frames; done += kBlock) {
        RenderBlock(stereo + 2 * static_cast<size_t>(done), std::min(kBlock, frames - done));
    }
}

void Mixer::Render(std::int16_t* stereo, int frames) {
    for (int done = 0; done < frames; done += kBlock) {
        const int n = std::min(kBlock, frames - done);
        Render(scratch_.data(), n);
        std::int16_t* out = stereo + 2 * static_cast<size_t>(done);
        for (int i = 0; i < 2 * n; ++i) {
            out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(scratch_[i], -1.0f, 1.0f) * 32767.0f));
        }
    }
}

void Mixer::RenderBlock(float* out, int frames) {
    std::fill(effects_.begin(), effects_.begin() + 2 * frames, 0.0f);
    std::fill(music_.begin(), music_.begin() + 2 * frames, 0.0f);

    for (auto& vp : voices_) {
        Voice& v = *vp;
        if (!v.active) continue;
        float* bus = v.bus == AudioBus::Music ? music_.data() : effects_.data();
        // Gains glide to their targets over this block, or to silence over the fade.
        const bool stopping = v.fadeLeft >= 0;
        const int span = stopping ? std::max(1, v.fadeLeft) : frames;
        const float endLeft = stopping ? 0.0f : v.targetLeft;
        const float endRight = stopping ? 0.0f : v.targetRight;
        const float stepLeft = (endLeft - v.left) / span;
        const float stepRight = (endRight - v.right) / span;
        float gl = v.left, gr = v.right;
        int written = 0;
        const int limit = stopping ? std::min(frames, v.fadeLeft) : frames;
        while (written < limit) {
            const int n = std::min(limit - written, v.length - v.position);
            const float* src = v.data + v.position;
            float* dst = bus + 2 * written;
            for (int i = 0; i < n; ++i) {
                const float s = src[i];
                dst[2 * i] += s * gl;
                dst[2 * i + 1] += s * gr;
                gl += stepLeft;
                gr += stepRight;
            }
            written += n;
            v.position += n;
            if (v.position >= v.length) {
                if (!v.loop) break;
                v.position = 0;
            }
        }
        v.left = gl;
        v.right = gr;
        if (stopping) v.fadeLeft -= written;
        if ((v.position >= v.length && !v.loop) || (stopping && v.fadeLeft <= 0)) {
            v.active = false;  // its clip is released when the slot is reused
        }
    }

    const float ceiling = settings_.ceiling;
    for (int i = 0; i < frames; ++i) {
        const float el = effects_[2 * i], er = effects_[2 * i + 1];
        // Duck the music while the effects are audible.
        const float level = std::max(std::fabs(el), std::fabs(er));
        effectsEnvelope_ =
            level > effectsEnvelope_ ? level : effectsEnvelope_ + (level - effectsEnvelope_) * envelopeCoef_;
        const float duckTarget = effectsEnvelope_ > settings_.duckThreshold ? settings_.duckLevel : 1.0f;
        duck_ += (duckTarget - duck_) * (duckTarget < duck_ ? duckAttackCoef_ : duckReleaseCoef_);
        if (master_ != masterTarget_) {
            master_ = master_ < masterTarget_ ? std::min(masterTarget_, master_ + masterStep_)
                                              : std::max(masterTarget_, master_ - masterStep_);
        }
        float l = (el + music_[2 * i] * duck_) * master_;
        float r = (er + music_[2 * i + 1] * duck_) * master_;
        // Limiter: reduce at once when a sample would pass the ceiling, recover slowly.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        limiterGain_ += (1.0f - limiterGain_) * limiterReleaseCoef_;
        if (peak * limiterGain_ > ceiling) limiterGain_ = ceiling / peak;
        l = std::clamp(l * limiterGain_, -ceiling, ceiling);
        r = std::clamp(r * limiterGain_, -ceiling, ceiling);
        out[2 * i] = l;
        out[2 * i + 1] = r;
    }
}

}  // namespace Engine
