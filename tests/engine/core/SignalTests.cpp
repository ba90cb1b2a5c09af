// The one callback list: order, connections, and what a handler may do to the list while
// a call runs.
#include "engine/core/Signal.h"

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Engine::Callback;
using Engine::Connection;
using Engine::Signal;
using Engine::SignalOrder;

// Empties the log first, so the returned copy holds what this one call ran and nothing from
// earlier calls.
std::vector<std::string> CallOnce(Signal<>& signal, std::vector<std::string>& log) {
    log.clear();
    signal.Call();
    return log;
}

TEST(Signal, RunsNewestFirstByDefaultAndOldestFirstWhenAsked) {
    for (const SignalOrder order : {SignalOrder::NewestFirst, SignalOrder::OldestFirst}) {
        Signal<> signal(order);
        std::vector<std::string> log;
        Connection a = signal.Connect([&] { log.push_back("a"); });
        Connection b = signal.Connect([&] { log.push_back("b"); });
        Connection c = signal.Connect([&] { log.push_back("c"); });
        const std::vector<std::string> expected =
            order == SignalOrder::NewestFirst ? std::vector<std::string>{"c", "b", "a"} : std::vector<std::string>{"a", "b", "c"};
        EXPECT_EQ(CallOnce(signal, log), expected);
    }
}

// The default order is newest first, so the second handler runs first and writes 21 * 2 = 42, then
// the first writes 21. One takes the string by value and the other by reference, and both must
// receive "x" intact.
TEST(Signal, PassesThePayloadToEveryHandler) {
    Signal<int, std::string> signal;
    std::vector<std::string> seen;
    Connection a = signal.Connect([&](int n, std::string s) { seen.push_back(s + std::to_string(n)); });
    Connection b = signal.Connect([&](int n, const std::string& s) { seen.push_back(s + std::to_string(n * 2)); });
    signal.Call(21, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"x42", "x21"}));
}

TEST(Signal, AConnectionRemovesItsHandlerWhenItGoesAndOnlyThatOne) {
    Signal<> signal;
    int runs = 0;
    // The same callable is connected twice below. The two entries stay separate, so one call adds
    // 2 to the count and dropping one connection leaves the other in place.
    const auto count = [&] { ++runs; };
    Connection kept = signal.Connect(count);
    {
        Connection scoped = signal.Connect(count);
        EXPECT_EQ(signal.SubscriberCount(), 2u);
        signal.Call();
        EXPECT_EQ(runs, 2);
    }
    EXPECT_EQ(signal.SubscriberCount(), 1u);
    EXPECT_TRUE(kept.IsConnected());
    signal.Call();
    EXPECT_EQ(runs, 3);

    // Moving hands the entry over without disconnecting it: the source reads as empty and the
    // target now decides when the handler goes.
    Connection moved = std::move(kept);
    EXPECT_FALSE(kept.IsConnected());
    EXPECT_TRUE(moved.IsConnected());
    kept.Release();  // an empty connection does nothing
    EXPECT_EQ(signal.SubscriberCount(), 1u);
    moved = Connection();  // assigning over releases
    EXPECT_TRUE(signal.empty());
    signal.Call();
    EXPECT_EQ(runs, 3);
}

// Bound callbacks compare equal when both object and method match. CountOf therefore finds 2
// entries for first (a and c) and leaves out b, which has the same method on another object.
TEST(Signal, TheSameMethodOfTwoObjectsGivesTwoHandlers) {
    struct Counter {
        int runs = 0;
        void Hit() { ++runs; }
    } first, second;
    Signal<> signal;
    Connection a = signal.Connect(Engine::Bind(&first, &Counter::Hit));
    Connection b = signal.Connect(Engine::Bind(&second, &Counter::Hit));
    Connection c = signal.Connect(Engine::Bind(&first, &Counter::Hit));
    EXPECT_EQ(signal.CountOf(Engine::Bind(&first, &Counter::Hit)), 2u);
    signal.Call();
    EXPECT_EQ(first.runs, 2);
    EXPECT_EQ(second.runs, 1);
    c.Release();  // exactly the entry this connection made, not the equal one
    signal.Call();
    EXPECT_EQ(first.runs, 3);
    EXPECT_TRUE(a.IsConnected());
}

