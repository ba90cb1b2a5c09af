/*
 * Turns named game moments into mixer voices and carries the mix to a device or a sink.
 * LoadContent fills the sounds before the table, since a table is accepted only if its sounds are
 * known; Trigger then looks a name up in that table, first for music, then for an effect row. With
 * a device, another thread pulls from the mixer; with a sink, OnFrameEnd renders the samples
 * itself. musicLoop_ indexes the current table_, so the music must stop before the table is
 * replaced.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"

namespace Engine {

AudioSystem::AudioSystem(AudioSystemSettings settings)
    : settings_(std::move(settings)), mixer_(settings_.mixer), random_(settings_.seed) {
    if (!settings_.captureFile.empty()) {
        sink_ = std::make_unique<WavWriter>(settings_.captureFile);
        spdlog::info("Audio: writing the mix to {} (16-bit, {} Hz, stereo)", settings_.captureFile.string(),
                     AudioFormat::kSampleRate);
    } else if (settings_.openDevice) {
        std::string failure;
        output_ = AudioOutput::OpenDefault(mixer_, failure);
        if (output_) {
            spdlog::info("Audio: {}, latency {:.1f} ms", output_->description(), output_->latencySeconds() * 1000.0);
        } else {
            spdlog::info("Audio: no output device ({}); the game runs silent", failure);
        }
    } else {
        spdlog::info("Audio: no output device (headless run); the game runs silent");
    }
}

AudioSystem::~AudioSystem() {
    // The device's thread reads the mixer: close it first.
    output_.reset();
}

void AudioSystem::LoadContent(const std::string& folder) {
    namespace fs = std::filesystem;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> recipes;
    const std::string effects = folder + "/effects";
    if (fs::is_directory(Resources::ResolvePath(effects))) {
        for (const auto& entry : fs::directory_iterator(Resources::ResolvePath(effects))) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                recipes.push_back(effects + "/" + entry.path().filename().string());
            }
        }
    }
    // Directory order is unspecified; sorting fixes the load order, and so which bad recipe is
    // reported first.
    std::sort(recipes.begin(), recipes.end());
    const bool now = rendering();
    for (const std::string& path : recipes) {
        const std::string name = fs::path(path).stem().string();
        SoundRecipe recipe = SoundRecipe::Load(path);
        if (now) {
            AddSound(name, recipe.MakeClip(name));
        } else {
            // Drops the clip of an earlier load, since FindSound looks in sounds_ first and would
            // keep returning it instead of using the new recipe.
            sounds_.erase(name);
            recipes_.insert_or_assign(name, std::move(recipe));
        }
    }
    synthesisSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    spdlog::debug("Audio: {} {} sounds in {:.1f} ms", now ? "synthesised" : "read (synthesised on first use)",
                  recipes.size(), synthesisSeconds_ * 1000.0);

    const std::string tableFile = folder + "/SoundTable.json";
    if (Resources::Exists(tableFile)) SetTable(SoundTable::Parse(Resources::ReadJson(tableFile), tableFile), tableFile);
}

// Keeps a name in just one of the two maps; a leftover recipe would make SoundNames list it twice.
void AudioSystem::AddSound(const std::string& name, std::shared_ptr<const SoundClip> clip) {
    recipes_.erase(name);
    sounds_[name] = std::move(clip);
}

// Const to callers, yet the first request for a recipe moves its name to sounds_, so later ones
// share the same clip. The recipe is erased only after MakeClip returns, so an exception there
// leaves it in place.
std::shared_ptr<const SoundClip> AudioSystem::FindSound(const std::string& name) const {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
    auto recipe = recipes_.find(name);
    if (recipe == recipes_.end()) return nullptr;
    auto clip = recipe->second.MakeClip(name);
    recipes_.erase(recipe);
    sounds_.emplace(name, clip);
    return clip;
}

std::vector<std::string> AudioSystem::SoundNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : sounds_) names.push_back(name);
    for (const auto& [name, recipe] : recipes_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Checks every row before touching anything, so a throw leaves the old table and its music as they
// were. StopMusic comes before the move because it reads the fade time from the old table;
// clearing the row states restarts gaps and series.
void AudioSystem::SetTable(SoundTable table, const std::string& file) {
    auto check = [&](const std::string& where, const std::string& sound) {
        if (!sounds_.count(sound) && !recipes_.count(sound)) {
            throw ContentError(file + ": " + where + ": no sound '" + sound + "' (no " + kContentFolder + "/effects/" +
                               sound + ".json)");
        }
    };
    for (const auto& [name, row] : table.events) check("/events/" + name + "/sound", row.sound);
    for (const auto& [name, row] : table.moments) check("/moments/" + name + "/sound", row.sound);
    for (const SoundTable::Music& loop : table.music) check(loop.pointer + "/sound", loop.sound);
    StopMusic();
    table_ = std::move(table);
    rowStates_.clear();
}

// Keeps the top 24 of 32 bits, which a float holds exactly, and scales by 2^-24: the result runs
// from 0 to 16777215/16777216 and never reaches 1.
float AudioSystem::NextUniform() { return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f); }

bool AudioSystem::Trigger(const std::string& name) {
    bool started = false;
    auto listed = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Stops come before starts, so a name in both lists of the playing loop restarts it from the
    // beginning.
    for (size_t i = 0; i < table_.music.size(); ++i) {
        if (static_cast<int>(i) == musicLoop_ && listed(table_.music[i].stopOn)) StopMusic();
    }
    for (size_t i = 0; i < table_.music.size(); ++i) {
        if (!listed(table_.music[i].startOn)) continue;
        // A loop that is already playing goes on undisturbed and does not count as started.
        // enabled_ is not consulted here: music triggered while the sound is off still runs,
        // silenced by the master gain.
        const bool was = musicPlaying() && musicLoop_ == static_cast<int>(i);
        StartMusic(static_cast<int>(i));
        started = !was && musicPlaying();
        if (started && observer_) observer_(table_.music[i].sound, name);
        break;  // one loop at a time: the first that answers
    }
    const SoundTable::Row* row = table_.Find(name);
    if (!row) return started;
    RowState& state = rowStates_[name];
    const double now = Time::unscaledTime();
    // A dropped repeat leaves state.last untouched, so the gap runs from the last accepted
    // trigger: with a gap of 0.1 s, triggers at 0, 0.06 and 0.12 s let the first and third
    // through.
    if (now - state.last < row->gap) return started;
    if (row->series) {
        // Quick repeats climb one step up to the limit, and a wait longer than the window starts
        // over: with steps = 2 the run is 0, 1, 2, 2. At one semitone per step, step 2 multiplies
        // the pitch by 2^(2/12), about 1.12.
        state.step = now - state.last <= row->series->window ? std::min(state.step + 1, row->series->steps) : 0;
    }
    state.last = now;
    // The variation is drawn even when nothing plays, so switching the sound or the
    // output does not shift the variations of later sounds.
    float pitch = row->pitchMin + (row->pitchMax - row->pitchMin) * NextUniform();
    if (row->series) pitch *= std::exp2(state.step * row->series->semitones / 12.0f);
    if (!enabled_ || !rendering()) return started;
    VoiceSettings voice;
    voice.volume = row->volume;
    voice.pitch = pitch;
    voice.pan = row->pan;
    if (mixer_.Play(FindSound(row->sound), voice) == 0) return started;
    if (observer_) observer_(row->sound, name);
    return true;
}

void AudioSystem::StartMusic(int loop) {
    if (musicPlaying() && musicLoop_ == loop) return;
    StopMusic();  // the other loop fades out under the new one
    if (!rendering()) return;
    const SoundTable::Music& m = table_.music[static_cast<size_t>(loop)];
    VoiceSettings voice;
    voice.volume = m.volume;
    voice.bus = AudioBus::Music;
    voice.loop = true;
    music_ = mixer_.Play(FindSound(m.sound), voice);
    musicLoop_ = music_ != 0 ? loop : -1;
}

// Forgets the voice at once while the mixer fades it, so musicPlaying() is already false during
// the fade. With nothing playing it changes nothing audible.
void AudioSystem::StopMusic() {
    if (music_ != 0 && musicLoop_ >= 0) mixer_.Stop(music_, table_.music[static_cast<size_t>(musicLoop_)].fade);
    music_ = 0;
    musicLoop_ = -1;
}

std::string AudioSystem::playingMusic() const {
    return musicPlaying() ? table_.music[static_cast<size_t>(musicLoop_)].sound : std::string();
}

bool AudioSystem::musicPlaying() const { return music_ != 0 && mixer_.IsPlaying(music_); }

void AudioSystem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // With nothing playing there is nothing to click: the switch takes hold at once (the
    // stored switch applied at start-up must not let the first sounds through).
    mixer_.SetMasterGain(enabled ? 1.0f : 0.0f, mixer_.playingVoices() == 0);
}

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    mixer_.SetPaused(paused);
    if (output_) output_->SetPaused(paused);
}

// Closes the device first, so its thread and OnFrameEnd never both advance the mixer. A null sink
// leaves the mix going nowhere.
void AudioSystem::SetSink(std::unique_ptr<AudioSink> sink) {
    output_.reset();
    sink_ = std::move(sink);
}

void AudioSystem::OnFrameEnd() {
    if (!sink_) return;
    // Whole samples per frame; a frame that is a whole number of samples long (1/60 s is
    // 800) is exactly that many, so fixed-step runs never drift by a sample.
    const double exact = static_cast<double>(Time::unscaledDeltaTime()) * AudioFormat::kSampleRate;
    int frames;
    if (std::fabs(exact - std::round(exact)) < 0.01) {
        frames = static_cast<int>(std::round(exact));
    } else {
        // Carries the fraction over: frames of 480.48 samples give 480, 480, then 481, with 0.44
        // left.
        pendingFrames_ += exact;
        frames = static_cast<int>(std::floor(pendingFrames_));
        pendingFrames_ -= frames;
    }
    if (frames <= 0) return;
    frameBuffer_.resize(static_cast<size_t>(frames) * AudioFormat::kChannels);
    mixer_.Render(frameBuffer_.data(), frames);
    sink_->Write(frameBuffer_.data(), frames);
}

}  // namespace Engine
