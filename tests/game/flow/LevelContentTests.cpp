// The game's own level templates, read from the real assets folder: fifteen distinct
// tracks with three or more ordered stages, coin lines between the stops that the rider
// actually collects, and the finish at the end. The tracks, stages and coins are rebuilt
// from the files into a scratch template, so the check does not depend on what else
// (enemies, walls, barrels) the templates carry.
#include <fstream>
#include <set>

#include "engine/spline/TrackSpline.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;

namespace {

// Reads from the real assets folder named by PLUNGER_SOURCE_ASSETS, not from the scratch files the
// fixture writes. A file that can't be opened throws here, and malformed JSON throws in parse, so
// a bad path can't pass as an empty level.
nlohmann::json ReadAsset(const std::string& relPath) {
    std::ifstream in(std::string(PLUNGER_SOURCE_ASSETS) + "/" + relPath);
    if (!in) throw std::runtime_error("missing asset " + relPath);
    return nlohmann::json::parse(in);
}

// The list under `key`, by reference (value() would hand out a copy).
const nlohmann::json& ListOf(const nlohmann::json& node, const char* key) {
    // Static, because the function returns a reference: a plain local would be gone by the time
    // the caller loops over it.
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = node.find(key);
    return it == node.end() ? empty : *it;
}

// Looks at direct children only and returns the first match, or null. The pointer leads into
// `node`, so the parsed document must outlive it.
const nlohmann::json* Child(const nlohmann::json& node, const std::string& name) {
    for (const auto& c : ListOf(node, "children")) {
        if (c.value("name", "") == name) return &c;
    }
    return nullptr;
}

// Same lifetime rule as Child. Each component entry must carry a "type", since the const
// operator[] used here may not be called with a key that isn't there.
const nlohmann::json* ComponentOf(const nlohmann::json& node, const std::string& type) {
    for (const auto& c : ListOf(node, "components")) {
        if (c["type"] == type) return &c;
    }
    return nullptr;
}

/// The level list of the main scene's GenerationManager.
std::vector<std::string> LevelList() {
    const nlohmann::json scene = ReadAsset("scenes/main.json");
    for (const auto& object : scene["objects"]) {
        for (const auto& c : ListOf(object, "components")) {
            // The first GenerationManager in scene order decides the list. Only components
            // directly on the listed objects are searched, not those of their children.
            if (c["type"] == "GenerationManager") return c["levels"].get<std::vector<std::string>>();
        }
    }
    // With no manager the list is empty, which fails the size check in the list test and the index
    // check in SetUp.
    return {};
}

// Holds copies rather than pointers, so it stays valid after the parsed file is released.
struct LevelData {
    std::string name;
    nlohmann::json track;  // the TrackSpline component
    std::vector<glm::vec3> coins;
};

LevelData Read(const std::string& path) {
    const nlohmann::json root = ReadAsset(path)["template"];
    LevelData data;
    data.name = root.value("name", "");
    const nlohmann::json* trackNode = Child(root, "Track");
    // A missing track throws because nothing can be tested without one. A missing "Coins" node
    // only leaves the list empty, and the gap test then fails.
    if (!trackNode || !ComponentOf(*trackNode, "TrackSpline")) throw std::runtime_error(path + ": no Track");
    data.track = *ComponentOf(*trackNode, "TrackSpline");
    // Coin spawners sit under "Coins", placed in level space (the level root is not moved).
    if (const nlohmann::json* coins = Child(root, "Coins")) {
        for (const auto& c : ListOf(*coins, "children")) {
            // Children without a CoinSpawner are skipped, so the coin count equals the number of
            // spawners placed directly under "Coins".
            if (!ComponentOf(c, "CoinSpawner")) continue;
            const auto p = c["transform"]["position"];
            data.coins.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        }
    }
    return data;
}

/// The level's track, stages and coin spawners as a scratch template.
nlohmann::json ScratchTemplate(const LevelData& data) {
    // Starts as an explicit array so that a level without coins writes [] and not null.
    nlohmann::json spawners = nlohmann::json::array();
    for (const glm::vec3& p : data.coins) {
        // The innermost braces are a key and its value, the next pair makes the object, and the
        // outer pair makes the array holding that one component.
        spawners.push_back({{"transform", {{"position", {p.x, p.y, p.z}}}}, {"components", {{{"type", "CoinSpawner"}}}}});
    }
    nlohmann::json track = data.track;
    // The "Track" reference must match the name given to the first child below, as that is how the
    // Level finds its spline.
    return {{"template",
             {{"name", data.name},
              {"components", {{{"type", "Level"}, {"splineComputer", {{"ref", "Track"}}}}}},
              {"children",
               {{{"name", "Track"}, {"components", {track}}}, {{"name", "Coins"}, {"children", spawners}}}}}}};
}

// Reads only the first trigger group. Percents are fractions of the track, from 0 to 1, in file
// order, so a wrong order in the file stays visible.
std::vector<double> StagePercents(const LevelData& data) {
    std::vector<double> out;
    for (const auto& t : data.track["triggerGroups"][0]["triggers"]) out.push_back(t["percent"].get<double>());
    return out;
}

// The parameter is a 0-based index into the main scene's level list.
class EveryLevel : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const auto list = LevelList();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // track.
        ASSERT_LT(static_cast<size_t>(GetParam()), list.size());
        path = list[static_cast<size_t>(GetParam())];
        data = Read(path);
        CreateCoinPool();
        // The template must be on disk before BuildLoop names it, and the reset must come before
        // GetLevel, because the reset is what builds the level.
        assets.Write("levels/Scratch.json", ScratchTemplate(data));
        loop = BuildLoop({"levels/Scratch.json"}, 12.0f);
        Raise("RequestForceReset");
        track = Vandrel::GenerationManager::GetLevel()->splineComputer.Get();
    }
    std::string path;
    LevelData data;
    Loop loop;
    Engine::TrackSpline* track = nullptr;
};

}  // namespace