// What the first handler to run does to the list during a call, and what that call and
// the next one then run. Three handlers a, b, c; a runs first in either order.
enum class Action { Nothing, RemoveSelf, RemoveOther, AddOne, ClearAll, Throw, DestroySignal };

// The lists are written for oldest-first order, and the test adapts them for the other. An empty
// nextCall list means the signal is still there but has no handlers, which is different from no
// list at all.
struct DuringCallCase {
    const char* name;
    Action action;
    std::vector<std::string> thisCall;
    std::optional<std::vector<std::string>> nextCall;  // none: the signal is gone
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const DuringCallCase& c, std::ostream* os) { *os << c.name; }

class SignalDuringCall : public ::testing::TestWithParam<std::tuple<DuringCallCase, SignalOrder>> {};

TEST_P(SignalDuringCall, FollowsTheOneRule) {
    const auto& [c, order] = GetParam();
    auto signal = std::make_unique<Signal<>>(order);
    std::vector<std::string> log;
    Connection a, b, cc, added;
    // Captures by reference, because the connections it releases are assigned only after this
    // lambda exists. It logs before acting, so "a" is recorded even when the action throws or
    // destroys the signal.
    const auto actor = [&] {
        log.push_back("a");
        switch (c.action) {
            case Action::Nothing: break;
            case Action::RemoveSelf: a.Release(); break;
            case Action::RemoveOther: b.Release(); break;
            case Action::AddOne:
                // The actor runs in both calls, but "d" is to be added once. Without the check,
                // the second call would replace the connection and so drop the very entry that is
                // expected to run in it.
                if (!added.IsConnected()) added = signal->Connect([&] { log.push_back("d"); });
                break;
            case Action::ClearAll: signal->Clear(); break;
            case Action::Throw: throw std::runtime_error("handler failed");
            // Destroys the signal while its own Call is still running. That call has to stop
            // without touching b or c, so the log ends at "a".
            case Action::DestroySignal: signal.reset(); break;
        }
    };
    const auto named = [&](const char* name) { return [&log, name] { log.push_back(name); }; };
    // Connecting in opposite sequences makes a run first under either order, which lets both share
    // one table of expected results.
    if (order == SignalOrder::OldestFirst) {
        a = signal->Connect(actor);
        b = signal->Connect(named("b"));
        cc = signal->Connect(named("c"));
    } else {
        cc = signal->Connect(named("c"));
        b = signal->Connect(named("b"));
        a = signal->Connect(actor);
    }

    if (c.action == Action::Throw) {
        EXPECT_THROW(signal->Call(), std::runtime_error);
    } else {
        signal->Call();
    }
    EXPECT_EQ(log, c.thisCall);

    // Only the DestroySignal case has no next call, so the signal must be gone here and must not
    // be called again.
    if (!c.nextCall) {
        EXPECT_EQ(signal, nullptr);
        // Connections that outlive their signal read as none; releasing them does nothing.
        for (Connection* conn : {&a, &b, &cc}) {
            EXPECT_FALSE(conn->IsConnected());
            conn->Release();
        }
        return;
    }
    log.clear();
    Signal<>& s = *signal;
    if (c.action == Action::Throw) {
        // The actor throws every time; the handlers after it still wait their turn.
        EXPECT_THROW(s.Call(), std::runtime_error);
    } else {
        s.Call();
    }
    std::vector<std::string> next = *c.nextCall;
    // The table puts "d" last, as oldest first would: {a, b, c, d} becomes {d, a, b, c} here. In
    // the call that added it, "d" did not run under either order.
    if (order == SignalOrder::NewestFirst && next.size() > 1 && next.back() == "d") {
        // Newest first: the handler added during the call runs before the others.
        next.pop_back();
        next.insert(next.begin(), "d");
    }
    EXPECT_EQ(log, next);
    // In the other cases each remaining handler runs once, so the length of the list is also the
    // number of subscribers. A throw cuts the list short at "a" while all 3 handlers stay
    // connected.
    EXPECT_EQ(s.SubscriberCount(), c.action == Action::Throw ? 3u : next.size());
}

