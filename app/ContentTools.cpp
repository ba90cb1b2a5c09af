#include "app/ContentTools.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Printable.h"
#include "engine/render/Texture.h"
#include "engine/spline/TrackSpline.h"
#include "framework/core/RequiredContent.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelContentCheck.h"
#include "game/meta/MetaContentCheck.h"

namespace App {

namespace {

double Round(double v, double unit) { return std::round(v / unit) * unit; }

nlohmann::json Point(const glm::vec3& p) {
    return nlohmann::json::array({Round(p.x, 1e-4), Round(p.y, 1e-4), Round(p.z, 1e-4)});
}

/// The template a level number plays, by the scene's list and the loop over it.
std::string TemplateOf(const std::string& level, std::ostream& err) {
    if (level.empty() || level.find_first_not_of("0123456789") != std::string::npos) return level;
    std::vector<Vandrel::ContentProblem> problems;
    const auto levels = Vandrel::LevelContentCheck::LevelsOf("scenes/main.json", problems);
    for (const auto& p : problems) err << "plunger: " << p.ToString() << "\n";
    if (levels.empty()) return "";
    const int n = std::stoi(level);
    if (n < 1) {
        err << "plunger: --dump-track: level numbers start at 1, got " << level << "\n";
        return "";
    }
    return levels[static_cast<size_t>(Vandrel::GenerationManager::TemplateIndex(n, static_cast<int>(levels.size())))];
}

}  // namespace

int CheckContent(std::ostream& out, std::ostream& err) {
    const auto problems = Vandrel::LevelContentCheck::CheckAll();
    for (const auto& p : problems) err << p.ToString() << "\n";
    if (!problems.empty()) return 2;
    // The pooled templates and settings assets the game needs, as start-up checks them.
    try {
        Korvask::Scriptable::ScriptableManager::Initialize();
        const auto metaProblems = Vandrel::MetaContentCheck::CheckAll();
        for (const auto& p : metaProblems) err << p.ToString() << "\n";
        if (!metaProblems.empty()) return 2;
        Korvask::Pool::PoolsManager::CreatePools();
        Korvask::Core::RequiredContent::Check("scenes/main.json");
        // Images are decoded only when first drawn: a damaged one is found here instead.
        Engine::Texture::DecodeAllLoaded();
    } catch (const Engine::MissingKeyError& e) {
        err << "plunger: content error: " << Engine::Printable(e.what()) << "\n";
        return 2;
    } catch (const Engine::ContentError& e) {
        err << "plunger: content error: " << Engine::Printable(e.what()) << "\n";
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
    if (!track->triggerGroups.empty()) {
        for (const auto& t : track->triggerGroups[0].triggers) {
            stages.push_back({{"percent", t.percent}, {"distance", Round(t.percent * length, 1e-4)},
                              {"position", Point(track->Evaluate(t.percent))}});
        }
    }
    dump["stages"] = stages;
    // Evenly spaced by distance: percent maps uniformly onto arc length.
    nlohmann::json points = nlohmann::json::array();
    const int count = static_cast<int>(std::ceil(length / step));
    for (int i = 0; i <= count; ++i) {
        const double d = std::min(length, i * step);
        points.push_back(Point(track->Evaluate(length > 0.0 ? d / length : 0.0)));
    }
    dump["points"] = points;
    out << dump.dump() << "\n";
    return 0;
}

}  // namespace App
