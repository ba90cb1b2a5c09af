/*
 * Exercises the static Resources store: loading, caching, listing, reading ahead and the refusal
 * of paths that leave the root. The first fixture reads a checked-in folder, the second writes
 * files into a folder of its own for each test. Both register the settings types before reading,
 * because a file names its type by a string. The store keeps its state between calls, so the order
 * of writes, listings and loads within a test is the thing under test, and SetRoot or Clear marks
 * the points where it starts afresh. Failures are checked by their text, which names the file by
 * its path relative to the root.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "tests/engine/assets/ContentFolder.h"

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// A file must give each of the three registered fields, so the initialisers here never stand in
// for missing JSON; leaving one out is an error, as the MissingField case shows.
struct TuningSettings : SettingsAsset {
    int coins = 0;
    std::string title;
    // The zero start value reaches alpha as well, while the loaded assets are expected to hold 1
    // there, so a tint that was never read shows up in the checks.
    glm::vec4 tint{0.0f};
};

// Derives from TuningSettings so that one object answers to both types, which is what separates
// LoadAll (derived types count) from Get (exact type only).
struct ShopSettings : TuningSettings {
    float discount = 0.0f;
    // Does not own its target. In JSON it is the path of another asset, and loading fills it with
    // the object the store would hand out for that path.
    const TuningSettings* tuning = nullptr;
};

// Runs in SetUp of both fixtures, so the same names are registered again for each test in one
// process; the tests rely on a repeated registration being accepted.
void RegisterSettings() {
    AssetRegistry::Register<TuningSettings>("TuningSettings")
        .Field("coins", &TuningSettings::coins)
        .Field("title", &TuningSettings::title)
        .Field("tint", &TuningSettings::tint);
    // Inherits makes the base's fields part of this type: a ShopSettings file has to supply five,
    // namely coins, title and tint as well as discount and tuning.
    AssetRegistry::Register<ShopSettings>("ShopSettings")
        .Inherits("TuningSettings")
        .Field("discount", &ShopSettings::discount)
        .Field("tuning", &ShopSettings::tuning);
}

// Keeps the order of the listing, so an ElementsAre check on the result covers the sorting as well
// as the contents.
std::vector<std::string> PathsOf(const std::vector<const Prefab*>& prefabs) {
    std::vector<std::string> paths;
    for (const Prefab* p : prefabs) paths.push_back(p->path());
    return paths;
}

// The checked-in store: templates, settings, a scene, a controller and a text file.
class ResourcesStoreTests : public ::testing::Test {
protected:
    // The types are registered before the root is set, so they are known by the time a listing
    // meets the "type" of a file.
    void SetUp() override {
        RegisterSettings();
        Resources::SetRoot(std::string(PLUNGER_TEST_DATA) + "/assets/store");
    }
    // The store outlives the fixture; without this the next test would start with this root and
    // these cached objects.
    void TearDown() override { Resources::Clear(); }
};

// Compares addresses, not contents. The third spelling folds to "enemies/walker.json" before the
// lookup, so it must reach the cached object, and path() reports the folded form whichever
// spelling was used.
TEST_F(ResourcesStoreTests, LoadingATemplateTwiceGivesTheSameOne) {
    const Prefab* first = Resources::LoadPrefab("enemies/walker.json");
    EXPECT_EQ(Resources::LoadPrefab("enemies/walker.json"), first);
    EXPECT_EQ(Resources::LoadPrefab("./enemies/../enemies/walker.json"), first);
    EXPECT_EQ(first->path(), "enemies/walker.json");
}

// The order is that of the whole relative path, not of folder depth: "enemies/bosses/giant.json"
// comes before "enemies/walker.json" because "b" sorts before "w".
TEST_F(ResourcesStoreTests, AllPrefabsListsEveryTemplateOfEveryFolderSorted) {
    const std::vector<const Prefab*> all = Resources::AllPrefabs();
    EXPECT_THAT(PathsOf(all), ElementsAre("effects/burst.json", "enemies/bosses/giant.json", "enemies/walker.json"));
    // A listing and a single load share one cache, so the listing must not build a second copy of
    // a template.
    EXPECT_EQ(all[2], Resources::LoadPrefab("enemies/walker.json"));
}

TEST_F(ResourcesStoreTests, AllAssetsReadsEverySettingsAssetWithItsConcreteType) {
    const std::vector<const SettingsAsset*> all = Resources::AllAssets();
    ASSERT_EQ(all.size(), 2u);  // the controller's unregistered "type" is not a settings asset
    EXPECT_EQ(all[0]->assetPath(), "settings/game.json");
    EXPECT_EQ(all[0]->typeName(), "TuningSettings");
    // typeid of a dereferenced polymorphic pointer gives the object's real type. A dynamic_cast to
    // TuningSettings would not do as a check, since it accepts a ShopSettings too.
    EXPECT_EQ(typeid(*all[0]), typeid(TuningSettings));
    EXPECT_EQ(all[1]->typeName(), "ShopSettings");
    EXPECT_EQ(typeid(*all[1]), typeid(ShopSettings));

    const auto& game = dynamic_cast<const TuningSettings&>(*all[0]);
    EXPECT_EQ(game.coins, 3);
    EXPECT_EQ(game.title, "Plunger");
    // A green byte of 128 becomes 128 / 255 = 0.50196. Dividing by 256 would give 0.5, far outside
    // the tolerance.
    EXPECT_NEAR(game.tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(game.tint.a, 1.0f);
}

TEST_F(ResourcesStoreTests, InheritedFieldsAndAssetReferencesAreRead) {
    const auto* shop = Resources::LoadAsset<ShopSettings>("settings/shop.json");
    EXPECT_EQ(shop->coins, 10);  // a field of the base type
    EXPECT_FLOAT_EQ(shop->discount, 0.25f);
    EXPECT_EQ(shop->tint, glm::vec4(0, 0, 1, 1));
    // The field must point to the very object a direct load returns, so an asset named by several
    // others exists once.
    EXPECT_EQ(shop->tuning, Resources::LoadAsset("settings/game.json"));
}

// The shop asset is also a TuningSettings, so LoadAll finds 2 for the base type and 1 for the
// derived one. Get compares exact types, which keeps Get<TuningSettings> unambiguous although two
// objects would fit by inheritance.
TEST_F(ResourcesStoreTests, LoadAllIncludesDerivedTypesButGetWantsTheExactType) {
    EXPECT_EQ(Resources::LoadAll<TuningSettings>().size(), 2u);
    EXPECT_EQ(Resources::LoadAll<ShopSettings>().size(), 1u);
    EXPECT_EQ(Resources::LoadAll<SettingsAsset>().size(), 2u);

    EXPECT_EQ(Resources::Get<ShopSettings>().assetPath(), "settings/shop.json");
    EXPECT_EQ(Resources::Get<TuningSettings>().assetPath(), "settings/game.json");
    // Both assets derive from SettingsAsset but neither is exactly that type. Get returns a
    // reference and cannot express "none", so it throws.
    EXPECT_THROW(Resources::Get<SettingsAsset>(), MissingKeyError);
}

TEST_F(ResourcesStoreTests, OtherFilesAreReadAsTextOrJson) {
    EXPECT_THAT(Resources::ReadText("notes.txt"), HasSubstr("Plain text beside the content"));
    EXPECT_EQ(Resources::ReadJson("controllers/walker.json")["type"], "AnimatorController");
    EXPECT_EQ(Resources::KindOf(Resources::ReadJson("scenes/main.json")), Resources::ContentKind::Scene);
    // KindOf judges by content: the controller has a "type", but one that names no registered
    // settings asset, so it counts as Other.
    EXPECT_EQ(Resources::KindOf(Resources::ReadJson("controllers/walker.json")), Resources::ContentKind::Other);
    EXPECT_TRUE(Resources::Exists("notes.txt"));
    EXPECT_FALSE(Resources::Exists("missing.txt"));
    // ResolvePath gives an absolute path without dots. Comparing two fs::path values works element
    // by element and never asks the disk, so the expected side has to be made absolute and
    // normalised as well.
    EXPECT_EQ(Resources::ResolvePath("enemies/walker.json"),
              fs::absolute(fs::path(PLUNGER_TEST_DATA) / "assets/store/enemies/walker.json").lexically_normal());
}

// Stores written by each test.
class ResourcesTests : public ::testing::Test {
protected:
    // Sets no root, although most tests read from the folder at once; they rely on the
    // ContentFolder member for that.
    void SetUp() override { RegisterSettings(); }
    // gtest builds a new fixture object for each test, so each gets a ContentFolder of its own;
    // the empty-store test depends on starting without files.
    AssetsTesting::ContentFolder folder;
};

TEST_F(ResourcesTests, TheRootDefaultsToTheApplicationsAssetsFolder) {
    // The assets path belongs to the whole process, so it is kept here and put back for the tests
    // that follow.
    const fs::path previous = Application::assetsPath();
    // Makes the store forget its root, so the load below has to fall back on the Application's
    // path.
    Resources::Clear();
    Application::SetAssetsPath(folder.root());
    folder.Write("a.json", R"({"template": {"name": "A"}})");
    // Held as a copy, which lets the previous path be restored before the check is made.
    const std::string name = Resources::LoadPrefab("a.json")->name();
    Application::SetAssetsPath(previous);
    EXPECT_EQ(name, "A");
}

// No files is an ordinary result for a listing, which comes back empty. Get has to return an
// object, so for it the same state is an error.
TEST_F(ResourcesTests, AnEmptyStoreHasNoTemplatesAndNoAssets) {
    EXPECT_TRUE(Resources::AllPrefabs().empty());
    EXPECT_TRUE(Resources::AllAssets().empty());
    EXPECT_THROW(Resources::Get<TuningSettings>(), MissingKeyError);
}

// Get refuses to choose between two candidates and names both. They appear in path order, so
// "deep/two.json" comes first although one.json was written before it.
TEST_F(ResourcesTests, TwoAssetsOfOneExactTypeAreAnError) {
    folder.Write("one.json", R"({"type": "TuningSettings", "coins": 1, "title": "a", "tint": "#000000"})");
    folder.Write("deep/two.json", R"({"type": "TuningSettings", "coins": 2, "title": "b", "tint": "#ffffff"})");
    EXPECT_THAT([] { Resources::Get<TuningSettings>(); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("deep/two.json, one.json")));
}

TEST_F(ResourcesTests, ClearForgetsWhatWasRead) {
    folder.Write("a.json", R"({"template": {"name": "Before"}})");
    EXPECT_EQ(Resources::LoadPrefab("a.json")->name(), "Before");
    folder.Write("a.json", R"({"template": {"name": "After"}})");
    EXPECT_EQ(Resources::LoadPrefab("a.json")->name(), "Before");  // cached

    // Setting the same root again is enough to empty the cache. The rewrite alone was not: the
    // load above still gave "Before".
    Resources::SetRoot(folder.root());
    EXPECT_EQ(Resources::LoadPrefab("a.json")->name(), "After");
}

// Listings remember what each file holds; a file added, rewritten or broken since the
// last listing must still be seen as it is now, however quickly it was rewritten.
TEST_F(ResourcesTests, ListingsSeeFilesAsTheyAreNow) {
    folder.Write("one.json", R"({"type": "TuningSettings", "coins": 1, "title": "a", "tint": "#000000"})");
    folder.Write("t.json", R"({"template": {"name": "T"}})");
    // This first listing fills what the store remembers. Without it the changes below would be
    // first reads and would prove nothing.
    ASSERT_EQ(Resources::AllAssets().size(), 1u);
    EXPECT_THAT(PathsOf(Resources::AllPrefabs()), ElementsAre("t.json"));

    folder.Write("two.json", R"({"type": "TuningSettings", "coins": 2, "title": "b", "tint": "#ffffff"})");
    EXPECT_EQ(Resources::AllAssets().size(), 2u);
    // The same size, written within the file clock's tick: a template now.
    folder.Write("two.json", R"({"template": {"name": "Twooooooooooooooooooooooooooooooooooooooooooo"}})");
    // The file has changed its kind, so it must leave one listing and enter the other; remembering
    // the kind per path alone would get both wrong.
    EXPECT_EQ(Resources::AllAssets().size(), 1u);
    EXPECT_THAT(PathsOf(Resources::AllPrefabs()), ElementsAre("t.json", "two.json"));
    folder.Write("late.json", "{\"template\": {]}");
    // AllAssets would not return a template anyway, but it has to parse each JSON file to learn
    // its kind, so a broken one fails this listing as well.
    EXPECT_THAT([] { Resources::AllAssets(); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("late.json: line 1, column")));
    folder.Write("late.json", R"({"template": {"name": "Late"}})");
    // The failure must not be remembered against the file: once repaired, late.json takes its
    // sorted place.
    EXPECT_THAT(PathsOf(Resources::AllPrefabs()), ElementsAre("late.json", "t.json", "two.json"));
}

// A listing keeps the documents of templates it found for the load that follows; the
// load must read the file as it is by then.
TEST_F(ResourcesTests, ALoadAfterAListingReadsTheFileAsItIsNow) {
    folder.Write("a.json", R"({"template": {"name": "Before"}})");
    folder.Write("b.json", R"({"template": {"name": "Bbbbbb"}})");
    // Finds no settings, but has parsed both templates to find that out. Those documents are now
    // within reach of the loads below.
    EXPECT_TRUE(Resources::AllAssets().empty());
    // "Later" is one letter shorter than "Before", so the file size gives this change away.
    // "Second" is as long as "Bbbbbb", so for b.json the size says nothing.
    folder.Write("a.json", R"({"template": {"name": "Later"}})");
    folder.Write("b.json", R"({"template": {"name": "Second"}})");  // same size
    EXPECT_EQ(Resources::LoadPrefab("a.json")->name(), "Later");
    EXPECT_EQ(Resources::LoadPrefab("b.json")->name(), "Second");
}

// Reads and listings share what they parsed; neither may hand out a file as it was.
TEST_F(ResourcesTests, ReadsAndListingsSeeFilesChangedBetweenThem) {
    folder.Write("data/x.json", R"({"value": 1})");
    EXPECT_EQ(Resources::ReadJson("data/x.json")["value"], 1);
    folder.Write("data/x.json", R"({"template": {}})");  // same size, now a template
    // ReadJson has already parsed the old document, which was no template; the listing has to sort
    // the file by what it holds now.
    EXPECT_THAT(PathsOf(Resources::AllPrefabs()), ElementsAre("data/x.json"));

    folder.Write("data/y.json", R"({"value": 2})");
    EXPECT_TRUE(Resources::AllAssets().empty());  // the listing parsed y.json and kept it
    folder.Write("data/y.json", R"({"value": 3})");
    EXPECT_EQ(Resources::ReadJson("data/y.json")["value"], 3);
    EXPECT_EQ(Resources::ReadJson("./data/y.json")["value"], 3);  // again, by another spelling

    // Here nothing is rewritten, so the listing's document may serve the read. Reading twice shows
    // that using it up once does not spoil the next read.
    folder.Write("data/z.json", R"({"value": 4})");
    EXPECT_TRUE(Resources::AllAssets().empty());
    EXPECT_EQ(Resources::ReadJson("data/z.json")["value"], 4);
    EXPECT_EQ(Resources::ReadJson("data/z.json")["value"], 4);
}

// A prefetch parses ahead; the listing takes what it parsed only for files unchanged
// since, and reports a broken file as it would have itself.
TEST_F(ResourcesTests, APrefetchedListingSeesFilesAsTheyAreNow) {
    // Sets a file's write time an hour back, so that a later rewrite gets a clearly different time
    // and not perhaps one within the same clock tick.
    const auto age = [&](const std::string& rel) {
        std::filesystem::last_write_time(folder.root() / rel,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    folder.Write("a.json", R"({"template": {"name": "Before"}})");
    folder.Write("b.json", R"({"template": {"name": "Bee"}})");
    folder.Write("c.json", R"({"type": "TuningSettings", "coins": 3, "title": "c", "tint": "#000000"})");
    folder.Write("late.json", R"({"template": {"name": "Late"}})");
    for (const char* rel : {"a.json", "b.json", "c.json", "late.json"}) age(rel);
    // Works in the background while the test goes on. Each write below may come before, during or
    // after the parsing of that file, and the results must be the same either way.
    Resources::Prefetch();
    folder.Write("a.json", R"({"template": {"name": "Changed since"}})");  // another size, fresh
    folder.Write("late.json", "{\"template\": {]}");
    folder.Write("new.json", R"({"template": {"name": "New"}})");
    // The prefetch may hold a good parse of late.json from before the rewrite; using it would hide
    // the fault.
    EXPECT_THAT([] { Resources::AllPrefabs(); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("late.json: line 1, column")));
    folder.Write("late.json", R"({"template": {"name": "Late"}})");
    EXPECT_THAT(PathsOf(Resources::AllPrefabs()), ElementsAre("a.json", "b.json", "late.json", "new.json"));
    EXPECT_EQ(Resources::LoadPrefab("a.json")->name(), "Changed since");
    // b.json was left alone since the prefetch, so its document may come from there, while a.json
    // must come from the new text.
    EXPECT_EQ(Resources::LoadPrefab("b.json")->name(), "Bee");
    ASSERT_EQ(Resources::AllAssets().size(), 1u);

    // A broken file the prefetch parsed is reported by the listing, naming it.
    folder.Write("b.json", "{\"template\": [}");
    // An old write time makes the file look settled, so the fault found by the prefetch can be the
    // one the listing has to pass on.
    age("b.json");
    // Drops what the earlier listings cached, so that the second prefetch starts from nothing.
    Resources::SetRoot(folder.root());
    Resources::Prefetch();
    EXPECT_THAT([] { Resources::AllAssets(); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("b.json: line 1, column")));
    // Forgetting the store while a prefetch runs waits for it; nothing of it is left.
    Resources::Prefetch();
    Resources::Clear();
    Resources::SetRoot(folder.root());
    // Nothing waited for the prefetch above. If its parse of the broken text outlived Clear, this
    // load could report the old fault.
    folder.Write("b.json", R"({"template": {"name": "Fixed"}})");
    EXPECT_EQ(Resources::LoadPrefab("b.json")->name(), "Fixed");
}

// Reading ahead leaves each fault to the load that meets it, which reports it word for word
// as it would have without the reading; nothing half-read stays behind.
TEST_F(ResourcesTests, ReadingAheadLeavesFaultsToTheLoadsThatMeetThem) {
    // a.json contains b.json as a child, so building the one already needs the other; the checks
    // after each case show that such a chain survives a failure beside it.
    folder.Write("a.json", R"({"template": {"name": "A", "children": [{"prefab": "b.json"}]}})");
    folder.Write("b.json", R"({"template": {"name": "B"}})");
    folder.Write("c.json", R"({"type": "TuningSettings", "coins": 3, "title": "c", "tint": "#000000"})");
    struct Case {
        const char* what;
        std::string text;
        // Picks the listing that meets the fault: AllAssets for settings, AllPrefabs for
        // templates.
        bool asset;
    };
    const std::vector<Case> cases = {
        {"a settings field of the wrong kind", R"({"type": "TuningSettings", "coins": "many"})", true},
        {"an unknown component", R"({"template": {"components": [{"type": "NoSuchThing"}]}})", false},
        {"a nested template that is missing", R"({"template": {"children": [{"prefab": "none.json"}]}})", false},
        {"malformed JSON", "{\"template\": [}", false},
    };
    // Turns the outcome of a load into text, so that two runs can be compared as strings. Only
    // ContentError is caught; another kind of exception ends the test.
    const auto failure = [](const std::function<void()>& load) {
        try {
            load();
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("d.json", c.text);
        // The two listings return different vector types, and the branches of a conditional need a
        // common one, hence the casts to void.
        const std::function<void()> load = [&] { c.asset ? (void)Resources::AllAssets() : (void)Resources::AllPrefabs(); };
        // First run, with nothing read ahead: its message is the yardstick for the second.
        Resources::SetRoot(folder.root());
        const std::string unread = failure(load);
        // Two loads that both succeed would also compare equal, so the case must first be shown to
        // fail at all.
        ASSERT_NE(unread, "no error");
        // Forgets what the first run parsed; otherwise the second would not depend on the reading
        // ahead.
        Resources::SetRoot(folder.root());
        // None of these three calls may throw on the faulty file, as that would end the test
        // before the comparison. The wait makes sure that the reading is over when the load
        // begins.
        Resources::Prefetch();
        Resources::ReadAhead();
        Resources::WaitReadAhead();
        EXPECT_EQ(failure(load), unread);
        // The root is not set again here. With the faulty file gone, the same store must list and
        // load the good ones, so the failure may leave nothing half-built.
        fs::remove(folder.root() / "d.json");
        EXPECT_THAT(PathsOf(Resources::AllPrefabs()), ElementsAre("a.json", "b.json"));
        EXPECT_EQ(Resources::LoadPrefab("a.json")->name(), "A");
        EXPECT_EQ(Resources::AllAssets().size(), 1u);
    }
    // What it read is what the loads are given; forgetting the store waits for it.
    Resources::SetRoot(folder.root());
    Resources::ReadAhead();
    Resources::WaitReadAhead();
    // Written only after the wait, when b.json has been read in full. The load therefore gives
    // "B", unlike after a plain listing, where a changed file is read again.
    folder.Write("b.json", R"({"template": {"name": "Rewritten after"}})");
    EXPECT_EQ(Resources::LoadPrefab("b.json")->name(), "B");
    ASSERT_EQ(Resources::AllAssets().size(), 1u);
    EXPECT_EQ(static_cast<const TuningSettings*>(Resources::AllAssets()[0])->coins, 3);
    // Not waited for on purpose of the check: Clear may arrive while the reading still runs, and
    // the old "B" must not reappear afterwards.
    Resources::ReadAhead();
    Resources::Clear();
    Resources::SetRoot(folder.root());
    EXPECT_EQ(Resources::LoadPrefab("b.json")->name(), "Rewritten after");
}

// Paths that leave the assets folder are refused by every entry point.
struct EscapingPath {
    // Becomes part of the test's name, where gtest takes no slashes or dots, so the path itself
    // cannot serve.
    const char* label;
    std::string path;
    // gtest finds this friend through the argument's type and prints the path in failure output,
    // where it would otherwise show raw bytes.
    friend void PrintTo(const EscapingPath& p, std::ostream* os) { *os << p.path; }
};

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class ResourcesPathTests : public ResourcesTests, public ::testing::WithParamInterface<EscapingPath> {};

TEST_P(ResourcesPathTests, PathsLeavingTheFolderAreContentErrors) {
    // The file behind the links exists, so a refusal there comes from where the path leads and not
    // from a missing target.
    folder.WriteOutside("secret.json", R"({"template": {"name": "Secret"}})");
    fs::create_symlink(folder.outside() / "secret.json", folder.root() / "link.json");
    // Gives "sub/../../secret.json" a real folder to enter: one step down and two up ends one
    // level above the root.
    fs::create_directories(folder.root() / "sub");
    fs::create_directory_symlink(folder.outside(), folder.root() / "sub" / "out");
    const std::string path = GetParam().path;

    const std::vector<std::function<void()>> entries = {
        [&] { Resources::LoadPrefab(path); },
        [&] { Resources::LoadAsset(path); },
        [&] { Resources::ReadText(path); },
        [&] { Resources::ResolvePath(path); },
    };
    for (const auto& entry : entries) {
        // secret.json has no "type", so LoadAsset would fail on its contents too. Matching the
        // message shows that the path was the reason.
        EXPECT_THAT(entry, ::testing::ThrowsMessage<ContentError>(HasSubstr(path + ": path leaves the assets folder")));
    }
    // Exists answers false where the others throw, so its caller sees no difference between a file
    // outside and one that is absent.
    EXPECT_FALSE(Resources::Exists(path));
}

// The first three paths betray themselves by their text, with ".." or a leading slash. The two
// link cases look like ordinary relative paths and are only found out by following the links on
// disk.
INSTANTIATE_TEST_SUITE_P(Escapes, ResourcesPathTests,
                         ::testing::Values(EscapingPath{"ParentFolder", "../secret.json"},
                                           EscapingPath{"ParentAfterDescending", "sub/../../secret.json"},
                                           EscapingPath{"Absolute", "/etc/passwd"},
                                           EscapingPath{"LinkToAFileOutside", "link.json"},
                                           EscapingPath{"ThroughAFolderLink", "sub/out/secret.json"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A link is no fault by itself: alias leads to a folder under the root, so the load goes through.
TEST_F(ResourcesTests, LinksThatStayInsideAreFine) {
    folder.Write("real/a.json", R"({"template": {"name": "Real"}})");
    fs::create_directory_symlink(folder.root() / "real", folder.root() / "alias");
    EXPECT_EQ(Resources::LoadPrefab("alias/a.json")->name(), "Real");
}

// The root itself may be reached through a link: what counts is where a path leads from
// the real root, whether or not any part of it below the root is a link.
TEST_F(ResourcesTests, ThroughALinkedRootLinksAreJudgedByWhereTheyLead) {
    folder.Write("real/a.json", R"({"template": {"name": "Real"}})");
    folder.WriteOutside("secret.json", R"({"template": {"name": "Secret"}})");
    // A second name for the same folder. With "via" as the root, comparing a fully resolved target
    // with the root as written would place even real/a.json outside, so both sides have to be
    // resolved.
    fs::create_directory_symlink(folder.root(), folder.outside() / "via");
    fs::create_directory_symlink(folder.root() / "real", folder.root() / "alias");
    // Out of the folder and back into it through the linked root.
    fs::create_directory_symlink(folder.outside() / "via" / "real", folder.root() / "round");
    fs::create_symlink(folder.outside() / "secret.json", folder.root() / "out.json");
    Resources::SetRoot(folder.outside() / "via");
    for (const char* inside : {"real/a.json", "alias/a.json", "round/a.json"}) {
        // The links are followed only for the check; the result is the given root plus the path as
        // asked for, not the place the links lead to.
        EXPECT_EQ(Resources::ResolvePath(inside), folder.outside() / "via" / inside) << inside;
        EXPECT_EQ(Resources::LoadPrefab(inside)->name(), "Real") << inside;
    }
    // The folder "none" does not exist. Resolving judges where a path leads, not whether something
    // is there, so the missing tail is simply kept.
    EXPECT_EQ(Resources::ResolvePath("real/none/deeper.json"), folder.outside() / "via" / "real/none/deeper.json");
    // The second path ends outside either way. By text, "round/.." cancels and leaves
    // "../secret.json"; on disk, round leads to real, one step up is the root and the next leaves
    // it.
    for (const char* outside : {"out.json", "round/../../secret.json"}) {
        EXPECT_THAT([&] { Resources::ResolvePath(outside); },
                    ::testing::ThrowsMessage<ContentError>(HasSubstr(": path leaves the assets folder")))
            << outside;
    }
}

TEST_F(ResourcesTests, AMissingFileIsAContentErrorNamingIt) {
    EXPECT_THAT([] { Resources::LoadPrefab("levels/Level9.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("levels/Level9.json: file not found")));
    EXPECT_THAT([] { Resources::ReadText("controllers/none.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("controllers/none.json: file not found")));
}

// One good file does not give a partial list. A broken file could be a template as well, so the
// listing fails as a whole instead of leaving it out.
TEST_F(ResourcesTests, AMalformedFileAnywhereFailsTheWholeListing) {
    folder.Write("good.json", R"({"template": {}})");
    folder.Write("deep/bad.json", "{\"template\": {]}");
    EXPECT_THAT([] { Resources::AllPrefabs(); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("deep/bad.json: line 1, column")));
}

// Files are parsed side by side: the file reported is still the first broken one in the
// order the folder lists them, and a listing after the fix sees every file.
TEST_F(ResourcesTests, AmongManyFilesTheFirstBrokenOneIsReported) {
    // The names run from t/0.json to t/39.json. Files 7 and 31 are overwritten below, not added,
    // so the count is still 40 after the repair.
    for (int i = 0; i < 40; ++i) folder.Write("t/" + std::to_string(i) + ".json", R"({"template": {}})");
    folder.Write("t/7.json", "{\"template\": {]}");
    folder.Write("t/31.json", "{\"template\": ");
    std::string first;
    // The order in which a directory is walked is unspecified, so the file to expect is found by
    // walking the folder here and not assumed to be 7.json.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.root())) {
        const std::string name = entry.path().filename().string();
        if (first.empty() && (name == "7.json" || name == "31.json")) first = "t/" + name;
    }
    // With parallel parsing the right file could be reported by luck, so the listing is repeated.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_THAT([] { Resources::AllPrefabs(); },
                    ::testing::ThrowsMessage<ContentError>(HasSubstr(first + ": line 1, column")));
    }
    folder.Write("t/7.json", R"({"template": {"name": "Seven"}})");
    folder.Write("t/31.json", R"({"template": {}})");
    const std::vector<const Prefab*> all = Resources::AllPrefabs();
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(Resources::LoadPrefab("t/7.json")->name(), "Seven");
}

// Settings assets are complete records of a registered type.
struct BadAsset {
    const char* label;
    std::string text;
    // File, JSON path, then reason. A bare "/" stands for the document itself, which is named when
    // a field is absent and has no place of its own.
    std::string expected;
    friend void PrintTo(const BadAsset& a, std::ostream* os) { *os << a.label; }
};

class ResourcesAssetErrorTests : public ResourcesTests, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(ResourcesAssetErrorTests, LoadFailsNamingFileAndJsonPath) {
    folder.Write("settings/game.json", GetParam().text);
    folder.Write("settings/ok.json", R"({"type": "TuningSettings", "coins": 1, "title": "a", "tint": "#000000"})");
    EXPECT_THAT([] { Resources::LoadAsset("settings/game.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr(GetParam().expected)));
}

// In WrongKind, 2.5 is a valid JSON number but no integer. AssetFieldNamingAMissingFile chains two
// places: first the file and field that hold the reference, then the file that could not be found.
INSTANTIATE_TEST_SUITE_P(
    Assets, ResourcesAssetErrorTests,
    ::testing::Values(
        BadAsset{"MissingField", R"({"type": "TuningSettings", "coins": 3, "title": "x"})",
                 "settings/game.json: /: missing field 'tint'"},
        BadAsset{"MissingInheritedField",
                 R"({"type": "ShopSettings", "title": "x", "tint": "#000000", "discount": 0, "tuning": null})",
                 "settings/game.json: /: missing field 'coins'"},
        BadAsset{"UnknownField",
                 R"({"type": "TuningSettings", "coins": 3, "title": "x", "tint": "#000000", "gems": 1})",
                 "settings/game.json: /gems: unknown field 'gems'"},
        BadAsset{"WrongKind", R"({"type": "TuningSettings", "coins": 2.5, "title": "x", "tint": "#000000"})",
                 "settings/game.json: /coins: expected an integer, found number"},
        BadAsset{"MalformedColour", R"({"type": "TuningSettings", "coins": 2, "title": "x", "tint": "#12345"})",
                 "settings/game.json: /tint: malformed colour '#12345'"},
        BadAsset{"UnknownType", R"({"type": "GemSettings"})",
                 "settings/game.json: /type: unknown settings asset type 'GemSettings'"},
        BadAsset{"NoType", R"({"coins": 3})", "settings/game.json: /: a settings asset needs a \"type\""},
        BadAsset{"AssetFieldNamingAMissingFile",
                 R"({"type": "ShopSettings", "coins": 1, "title": "x", "tint": "#000000", "discount": 0,
                    "tuning": "settings/missing.json"})",
                 "settings/game.json: /tuning: settings/missing.json: file not found"},
        BadAsset{"ReferenceToAnObject",
                 R"({"type": "ShopSettings", "coins": 1, "title": "x", "tint": "#000000", "discount": 0,
                    "tuning": {"ref": "Player"}})",
                 "settings/game.json: /tuning: expected an asset path, found object"}),
    [](const auto& info) { return std::string(info.param.label); });

// other.json is a valid asset by itself. The fault lies in the pairing of its type with the
// field's pointer type, so the message names the referring file and field.
TEST_F(ResourcesTests, AnAssetFieldMustNameAnAssetOfItsType) {
    struct Other : SettingsAsset {};
    AssetRegistry::Register<Other>("OtherSettings");
    folder.Write("other.json", R"({"type": "OtherSettings"})");
    folder.Write("shop.json", R"({"type": "ShopSettings", "coins": 1, "title": "x", "tint": "#000000",
                                  "discount": 0, "tuning": "other.json"})");
    EXPECT_THAT([] { Resources::LoadAsset("shop.json"); },
                ::testing::ThrowsMessage<ContentError>(
                    HasSubstr("shop.json: /tuning: asset 'other.json' is not of the expected type")));
}

// a.json needs b.json, which needs a.json. An asset must be on record before its references are
// followed, or the loading would never end; the two equal pointers show that each file became a
// single object.
TEST_F(ResourcesTests, AssetsMayNameEachOther) {
    struct Linked : SettingsAsset {
        const Linked* next = nullptr;
    };
    AssetRegistry::Register<Linked>("Linked").Field("next", &Linked::next);
    folder.Write("a.json", R"({"type": "Linked", "next": "b.json"})");
    folder.Write("b.json", R"({"type": "Linked", "next": "a.json"})");

    const auto* a = Resources::LoadAsset<Linked>("a.json");
    const auto* b = Resources::LoadAsset<Linked>("b.json");
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, a);
}

}  // namespace
