// Tracked sequences, fades, delayed actions and transform helpers of the component base.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"
#include "framework/core/CustomFadeAll.h"

using Engine::GameObject;
using Korvask::Core::Base;

namespace {

// Each test puts a Base on a new object, starts sequences, tweens or delayed actions through it,
// and moves time on by running whole frames of the runtime. Nothing waits for real time: Step
// advances 0.1 s a frame unless told otherwise, so durations can be compared with a count of
// steps. The tween system is added to the runtime before any Base is made. The time scale is
// global and one test sets it to 0, so TearDown puts it back to 1.
struct BaseFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::TweenSystem& tweens = runtime.AddSubsystem<Engine::TweenSystem>();
    void TearDown() override { Engine::Time::SetTimeScale(1); }
    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) runtime.Frame(dt);
    }
    // The layer is set before the Base is added; it decides whether the object's sequences follow
    // the time scale.
    Base& Make(const std::string& name, int layer = 0, bool rect = false) {
        auto& go = GameObject::Create(name, nullptr, rect);
        go.SetLayer(layer);
        return go.AddComponent<Base>();
    }
};

}  // namespace

TEST_F(BaseFixture, KillWithCompleteRunsPendingCallbacksWithoutItDoesNot) {
    for (bool complete : {true, false}) {
        Base& b = Make("B");
        int calls = 0;
        // The delay of 5 s is far longer than the single 0.1 s step below, so the callback is
        // still pending when the sequence is killed. Only a kill with complete set may run it.
        auto s = b.Sequence({b.Delay(5), b.OnFinish([&] { ++calls; })});
        s->SetId("x");
        Step();
        b.KillSequence("x", complete);
        EXPECT_EQ(calls, complete ? 1 : 0) << "complete=" << complete;
        EXPECT_FALSE(b.ContainsSequence("x"));
        EXPECT_FALSE(b.IsAnySequenceRunning());
    }
}

