/*
 * Loads scene files into a live Runtime and checks what survives, how references are wired, in
 * which order objects wake and how a faulty scene is refused. The components write their Awake
 * calls to one shared log and the fixture's listener adds a line for the finished load, so a
 * single list shows the order of events. SetUp clears the log, registers the components and sets
 * the root before a test loads a scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Runtime.h"

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The list lives as long as the process, so SetUp has to clear it or a test would see entries of
// the one before.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class Beacon : public Component {
public:
    void Awake() override { Log().push_back("Beacon.Awake:" + name()); }
};

class Watcher : public Component {
public:
    Ref<Transform> target;
    Ref<Beacon> beacon;
    Ref<GameObject> own;
    // Noted during Awake, because references looked at only after the load could have been wired
    // too late without anyone noticing.
    bool wiredAtAwake = false;
    void Awake() override {
        wiredAtAwake = target && beacon && own;
        Log().push_back("Watcher.Awake:" + name());
    }
};

class SceneLoaderTests : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        ComponentRegistry::Register<Beacon>("Beacon");
        ComponentRegistry::Register<Watcher>("Watcher")
            .Field("target", &Watcher::target)
            .Field("beacon", &Watcher::beacon)
            .Field("own", &Watcher::own);
        Resources::SetRoot(std::string(PLUNGER_TEST_DATA) + "/assets/scene");
        runtime.AddSceneLoadedListener([] { Log().push_back("SceneLoaded"); });
    }
    void TearDown() override { Resources::Clear(); }

    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (GameObject* root : runtime.scene().roots()) names.push_back(root->name());
        return names;
    }

    // Mutable so that the const RootNames() can use it as a non-const object.
    mutable Runtime runtime;
};

TEST_F(SceneLoaderTests, LoadingReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
    // A Ref turns false when its object is destroyed, so it can be asked after the load, when a
    // raw pointer would dangle.
    Ref<GameObject> old(&GameObject::Create("Old"));
    Ref<GameObject> keeper(&GameObject::Create("Keeper"));
    keeper->SetDontDestroyOnLoad(true);

    SceneLoader::Load("scenes/main.json");

    EXPECT_FALSE(old);
    ASSERT_TRUE(keeper);
    EXPECT_THAT(RootNames(), ElementsAre("Keeper", "Main Camera", "Hud", "Sleeper"));
    // The name is the file's, without folder and extension: "scenes/main.json" gives "main".
    EXPECT_EQ(SceneLoader::activeSceneName(), "main");
    EXPECT_EQ(GameObject::Find("Main Camera")->transform().position(), glm::vec3(0, 5, -10));

    // The mark is not used up by one load: Keeper survives again, while the roots of the first
    // scene go.
    SceneLoader::Load("scenes/second.json");
    EXPECT_THAT(RootNames(), ElementsAre("Keeper", "Floor"));
    EXPECT_EQ(SceneLoader::activeSceneName(), "second");
}

TEST_F(SceneLoaderTests, ReferencesAreWiredFromTheSceneBeforeAnythingWakes) {
    SceneLoader::Load("scenes/main.json");

    GameObject* hud = GameObject::Find("Hud");
    GameObject* rig = GameObject::Find("Rig");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(rig, nullptr);
    auto* watcher = hud->GetComponent<Watcher>();
    EXPECT_TRUE(watcher->wiredAtAwake);
    EXPECT_EQ(watcher->target.Get(), &rig->transform());
    EXPECT_EQ(watcher->beacon.Get(), rig->GetComponent<Beacon>());
    EXPECT_EQ(watcher->own.Get(), GameObject::Find("Button"));

    // A nested template's references stay inside its own copy.
    auto* button = GameObject::Find("Button")->GetComponent<Watcher>();
    EXPECT_TRUE(button->wiredAtAwake);
    EXPECT_EQ(button->own.Get(), GameObject::Find("Button"));
    // The scene holds two Beacons, on Rig and on Icon. A lookup across the whole scene could find
    // the wrong one.
    EXPECT_EQ(button->beacon.Get(), GameObject::Find("Icon")->GetComponent<Beacon>());
}

// SceneLoaded comes last, so a listener finds the active objects already awake.
TEST_F(SceneLoaderTests, ObjectsWakeInTreeOrderAndTheLoadIsAnnouncedAfterwards) {
    SceneLoader::Load("scenes/main.json");

    // The inactive "Sleeper" does not wake.
    EXPECT_THAT(Log(), ElementsAre("Beacon.Awake:Rig", "Watcher.Awake:Hud", "Watcher.Awake:Button", "Beacon.Awake:Icon",
                                   "SceneLoaded"));
}

TEST_F(SceneLoaderTests, ABrokenSceneIsRefusedBeforeTheCurrentOneIsUnloaded) {
    Ref<GameObject> old(&GameObject::Create("Old"));

    EXPECT_THAT([] { SceneLoader::Load("scenes/broken.json"); },
                ::testing::ThrowsMessage<ContentError>(
                    HasSubstr("scenes/broken.json: /objects/1/components/0/target: dangling reference 'Floor/Tile'")));
    // The dangling reference is found before anything is touched: the old object lives, and the
    // empty log shows that nothing woke and no load was announced.
    EXPECT_TRUE(old);
    EXPECT_THAT(RootNames(), ElementsAre("Old"));
    EXPECT_TRUE(Log().empty());
}

TEST_F(SceneLoaderTests, AScenePathStartsWithARootName) {
    EXPECT_THAT([] { SceneLoader::Load("scenes/template_path.json"); },
                ::testing::ThrowsMessage<ContentError>(
                    HasSubstr("scenes/template_path.json: /objects/0/components/0/target: dangling reference ''")));
}

TEST_F(SceneLoaderTests, AMissingSceneNamesTheFile) {
    EXPECT_THAT([] { SceneLoader::Load("scenes/nowhere.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("scenes/nowhere.json: file not found")));
}

}  // namespace
