// Equality and invocation of event handlers: equal means same target and same method.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/events/Callback.h"

using namespace Korvask;

namespace {

// Handlers are bound to small screen types and free functions, compared with each other, and
// called. Each target writes a line into this shared log, so a test can tell which function really
// ran and in what order. The log is global, so the fixture empties it before each test.
std::vector<std::string> g_calls;

struct Screen {
    virtual ~Screen() = default;
    virtual void Show() { g_calls.push_back("Screen.Show"); }
    void Hide() { g_calls.push_back("Screen.Hide"); }
};

struct GameScreen : Screen {
    void Show() override { g_calls.push_back("GameScreen.Show"); }
    void OnValue(int value) { g_calls.push_back("value " + std::to_string(value)); }
    void Describe() const { g_calls.push_back("describe"); }
};

void FreeA() { g_calls.push_back("FreeA"); }
void FreeB() { g_calls.push_back("FreeB"); }

struct CallbackFixture : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
};

TEST_F(CallbackFixture, SameObjectAndMethodAreEqual) {
    GameScreen screen;
    // Hide is inherited, so this binds a method of the base class through a derived object.
    EXPECT_EQ(Bind(&screen, &GameScreen::Hide), Bind(&screen, &GameScreen::Hide));
    EXPECT_EQ(Korvask::Callback(&screen, &GameScreen::OnValue), Bind(&screen, &GameScreen::OnValue));
    EXPECT_EQ(Bind(&screen, &GameScreen::Describe), Bind(&screen, &GameScreen::Describe));
}

TEST_F(CallbackFixture, DifferentObjectOrMethodAreNotEqual) {
    GameScreen first;
    GameScreen second;
    EXPECT_FALSE(Bind(&first, &Screen::Hide) == Bind(&second, &Screen::Hide));
    EXPECT_FALSE(Bind(&first, &Screen::Hide) == Bind(&first, &Screen::Show));
    EXPECT_FALSE(Callback<>(FreeA) == Callback<>(FreeB));
    // Wrapping a free function directly and binding its address give the same identity.
    EXPECT_EQ(Callback<>(FreeA), Bind(&FreeA));
}

TEST_F(CallbackFixture, BaseMethodThroughDerivedObjectDispatchesVirtually) {
    GameScreen screen;
    // A pointer to a virtual method picks the override when it is called, so naming Screen::Show
    // still runs GameScreen's version.
    Callback<> show = Bind(&screen, &Screen::Show);
    show();
    Bind(&screen, &GameScreen::Hide)();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"GameScreen.Show", "Screen.Hide"}));
}

TEST_F(CallbackFixture, PassesPayloadAndCallsFreeAndConstForms) {
    GameScreen screen;
    Bind(&screen, &GameScreen::OnValue)(7);
    Bind(&screen, &GameScreen::Describe)();
    Bind(&FreeB)();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"value 7", "describe", "FreeB"}));
}

TEST_F(CallbackFixture, KeyedCallbacksCompareByOwnerAndKeyOnly) {
    int ownerA = 0;
    int ownerB = 0;
    int hits = 0;
    auto first = Callback<int>::Keyed(&ownerA, 1, [&](int v) { hits += v; });
    // Lambdas have no equality of their own, so the owner's address and the key stand in for it.
    // The two bodies differ, yet the callbacks count as equal.
    auto sameIdentity = Callback<int>::Keyed(&ownerA, 1, [](int) {});
    EXPECT_EQ(first, sameIdentity);
    EXPECT_FALSE(first == Callback<int>::Keyed(&ownerA, 2, [](int) {}));
    EXPECT_FALSE(first == Callback<int>::Keyed(&ownerB, 1, [](int) {}));
    first(5);
    Callback<int> copy = first;  // copies share the function object
    copy(2);
    // 5 from the original and 2 through the copy, both added to the same captured counter.
    EXPECT_EQ(hits, 7);
}

}  // namespace
