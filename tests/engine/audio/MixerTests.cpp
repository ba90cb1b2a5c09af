// The mixer: volume, pan and pitch per voice, stealing the oldest quietest voice when all
// are busy, the limiter under many sounds at once, music ducking, pause and the master gain.
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/SoundRecipe.h"
#include "tests/engine/audio/AudioTestSupport.h"

using Engine::AudioBus;
using Engine::Mixer;
using Engine::VoiceSettings;
using namespace AudioTesting;

namespace {

constexpr int kRate = Engine::AudioFormat::kSampleRate;

// Each call carries on from where the last one left the mixer, so tests use it both to read sound
// and to let time pass. The result is interleaved: frame n has its left sample at 2n and its right
// at 2n + 1.
std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(2 * frames);
    mixer.Render(out.data(), frames);
    return out;
}

VoiceSettings With(float volume, float pan = 0, float pitch = 1) {
    VoiceSettings v;
    v.volume = volume;
    v.pan = pan;
    v.pitch = pitch;
    return v;
}

TEST(MixerTests, VolumeAndPanSetTheLevelOfEachSide) {
    struct Case {
        float volume, pan, left, right;
    };
    // With the power shared equally, each side gets about 0.707 at the centre. At volume 0.5 the
    // 0.5 clip therefore reads 0.5 * 0.5 * 0.707, about 0.177, on both sides, while a hard pan
    // passes the full volume to one side and nothing to the other.
    const float c = std::sqrt(0.5f);  // constant-power centre
    for (const Case& k :
         {Case{1, 0, c, c}, Case{0.5f, 0, 0.5f * c, 0.5f * c}, Case{0.8f, -1, 0.8f, 0}, Case{0.8f, 1, 0, 0.8f}}) {
        Mixer mixer;
        mixer.Play(Constant(0.5f, 4800), With(k.volume, k.pan));
        const auto out = Render(mixer, 1000);
        EXPECT_NEAR(out[2 * 500], 0.5f * k.left, 1e-4f) << "volume " << k.volume << " pan " << k.pan;
        EXPECT_NEAR(out[2 * 500 + 1], 0.5f * k.right, 1e-4f) << "volume " << k.volume << " pan " << k.pan;
    }
}

TEST(MixerTests, PitchChangesTheRateAndTheLength) {
    Mixer mixer;
    const auto tone = Tone(500, 0.5f, kRate / 2);
    const Mixer::VoiceId octaveUp = mixer.Play(tone, With(1, -1, 2.0f));
    // An eighth of a second holds 125 periods of 1000 Hz, or about 250 crossings. Times 8 gives
    // crossings per second, and halving turns them into hertz; the 20 Hz tolerance allows five
    // crossings of error.
    const auto out = Render(mixer, kRate / 8);
    const auto left = Channel(out, 0);
    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
    EXPECT_NEAR(crossings * 8.0f / 2.0f, 1000.0f, 20.0f) << "twice the rate is an octave up";
    // At double rate the first block used half of the clip, and this one needs the other half. The
    // 100 extra frames carry the voice clearly past its end.
    Render(mixer, kRate / 8 + 100);
    EXPECT_FALSE(mixer.IsPlaying(octaveUp)) << "half a second at twice the rate ends after a quarter";
}

TEST(MixerTests, VolumeAndPanChangesGlideInsteadOfJumping) {
    Mixer mixer;
    const auto id = mixer.Play(Constant(0.5f, kRate), With(1, -1));
    // One block at full volume first, so the change below starts from a voice already sounding at
    // 0.5 on the left.
    Render(mixer, 256);
    mixer.SetVolume(id, 0.0f);
    const auto left = Channel(Render(mixer, 256), 0);
    EXPECT_GT(left[10], 0.4f) << "starts from where it was";
    EXPECT_LT(left[255], 0.01f) << "and reaches the new volume within the block";
    // The fall must never turn upwards; 1e-6 only forgives float rounding. ASSERT stops at the
    // first bad sample instead of reporting up to 255 of them.
    for (size_t i = 1; i < left.size(); ++i) ASSERT_LE(left[i], left[i - 1] + 1e-6f);
}

