// Lifecycle, activity, lookups and destruction of scene objects.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

// Drives a real Runtime frame by frame and checks when scene objects wake, update, sleep and die.
// Probe components append "tag.Callback" lines through Log to the vector behind g_log, which the
// fixture points at its own log for the length of a test. Most order checks compare that whole
// log, so an extra or missing callback fails them too. Destruction is normally queued and takes
// effect during a later Step, which is why many tests step before they look.
std::vector<std::string>* g_log = nullptr;

// The null check matters after TearDown: the fixture's log is destroyed before its runtime, so a
// callback fired by the dying runtime must find no log to write to.
void Log(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

class Probe : public Component {
public:
    // Tests set this after AddComponent has returned, so callbacks that run inside AddComponent on
    // an active object still log "probe". To see another tag in Awake, the object has to be asleep
    // at that moment, under an inactive parent or in a batch.
    std::string tag = "probe";
    void Awake() override { Log(tag + ".Awake"); }
    void OnEnable() override { Log(tag + ".OnEnable"); }
    void Start() override { Log(tag + ".Start"); }
    void Update() override { Log(tag + ".Update"); }
    void OnDisable() override { Log(tag + ".OnDisable"); }
    void OnDestroy() override { Log(tag + ".OnDestroy"); }
};

// Has no callbacks; it gives the lookup test a second component type to tell apart from Probe.
class Idle : public Component {};

struct CoreFixture : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.Frame(1.0f / 60.0f);
    }
};

}  // namespace

TEST_F(CoreFixture, LifecycleRunsInOrderAcrossFrames) {
    auto& go = GameObject::Create("A");
    auto& p = go.AddComponent<Probe>();
    // On an active object Awake and OnEnable run inside AddComponent, while Start waits for the
    // first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
    Step();
    go.SetActive(false);
    go.SetActive(true);
    GameObject::Destroy(&go);
    EXPECT_TRUE(Ref<Probe>(&p));  // still alive until the end of the frame
    Step();
    // Switching the object off and on repeats OnDisable and OnEnable but neither Awake nor Start.
    // The queued object still gets its Update in the second frame before OnDisable and OnDestroy
    // end it.
    EXPECT_EQ(log, (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.Update",
                                             "probe.OnDisable", "probe.OnEnable", "probe.Update", "probe.OnDisable",
                                             "probe.OnDestroy"}));
}

TEST_F(CoreFixture, RefReadsNullAfterTargetIsDestroyed) {
    auto& go = GameObject::Create("A");
    Ref<GameObject> ref(&go);
    Ref<Transform> tref(&go.transform());
    GameObject::Destroy(&go);
    ASSERT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    // Access through a dead Ref throws instead of touching freed memory; the cast to void only
    // silences an unused result.
    EXPECT_THROW((void)ref->name(), NullReferenceError);
}

TEST_F(CoreFixture, InactiveParentKeepsChildrenAsleepUntilActivated) {
    auto& parent = GameObject::Create("Parent");
    parent.SetActive(false);
    auto& child = GameObject::Create("Child", &parent.transform());
    child.AddComponent<Probe>().tag = "child";
    EXPECT_TRUE(log.empty());
    // activeSelf is the object's own flag, while activeInHierarchy also needs its ancestors to be
    // active.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
}

TEST_F(CoreFixture, BatchDefersWakeUntilEnd) {
    runtime.scene().BeginBatch();
    auto& a = GameObject::Create("A");
    a.AddComponent<Probe>().tag = "a";
    auto& b = GameObject::Create("B", &a.transform());
    b.AddComponent<Probe>().tag = "b";
    EXPECT_TRUE(log.empty());
    runtime.scene().EndBatch();
    // Waking goes object by object, parent first: a gets both callbacks before b gets its first.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(CoreFixture, LookupsCoverParentsChildrenAndInactive) {
    auto& root = GameObject::Create("Root");
    auto& mid = GameObject::Create("Mid", &root.transform());
    auto& leaf = GameObject::Create("Leaf", &mid.transform());
    auto& leafProbe = leaf.AddComponent<Probe>();
    auto& rootIdle = root.AddComponent<Idle>();
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &leafProbe);
    EXPECT_EQ(leaf.GetComponentInParent<Idle>(), &rootIdle);
    // Only the middle object is switched off, yet the leaf below it drops out of default lookups.
    // Passing true brings inactive objects back in.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &leafProbe);
    EXPECT_EQ(root.GetComponentsInChildren<Component>(true).size(), 5u);  // 3 transforms + 2
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
    EXPECT_EQ(GameObject::Find("Root"), &root);
}

TEST_F(CoreFixture, DestroyingAParentDestroysItsChildren) {
    auto& root = GameObject::Create("Root");
    auto& child = GameObject::Create("Child", &root.transform());
    child.AddComponent<Probe>().tag = "child";
    Ref<GameObject> childRef(&child);
    GameObject::Destroy(&root);
    Step();
    EXPECT_FALSE(childRef);
    // The child was active when its Probe was added, so its Awake was logged as "probe"; only
    // callbacks after the tag was set say "child".
    EXPECT_NE(std::find(log.begin(), log.end(), "child.OnDestroy"), log.end());
    EXPECT_EQ(runtime.scene().objectCount(), 0u);
}

TEST_F(CoreFixture, ExceptionInOneCallbackDoesNotStopOthers) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("T").AddComponent<Thrower>();
    GameObject::Create("P").AddComponent<Probe>();
    // The exception must not leave Frame, or this call itself would fail the test.
    Step();
    EXPECT_NE(std::find(log.begin(), log.end(), "probe.Update"), log.end());
}

TEST_F(CoreFixture, DestroyedComponentLeavesItsObject) {
    auto& go = GameObject::Create("A");
    auto& p = go.AddComponent<Probe>();
    GameObject::Destroy(&p);
    Step();
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(log.back(), "probe.OnDestroy");
}

TEST_F(CoreFixture, SceneLoadKeepsPersistentRootsAndNotifies) {
    auto& keep = GameObject::Create("Keep");
    keep.SetDontDestroyOnLoad(true);
    GameObject::Create("Drop");
    int loads = 0;
    runtime.AddSceneLoadedListener([&] { ++loads; });
    // There is no Step before the checks, so the load, the removal of Drop and the listener call
    // must all be complete when LoadScene returns.
    runtime.LoadScene([] { GameObject::Create("New"); });
    EXPECT_EQ(GameObject::Find("Drop"), nullptr);
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_NE(GameObject::Find("New"), nullptr);
    EXPECT_EQ(loads, 1);
}

TEST_F(CoreFixture, QueuedChildFreedByImmediateDestroyOfItsParentIsSkipped) {
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.transform());
    auto& probe = child.AddComponent<Probe>();
    GameObject::Destroy(&probe);
    GameObject::Destroy(&child);
    GameObject::DestroyImmediate(&parent);  // frees both queued targets now
    Step();                                  // the queue must not touch them again
    EXPECT_EQ(runtime.scene().objectCount(), 0u);
}
