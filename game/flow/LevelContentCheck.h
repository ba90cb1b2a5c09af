#pragma once
// Checks the level templates the main scene lists for what the game relies on when it
// plays them: stage triggers in track order, an enemy spawner at every stage naming a
// model the pools hold, walls and barrels within a plunger's reach of their stage, coins
// on the rider's path, a finish at the end of the track, and on the first level the
// objects the tutorial points at; over the list, the boss on every fifth level and on no
// other (BossLevel). Every problem names the file and the JSON pointer of
// the value at fault, so an author can go straight to it.
//
// Needs a current Runtime (templates are read through their inactive prototypes, which
// never wake) and the store rooted at the assets folder with the content types
// registered. Owns nothing; the store keeps what it reads.
#include <string>
#include <vector>

namespace Vandrel {

/// One thing wrong with the content.
struct ContentProblem {
    /// Path inside the assets folder ("levels/Level3.json").
    std::string file;
    /// JSON pointer of the value at fault ("/template/children/4/components/0/stageIndex").
    std::string pointer;
    std::string message;

    /// "file: pointer: message"; a load error already written that way is kept as it is.
    std::string ToString() const;
};

class LevelContentCheck {
public:
    /// Every level template listed by the scene's GenerationManager; the first one is also
    /// checked as the tutorial level. Empty when all is well.
    static std::vector<ContentProblem> CheckAll(const std::string& scenePath = "scenes/main.json");

    /// One level template; `tutorial` adds the first level's checks.
    static std::vector<ContentProblem> CheckLevel(const std::string& path, bool tutorial);

    /// The level templates the scene lists, in play order (problems go to `problems`).
    static std::vector<std::string> LevelsOf(const std::string& scenePath, std::vector<ContentProblem>& problems);
};

}  // namespace Vandrel
