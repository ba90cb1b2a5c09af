// Subscribe, unsubscribe and raise semantics of one event: order, duplicates, changes to
// the list while a raise runs, payload passing and handler exceptions.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/Event.h"
#include "framework/events/Events.h"
#include "support/LogCapture.h"

using namespace Korvask;

namespace {

using Testing::LogCapture;

// A subscriber that writes its tag to a shared log each time a handler runs.
struct Listener {
    std::string tag;
    std::vector<std::string>* log;
    Event<>* event = nullptr;  // for handlers that change the list of the event they run in
    // The target of the two handlers that add or remove another listener. It is dereferenced only
    // when that listener's handler runs, so a test must set it before raising with either of them.
    Listener* other = nullptr;

    void OnRaise() { log->push_back(tag); }
    // The removal has to name this same method, because object and method together identify an
    // entry. Naming OnRaise instead would match nothing and leave the handler subscribed.
    void OnRaiseThenLeave() {
        log->push_back(tag);
        *event -= Bind(this, &Listener::OnRaiseThenLeave);
    }
    void OnRaiseThenRemoveOther() {
        log->push_back(tag);
        *event -= Bind(other, &Listener::OnRaise);
    }
    // Each run adds one more entry, so raising twice with the same target produces a duplicate
    // subscription.
    void OnRaiseThenInviteOther() {
        log->push_back(tag);
        *event += Bind(other, &Listener::OnRaise);
    }
    // The tag is logged before the throw, so the log shows that the handler was reached even
    // though it never returns.
    void OnRaiseThenThrow() {
        log->push_back(tag);
        throw std::runtime_error("handler failed");
    }
};

struct EventFixture : ::testing::Test {
    // A local event, not one from the catalogue, so each test starts with an empty list. The
    // listeners keep its address for the handlers that change the list while it is being raised.
    Event<> event{"Probe"};
    std::vector<std::string> log;
    Listener a{"A", &log, &event};
    Listener b{"B", &log, &event};
    Listener c{"C", &log, &event};

    void SetUp() override { Events::ResetAllSubscribers(); }
    void TearDown() override { Events::ResetAllSubscribers(); }

    // The log is cleared first, so the result holds the tags of this one raise only. If a handler
    // throws, the return is never reached, and such a test has to call the event directly and read
    // `log`.
    std::vector<std::string> Raise() {
        log.clear();
        event.Call();
        return log;
    }
};

using Tags = std::vector<std::string>;

TEST_F(EventFixture, RunsTheMostRecentlySubscribedHandlerFirst) {
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaise);
    event += Bind(&c, &Listener::OnRaise);
    EXPECT_EQ(Raise(), (Tags{"C", "B", "A"}));
    // Raising leaves the list as it was.
    EXPECT_EQ(Raise(), (Tags{"C", "B", "A"}));
}

TEST_F(EventFixture, RaiseWithoutSubscribersDoesNothing) {
    LogCapture capture;
    EXPECT_EQ(Raise(), Tags{});
    EXPECT_EQ(capture.EntryCount(), 0u);
}

TEST_F(EventFixture, SubscribeAndUnsubscribeYieldTheEventItself) {
    // References are taken so that the addresses can be compared. A returned copy would have its
    // own list, and the chained addition further down would be lost with it.
    Event<>& afterAdd = (event += Bind(&a, &Listener::OnRaise));
    Event<>& afterRemove = (event -= Bind(&a, &Listener::OnRaise));
    EXPECT_EQ(&afterAdd, &event);
    EXPECT_EQ(&afterRemove, &event);
    // Chained: both additions land on the same event.
    (event += Bind(&a, &Listener::OnRaise)) += Bind(&b, &Listener::OnRaise);
    EXPECT_EQ(Raise(), (Tags{"B", "A"}));
}