const DuringCallCase kDuringCallCases[] = {
    {"Nothing", Action::Nothing, {"a", "b", "c"}, std::vector<std::string>{"a", "b", "c"}},
    {"RemoveSelf", Action::RemoveSelf, {"a", "b", "c"}, std::vector<std::string>{"b", "c"}},
    {"RemoveOther", Action::RemoveOther, {"a", "c"}, std::vector<std::string>{"a", "c"}},
    {"AddOne", Action::AddOne, {"a", "b", "c"}, std::vector<std::string>{"a", "b", "c", "d"}},
    {"ClearAll", Action::ClearAll, {"a"}, std::vector<std::string>{}},
    {"Throw", Action::Throw, {"a"}, std::vector<std::string>{"a"}},
    {"DestroySignal", Action::DestroySignal, {"a"}, std::nullopt},
};

// GoogleTest needs unique test names made of letters, digits and underscores, so the case and the
// order are joined, as in "RemoveSelf_NewestFirst".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<DuringCallCase, SignalOrder>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == SignalOrder::NewestFirst ? "_NewestFirst" : "_OldestFirst");
}

// Crosses the 7 cases with the 2 orders, which makes 14 tests.
INSTANTIATE_TEST_SUITE_P(Cases, SignalDuringCall,
                         ::testing::Combine(::testing::ValuesIn(kDuringCallCases),
                                            ::testing::Values(SignalOrder::NewestFirst, SignalOrder::OldestFirst)),
                         CaseName);

TEST(Signal, AHandlerRemovedDuringANestedCallIsSkippedByTheOuterOne) {
    Signal<int> signal(SignalOrder::OldestFirst);
    std::vector<std::string> log;
    Connection later;
    Connection first = signal.Connect([&](int depth) {
        log.push_back("first" + std::to_string(depth));
        // The depth check stops the recursion after one level. The inner call runs both handlers
        // at depth 1; then later is released, so the outer call, which has not reached it yet,
        // must skip it and "later0" is never logged.
        if (depth == 0) {
            signal.Call(1);
            later.Release();
        }
    });
    later = signal.Connect([&](int depth) { log.push_back("later" + std::to_string(depth)); });
    signal.Call(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first0", "first1", "later1"}));
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST(Signal, AConnectionOutlivingItsSignalReadsAsNone) {
    Connection connection;
    {
        Signal<int> signal;
        // Connection is not tied to the payload type: the same type holds entries of Signal<> and
        // of Signal<int>.
        connection = signal.Connect([](int) {});
        EXPECT_TRUE(connection.IsConnected());
    }
    EXPECT_FALSE(connection.IsConnected());
    connection.Release();
    EXPECT_FALSE(connection.IsConnected());
}

TEST(Signal, ClearingDisconnectsEveryConnection) {
    Signal<> signal;
    Connection a = signal.Connect([] {});
    signal.Clear();
    EXPECT_FALSE(a.IsConnected());
    Connection b = signal.Connect([] {});
    // The stale connection must not match an entry made after the clear, even if the new one takes
    // its place in the list.
    a.Release();  // the cleared entry is gone; the new one stays
    EXPECT_TRUE(b.IsConnected());
    EXPECT_EQ(signal.SubscriberCount(), 1u);
}

TEST(Signal, AMovedSignalKeepsItsHandlersAndConnections) {
    std::vector<Signal<>> owners;
    owners.emplace_back();
    int runs = 0;
    Connection connection = owners[0].Connect([&] { ++runs; });
    for (int i = 0; i < 16; ++i) owners.emplace_back();  // reallocates, moving the first signal
    owners[0].Call();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(connection.IsConnected());
    // The signal has changed address since Connect, so the connection has to find it by something
    // other than where it used to be. The empty list below shows that it reached the moved signal.
    connection.Release();
    EXPECT_TRUE(owners[0].empty());
}

}  // namespace
