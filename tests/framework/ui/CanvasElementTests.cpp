// The show/hide life cycle of screens: hooks, their timing, interruptions, and the
// start-up of a canvas's screens by its CanvasManager.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "framework/ui/CanvasElement.h"
#include "framework/ui/CanvasManager.h"
#include "tests/framework/ui/UiFixture.h"

using Engine::GameObject;
using Korvask::Events;
using Korvask::UI::CanvasElement;
using Korvask::UI::CanvasManager;

namespace {

using Log = std::vector<std::string>;

/// Writes every hook into a log; shows on GameStarted and hides on GameSucceed.
class RecordingElement : public CanvasElement {
public:
    // Static, so a fixture can install its log before any element exists, and elements made while
    // a layout wakes write to it too. Null means that nothing is recorded.
    static inline Log* log = nullptr;

    void Awake() override {
        // The base runs first, so "create" is logged once its own set-up has returned.
        CanvasElement::Awake();
        Note("create");
    }
    void Subscribe() override {
        Note("subscribe");
        Listen(Events::GameStarted, Korvask::Bind(this, &CanvasElement::Show));
        Listen(Events::GameSucceed, Korvask::Bind(this, &CanvasElement::Hide));
    }
    // Only logs. The handlers added with Listen are not removed here, yet the destroy test expects
    // them gone, so an element need not undo its Listen calls itself.
    void Unsubscribe() override { Note("unsubscribe"); }
    void OnStartShowing() override { Note("startShow"); }
    void OnFinishShowing() override { Note("finishShow"); }
    void OnStartHiding() override { Note("startHide"); }
    void OnFinishHiding() override { Note("finishHide"); }

private:
    // Entries read "name:hook", such as "S:startShow", so several elements can share one log and
    // still be told apart.
    void Note(const char* what) {
        if (log) log->push_back(gameObject().name() + ":" + what);
    }
};

struct CanvasElementTest : UiTest::UiFixture {
    Log log;
    GameObject* canvas = nullptr;

    CanvasElementTest() { RecordingElement::log = &log; }
    // Runs before the log member and the base fixture's runtime are destroyed, so hooks that fire
    // during teardown find null instead of a dead log.
    ~CanvasElementTest() override { RecordingElement::log = nullptr; }