TEST_F(BaseFixture, DeactivationKillsTrackedSequencesSilently) {
    Base& b = Make("B");
    int calls = 0;
    b.Sequence({b.Delay(0.2f), b.OnFinish([&] { ++calls; })});
    ASSERT_TRUE(b.IsAnySequenceRunning());
    b.Deactivate();
    EXPECT_FALSE(b.IsAnySequenceRunning());
    b.Activate();
    // Ten steps are 1 s, well past the 0.2 s delay. A sequence that was merely paused by the
    // deactivation would run its callback here.
    Step(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(BaseFixture, CompletedSequenceLeavesTheList) {
    Base& b = Make("B");
    b.Sequence({b.Delay(0.15f)})->SetId("done");
    EXPECT_TRUE(b.ContainsSequence("done"));
    // 0.3 s of frames against a delay of 0.15 s. The finished sequence removes itself without a
    // kill.
    Step(3);
    EXPECT_FALSE(b.ContainsSequence("done"));
}

TEST_F(BaseFixture, UiLayerSequencesIgnoreTheTimeScale) {
    Base& ui = Make("Ui", GameObject::UILayer);
    Base& world = Make("World", 0);
    int uiCalls = 0, worldCalls = 0;
    ui.Sequence({ui.Delay(0.3f), ui.OnFinish([&] { ++uiCalls; })});
    world.Sequence({world.Delay(0.3f), world.OnFinish([&] { ++worldCalls; })});
    // Set after both sequences exist, so it acts on running ones. Five steps are 0.5 s unscaled,
    // enough for the 0.3 s UI delay, while scaled time stands still for the other.
    Engine::Time::SetTimeScale(0);
    Step(5);
    EXPECT_EQ(uiCalls, 1);
    EXPECT_EQ(worldCalls, 0);
}

TEST_F(BaseFixture, PauseByIdLeavesOthersRunning) {
    Base& b = Make("B");
    auto moving = [&](const char* id) {
        auto s = b.Sequence({b.MoveX(10, 1)});
        if (id) s->SetId(id);
        return s;
    };
    moving("x");
    b.PauseSequence("x");
    auto& other = GameObject::Create("O").AddComponent<Base>();
    auto& noId = GameObject::Create("N").AddComponent<Base>();
    other.Sequence({other.MoveX(10, 1)})->SetId("y");
    noId.Sequence({noId.MoveX(10, 1)});
    Step(5);
    // Halfway through a 1 s move to 10, the paused object has not moved at all. The other two need
    // only be past 1, a loose bound that does not hang on the exact easing.
    EXPECT_FLOAT_EQ(b.GetPositionX(), 0.0f);
    EXPECT_GT(other.GetPositionX(), 1.0f);
    EXPECT_GT(noId.GetPositionX(), 1.0f);
}

TEST_F(BaseFixture, DelayActionWaitsAtLeastOneFrame) {
    Base& b = Make("B");
    Step();  // called from inside a running game, where the frame delta is known
    int calls = 0;
    // Even a delay of 0 is not run inside the call; it waits for the next frame.
    b.DelayAction(0, [&] { ++calls; }, false);
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    // 0.25 s at 0.1 s frames: the deltas first exceed it on the third frame after the call.
    b.DelayAction(0.25f, [&] { ++calls; }, false);
    // Two frames add up to 0.2 s, short of 0.25 s. The next pair includes the third frame, at 0.3
    // s, where the action runs once.
    Step(2);
    EXPECT_EQ(calls, 1);
    Step(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(BaseFixture, DelayActionStopsWithItsObject) {
    Base& b = Make("B");
    int calls = 0;
    // With true as the last argument the action is tied to the object: deactivation cancels it and
    // activating again does not bring it back, though 0.5 s then pass against a delay of 0.05 s.
    b.DelayAction(0.05f, [&] { ++calls; }, true);
    b.Deactivate();
    b.Activate();
    Step(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(BaseFixture, FadeAllHonoursCustomFadeAndCallsBackAfterTheDuration) {
    auto& root = GameObject::Create("Panel", nullptr, true);
    root.SetLayer(GameObject::UILayer);
    Base& base = root.AddComponent<Base>();
    auto& a = GameObject::Create("A", &root.transform(), true).AddComponent<Engine::Image>();
    auto& bObj = GameObject::Create("B", &root.transform(), true);
    auto& b = bObj.AddComponent<Engine::Image>();
    bObj.AddComponent<Korvask::Core::CustomFadeAll>().fade = 0.5f;
    auto& label = GameObject::Create("Label", &root.transform(), true).AddComponent<Engine::Text>();
    bool finished = false;
    base.FadeAll(0, 1, Engine::Ease::Linear, [&] { finished = true; });
    // 0.5 s of a 1 s fade, so the callback must not have run. The six steps after it bring the
    // total to 1.1 s, one frame more than needed.
    Step(5);
    EXPECT_FALSE(finished);
    Step(6);
    EXPECT_TRUE(finished);
    EXPECT_NEAR(a.color.a, 0.0f, 1e-4f);
    // This image carries a CustomFadeAll and ends at that component's 0.5, although the call asked
    // for 0.
    EXPECT_NEAR(b.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(label.color.a, 0.0f, 1e-4f);
}

TEST_F(BaseFixture, VisualStateFailsWithoutAnythingToShow) {
    // A bare object: no image, text or renderer to take a colour from, and no rectangle for
    // MoveAnchored, which fails with a different error type.
    Base& b = Make("Empty");
    EXPECT_THROW(b.Fade(0, 1), Engine::NotSupportedError);
    EXPECT_THROW(b.GetColor(), Engine::NotSupportedError);
    EXPECT_THROW(b.SetFade(0.5f), Engine::NotSupportedError);
    EXPECT_THROW(b.MoveAnchored({0, 0}, 1), Engine::TypeError);
}

TEST_F(BaseFixture, RendererColourChangesOnlyThisRenderersMaterial) {
    auto& one = GameObject::Create("One");
    auto& two = GameObject::Create("Two");
    auto& r1 = one.AddComponent<Engine::MeshRenderer>();
    auto& r2 = two.AddComponent<Engine::MeshRenderer>();
    auto shared = std::make_shared<Engine::Material>();
    // Both renderers start on one material, the situation in which a change made through one could
    // reach the other.
    r1.SetSharedMaterial(shared);
    r2.SetSharedMaterial(shared);
    Base& b = one.AddComponent<Base>();
    b.SetColor({1, 0, 0, 1});
    b.Sequence({b.Fade(0.25f, 0.5f)});
    Step(10);
    const int colour = Engine::Shader::PropertyToID("_Color");
    // Ten steps are 1 s, twice the length of the fade, so alpha has settled at 0.25. Red stays
    // exactly 1 because a fade changes alpha alone.
    EXPECT_NEAR(r1.material().GetColor(colour).a, 0.25f, 1e-4f);
    EXPECT_EQ(r1.material().GetColor(colour).r, 1.0f);
    EXPECT_EQ(r2.sharedMaterial()->GetColor(colour), shared->GetColor(colour));
    EXPECT_NE(r2.sharedMaterial()->GetColor(colour).r, 0.0f);
}

TEST_F(BaseFixture, OneAxisSettersKeepTheOtherAxes) {
    Base& b = Make("B");
    b.SetPosition({1, 2, 3});
    b.SetPositionY(9);
    EXPECT_EQ(b.GetPosition(), glm::vec3(1, 9, 3));
    b.SetRotation(glm::vec3(10, 20, 30));
    b.SetRotationY(50);
    EXPECT_NEAR(b.GetRotationX(), 10, 1e-2f);
    EXPECT_NEAR(b.GetRotationY(), 50, 1e-2f);
    EXPECT_NEAR(b.GetRotationZ(), 30, 1e-2f);
    b.SetScale(2);
    b.SetScaleZ(5);
    EXPECT_EQ(b.GetScale(), glm::vec3(2, 2, 5));
}

TEST_F(BaseFixture, TweenOnDestroyedObjectIsDropped) {
    Base& b = Make("B");
    b.MoveX(10, 1);
    GameObject::Destroy(&b.gameObject());
    Step(1);
    Step(3);  // the tween must not touch the freed object
    // Only 0.4 s of the 1 s move have passed, so the tween cannot have ended by itself; it was
    // dropped because its target is gone.
    EXPECT_EQ(tweens.engine().TotalActiveTweens(), 0);
}
