// The content check over the game's own assets: the real folder passes, and each broken
// copy (one fault put into a copy of the real content) is reported on one line that names
// the file and the JSON pointer where the fault was put.
#include "game/flow/LevelContentCheck.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "game/AllContent.h"
#include "game/GameContext.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using Vandrel::ContentProblem;
using Vandrel::LevelContentCheck;

namespace {

using Json = nlohmann::json;

/// Every node of a template, depth first, with its JSON pointer.
void Nodes(const Json& node, const std::string& at, std::vector<std::pair<std::string, const Json*>>& out) {
    // A node is added before its children, which gives the depth-first order that the index-based
    // lookups below rely on. The stored pointers lead into the caller's document, so they are
    // valid only while it lives and its tree is not changed.
    out.emplace_back(at, &node);
    if (!node.is_object() || !node.contains("children")) return;
    for (size_t i = 0; i < node["children"].size(); ++i)
        Nodes(node["children"][i], at + "/children/" + std::to_string(i), out);
}

/// Pointers of every component of `type` in the template, depth first.
std::vector<std::string> Components(const Json& doc, const std::string& type) {
    // The node pointers stay inside this function and the result is made of strings such as
    // "/template/children/3/components/0". These survive edits to values in the document, but
    // removing a child shifts the indexes of the siblings after it.
    std::vector<std::pair<std::string, const Json*>> nodes;
    Nodes(doc["template"], "/template", nodes);
    std::vector<std::string> out;
    for (const auto& [at, node] : nodes) {
        if (!node->contains("components")) continue;
        for (size_t i = 0; i < (*node)["components"].size(); ++i) {
            if ((*node)["components"][i].value("type", "") == type) out.push_back(at + "/components/" + std::to_string(i));
        }
    }
    return out;
}

/// Pointer of the first instance of the template `prefab`.
std::string FindPrefab(const Json& doc, const std::string& prefab) {
    // Gives an empty string when the template is not used. Callers append a path to the result
    // directly, so the level they edit must contain the prefab.
    std::vector<std::pair<std::string, const Json*>> nodes;
    Nodes(doc["template"], "/template", nodes);
    for (const auto& [at, node] : nodes)
        if (node->value("prefab", "") == prefab) return at;
    return "";
}

/// The node a component pointer belongs to.
std::string NodeOf(const std::string& component) { return component.substr(0, component.rfind("/components/")); }

// Returns a reference for writing into the document. A missing object member is created on the
// way, so a spawner that leaves out its stage index can still be given one.
Json& At(Json& doc, const std::string& pointer) { return doc[Json::json_pointer(pointer)]; }

/// The enemy spawners of one stage.
std::vector<std::string> SpawnersOf(Json& doc, int stage) {
    // A spawner without a stage index belongs to stage 0. The pointers are gathered before the
    // caller changes anything, so moving spawners to another stage while looping over the result
    // is fine.
    std::vector<std::string> out;
    for (const std::string& s : Components(doc, "EnemySpawner"))
        if (At(doc, s).value("stageIndex", 0) == stage) out.push_back(s);
    return out;
}

/// The track's stage triggers, by pointer.
std::string Triggers(const Json& doc) { return Components(doc, "TrackSpline").at(0) + "/triggerGroups/0/triggers"; }

// One fault: the file to change, the function that changes it and what the check has to say. The
// function edits the parsed document in place and may also touch other files in the copied assets
// folder. It returns an empty string when the content offers nothing to break.
struct BrokenCopy {
    const char* name;
    const char* file;  // inside the assets folder; the first level is levels/Level1.json
    /// Breaks the document and returns the pointer the check must name.
    std::function<std::string(Json&, const fs::path& assets)> breakIt;
    // A part of the message, not the whole of it. Every line reported for the copy has to contain
    // it.
    const char* says;
};

// Places to break are looked up by component type, prefab or stage instead of fixed paths, so the
// cases keep working when a level is rearranged, as long as it still has the part that is looked
// for.
const BrokenCopy kBrokenCopies[] = {
    {"StageOutOfOrder", "levels/Level2.json",
     [](Json& doc, const fs::path&) {
         // The second trigger gets half the first one's percent: with the first at 0.2 it lands at
         // 0.1, before the trigger it should follow.
         const std::string at = Triggers(doc) + "/1/percent";
         At(doc, at) = At(doc, Triggers(doc) + "/0/percent").get<double>() * 0.5;
         return at;
     },
     "out of track order"},
    {"BackwardStage", "levels/Level3.json",
     [](Json& doc, const fs::path&) {
         const std::string at = Triggers(doc) + "/0/direction";
         At(doc, at) = "Backward";
         return at;
     },
     "fires only backwards"},
    {"StageWithoutSpawner", "levels/Level4.json",
     [](Json& doc, const fs::path&) {
         // Every enemy of stage 1 moves to stage 0.
         for (const std::string& s : SpawnersOf(doc, 1)) At(doc, s + "/stageIndex") = 0;
         // The trigger is named, not a spawner, because every spawner still has a valid stage and
         // it is the trigger that is left without enemies.
         return Triggers(doc) + "/1";
     },
     "stage 1 has no enemy spawner"},
    {"SpawnerOfNoStage", "levels/Level5.json",
     [](Json& doc, const fs::path&) {
         // One of a stage's several enemies, so its stage still has one.
         for (int stage = 0;; ++stage) {
             // Walks the stages upwards until one has at least two spawners. The first stage with
             // none ends the search with an empty pointer, which the test reports as nothing to
             // break.
             const auto spawners = SpawnersOf(doc, stage);
             if (spawners.empty()) return std::string();
             if (spawners.size() < 2) continue;
             At(doc, spawners[0] + "/stageIndex") = 9;
             return spawners[0] + "/stageIndex";
         }
     },
     "is not one of the track's"},
    {"ModelWithoutTemplate", "levels/Level2.json",
     [](Json& doc, const fs::path& assets) {
         // The first spawner's model loses its template (every spawner naming it is reported).
         const std::string at = Components(doc, "EnemySpawner").at(0) + "/enemyType";
         // Only the enemy file is removed and the level document stays as it was. The file name is
         // built from the model name held by the spawner.
         fs::remove(assets / "enemies" / (At(doc, at).get<std::string>() + ".json"));
         return at;
     },
     "no template in the assets holds the enemy model"},
    {"WallOutOfReach", "levels/Level3.json",
     [](Json& doc, const fs::path&) {
         const std::string at = FindPrefab(doc, "prefabs/Wall.json") + "/transform/position";
         // Only x is changed, but the pointer to report is the whole position, so the function
         // returns the path without the index. The other cases that move something do the same.
         At(doc, at + "/0") = At(doc, at + "/0").get<double>() + 120.0;
         return at;
     },
     "the wall stands"},
    {"BarrelOutOfReach", "levels/Level4.json",
     [](Json& doc, const fs::path&) {
         const std::string at = FindPrefab(doc, "prefabs/Barrel.json") + "/transform/position";
         At(doc, at + "/1") = At(doc, at + "/1").get<double>() + 90.0;
         return at;
     },
     "the barrel stands"},
    {"CoinOffTheTrack", "levels/Level2.json",
     [](Json& doc, const fs::path&) {
         // Takes the third coin and lifts it 4 units, leaving its place along the track unchanged.
         const std::string at = NodeOf(Components(doc, "CoinSpawner").at(2)) + "/transform/position";
         At(doc, at + "/1") = At(doc, at + "/1").get<double>() + 4.0;
         return at;
     },
     "off the rider's path"},
    {"NoFinish", "levels/Level5.json",
     [](Json& doc, const fs::path&) {
         const std::string node = NodeOf(Components(doc, "FinishSpawner").at(0));
         // The pointer is cut at its last slash to erase the node from its parent's list:
         // "/template/children/7" becomes the list "/template/children" and the index 7. The node
         // no longer exists afterwards, so the check can name only the list.
         At(doc, node.substr(0, node.rfind('/'))).erase(std::stoul(node.substr(node.rfind('/') + 1)));
         return std::string("/template/children");
     },
     "no FinishSpawner"},
    {"FinishShortOfTheEnd", "levels/Level3.json",
     [](Json& doc, const fs::path&) {
         const std::string at = NodeOf(Components(doc, "FinishSpawner").at(0)) + "/transform/position";
         At(doc, at + "/2") = At(doc, at + "/2").get<double>() - 10.0;
         return at;
     },
     "from the end of the track"},
    {"TutorialWithoutItsWall", "levels/Level1.json",
     [](Json& doc, const fs::path&) {
         // The node stays a wall but of the ordinary kind, so the fault is the missing tutorial
         // piece and not a gap in the level.
         At(doc, FindPrefab(doc, "prefabs/TutorialWallStage1.json") + "/prefab") = "prefabs/Wall.json";
         return std::string("/template/children");
     },
     "needs a TutorialWallStage1"},
    {"TutorialWithoutItsBarrel", "levels/Level1.json",
     [](Json& doc, const fs::path&) {
         // The node stays in place, so no sibling changes its index. Only its components go, and
         // the barrel's marker with them.
         At(doc, NodeOf(Components(doc, "TotorialBarrelStage2").at(0)) + "/components") = Json::array();
         return std::string("/template/children");
     },
     "needs a TotorialBarrelStage2"},
    {"TutorialPairMissing", "levels/Level1.json",
     [](Json& doc, const fs::path&) {
         // The second enemy of stage 2 moves to stage 1: stage 2 keeps one.
         At(doc, SpawnersOf(doc, 2).at(1) + "/stageIndex") = 1;
         // Stage 1 gains the enemy that stage 2 loses, and that must not bring a line of its own.
         // The pointer therefore names the third trigger, the one left with a single enemy.
         return Triggers(doc) + "/2";
     },
     "the tutorial needs 2 enemies at stage 2"},
};

// Every test gets its own full copy of the assets, so a fault put in by one case cannot reach
// another or the source folder. Content types are registered before any check loads a file,
// because loading needs them to build components from their names.
class LevelContentCheckTests : public ::testing::Test {
protected:
    void SetUp() override {
        Vandrel::GameContext::Reset();
        Vandrel::RegisterAllContent();
        fs::copy(PLUNGER_SOURCE_ASSETS, scratch.path() / "assets", fs::copy_options::recursive);
        root = scratch.path() / "assets";
        runtime = std::make_unique<Engine::Runtime>();
    }
    void TearDown() override {
        // The runtime goes first, so whatever it still owns is destroyed while the loaded assets
        // exist.
        runtime.reset();
        Engine::Resources::Clear();
        Vandrel::GameContext::Reset();
    }
    // Both roots are set on every call because one test checks the source folder and the others
    // the copy. Problems are returned as the printed lines, the form in which the tests compare
    // them.
    std::vector<std::string> Check(const fs::path& assets) {
        Engine::Application::SetAssetsPath(assets);  // textures are read from there
        Engine::Resources::SetRoot(assets);
        std::vector<std::string> lines;
        for (const ContentProblem& p : LevelContentCheck::CheckAll()) lines.push_back(p.ToString());
        return lines;
    }
    Json Read(const std::string& file) const { return Json::parse(std::ifstream(root / file)); }
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the check opens it.
    void Write(const std::string& file, const Json& doc) const { std::ofstream(root / file) << doc.dump(1); }

