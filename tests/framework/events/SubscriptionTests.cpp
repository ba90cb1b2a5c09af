// Subscriptions owned by their subscriber: a destroyed component is never called and
// leaves nothing in the catalogue without any `-=`; the event's own rules (last
// subscribed first, the duplicate log, self-removal during a raise) hold through them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/events/Events.h"
#include "framework/events/Subscription.h"
#include "support/LogCapture.h"

using namespace Korvask;
using Engine::Connection;
using Tags = std::vector<std::string>;

namespace {

// A component that subscribes when it wakes and has no destruction step of its own.
class Subscriber : public Engine::Component {
public:
    std::string TypeName() const override { return "Subscriber"; }
    void Awake() override {
        subscriptions.Add(Events::GameStarted, this, &Subscriber::OnGameStarted)
            .Add(Events::StageCleared, this, &Subscriber::OnStageCleared);
    }
    void OnGameStarted() { log->push_back(name() + " started"); }
    void OnStageCleared(int stage) { log->push_back(name() + " cleared " + std::to_string(stage)); }

    std::vector<std::string>* log = nullptr;
    Subscriptions subscriptions;
};

struct Tagged {
    Tagged(std::string t, std::vector<std::string>* l) : tag(std::move(t)), log(l) {}

    std::string tag;
    std::vector<std::string>* log;
    Connection own;  // for a handler that ends its own subscription

    void OnRaise() { log->push_back(tag); }
    void OnRaiseThenLeave() {
        log->push_back(tag);
        own.Release();
    }
};

struct SubscriptionTests : ::testing::Test {
    void SetUp() override { Events::ResetAllSubscribers(); }
    void TearDown() override { Events::ResetAllSubscribers(); }

    Subscriber& Make(const std::string& name) {
        Subscriber& s = Engine::GameObject::Create(name).AddComponent<Subscriber>();
        s.log = &log;
        return s;
    }
    Tags Raise() {
        log.clear();
        Events::GameStarted.Call();
        return log;
    }

    Engine::Runtime runtime;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(SubscriptionTests, ADestroyedSubscriberIsNeverCalledAndLeavesNothingBehind) {
    Subscriber& first = Make("First");
    Make("Second");
    EXPECT_EQ(Raise(), (Tags{"Second started", "First started"}));
    EXPECT_EQ(Events::StageCleared.SubscriberCount(), 2u);

    Engine::GameObject::Destroy(&first.gameObject());
    // Until the end of the frame that destroyed it, the subscriber is still there.
    EXPECT_EQ(Raise(), (Tags{"Second started", "First started"}));
    runtime.Frame(1.0f / 60.0f);

    EXPECT_EQ(Raise(), Tags{"Second started"});
    log.clear();
    Events::StageCleared.Call(3);
    EXPECT_EQ(log, Tags{"Second cleared 3"});
    EXPECT_EQ(Events::GameStarted.SubscriberCount(), 1u);
    EXPECT_EQ(Events::StageCleared.SubscriberCount(), 1u);
}

TEST_F(SubscriptionTests, HandlersRunLastSubscribedFirstAcrossOwnedAndHandMadeEntries) {
    Tagged a{"A", &log}, b{"B", &log}, c{"C", &log};
    Connection sa = Events::GameStarted.Connect(Bind(&a, &Tagged::OnRaise));
    Events::GameStarted += Bind(&b, &Tagged::OnRaise);
    Subscriptions owned;
    owned.Add(Events::GameStarted, &c, &Tagged::OnRaise);
    EXPECT_EQ(Raise(), (Tags{"C", "B", "A"}));
    // A raise leaves the list as it was.
    EXPECT_EQ(Raise(), (Tags{"C", "B", "A"}));
    owned.Clear();
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(Raise(), (Tags{"B", "A"}));
    Events::GameStarted -= Bind(&b, &Tagged::OnRaise);
}

TEST_F(SubscriptionTests, ADuplicateIsLoggedAndEachSubscriptionRemovesOnlyItsOwnEntry) {
    Tagged a{"A", &log}, b{"B", &log};
    Testing::LogCapture capture;
    Connection first = Events::GameStarted.Connect(Bind(&a, &Tagged::OnRaise));
    Connection between = Events::GameStarted.Connect(Bind(&b, &Tagged::OnRaise));
    EXPECT_TRUE(capture.Errors().empty());
    Connection second = Events::GameStarted.Connect(Bind(&a, &Tagged::OnRaise));
    EXPECT_EQ(capture.Errors(), Tags{"Event duplicate subscription detected: GameStarted"});
    EXPECT_EQ(Raise(), (Tags{"A", "B", "A"}));

    // The later one goes: the earlier entry stays where it was, behind B.
    second.Release();
    EXPECT_FALSE(second.IsConnected());
    EXPECT_EQ(Raise(), (Tags{"B", "A"}));
    second.Release();  // a second release does nothing
    EXPECT_EQ(Events::GameStarted.SubscriberCount(), 2u);
}

TEST_F(SubscriptionTests, AHandlerThatEndsItsOwnSubscriptionDuringARaiseLetsTheEarlierOnesRun) {
    Tagged a{"A", &log}, b{"B", &log}, c{"C", &log};
    Connection sa = Events::GameStarted.Connect(Bind(&a, &Tagged::OnRaise));
    b.own = Events::GameStarted.Connect(Bind(&b, &Tagged::OnRaiseThenLeave));
    Connection sc = Events::GameStarted.Connect(Bind(&c, &Tagged::OnRaise));
    EXPECT_EQ(Raise(), (Tags{"C", "B", "A"}));
    EXPECT_EQ(Raise(), (Tags{"C", "A"}));
    EXPECT_EQ(Events::GameStarted.SubscriberCount(), 2u);
}

TEST_F(SubscriptionTests, AMovedSubscriptionKeepsTheEntryAndAClearedCatalogueIsLeftAlone) {
    Tagged a{"A", &log};
    Connection moved;
    {
        Connection made = Events::GameStarted.Connect(Bind(&a, &Tagged::OnRaise));
        moved = std::move(made);
        EXPECT_FALSE(made.IsConnected());
    }  // the moved-from one ends here and removes nothing
    EXPECT_EQ(Raise(), Tags{"A"});

    // A fixture clears the catalogue, and a new handler equal to the old one subscribes:
    // the stale subscription must not take the new entry with it.
    Events::ResetAllSubscribers();
    Events::GameStarted += Bind(&a, &Tagged::OnRaise);
    moved.Release();
    EXPECT_EQ(Raise(), Tags{"A"});
    Events::GameStarted -= Bind(&a, &Tagged::OnRaise);
}

TEST_F(SubscriptionTests, AHandMadeUnsubscribeStillTakesTheOldestEqualEntry) {
    Tagged a{"A", &log}, b{"B", &log};
    Connection owned = Events::GameStarted.Connect(Bind(&a, &Tagged::OnRaise));
    Events::GameStarted += Bind(&b, &Tagged::OnRaise);
    Events::GameStarted += Bind(&a, &Tagged::OnRaise);
    Events::GameStarted -= Bind(&a, &Tagged::OnRaise);  // the owned entry is the oldest
    EXPECT_EQ(Raise(), (Tags{"A", "B"}));
    owned.Release();  // its entry is gone already: nothing else is touched
    EXPECT_EQ(Raise(), (Tags{"A", "B"}));
    Events::GameStarted -= Bind(&a, &Tagged::OnRaise);
    Events::GameStarted -= Bind(&b, &Tagged::OnRaise);
}