TEST(MixerTests, AStoppedVoiceFadesOutAndFinishedVoicesFreeTheirSlot) {
    Mixer mixer(Engine::MixerSettings{.voices = 2});
    const auto a = mixer.Play(Constant(0.5f, kRate), With(1, -1));
    // Panned hard right, so it adds nothing to the left channel on which the fade is measured. Its
    // 100 frames are over within the 200 rendered next.
    mixer.Play(Constant(0.5f, 100), With(1, 1));
    Render(mixer, 200);
    EXPECT_EQ(mixer.playingVoices(), 1) << "the short clip has ended";
    // A fade of 0.01 s lasts 480 frames at 48 kHz: sample 240 is halfway, at 0.25 from 0.5, and
    // sample 600 lies past the end, where the voice must be exactly silent and its slot free.
    mixer.Stop(a, 0.01f);
    const auto left = Channel(Render(mixer, 1000), 0);
    EXPECT_GT(left[0], 0.4f);
    EXPECT_NEAR(left[240], 0.25f, 0.02f) << "halfway through a 10 ms fade";
    EXPECT_EQ(left[600], 0.0f);
    EXPECT_EQ(mixer.playingVoices(), 0);
    EXPECT_FALSE(mixer.IsPlaying(a));
}

TEST(MixerTests, WithEveryVoiceBusyTheQuietestIsStolenAndTheOldestOfEquals) {
    Mixer mixer(Engine::MixerSettings{.voices = 3});
    const auto loud = mixer.Play(Constant(0.5f, kRate), With(0.9f));
    const auto quietOld = mixer.Play(Constant(0.5f, kRate), With(0.1f));
    const auto quietNew = mixer.Play(Constant(0.5f, kRate), With(0.1f));
    Render(mixer, 480);
    // The newcomer is louder than quietNew, so the second theft has a single quietest voice to
    // find. Were it quieter, it would itself be the one to go.
    const auto first = mixer.Play(Constant(0.5f, kRate), With(0.5f));
    EXPECT_FALSE(mixer.IsPlaying(quietOld)) << "the older of the two quietest goes";
    EXPECT_TRUE(mixer.IsPlaying(quietNew));
    EXPECT_TRUE(mixer.IsPlaying(loud));
    mixer.Play(Constant(0.5f, kRate), With(0.5f));
    EXPECT_FALSE(mixer.IsPlaying(quietNew)) << "then the other";
    EXPECT_TRUE(mixer.IsPlaying(loud));
    EXPECT_TRUE(mixer.IsPlaying(first));
}

TEST(MixerTests, AVoiceNearItsSilentTailIsQuieterThanAFreshOne) {
    // Two clips at the same volume: one decays to nothing, the other holds. The decayed
    // one is the quieter even though it is the newer.
    std::vector<float> decaying(kRate, 0.0f);
    // Loud for the first tenth of a second, then zeros up to the full second. After the fifth
    // rendered below, the voice is silent but still playing, so its slot has to be stolen rather
    // than simply found free.
    for (int i = 0; i < kRate / 10; ++i) decaying[i] = 0.8f;
    Mixer mixer(Engine::MixerSettings{.voices = 2});
    const auto holding = mixer.Play(Constant(0.5f, kRate), With(1));
    const auto tail = mixer.Play(std::make_shared<const Engine::SoundClip>("decay", decaying), With(1));
    Render(mixer, kRate / 5);
    // Both voices have volume 1, so comparing settings would give a tie and take the older,
    // holding. Only a choice that looks at the sound still coming from the clip takes tail.
    mixer.Play(Constant(0.5f, kRate), With(1));
    EXPECT_FALSE(mixer.IsPlaying(tail));
    EXPECT_TRUE(mixer.IsPlaying(holding));
}

TEST(MixerTests, MusicIsNeverStolen) {
    Mixer mixer(Engine::MixerSettings{.voices = 2});
    // The music is both the quietest and the oldest voice, which makes it the first choice under
    // the ordinary rule. With two slots, the five effects have to replace one another in the
    // remaining one.
    VoiceSettings music = With(0.01f);
    music.bus = AudioBus::Music;
    music.loop = true;
    const auto loop = mixer.Play(Constant(0.5f, 1000), music);
    for (int i = 0; i < 5; ++i) mixer.Play(Constant(0.5f, kRate), With(1));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    Render(mixer, 5000);
    EXPECT_TRUE(mixer.IsPlaying(loop)) << "a loop plays on past its end";
}