// This test stands outside the fixture and so clears the catalogue itself at both ends. It uses a
// catalogue event because the expected message contains the event's name.
TEST(EventCatalogueDuplicates, SameHandlerTwiceLogsTheNameRunsTwiceAndNeedsTwoRemovals) {
    Events::ResetAllSubscribers();
    std::vector<std::string> log;
    Listener player{"Player", &log};
    LogCapture capture;

    Events::GameStarted += Bind(&player, &Listener::OnRaise);
    EXPECT_TRUE(capture.Errors().empty());
    // A duplicate is reported but not refused: the entry is added all the same, which is why the
    // raise below runs the handler twice.
    Events::GameStarted += Bind(&player, &Listener::OnRaise);
    EXPECT_EQ(capture.Errors(), Tags{"Event duplicate subscription detected: GameStarted"});

    Events::GameStarted.Call();
    EXPECT_EQ(log, (Tags{"Player", "Player"}));

    // One removal takes one entry, not all equal ones, so the count goes from 2 to 1 and the
    // handler still runs once on the next raise.
    Events::GameStarted -= Bind(&player, &Listener::OnRaise);
    EXPECT_EQ(Events::GameStarted.SubscriberCount(), 1u);
    log.clear();
    Events::GameStarted.Call();
    EXPECT_EQ(log, Tags{"Player"});

    Events::GameStarted -= Bind(&player, &Listener::OnRaise);
    EXPECT_EQ(Events::GameStarted.SubscriberCount(), 0u);
    Events::ResetAllSubscribers();
}

TEST_F(EventFixture, UnsubscribingAnUnknownHandlerChangesNothingAndLogsNothing) {
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaise);
    LogCapture capture;
    event -= Bind(&c, &Listener::OnRaise);            // never subscribed
    // The object is in the list, but with OnRaise. Matching on the object alone would wrongly
    // remove that entry and leave a count of 1.
    event -= Bind(&a, &Listener::OnRaiseThenLeave);   // subscribed object, other method
    EXPECT_EQ(capture.EntryCount(), 0u);
    EXPECT_EQ(event.SubscriberCount(), 2u);
    EXPECT_EQ(Raise(), (Tags{"B", "A"}));
}

TEST_F(EventFixture, UnsubscribeRemovesTheOldestEqualEntry) {
    // A, B, A: removing A takes the first one, so the order becomes B, A.
    LogCapture capture;  // the duplicate message is expected here
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaise);
    event += Bind(&a, &Listener::OnRaise);
    event -= Bind(&a, &Listener::OnRaise);
    // From oldest to newest the list was A, B, A. Without its first entry it is B, A, and the
    // newest runs first, so the tags come out as A, B. Removing the newest A instead would give B,
    // A.
    EXPECT_EQ(Raise(), (Tags{"A", "B"}));
}

TEST_F(EventFixture, SameMethodOnTwoObjectsIsTwoSubscriptionsWithoutMessage) {
    LogCapture capture;
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaise);
    // Two objects with the same method are different subscribers, so the duplicate check must
    // compare the object as well as the method.
    EXPECT_TRUE(capture.Errors().empty());
    EXPECT_EQ(event.SubscriberCount(), 2u);
    event -= Bind(&a, &Listener::OnRaise);
    EXPECT_EQ(Raise(), Tags{"B"});
}

TEST_F(EventFixture, HandlerLeavingDuringRaiseDoesNotStopEarlierSubscribers) {
    event += Bind(&a, &Listener::OnRaise);
    // B sits in the middle on purpose: C has already run and A is still to come when B's entry
    // disappears. The walk must neither skip A nor run C again as the list shrinks.
    event += Bind(&b, &Listener::OnRaiseThenLeave);
    event += Bind(&c, &Listener::OnRaise);
    EXPECT_EQ(Raise(), (Tags{"C", "B", "A"}));
    EXPECT_EQ(event.SubscriberCount(), 2u);
    EXPECT_EQ(Raise(), (Tags{"C", "A"}));
}

TEST_F(EventFixture, HandlerSubscribedDuringRaiseWaitsForTheNextRaise) {
    c.other = &a;
    event += Bind(&b, &Listener::OnRaise);
    event += Bind(&c, &Listener::OnRaiseThenInviteOther);
    // C runs first and appends A, making the list B, C, A. A is the newest entry now, but this
    // raise began without it, so only B follows.
    EXPECT_EQ(Raise(), (Tags{"C", "B"}));
    EXPECT_EQ(event.SubscriberCount(), 3u);
    c.other = &b;  // later raises add B again (a duplicate), which must not run now either
    LogCapture capture;
    // The list starts as B, C, A. A runs, then C appends a second B, then the first B runs. If the
    // appended entry ran in the same raise, B would appear twice.
    EXPECT_EQ(Raise(), (Tags{"A", "C", "B"}));
}