    Testing::ScratchDir scratch;
    fs::path root;
    std::unique_ptr<Engine::Runtime> runtime;
};

class BrokenCopies : public LevelContentCheckTests, public ::testing::WithParamInterface<BrokenCopy> {};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST_F(LevelContentCheckTests, TheGamesOwnContentPasses) {
    // Comparing the joined text with an empty string, instead of counting lines, prints every
    // problem when the content fails.
    EXPECT_EQ(Joined(Check(PLUNGER_SOURCE_ASSETS)), "");
}

TEST_P(BrokenCopies, AreReportedOnOneLineNamingFileAndPointer) {
    const BrokenCopy& c = GetParam();
    Json doc = Read(c.file);
    const std::string pointer = c.breakIt(doc, root);
    // Stops before the check runs, so content that no longer has a suitable place shows up as that
    // and not as a missing report.
    ASSERT_FALSE(pointer.empty()) << c.name << ": nothing to break";
    Write(c.file, doc);

    const auto lines = Check(root);
    // The closing colon and space end the pointer. Without them a line about ".../triggers/10"
    // would also match ".../triggers/1".
    const std::string expected = std::string(c.file) + ": " + pointer + ": ";
    size_t matching = 0;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind(expected, 0) == 0 && line.find(c.says) != std::string::npos) ++matching;
        // Nothing else of the copy is reported: every line is about the one fault.
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
    // Exactly one line may name this place. Other lines are allowed only when the same fault shows
    // elsewhere, as when several spawners use the model whose template was removed.
    EXPECT_EQ(matching, 1u) << "want a line starting '" << expected << "' saying '" << c.says << "', got:\n"
                            << Joined(lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCopies, ::testing::ValuesIn(kBrokenCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelContentCheckTests, AMalformedLevelIsOneLineNamingItsFile) {
    // The text breaks off in the middle of an object, so parsing fails. The other files are still
    // checked and stay clear, which leaves this file's one line.
    std::ofstream(root / "levels/Level2.json") << "{\"template\": {\"name\": \"Level2\",";
    const auto lines = Check(root);
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_EQ(lines[0].rfind("levels/Level2.json", 0), 0u) << lines[0];
}

TEST_F(LevelContentCheckTests, ASceneWithoutLevelsIsReportedAtItsList) {
    Json scene = Read("scenes/main.json");
    std::string at;
    // The pointer doubles as the stop flag: the outer loop ends once it has been filled. If no
    // such component were found it would stay empty and the prefix test at the end would fail.
    for (size_t i = 0; i < scene["objects"].size() && at.empty(); ++i) {
        Json& comps = scene["objects"][i]["components"];
        for (size_t j = 0; j < comps.size(); ++j) {
            if (comps[j].value("type", "") == "GenerationManager") {
                // The key stays with an empty list, so the component is still complete and only
                // the number of levels is wrong.
                comps[j]["levels"] = Json::array();
                at = "/objects/" + std::to_string(i) + "/components/" + std::to_string(j) + "/levels";
            }
        }
    }
    Write("scenes/main.json", scene);
    const auto lines = Check(root);
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_EQ(lines[0].rfind("scenes/main.json: " + at + ": ", 0), 0u) << lines[0];
}
