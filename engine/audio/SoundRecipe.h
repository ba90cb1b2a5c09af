#pragma once
// A sound described as data: a few layers of oscillators or noise, each with an
// envelope, a pitch sweep and an optional filter, and optionally a list of notes. The
// game's effects and music are all made this way at start-up, so a designer tunes a
// sound by editing its JSON file (assets/audio/effects/NAME.json). A plain value.
//
//   {"length": 0.3, "gain": 0.8, "loop": false,
//    "layers": [{"wave": "sine", "frequency": [900, 200], "sweep": "exponential",
//                "start": 0, "length": 0.2, "gain": 1,
//                "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0.4, "release": 0.1},
//                "filter": {"type": "lowpass", "cutoff": [4000, 800], "q": 0.7},
//                "notes": [{"at": 0, "length": 0.1, "note": "C5", "gain": 1}],
//                "seed": 3}]}
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class SoundClip;

struct SoundRecipe {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    enum class Sweep { Exponential, Linear };
    enum class FilterType { None, LowPass, HighPass, BandPass };

    /// A value that may glide from `from` to `to` over a layer's (or note's) length.
    struct Glide {
        float from = 0;
        float to = 0;
    };
    struct Envelope {
        float attack = 0.002f;  ///< seconds from silence to full
        float decay = 0.0f;     ///< seconds from full to the sustain level
        float sustain = 1.0f;   ///< level held after the decay, 0..1
        float release = 0.01f;  ///< seconds of fade at the very end
    };
    struct Filter {
        FilterType type = FilterType::None;
        Glide cutoff{1000, 1000};  ///< Hz, swept exponentially
        float q = 0.7071f;
    };
    struct Note {
        float at = 0;      ///< seconds after the layer's start
        float length = 0;  ///< seconds
        Glide frequency;   ///< Hz
        float gain = 1;
    };
    struct Layer {
        Wave wave = Wave::Sine;
        Glide frequency{440, 440};
        Sweep sweep = Sweep::Exponential;
        float start = 0;
        float length = 0;  ///< seconds; the recipe's length minus start when not given
        float gain = 1;
        Envelope envelope;
        Filter filter;
        std::vector<Note> notes;  ///< empty: one tone over the whole layer
        std::uint32_t seed = 1;   ///< noise generator start
    };

    float length = 0;  ///< seconds of the rendered sound
    float gain = 1;
    bool loop = false;
    std::vector<Layer> layers;

    /// Reads and checks a recipe. `file` names it in errors, which are ContentErrors of
    /// the form "audio/effects/Coin.json: /layers/0/frequency: expected a number...".
    static SoundRecipe Parse(const nlohmann::json& document, const std::string& file);
    /// Reads the recipe file at `relPath` in the resource store.
    static SoundRecipe Load(const std::string& relPath);

    /// Synthesises the sound: mono, AudioFormat::kSampleRate, round(length * rate) frames.
    std::vector<float> Render() const;
    /// Render() wrapped as a clip named `name`.
    std::shared_ptr<const SoundClip> MakeClip(const std::string& name) const;

    /// Frequency of a note name: "A4" is 440 Hz, "C#5", "Eb3"; 0 when it is not a note name.
    static float NoteFrequency(const std::string& name);
};

}  // namespace Engine