    /// A canvas with one element named `name` on it, started by a CanvasManager.
    RecordingElement& Screen(const std::string& name = "Screen", float showTime = 0.5f, float hideTime = 0.25f) {
        canvas = &CanvasObject();
        // Made inactive and given its times before the manager is added, because adding the
        // manager is what starts the elements already on the canvas.
        auto& element = Rect(name, *canvas, {0, 0}, {200, 200}, false).AddComponent<RecordingElement>();
        element.showTime = showTime;
        element.hideTime = hideTime;
        canvas->AddComponent<CanvasManager>();
        // Drops the entries written during start-up, so each test sees only the hooks it causes.
        log.clear();
        return element;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

TEST_F(CanvasElementTest, CanvasStartsEveryElementHiddenAndSubscribedAfterItsCreation) {
    // Built the way a layout is loaded: the whole tree wakes after it has been made.
    runtime.scene().BeginBatch();
    canvas = &CanvasObject();
    auto& manager = canvas->AddComponent<CanvasManager>();
    Rect("A", *canvas, {0, 0}, {10, 10}, false).AddComponent<RecordingElement>();
    // Laid out active: the manager still leaves it hidden and created before it subscribes.
    Rect("B", *canvas, {0, 0}, {10, 10}, true).AddComponent<RecordingElement>();
    // B is active, yet nothing has been logged: the open batch holds back the waking of the whole
    // tree until EndBatch.
    EXPECT_TRUE(log.empty());
    runtime.scene().EndBatch();

    // Each element is created and subscribed before the next one's turn, in the order in which
    // they were added to the canvas.
    EXPECT_EQ(log, (Log{"A:create", "A:subscribe", "B:create", "B:subscribe"}));
    ASSERT_EQ(manager.CanvasElements().size(), 2u);
    for (const auto& element : manager.CanvasElements()) EXPECT_FALSE(element->gameObject().activeSelf());
    EXPECT_EQ(manager.Canvas(), canvas->GetComponent<Engine::Canvas>());

    Events::GameStarted.Call();  // both listen already
    EXPECT_EQ(Count("A:startShow"), 1);
    EXPECT_EQ(Count("B:startShow"), 1);
}

TEST_F(CanvasElementTest, DestroyingTheCanvasUnsubscribesItsElements) {
    Screen("S");
    // Destroys within the call, so the unsubscribe entry can be checked without stepping a frame.
    GameObject::DestroyImmediate(canvas);
    EXPECT_EQ(Count("S:unsubscribe"), 1);
    Events::GameStarted.Call();  // the destroyed screen is no longer called
    EXPECT_EQ(Count("S:startShow"), 0);
}

TEST_F(CanvasElementTest, ShowFinishesAfterShowTimeHideFinishesAfterHideTimeAndSwitchesOff) {
    auto& s = Screen("S", 0.5f, 0.25f);
    s.Show();
    EXPECT_TRUE(s.gameObject().activeSelf());
    EXPECT_EQ(log, (Log{"S:startShow"}));
    // 0.5 s is 4 frames, so 3 run here and the show stands at 0.375 s. The next two carry it past
    // the end, with one frame to spare.
    Frame(FramesFor(0.5f) - 1);
    EXPECT_EQ(Count("S:finishShow"), 0) << "finished before its show time";
    Frame(2);
    EXPECT_EQ(Count("S:finishShow"), 1);

    s.Hide();
    EXPECT_TRUE(s.gameObject().activeSelf()) << "hiding keeps the screen up until the hide time";
    // 0.25 s is 2 frames, so a single one runs and the hide is half done.
    Frame(FramesFor(0.25f) - 1);
    EXPECT_EQ(Count("S:finishHide"), 0);
    Frame(2);
    EXPECT_EQ(Count("S:finishHide"), 1);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

// Even a wait of zero is not finished inside Show or Hide. Code that needs the finish hook within
// the call has to use the instant forms.
TEST_F(CanvasElementTest, ZeroShowTimeStillFinishesOnALaterFrame) {
    auto& s = Screen("S", 0.0f, 0.0f);
    s.Show();
    EXPECT_EQ(Count("S:finishShow"), 0);
    Frame(2);
    EXPECT_EQ(Count("S:finishShow"), 1);
    s.Hide();
    EXPECT_TRUE(s.gameObject().activeSelf());
    Frame(2);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(CanvasElementTest, ShowOnAShownElementRunsBothShowHooksAgain) {
    auto& s = Screen("S", 0.25f);
    s.Show();
    // Four frames for a 0.25 s show, so the first finish hook has run before Show is called again.
    Frame(FramesFor(0.25f) + 2);
    s.Show();
    EXPECT_EQ(Count("S:startShow"), 2);
    Frame(FramesFor(0.25f) + 2);
    EXPECT_EQ(Count("S:finishShow"), 2);
}

TEST_F(CanvasElementTest, HideWhileShowingDropsThatShowsFinish) {
    auto& s = Screen("S", 0.5f, 0.25f);
    s.Show();
    Frame();
    s.Hide();
    // Six frames, or 0.75 s: past the hide's end and also past the moment when the interrupted
    // show would have finished, so a zero count means cancelled rather than late.
    Frame(FramesFor(0.5f) + 2);
    EXPECT_EQ(Count("S:finishShow"), 0);
    EXPECT_EQ(Count("S:finishHide"), 1);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(CanvasElementTest, ShowWhileHidingKeepsTheElementUpAndDropsThatHidesFinish) {
    auto& s = Screen("S", 0.25f, 0.5f);
    s.Show();
    Frame(FramesFor(0.25f) + 2);
    s.Hide();
    Frame();
    s.Show();
    // The dropped hide had 0.375 s left; these 0.75 s would have brought out its finish hook and
    // switched the element off.
    Frame(FramesFor(0.5f) + 2);
    EXPECT_EQ(Count("S:finishHide"), 0);
    EXPECT_EQ(Count("S:startShow"), 2);
    EXPECT_TRUE(s.gameObject().activeSelf());
}

TEST_F(CanvasElementTest, SecondHideRestartsTheWait) {
    auto& s = Screen("S", 0.0f, 0.5f);
    s.Show();
    Frame(2);
    s.Hide();
    Frame(FramesFor(0.25f));
    s.Hide();
    // The first Hide is now 0.625 s old, past its 0.5 s, while the second is only 0.375 s old. An
    // element that is still up therefore shows that the first wait was replaced.
    Frame(FramesFor(0.5f) - 1);
    EXPECT_TRUE(s.gameObject().activeSelf()) << "the second Hide waits its full time again";
    Frame(2);
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(Count("S:startHide"), 2);
    // Both calls ran the start hook, but the wait that was replaced never reached its finish.
    EXPECT_EQ(Count("S:finishHide"), 1);
}

TEST_F(CanvasElementTest, HidingAHiddenElementRunsNoHook) {
    auto& s = Screen("S");
    s.Hide();
    s.InstantHide();
    // Ten frames are 1.25 s, well beyond the 0.25 s hide time, so a hook that was merely delayed
    // would show up too.
    Frame(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(CanvasElementTest, InstantFormsRunBothHooksInTheCall) {
    auto& s = Screen("S");
    s.InstantShow();
    EXPECT_EQ(log, (Log{"S:startShow", "S:finishShow"}));
    s.InstantHide();
    EXPECT_EQ(log, (Log{"S:startShow", "S:finishShow", "S:startHide", "S:finishHide"}));
    EXPECT_FALSE(s.gameObject().activeSelf());
    Frame(10);
    EXPECT_EQ(log.size(), 4u) << "nothing was left pending";
}

TEST_F(CanvasElementTest, ScreensKeepTheirTimingWhenTheGameIsStopped) {
    auto& s = Screen("S", 0.5f, 0.5f);
    // The waits must run on unscaled time, or no finish hook would come while the scale is 0. The
    // base fixture's destructor sets the scale back to 1.
    Engine::Time::SetTimeScale(0);
    s.Show();
    Frame(FramesFor(0.5f) + 2);
    EXPECT_EQ(Count("S:finishShow"), 1);
    s.Hide();
    Frame(FramesFor(0.5f) + 2);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(CanvasElementTest, WorldCornersOfTheCameraMapToTheCanvasCorners) {
    auto& s = Screen("S");
    auto& cameraObject = GameObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    cameraObject.transform().SetPosition({0, 0, -10});
    // The source is shared static state and the lambda refers to a local of this test, so it has
    // to be cleared again before the test ends.
    CanvasElement::MainCameraSource() = [&camera] { return &camera; };
    s.Show();  // created: knows its manager

    // The camera stands at z = -10, so a depth of 10 puts both corners on the plane z = 0.
    const glm::vec3 lowerLeft = camera.ViewportToWorldPoint({0, 0, 10});
    const glm::vec3 upperRight = camera.ViewportToWorldPoint({1, 1, 10});
    const auto* rt = canvas->rectTransform();
    const glm::vec3 a = s.GetRectWorldSpacePositionFromWorldSpacePoint(lowerLeft);
    const glm::vec3 b = s.GetRectWorldSpacePositionFromWorldSpacePoint(upperRight);
    EXPECT_NEAR(a.x, 0, 1e-3);
    EXPECT_NEAR(a.y, 0, 1e-3);
    // Size times scale turns canvas units into pixels: at scale 0.5 a canvas 1080 units wide
    // covers the 540 pixels of the screen.
    EXPECT_NEAR(b.x, rt->sizeDelta.x * rt->localScale().x, 1e-2);
    EXPECT_NEAR(b.y, rt->sizeDelta.y * rt->localScale().y, 1e-2);
    EXPECT_EQ(b.z, 0.0f);
    // On a full-screen canvas that is the screen position in pixels.
    EXPECT_NEAR(b.x, Engine::Screen::width(), 1e-2);
    // Keeps later tests from calling a lambda whose captured reference has died.
    CanvasElement::MainCameraSource() = nullptr;
}

}  // namespace