TEST_F(EventFixture, HandlerRemovedByAnotherDuringRaiseIsNotRunAfterwards) {
    c.other = &a;
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaise);
    // C is subscribed last so that it runs first and removes A before A's turn. A raise that
    // walked a plain copy of the list would still call A.
    event += Bind(&c, &Listener::OnRaiseThenRemoveOther);
    EXPECT_EQ(Raise(), (Tags{"C", "B"}));
    EXPECT_EQ(event.SubscriberCount(), 2u);
    // C asks for A's removal again here, although A is already gone. That has no effect, and the
    // tags stay the same.
    EXPECT_EQ(Raise(), (Tags{"C", "B"}));
}

TEST_F(EventFixture, ThrowingHandlerEndsTheRaiseAndLeavesTheListUsable) {
    b.event = &event;
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaiseThenThrow);
    event += Bind(&c, &Listener::OnRaiseThenLeave);
    log.clear();
    // C runs and leaves, then B throws, so A is never reached. The exception passes through Call
    // to the caller, so code that raises an event must expect its handlers' exceptions.
    EXPECT_THROW(event.Call(), std::runtime_error);
    EXPECT_EQ(log, (Tags{"C", "B"}));
    // C's removal during the failed raise holds; the next raise walks a consistent list.
    EXPECT_EQ(event.SubscriberCount(), 2u);
    // B's throwing handler is taken out so that the next raise can finish. Only A is left, since C
    // removed itself during the failed raise.
    event -= Bind(&b, &Listener::OnRaiseThenThrow);
    EXPECT_EQ(Raise(), Tags{"A"});
}

TEST_F(EventFixture, ClearSubscribersEmptiesTheList) {
    event += Bind(&a, &Listener::OnRaise);
    event += Bind(&b, &Listener::OnRaise);
    event.ClearSubscribers();
    EXPECT_EQ(event.SubscriberCount(), 0u);
    EXPECT_EQ(Raise(), Tags{});
}

// Payload handlers record what they receive.
struct PayloadListener {
    std::vector<std::pair<int, int>> pairs;
    std::vector<glm::vec2> points;
    void OnPair(int first, int second) { pairs.emplace_back(first, second); }
    void OnPoint(const glm::vec2& point) { points.push_back(point); }
};

TEST(EventPayload, HandlersReceiveThePayloadValuesInOrder) {
    PayloadListener listener;
    Event<int, int> pairEvent{"Pair"};
    Event<glm::vec2> pointEvent{"Point"};
    pairEvent += Bind(&listener, &PayloadListener::OnPair);
    // The callback can also be built directly from object and method, without Bind. The handler
    // takes its point by const reference although the event declares a value.
    pointEvent += Korvask::Callback(&listener, &PayloadListener::OnPoint);

    pairEvent.Call(4, 9);
    pointEvent.Call({1.5f, -2.0f});

    ASSERT_EQ(listener.pairs.size(), 1u);
    EXPECT_EQ(listener.pairs[0], std::make_pair(4, 9));
    ASSERT_EQ(listener.points.size(), 1u);
    EXPECT_EQ(listener.points[0], glm::vec2(1.5f, -2.0f));
}

TEST(EventPayload, ThreeValueEventsFollowTheSameRules) {
    std::vector<std::string> log;
    Event<int, float, std::string> event{"Triple"};
    const int owner = 0;
    // A lambda can't be compared with another, so a keyed callback is identified by an owner
    // address and a number. Only the address of `owner` matters, not its value.
    event += Callback<int, float, std::string>::Keyed(&owner, 1, [&](int i, float f, std::string s) {
        log.push_back(std::to_string(i) + "/" + std::to_string(static_cast<int>(f)) + "/" + s);
    });
    event += Callback<int, float, std::string>::Keyed(&owner, 2, [&](int, float, std::string) { log.push_back("2"); });
    event.Call(1, 2.0f, "x");
    // Key 2 was added last and runs first. The first lambda casts 2.0 to the integer 2 before
    // printing, which gives `1/2/x` without decimals.
    EXPECT_EQ(log, (Tags{"2", "1/2/x"}));
    // The empty lambda is never run: owner and number 2 are enough to find the entry, so a caller
    // needn't keep the original callback in order to remove it.
    event -= Callback<int, float, std::string>::Keyed(&owner, 2, [](int, float, std::string) {});
    log.clear();
    event.Call(3, 4.0f, "y");
    EXPECT_EQ(log, Tags{"3/4/y"});
}

}  // namespace
