// Pools keyed by exact element type: creation on demand, reuse, returns, reset-wide return.
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "framework/core/FrameworkContext.h"
#include "framework/pool/PoolsManager.h"

using namespace Korvask::Pool;
using Engine::GameObject;

namespace {

// The pool creates the elements itself, so a test can't hand them its log, and they reach it
// through this global. It is null outside a running test, and Note skips recording then.
std::vector<std::string>* g_calls = nullptr;

class TestToken : public PoolableElement {
public:
    void Subscribe() override { Note("Subscribe"); }
    void Unsubscribe() override { Note("Unsubscribe"); }
    void OnRetrieved() override { Note("OnRetrieved"); }
    void OnReturned() override { Note("OnReturned"); }

private:
    // The active state is added to each entry, so a test checks both the order of the hooks and
    // whether the object was already switched on, as in `Subscribe(on)`.
    void Note(const std::string& what) {
        if (g_calls) g_calls->push_back(what + (gameObject().activeSelf() ? "(on)" : "(off)"));
    }
};

// Opts out of the return of all elements, to show that the choice is made by the element type and
// leaves its active elements in use.
class TestSticky : public PoolableElement {
public:
    bool IsReturnToPoolWithAllElements() const override { return false; }
};

struct PoolsFixture : ::testing::Test {
    Engine::Runtime runtime;
    std::vector<std::string> calls;
    void SetUp() override {
        runtime.AddSubsystem<Engine::TweenSystem>();
        Korvask::Core::FrameworkContext::Reset();
        // Types and resource root are set before CreatePools, which is given no templates and has
        // to work from what is in place by then.
        Engine::ComponentRegistry::Register<TestToken>("TestToken");
        Engine::ComponentRegistry::Register<TestSticky>("TestSticky");
        Engine::Resources::SetRoot(std::filesystem::path(PLUNGER_TEST_DATA) / "assets" / "pools");
        PoolsManager::CreatePools();
        // Set only after the pools exist, so hooks that might run during their creation stay out
        // of the log and each test starts with an empty one.
        g_calls = &calls;
    }
    void TearDown() override {
        // `calls` is declared after `runtime` and is therefore destroyed before it. With the
        // pointer cleared here, a hook that ran during the runtime's destruction could not write
        // to a dead vector.
        g_calls = nullptr;
        Engine::Resources::Clear();
        Korvask::Core::FrameworkContext::Reset();
    }
};

}  // namespace

TEST_F(PoolsFixture, OnlyPoolableTemplatesGetPoolsWithNamedHolders) {
    EXPECT_TRUE(PoolsManager::HasPool(typeid(TestToken)));
    EXPECT_TRUE(PoolsManager::HasPool(typeid(TestSticky)));
    // Pools are keyed by exact type: having pools for two derived types doesn't give the base
    // class one, and retrieving by the base type throws instead of picking a derived element.
    EXPECT_FALSE(PoolsManager::HasPool(typeid(PoolableElement)));
    EXPECT_EQ(PoolsManager::Holder(typeid(TestToken)).name(), "pool.TestToken");
    EXPECT_TRUE(PoolsManager::Holder(typeid(TestToken)).dontDestroyOnLoad());
    EXPECT_THROW(PoolsManager::RetrieveElement(typeid(PoolableElement)), Engine::MissingKeyError);
}

TEST_F(PoolsFixture, RetrieveSeesElementOffInPreCreateThenHooksInOrder) {
    bool wasOff = false;
    // The callback runs while the object is still inactive, so a caller can place and configure
    // the element before its hooks run. Work that needs an active object doesn't belong here.
    auto& token = PoolsManager::RetrieveElement<TestToken>([&](TestToken& t) {
        wasOff = !t.gameObject().activeSelf();
        t.transform().SetPosition({1, 2, 3});
    });
    EXPECT_TRUE(wasOff);
    // The whole list is compared, so this also shows that each hook ran exactly once and that
    // neither of the return hooks ran on a first retrieval.
    EXPECT_EQ(calls, (std::vector<std::string>{"Subscribe(on)", "OnRetrieved(on)"}));
    EXPECT_EQ(token.gameObject().name(), "Token");  // exactly the template's name
    EXPECT_EQ(token.transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(PoolsFixture, ReturnedElementIsReusedNotRecreated) {
    auto& first = PoolsManager::RetrieveElement<TestToken>();
    PoolsManager::ReturnElement(first);
    EXPECT_FALSE(first.gameObject().activeSelf());
    // A returned element moves back under its pool's holder. A user that attached it elsewhere
    // doesn't have to detach it first.
    EXPECT_EQ(first.transform().parent(), &PoolsManager::Holder(typeid(TestToken)).transform());
    auto& second = PoolsManager::RetrieveElement<TestToken>();
    // The addresses are compared, so whatever state a user left on the element is still there at
    // the next retrieval unless someone resets it.
    EXPECT_EQ(&first, &second);
    // Returning twice lists it once: it is never handed out to two users.
    PoolsManager::ReturnElement(second);
    PoolsManager::ReturnElement(second);
    EXPECT_EQ(PoolsManager::InactiveElements(typeid(TestToken)).size(), 1u);
}

TEST_F(PoolsFixture, ReturnAllTakesBackOnlyPoolsThatAskForIt) {
    auto& a = PoolsManager::RetrieveElement<TestToken>();
    auto& b = PoolsManager::RetrieveElement<TestToken>();
    auto& sticky = PoolsManager::RetrieveElement<TestSticky>();
    auto& level = GameObject::Create("Level");
    // One token is moved under a level object and the other stays where the pool put it. Both must
    // end under the holder, or destroying the level would take a pooled element with it.
    a.transform().SetParent(&level.transform());
    PoolsManager::ReturnAllElements();
    EXPECT_TRUE(PoolsManager::GetActiveElements<TestToken>().empty());
    EXPECT_EQ(PoolsManager::InactiveElements(typeid(TestToken)).size(), 2u);
    for (TestToken* t : {&a, &b}) {
        EXPECT_FALSE(t->gameObject().activeSelf());
        EXPECT_EQ(t->transform().parent()->gameObject().name(), "pool.TestToken");
    }
    EXPECT_TRUE(sticky.gameObject().activeSelf());
    EXPECT_EQ(PoolsManager::GetActiveElements<TestSticky>().size(), 1u);
}

TEST_F(PoolsFixture, ElementsSurviveSceneLoadsAndDestroyForgetsThem) {
    auto& token = PoolsManager::RetrieveElement<TestToken>();
    // The reference turns false once its object is destroyed, so the test can check the element's
    // life without touching a dangling `token`.
    Engine::Ref<TestToken> ref(&token);
    runtime.LoadScene([] {});
    EXPECT_TRUE(ref);
    PoolsManager::DestroyElements<TestToken>();
    // Destruction is completed by the frame, so one has to run before the reference is checked.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(PoolsManager::GetActiveElements<TestToken>().empty());
    // The pool still creates new elements from its template afterwards.
    EXPECT_EQ(PoolsManager::RetrieveElement<TestToken>().gameObject().name(), "Token");
}
