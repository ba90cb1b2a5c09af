/*
 * Turns a JSON sound description into mono samples: strict parsing first, then synthesis into a
 * buffer. Parsing checks ranges and how times nest (a layer starts inside the sound, a note inside
 * its layer), and the rendering half relies on that. Render adds each layer, or each of its notes,
 * into one zeroed buffer through RenderTone, which picks the wave, and Shape, which applies the
 * envelope and optional filter. Oscillator, filter and noise state start afresh for each tone and
 * seeds come from the recipe, so the same recipe gives the same samples again.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/assets/ContentReader.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/SoundClip.h"

namespace Engine {

using nlohmann::json;

namespace {

constexpr float kMaxLength = 30.0f;  // seconds; a longer "effect" is surely a typo
// Upper bound for pitches and cutoffs in a recipe. It also keeps an oscillator's phase step at
// half a turn or less.
constexpr float kNyquist = AudioFormat::kSampleRate / 2.0f;

// Reads one recipe, with nested Scope objects marking where in the document a failure happened.
// The code counts on Fail not returning: several checks for a missing key are followed directly by
// a use of the pointer.
class RecipeParser {
public:
    explicit RecipeParser(const std::string& file) : in_(file) {}

    SoundRecipe Read(const json& root) {
        SoundRecipe r;
        in_.RequireObject(root, {"length", "gain", "loop", "layers"});
        // The length has to be read before the layers, because ReadLayer checks each start against
        // it and derives the default layer length from it.
        r.length = in_.RequiredNumber(root, "length", 0.001f, kMaxLength);
        r.gain = in_.OptionalNumber(root, "gain", 1.0f, 0.0f, 4.0f);
        r.loop = in_.OptionalBool(root, "loop", false);
        if (!ContentReader::Find(root, "layers")) in_.Fail("missing 'layers'");
        in_.ForEach(root, "layers", [&](const json& l) { r.layers.push_back(ReadLayer(l, r)); });
        if (r.layers.empty()) {
            ContentReader::Scope s(in_, "layers");
            in_.Fail("a sound needs at least one layer");
        }
        return r;
    }

private:
    // Reads one layer. `recipe` is the sound as read so far: its length is final, and its layer
    // list holds just the layers before this one, which the default seed depends on.
    SoundRecipe::Layer ReadLayer(const json& l, const SoundRecipe& recipe) {
        SoundRecipe::Layer layer;
        in_.RequireObject(
            l, {"wave", "frequency", "sweep", "start", "length", "gain", "envelope", "filter", "notes", "seed"});
        {
            const json* wave = ContentReader::Find(l, "wave");
            if (!wave) in_.Fail("missing 'wave'");
            ContentReader::Scope s(in_, "wave");
            // The cast takes the position in this list as the enum value, so the names must stay
            // in the order of Wave's enumerators.
            layer.wave =
                static_cast<SoundRecipe::Wave>(in_.Choice(*wave, {"sine", "triangle", "square", "saw", "noise"}));
        }
        const bool tonal = layer.wave != SoundRecipe::Wave::Noise;
        const bool hasNotes = ContentReader::Find(l, "notes") != nullptr;
        if (const json* f = ContentReader::Find(l, "frequency")) {
            ContentReader::Scope s(in_, "frequency");
            if (!tonal) in_.Fail("noise has no frequency (shape it with a filter)");
            layer.frequency = ReadFrequency(*f);
        } else if (tonal && !hasNotes) {
            in_.Fail("missing 'frequency' (a tone needs one, or 'notes')");
        }
        if (const json* v = ContentReader::Find(l, "sweep")) {
            ContentReader::Scope s(in_, "sweep");
            layer.sweep = static_cast<SoundRecipe::Sweep>(in_.Choice(*v, {"exponential", "linear"}));
        }
        layer.start = in_.OptionalNumber(l, "start", 0.0f, 0.0f, kMaxLength);
        if (layer.start >= recipe.length) {
            ContentReader::Scope s(in_, "start");
            in_.Fail("the layer starts after the sound has ended");
        }
        // By default a layer lasts for the rest of the sound: a start of 0.5 in a sound of 2
        // seconds gives 1.5. A longer explicit length is accepted, and RenderTone cuts it at the
        // end of the buffer.
        layer.length = in_.OptionalNumber(l, "length", recipe.length - layer.start, 0.001f, kMaxLength);
        layer.gain = in_.OptionalNumber(l, "gain", 1.0f, 0.0f, 4.0f);
        if (const json* e = ContentReader::Find(l, "envelope")) {
            ContentReader::Scope s(in_, "envelope");
            in_.RequireObject(*e, {"attack", "decay", "sustain", "release"});
            // Each field left out keeps the value the Envelope already has, so a recipe can change
            // the release alone.
            layer.envelope.attack = in_.OptionalNumber(*e, "attack", layer.envelope.attack, 0.0f, kMaxLength);
            layer.envelope.decay = in_.OptionalNumber(*e, "decay", layer.envelope.decay, 0.0f, kMaxLength);
            layer.envelope.sustain = in_.OptionalNumber(*e, "sustain", layer.envelope.sustain, 0.0f, 1.0f);
            layer.envelope.release = in_.OptionalNumber(*e, "release", layer.envelope.release, 0.0f, kMaxLength);
        }
        if (const json* f = ContentReader::Find(l, "filter")) {
            ContentReader::Scope s(in_, "filter");
            in_.RequireObject(*f, {"type", "cutoff", "q"});
            const json* type = ContentReader::Find(*f, "type");
            if (!type) in_.Fail("missing 'type'");
            {
                ContentReader::Scope t(in_, "type");
                // The 1 steps over FilterType::None, which a recipe expresses by leaving out the
                // filter. The names must stay in the order of the enumerators.
                layer.filter.type =
                    static_cast<SoundRecipe::FilterType>(1 + in_.Choice(*type, {"lowpass", "highpass", "bandpass"}));
            }
            const json* cutoff = ContentReader::Find(*f, "cutoff");
            if (!cutoff) in_.Fail("missing 'cutoff'");
            {
                ContentReader::Scope c(in_, "cutoff");
                layer.filter.cutoff = ReadFrequency(*cutoff);
            }
            layer.filter.q = in_.OptionalNumber(*f, "q", layer.filter.q, 0.05f, 40.0f);
        }
        // Notes come after the layer's length, which ReadNote needs for checking their start
        // times.
        in_.ForEach(l, "notes", [&](const json& n) { layer.notes.push_back(ReadNote(n, layer, tonal)); });
        if (const json* v = ContentReader::Find(l, "seed")) {
            ContentReader::Scope s(in_, "seed");
            const int seed = in_.Integer(*v);
            // Zero is refused because the noise generator can't leave a state of 0.
            if (seed <= 0) in_.Fail("a seed is a positive integer");
            layer.seed = static_cast<std::uint32_t>(seed);
        } else {
            // The layer's position, counted from 1, picks the seed, so unseeded noise layers
            // differ from each other yet stay the same on each load. The factor is odd, so
            // different positions can't collide in 32 bits. Inserting a layer shifts the default
            // seeds of those after it.
            layer.seed = static_cast<std::uint32_t>(recipe.layers.size() + 1) * 2654435761u;
        }
        return layer;
    }

    // Reads one note, whose `at` counts from the start of the layer, not of the sound. Its length
    // may reach past the layer's end; Render trims it there.
    SoundRecipe::Note ReadNote(const json& n, const SoundRecipe::Layer& layer, bool tonal) {
        SoundRecipe::Note note;
        in_.RequireObject(n, {"at", "length", "note", "frequency", "gain"});
        note.at = in_.RequiredNumber(n, "at", 0.0f, kMaxLength);
        if (note.at >= layer.length) {
            ContentReader::Scope s(in_, "at");
            in_.Fail("the note starts after its layer has ended");
        }
        note.length = in_.RequiredNumber(n, "length", 0.001f, kMaxLength);
        note.gain = in_.OptionalNumber(n, "gain", 1.0f, 0.0f, 4.0f);
        const json* name = ContentReader::Find(n, "note");
        const json* frequency = ContentReader::Find(n, "frequency");
        if (name && frequency) in_.Fail("give either 'note' or 'frequency', not both");
        if (!tonal) {
            // A noise note is a burst (a hi-hat): it has a time and a length, no pitch.
            if (name || frequency) in_.Fail("noise has no pitch: a noise note takes only 'at', 'length' and 'gain'");
        } else if (name) {
            ContentReader::Scope s(in_, "note");
            const float f = SoundRecipe::NoteFrequency(in_.String(*name));
            // NoteFrequency reports a malformed name as 0, which is no valid pitch.
            if (f <= 0) in_.Fail("'" + name->get<std::string>() + "' is not a note name (such as A4, C#5 or Eb3)");
            note.frequency = {f, f};
        } else if (frequency) {
            ContentReader::Scope s(in_, "frequency");
            note.frequency = ReadFrequency(*frequency);
        } else {
            in_.Fail("missing 'note' or 'frequency'");
        }
        return note;
    }

    /// A frequency in Hz, or a [from, to] pair.
    SoundRecipe::Glide ReadFrequency(const json& v) {
        // A pair gives a glide and a single number a glide with equal ends. The lower bound of 1
        // Hz matters to GlideWalker, which divides by the starting value for an exponential sweep.
        if (v.is_array()) {
            if (v.size() != 2) in_.Fail("expected a number or [from, to]");
            SoundRecipe::Glide g;
            {
                ContentReader::Scope s(in_, "0");
                g.from = in_.Number(v[0], 1.0f, kNyquist);
            }
            ContentReader::Scope s(in_, "1");
            g.to = in_.Number(v[1], 1.0f, kNyquist);
            return g;
        }
        const float f = in_.Number(v, 1.0f, kNyquist);
        return {f, f};
    }

    ContentReader in_;
};

// Oscillators -----------------------------------------------------------------------

constexpr int kSineTable = 4096;

// Built on first use, then shared. The extra last entry repeats the start of the cycle, so Sine
// can read t[i + 1] even at i = 4095 without a wrap.
const std::array<float, kSineTable + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineTable + 1> t{};
        for (int i = 0; i <= kSineTable; ++i) {
            t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineTable));
        }
        return t;
    }();
    return table;
}

/// Sine of a phase in turns [0, 1).
inline float Sine(double phase) {
    // Interpolates between neighbouring entries: phase 0.1 gives x = 409.6, so the result lies 0.6
    // of the way from entry 409 to 410. A phase of 1 would read past the table, hence the wrap in
    // RenderTone.
    const auto& t = SineTable();
    const double x = phase * kSineTable;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    return t[i] + (t[i + 1] - t[i]) * frac;
}

/// Softens the jump of a square or saw wave (polyBLEP), so bright tones do not alias.
inline float Blep(double phase, double step) {
    // Only the samples within one step of the wrap are corrected. With a step of 0.01, phase 0.998
    // gives 0.64 and phase 0.002 gives -0.64; a saw subtracts these, so its jump from 0.996 to
    // -0.996 becomes 0.356 to -0.356.
    if (phase < step) {
        const double x = phase / step;
        return static_cast<float>(x + x - x * x - 1.0);
    }
    if (phase > 1.0 - step) {
        const double x = (phase - 1.0) / step;
        return static_cast<float>(x * x + x + x + 1.0);
    }
    return 0.0f;
}

/// xorshift32: the noise source, seeded per layer so a recipe always renders the same.
struct Noise {
    // Must not be 0: shifts and xors of 0 stay 0, and the output would be a constant -1.
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to the range -1 to 1; a state of 2147483648 gives 0.
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

/// The envelope of a tone of `frames` frames, one level per frame, made of its straight
/// pieces: attack to full, decay to the sustain level, then a fade over the release.
void FillEnvelope(const SoundRecipe::Envelope& e, int frames, std::vector<float>& env) {
    env.resize(static_cast<size_t>(frames));
    const float rate = AudioFormat::kSampleRate;
    // Attack claims its frames first and decay gets what is left, so a tone shorter than both
    // never reaches the sustain level.
    const int attack = std::min(frames, static_cast<int>(e.attack * rate));
    const int decay = std::min(frames - attack, static_cast<int>(e.decay * rate));
    int i = 0;
    // The ramp starts at 0 and stops one step short of full, which the decay's first frame
    // supplies: 4 attack frames give 0, 0.25, 0.5, 0.75, then 1.
    for (const float step = attack > 0 ? 1.0f / attack : 0.0f; i < attack; ++i) env[i] = i * step;
    for (const float step = decay > 0 ? (e.sustain - 1.0f) / decay : 0.0f; i < attack + decay; ++i) {
        env[i] = 1.0f + (i - attack) * step;
    }
    for (; i < frames; ++i) env[i] = e.sustain;
    // The release lies inside the tone, not after it, and multiplies what is already there, so it
    // may overlap decay or attack. It is filled backwards from the end: 4 frames get factors 0.75,
    // 0.5, 0.25 and 0, so the tone ends in silence.
    const int release = std::min(frames, static_cast<int>(e.release * rate));
    const float step = release > 0 ? 1.0f / release : 0.0f;
    for (int k = 0; k < release; ++k) env[frames - 1 - k] *= k * step;
}

/// RBJ biquad whose cutoff may sweep; coefficients are refreshed every few samples.
class Biquad {
public:
    Biquad(SoundRecipe::FilterType type, float q) : type_(type), q_(q) {}

    // Computes new coefficients but leaves the sample history alone, so the cutoff can move in
    // mid-tone without restarting the filter. The clamp keeps it between 10 Hz and 95% of Nyquist.
    void Tune(double cutoff) {
        cutoff = std::clamp(cutoff, 10.0, kNyquist * 0.95);
        const double w = 2.0 * std::numbers::pi * cutoff / AudioFormat::kSampleRate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q_);
        double b0, b1, b2;
        switch (type_) {
            case SoundRecipe::FilterType::HighPass:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                break;
            case SoundRecipe::FilterType::BandPass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
            default:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                break;
        }
        // Dividing by a0 here spares Process a division per sample.
        const double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
        a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
    }

    float Process(float x) {
        // The output depends on the last two inputs and outputs, so samples must arrive in order
        // and each tone needs its own filter. The history is kept in double to limit rounding in
        // the feedback.
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return static_cast<float>(y);
    }

private:
    SoundRecipe::FilterType type_;
    double q_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// A glide walked sample by sample: an exponential sweep multiplies by a constant
/// ratio each step and a linear one adds a constant, so no power is taken per sample.
class GlideWalker {
public:
    // Reaches `to` after `steps` advances, so callers pass one less than the frame count. From 220
    // to 880 in 2 steps, an exponential sweep passes 440 and a linear one 550. At least one step
    // is assumed, so a one-frame tone doesn't divide by zero.
    GlideWalker(const SoundRecipe::Glide& g, SoundRecipe::Sweep sweep, int steps)
        : value_(g.from), exponential_(sweep == SoundRecipe::Sweep::Exponential) {
        const double n = std::max(1, steps);
        step_ = exponential_ ? std::pow(static_cast<double>(g.to) / g.from, 1.0 / n) : (g.to - g.from) / n;
    }
    double value() const { return value_; }
    void Advance(int steps = 1) {
        for (int i = 0; i < steps; ++i) value_ = exponential_ ? value_ * step_ : value_ + step_;
    }

private:
    double value_;
    double step_;
    bool exponential_;
};

/// Runs one tone's samples through its envelope (and filter) into `dst`: `next` makes
/// the raw wave, so each wave gets its own loop without a choice per sample.
template <class Next>
void Shape(Next&& next, const SoundRecipe::Layer& layer, int frames, float gain, float* dst) {
    // Keeps its memory between tones to avoid an allocation for each, and is per thread so that
    // renders on different threads don't share it. FillEnvelope rewrites every entry in use.
    thread_local std::vector<float> env;
    FillEnvelope(layer.envelope, frames, env);
    if (layer.filter.type == SoundRecipe::FilterType::None) {
        for (int i = 0; i < frames; ++i) dst[i] += next() * env[i] * gain;
        return;
    }
    constexpr int kRetune = 16;
    Biquad filter(layer.filter.type, layer.filter.q);
    // The cutoff glides exponentially whatever the layer's `sweep` says; that setting is for pitch
    // only.
    GlideWalker cutoff(layer.filter.cutoff, SoundRecipe::Sweep::Exponential, frames - 1);
    const bool sweeping = layer.filter.cutoff.from != layer.filter.cutoff.to;
    filter.Tune(cutoff.value());
    for (int i = 0; i < frames; ++i) {
        // Retuning takes a sine and a cosine, so it happens once in 16 samples. Frame 0 is skipped
        // because the filter was tuned just before the loop, and advancing by the same 16 keeps
        // the cutoff in step with the frame.
        if (sweeping && i % kRetune == 0 && i > 0) {
            cutoff.Advance(kRetune);
            filter.Tune(cutoff.value());
        }
        // The envelope goes in before the filter, so a resonant filter responds to the shaped tone
        // instead of having its own output shaped.
        dst[i] += filter.Process(next() * env[i]) * gain;
    }
}

/// Adds one tone (a whole layer, or one note of it) into `out` from frame `first`.
void RenderTone(const SoundRecipe::Layer& layer, const SoundRecipe::Glide& frequency, float gain, int first,
                float length, std::uint32_t seed, std::vector<float>& out) {
    const int total = static_cast<int>(out.size());
    // Cuts the tone at the end of the buffer. A start that rounds to the end or beyond leaves no
    // frames, and the tone is skipped.
    const int frames = std::min(static_cast<int>(std::lround(length * AudioFormat::kSampleRate)), total - first);
    if (frames <= 0) return;
    float* dst = out.data() + first;
    if (layer.wave == SoundRecipe::Wave::Noise) {
        // Stepping the seed from note to note in Render can arrive at 0, which would stall the
        // generator, so 1 stands in for it.
        Noise noise{seed ? seed : 1u};
        Shape([&] { return noise.Next(); }, layer, frames, gain, dst);
        return;
    }
    GlideWalker pitch(frequency, layer.sweep, frames - 1);
    const double inv = 1.0 / AudioFormat::kSampleRate;
    double phase = 0;
    // Wraps a wave function of phase and step into the `next` that Shape calls once per frame. It
    // holds references to the local pitch and phase, so the result must not outlive this call. One
    // subtraction is enough to wrap, as the step stays below a full turn.
    auto oscillator = [&](auto wave) {
        return [&, wave] {
            const double step = pitch.value() * inv;
            const float s = wave(phase, step);
            phase += step;
            if (phase >= 1.0) phase -= 1.0;
            pitch.Advance();
            return s;
        };
    };
    switch (layer.wave) {
        case SoundRecipe::Wave::Sine:
            Shape(oscillator([](double p, double) { return Sine(p); }), layer, frames, gain, dst);
            break;
        case SoundRecipe::Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back. It has no jump, so it
            // needs no Blep.
            Shape(oscillator(
                      [](double p, double) { return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p); }),
                  layer, frames, gain, dst);
            break;
        case SoundRecipe::Wave::Square:
            Shape(oscillator([](double p, double step) {
                      // The square jumps twice per cycle: up at phase 0 and down at 0.5. Shifting
                      // by half a turn moves the second jump to 0, where Blep expects it, and its
                      // correction has the opposite sign.
                      double shifted = p + 0.5;
                      if (shifted >= 1.0) shifted -= 1.0;
                      return (p < 0.5 ? 1.0f : -1.0f) + Blep(p, step) - Blep(shifted, step);
                  }),
                  layer, frames, gain, dst);
            break;
        case SoundRecipe::Wave::Saw:
            Shape(oscillator([](double p, double step) { return static_cast<float>(2.0 * p - 1.0) - Blep(p, step); }),
                  layer, frames, gain, dst);
            break;
        // Handled before the switch; listed so that each wave has a case.
        case SoundRecipe::Wave::Noise:
            break;
    }
}

}  // namespace

// `file` only goes to the reader for its messages; nothing is opened here.
SoundRecipe SoundRecipe::Parse(const json& document, const std::string& file) {
    return RecipeParser(file).Read(document);
}

SoundRecipe SoundRecipe::Load(const std::string& relPath) { return Parse(Resources::ReadJson(relPath), relPath); }

std::vector<float> SoundRecipe::Render() const {
    // The recipe's length alone fixes the size, and layers never extend it. Overlapping tones
    // simply add up, with no limiting here.
    std::vector<float> out(static_cast<size_t>(std::lround(length * AudioFormat::kSampleRate)), 0.0f);
    for (const Layer& layer : layers) {
        const int start = static_cast<int>(std::lround(layer.start * AudioFormat::kSampleRate));
        if (layer.notes.empty()) {
            // Gains multiply: the layer's and the whole sound's here, and the note's as well
            // below.
            RenderTone(layer, layer.frequency, layer.gain * gain, start, layer.length, layer.seed, out);
            continue;
        }
        std::uint32_t seed = layer.seed;
        for (const Note& note : layer.notes) {
            // Trims the note to its layer: at 0.75 in a layer of 1 second, a length of 0.5 becomes
            // 0.25. This local hides the recipe's own `length`.
            const float length = std::min(note.length, layer.length - note.at);
            const int first = start + static_cast<int>(std::lround(note.at * AudioFormat::kSampleRate));
            RenderTone(layer, note.frequency, layer.gain * note.gain * gain, first, length, seed, out);
            seed = seed * 1664525u + 1013904223u;  // each noise burst its own grain
        }
    }
    return out;
}

std::shared_ptr<const SoundClip> SoundRecipe::MakeClip(const std::string& name) const {
    // Synthesises the whole sound during the call, so clips are best made ahead of playing.
    return std::make_shared<const SoundClip>(name, Render(), loop);
}

// Accepts a letter in either case, an optional # or lower-case b, an optional minus and one octave
// digit. Anything else gives 0, which ReadNote turns into an error.
float SoundRecipe::NoteFrequency(const std::string& name) {
    if (name.size() < 2) return 0.0f;
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0.0f;
    // An accidental may push this to -1 or 12, which the sum below carries into the next octave:
    // Cb4 becomes 60 - 1 = 59, the same as B3.
    int semitone = kOffsets[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone, ++i;
    } else if (name[i] == 'b') {
        --semitone, ++i;
    }
    if (i >= name.size()) return 0.0f;
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') negative = true, ++i;
    // Exactly one character must remain, so both "A-" and "A10" are refused.
    if (i >= name.size() || i + 1 < name.size()) return 0.0f;  // one octave digit
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0.0f;
    octave = (name[i] - '0') * (negative ? -1 : 1);
    // Octaves start at C, with C4 as 60. C#5 gives 6 * 12 + 1 = 73, four semitones above A4 (69,
    // 440 Hz), so about 554.4 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

}  // namespace Engine