TEST(MixerTests, TheLimiterHoldsThirtyTwoExplosionsUnderFullScale) {
    Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
    const auto boom = Engine::SoundRecipe::Load("audio/effects/BarrelExplosion.json").MakeClip("BarrelExplosion");
    Engine::Resources::Clear();
    Mixer mixer;
    // Pan cycles through left, centre and right, and pitch climbs from 1.00 to 1.31, so both sides
    // are loaded and the copies drift apart instead of repeating one waveform 32 times.
    for (int i = 0; i < 32; ++i) mixer.Play(boom, With(1.0f, (i % 3) - 1.0f, 1.0f + 0.01f * i));
    EXPECT_EQ(mixer.playingVoices(), 32);
    std::vector<std::int16_t> out(2 * kRate);
    mixer.Render(out.data(), kRate);
    // The 16-bit samples are compared by magnitude, so a negative peak counts too. They widen to
    // int before std::abs, which keeps -32768 from overflowing.
    const auto peak =
        *std::max_element(out.begin(), out.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(peak), 32767) << "no sample at full scale";
    EXPECT_LE(std::abs(peak), std::lrint(mixer.settings().ceiling * 32767));
    EXPECT_GT(std::abs(peak), 20000) << "still loud: the limiter reduces, it does not mute";
}

TEST(MixerTests, TheLimiterLeavesQuietSoundAlone) {
    Mixer mixer;
    mixer.Play(Constant(0.3f, kRate), With(1, -1));
    const auto left = Channel(Render(mixer, 4800), 0);
    EXPECT_NEAR(left[4000], 0.3f, 1e-5f);
}

TEST(MixerTests, MusicDucksUnderEffectsAndComesBack) {
    Mixer mixer;
    VoiceSettings music = With(1, -1);
    music.bus = AudioBus::Music;
    music.loop = true;
    mixer.Play(Constant(0.2f, kRate), music);
    auto left = Channel(Render(mixer, 4800), 0);
    EXPECT_NEAR(left.back(), 0.2f, 1e-4f) << "alone, at its own level";
    // The effect lasts 12000 frames and the next render takes 9600, so it is still sounding at the
    // last sample read. As it is only on the right, the left channel shows the music's gain alone.
    mixer.Play(Constant(0.3f, kRate / 4), With(1, 1));  // an effect on the right only
    left = Channel(Render(mixer, kRate / 5), 0);
    EXPECT_NEAR(left.back(), 0.2f * mixer.settings().duckLevel, 0.005f) << "ducked while the effect sounds";
    EXPECT_LT(mixer.duckGain(), 0.5f);
    // The effect's last 2400 frames pass first, which leaves almost two seconds for the gain to
    // recover.
    Render(mixer, 2 * kRate);
    EXPECT_GT(mixer.duckGain(), 0.99f) << "back once the effect has ended";
}

TEST(MixerTests, PauseGivesSilenceAndEveryVoiceHoldsItsPlace) {
    Mixer mixer;
    std::vector<float> ramp(1000);
    // Each sample has its own value, 0.0005 above the one before, so the level tells the position
    // in the clip. Being one sample off would miss the 1e-5 tolerance below.
    for (int i = 0; i < 1000; ++i) ramp[i] = i / 2000.0f;
    mixer.Play(std::make_shared<const Engine::SoundClip>("ramp", ramp), With(1, -1));
    auto before = Channel(Render(mixer, 300), 0);
    mixer.SetPaused(true);
    // The pause is far longer than the 700 frames left in the clip. A voice that kept moving while
    // muted would have ended, and the check after resuming would read silence.
    EXPECT_EQ(Peak(Render(mixer, 4800)), 0.0f);
    mixer.SetPaused(false);
    const auto after = Channel(Render(mixer, 10), 0);
    EXPECT_NEAR(after[0], 300 / 2000.0f, 1e-5f) << "goes on from the sample it had reached";
}

TEST(MixerTests, MasterGainZeroIsSilenceReachedWithoutAClick) {
    Mixer mixer;
    mixer.Play(Constant(0.5f, kRate), With(1, -1));
    Render(mixer, 100);
    mixer.SetMasterGain(0);
    const auto left = Channel(Render(mixer, 4800), 0);
    EXPECT_GT(left[0], 0.45f);
    // The comparison is exact: the glide has to arrive at zero, not just come close to it.
    EXPECT_EQ(left[1000], 0.0f) << "silent within about 10 ms";
}

}  // namespace
