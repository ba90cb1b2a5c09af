// Start-up order, the settings registry and the application lifecycle events.
#include <gtest/gtest.h>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "framework/core/ApplicationManager.h"
#include "framework/core/AutoLoader.h"
#include "framework/core/Base.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/EventRecorder.h"
#include "framework/events/Events.h"
#include "framework/scriptable/ScriptableManager.h"

using namespace Korvask;
using Scriptable::AutoLoadableScriptable;
using Scriptable::ScriptableManager;

namespace {

// Two settings types are registered with the asset registry, and a folder of test assets is loaded
// through AutoLoader or ScriptableManager to see what start-up leaves behind. The later tests then
// drive the runtime as a platform would, with scene loads and focus and pause notices, and read
// the raised events from an EventRecorder. Context, subscribers and loaded resources are shared
// state, so the fixture clears them around each test.
struct TestTuning : AutoLoadableScriptable {
    float speed = 0;
};
// Derives from the other settings type, so a lookup that accepted subclasses would find two
// candidates for TestTuning.
struct TestMoreTuning : TestTuning {
    int extra = 0;
};

struct StartupFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::TweenSystem& tweens = runtime.AddSubsystem<Engine::TweenSystem>();
    void SetUp() override {
        Core::FrameworkContext::Reset();
        Events::ResetAllSubscribers();
        Engine::AssetRegistry::Register<TestTuning>("TestTuning").Field("speed", &TestTuning::speed);
        // The inherited speed is listed again, under this type's own name.
        Engine::AssetRegistry::Register<TestMoreTuning>("TestMoreTuning")
            .Field("speed", &TestMoreTuning::speed)
            .Field("extra", &TestMoreTuning::extra);
        Engine::Resources::SetRoot(std::string(PLUNGER_TEST_DATA) + "/assets/startup");
    }
    void TearDown() override {
        Events::ResetAllSubscribers();
        Engine::Resources::Clear();
        Core::FrameworkContext::Reset();
    }
};

}  // namespace

TEST_F(StartupFixture, SettingsAreFoundByExactTypeOnly) {
    Core::AutoLoader::LoadAutoLoadableObjects();
    EXPECT_FLOAT_EQ(ScriptableManager::GetScriptableObject<TestTuning>().speed, 4.5f);
    EXPECT_EQ(ScriptableManager::GetScriptableObject<TestMoreTuning>().extra, 2);
    // Both loaded settings derive from this base, yet asking for the base itself finds nothing.
    EXPECT_THROW(ScriptableManager::GetScriptableObject<AutoLoadableScriptable>(), Engine::MissingKeyError);
}

TEST_F(StartupFixture, TwoAssetsOfOneTypeStopStartUp) {
    // Replaces the root chosen in SetUp before anything has been loaded from it.
    Engine::Resources::SetRoot(std::string(PLUNGER_TEST_DATA) + "/assets/startup-dup");
    EXPECT_THROW(ScriptableManager::Initialize(), Engine::InvalidArgumentError);
}

TEST_F(StartupFixture, EachServiceRunsOnceAndOneLifecycleObjectServesEverySceneLoad) {
    Core::AutoLoader::LoadAutoLoadableObjects();
    Core::AutoLoader::LoadAutoLoadableObjects();
    EXPECT_EQ(runtime.scene().FindAll("ApplicationManager").size(), 1u);
    EXPECT_EQ(Events::ApplicationPaused.SubscriberCount(), 1u);

    // Created after start-up, so it counts only the two loads below.
    EventRecorder recorder;
    runtime.LoadScene([] {});
    runtime.LoadScene([] {});
    EXPECT_EQ(recorder.Count("SceneLoaded"), 2);
    // The lifecycle object outlives both scene loads and is not made a second time.
    EXPECT_EQ(runtime.scene().FindAll("ApplicationManager").size(), 1u);
}

TEST_F(StartupFixture, BackgroundTripPausesEveryTweenAndTheReturnPlaysThemAll) {
    Core::AutoLoader::LoadAutoLoadableObjects();
    auto& base = Engine::GameObject::Create("Mover").AddComponent<Core::Base>();
    auto paused = base.Sequence({base.MoveX(10, 1)});
    paused->Pause();  // paused by game code before the trip
    auto running = base.Sequence({base.MoveY(10, 1)});

    EventRecorder recorder;
    // Losing focus and being paused each raise ApplicationPaused, and the return raises
    // ApplicationResumed twice, hence four names below.
    runtime.NotifyFocus(false);
    runtime.NotifyPause(true);
    EXPECT_FALSE(running->IsPlaying());
    // Half a second passes in the background, yet the 1 s move stays at 0.
    runtime.Frame(0.5f);
    EXPECT_FLOAT_EQ(base.GetPositionY(), 0.0f);
    runtime.NotifyPause(false);
    runtime.NotifyFocus(true);
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"ApplicationPaused", "ApplicationPaused",
                                                          "ApplicationResumed", "ApplicationResumed"}));
    // The return does not remember who paused what: the sequence stopped by game code plays as
    // well.
    EXPECT_TRUE(paused->IsPlaying());
    EXPECT_TRUE(running->IsPlaying());
    runtime.Frame(0.25f);
    EXPECT_GT(base.GetPositionX(), 0.0f);
    EXPECT_GT(base.GetPositionY(), 0.0f);
}
