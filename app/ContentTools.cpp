#include "app/ContentTools.h"

#include <cmath>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/ContentLoad.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Printable.h"
#include "engine/render/Texture.h"
#include "engine/spline/TrackSpline.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "framework/core/RequiredContent.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelContentCheck.h"
#include "game/flow/LevelIdleRun.h"
#include "game/meta/MetaContentCheck.h"

namespace App {

namespace {

// Nearest multiple of `unit`: with 1e-4, 1.23456 becomes 12345.6 units, then 12346, then 1.2346.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

nlohmann::json Point(const glm::vec3& p) {
    return nlohmann::json::array({Round(p.x, 1e-4), Round(p.y, 1e-4), Round(p.z, 1e-4)});
}

/// The template a level number plays, by the scene's list and the loop over it.
std::string TemplateOf(const std::string& level, std::ostream& err) {
    // Text with any non-digit is taken as a path and returned unchanged, so "-1" is a path and not
    // a number.
    if (level.empty() || level.find_first_not_of("0123456789") != std::string::npos) return level;
    std::vector<Vandrel::ContentProblem> problems;
    const auto levels = Vandrel::LevelContentCheck::LevelsOf("scenes/main.json", problems);
    for (const auto& p : problems) err << "plunger: " << p.ToString() << "\n";
    // Must come before the lookup below, which needs at least one entry to index.
    if (levels.empty()) return "";
    const int n = std::stoi(level);
    // Only digits get this far, so what is refused here is zero, also when written "000".
    if (n < 1) {
        err << "plunger: --dump-track: level numbers start at 1, got " << level << "\n";
        return "";
    }
    return levels[static_cast<size_t>(Vandrel::GenerationManager::TemplateIndex(n, static_cast<int>(levels.size())))];
}

}  // namespace

namespace {

/// The lines --check-content prints: one per problem, "file: /json/pointer: message",
/// each once, in the order found.
class CheckReport {
public:
    void Add(const std::string& line) {
        if (seen_.insert(line).second) lines_.push_back(line);
    }
    /// Runs one step of the check; what it throws, or the content fault it meets (an
    /// error of a part waking, which the frame loop would not let through), is its problem.
    template <class F>
    void Step(F&& step) {
        Engine::ContentLoad::Reset();
        try {
            step();
        } catch (const std::exception& e) {
            if (!Engine::ContentLoad::failed()) Add(e.what());
        }
        if (Engine::ContentLoad::failed()) Add(Engine::ContentLoad::fault());
        Engine::ContentLoad::Reset();
        Engine::Application::ResetQuit();
    }
    bool empty() const { return lines_.empty(); }
    void Print(std::ostream& err) const {
        for (const std::string& line : lines_) err << Engine::Printable(line) << "\n";
    }

private:
    std::vector<std::string> lines_;
    std::set<std::string> seen_;
};

/// Every template built once, as the game builds it (each field set, every image it
/// names loaded), kept inactive so nothing wakes; and the fonts its texts name.
void BuildEveryTemplate(CheckReport& report) {
    std::vector<const Engine::Prefab*> prefabs;
    report.Step([&] { prefabs = Engine::Resources::AllPrefabs(); });
    std::set<std::string> fonts{""};  // the default font, which every text without one uses
    for (const Engine::Prefab* prefab : prefabs) {
        report.Step([&] {
            const Engine::GameObject& built = prefab->Prototype();
            for (const Engine::Text* text : built.GetComponentsInChildren<Engine::Text>(true)) fonts.insert(text->font);
        });
    }
    for (const std::string& font : fonts) report.Step([&] { Engine::Font::Get(font); });
}

/// Every sound recipe synthesised and the table's rows matched to them, as a run with
/// sound does at start.
void SynthesiseEverySound(CheckReport& report) {
    report.Step([&] {
        Engine::AudioSystem audio;
        audio.LoadContent();
        for (const std::string& name : audio.SoundNames()) {
            report.Step([&] { audio.FindSound(name); });
        }
    });
}

}  // namespace

int CheckContent(std::ostream& out, std::ostream& err) {
    CheckReport report;
    // The levels, as the game plays them.
    for (const auto& p : Vandrel::LevelContentCheck::CheckAll()) report.Add(p.ToString());
    // Every settings asset and the start-up's needs (pooled templates, settings assets).
    report.Step([] { Engine::Resources::AllAssets(); });
    report.Step([&] {
        Korvask::Scriptable::ScriptableManager::Initialize();
        // What the player owns beyond the levels: looks and rewards.
        for (const auto& p : Vandrel::MetaContentCheck::CheckAll()) report.Add(p.ToString());
        Korvask::Pool::PoolsManager::CreatePools();
        Korvask::Core::RequiredContent::Check("scenes/main.json");
    });
    // The main scene read and checked as its load does before building it.
    report.Step([] { Engine::SceneLoader::Check("scenes/main.json"); });
    BuildEveryTemplate(report);
    // Images are decoded only when first drawn: a damaged one is found here instead.
    report.Step([] { Engine::Texture::DecodeAllLoaded(); });
    SynthesiseEverySound(report);
    if (!report.empty()) {
        report.Print(err);
        return 2;
    }
    // Every level played by a player who never taps: nothing may go off by itself.
    report.Step([&] {
        for (const auto& p : Vandrel::LevelIdleRun::CheckAll()) report.Add(p.ToString());
    });
    if (!report.empty()) {
        report.Print(err);
        return 2;
    }
    out << "content ok\n";
    return 0;
}

int DumpTrack(const std::string& level, std::ostream& out, std::ostream& err, double step) {
    const std::string path = TemplateOf(level, err);
    if (path.empty()) return 2;
    const Engine::Prefab* prefab = nullptr;
    try {
        prefab = Engine::Resources::LoadPrefab(path);
    } catch (const Engine::ContentError& e) {
        err << "plunger: " << e.what() << "\n";
        return 2;
    }
    const Vandrel::Level* root = prefab->GetRootComponent<Vandrel::Level>();
    // Null when the prefab has no Level at its root or when that Level names no spline; the one
    // test below covers both.
    const Engine::TrackSpline* track = root ? root->splineComputer.Get() : nullptr;
    if (!track) {
        err << "plunger: " << path << ": the level has no track (a TrackSpline named by its Level)\n";
        return 2;
    }
    const double length = track->length();
    nlohmann::ordered_json dump;
    dump["level"] = path;
    dump["length"] = Round(length, 1e-4);
    dump["step"] = step;
    nlohmann::json stages = nlohmann::json::array();
    // Only the first trigger group supplies stages; without any group the dump keeps an empty
    // array.
    if (!track->triggerGroups.empty()) {
        for (const auto& t : track->triggerGroups[0].triggers) {
            // `percent` is a fraction of the track: 0.25 on a length of 80 gives a distance of 20.
            stages.push_back({{"percent", t.percent}, {"distance", Round(t.percent * length, 1e-4)},
                              {"position", Point(track->Evaluate(t.percent))}});
        }
    }
    dump["stages"] = stages;
    // Evenly spaced by distance: percent maps uniformly onto arc length.
    nlohmann::json points = nlohmann::json::array();
    // Rounded up so the end of the track is included: length 1.05 with step 0.1 gives 11, hence 12
    // points. `step` must be positive.
    const int count = static_cast<int>(std::ceil(length / step));
    for (int i = 0; i <= count; ++i) {
        // Holds the last point to the track's end, 1.05 and not 1.1 in that case. A track of zero
        // length yields one point, at percent 0.
        const double d = std::min(length, i * step);
        points.push_back(Point(track->Evaluate(length > 0.0 ? d / length : 0.0)));
    }
    dump["points"] = points;
    out << dump.dump() << "\n";
    return 0;
}

}  // namespace App