TEST(LevelContentTests, MainSceneListsFifteenDistinctLevelsStartingWithTheTutorialLevel) {
    const auto list = LevelList();
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[0], "levels/Level1.json");
    std::set<std::string> names;
    std::set<std::string> shapes;
    for (const std::string& path : list) {
        const LevelData data = Read(path);
        names.insert(data.name);
        // Compares the points as text, so two tracks count as the same shape only when their point
        // lists are identical.
        shapes.insert(data.track["points"].dump());
    }
    // A set drops repeats: two levels sharing a name would leave 14 names for 15 paths.
    EXPECT_EQ(names.size(), list.size());
    EXPECT_EQ(shapes.size(), list.size());
}

TEST_P(EveryLevel, HasALongCurvedTrackWithThreeOrMoreOrderedStages) {
    EXPECT_NO_THROW(Vandrel::Level::ValidateTemplate(*Engine::Resources::LoadPrefab("levels/Scratch.json")));
    EXPECT_GE(track->length(), 60.0) << path;
    EXPECT_LE(track->length(), 125.0) << path;
    const auto stages = StagePercents(data);
    EXPECT_GE(stages.size(), 3u) << path;
    // Curves and hills: the track turns and climbs somewhere.
    float maxTurn = 0.0f;
    float maxHeight = 0.0f;
    // Takes 101 samples, one per hundredth of the track, with both ends included.
    for (int i = 0; i <= 100; ++i) {
        const glm::vec3 f = track->EvaluateDirection(i / 100.0);
        // The absolute value lets left and right turns count alike. Height is taken with its sign,
        // so a dip below zero doesn't count as a hill.
        maxTurn = std::max(maxTurn, std::abs(f.x));
        maxHeight = std::max(maxHeight, track->Evaluate(i / 100.0).y);
    }
    EXPECT_GT(maxTurn, 0.3f) << path;
    EXPECT_GT(maxHeight, 0.3f) << path;
}

TEST_P(EveryLevel, HasCoinsBetweenEveryTwoStopsAllOnTheRidersPath) {
    // Start and finish count as stops too: stages at 0.25, 0.5 and 0.75 give five stops and four
    // gaps, each needing a coin.
    std::vector<double> stops{0.0};
    for (double s : StagePercents(data)) stops.push_back(s);
    stops.push_back(1.0);
    std::vector<int> perGap(stops.size() - 1, 0);
    for (const glm::vec3& coin : data.coins) {
        const double at = track->Project(coin);
        // Coins are expected one unit above the track, so the distance is measured from that
        // raised point and not from the track itself.
        const glm::vec3 chest = track->Evaluate(at) + glm::vec3(0.0f, 1.0f, 0.0f);
        EXPECT_LT(glm::distance(coin, chest), 0.3f) << path << ": coin at percent " << at << " is off the path";
        for (size_t g = 0; g + 1 < stops.size(); ++g) {
            // Both comparisons are strict, so a coin exactly on a stop fills neither neighbouring
            // gap.
            if (at > stops[g] && at < stops[g + 1]) ++perGap[g];
        }
    }
    for (size_t g = 0; g < perGap.size(); ++g) EXPECT_GT(perGap[g], 0) << path << ": no coins in gap " << g;
}

TEST_P(EveryLevel, RidingItThroughCrossesEachStageInOrderAndCollectsEveryCoin) {
    auto& rec = Record();
    Raise("PlayButtonPressed");
    // Stops after 1800 frames, so a rider who never arrives fails the finish check below instead
    // of hanging the run.
    for (int frame = 0; frame < 60 * 30 && rec.Count("PlayerReachedFinish") == 0; ++frame) Frames(1);
    std::vector<int> reached;
    for (const auto& r : rec.Records()) {
        if (r.name == "PlayerReachedStage") reached.push_back(r.args[0].get<int>());
    }
    std::vector<int> expected(StagePercents(data).size());
    // Three stages give 0, 1, 2. Comparing whole lists catches a skipped, repeated or swapped
    // stage.
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
    EXPECT_EQ(reached, expected) << path;
    EXPECT_EQ(rec.Count("PlayerReachedFinish"), 1u) << path;
    EXPECT_EQ(rec.Count("CoinPickUp"), data.coins.size()) << path;
    EXPECT_EQ(Vandrel::CoinsManager::GetCoinsCount(), static_cast<int>(data.coins.size()));
}

// The end of Range is exclusive, giving indexes 0 to 14 and names Level1 to Level15. Change it
// together with the count in the list test, or added levels won't be ridden.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(0, 15),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });
