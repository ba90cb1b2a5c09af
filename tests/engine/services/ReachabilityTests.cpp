// The "connection" value: interfaces that count, and the overrides.
#include <cstdlib>

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/Exceptions.h"
#include "engine/services/Reachability.h"
#include "tests/engine/services/ServicesTestSupport.h"

using namespace Engine;

namespace {
// Checks how the connection answer is chosen: an override set in code, then an environment
// variable, then the machine's own interfaces. The first two belong to the whole process, so the
// fixture clears them before and after each test. The interface rule is tested on hand-built lists
// and so does not depend on the host.
struct ReachabilityFixture : ::testing::Test {
    void SetUp() override {
        Reachability::SetOverride(std::nullopt);
        ::unsetenv(Reachability::EnvironmentVariable);
    }
    void TearDown() override { SetUp(); }
};

// A chain of interfaces as getifaddrs returns them.
struct Interfaces {
    // The next pointers lead into this vector's own storage, so it must not grow or be copied once
    // linked.
    std::vector<ifaddrs> nodes;
    explicit Interfaces(std::vector<unsigned> flags) : nodes(flags.size()) {
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Zeroes every field, leaving the name and address pointers null; only the flags and
            // the link are filled in.
            nodes[i] = ifaddrs{};
            nodes[i].ifa_flags = flags[i];
            // With two nodes, the first points to the second and the second to null, which ends
            // the chain.
            nodes[i].ifa_next = i + 1 < flags.size() ? &nodes[i + 1] : nullptr;
        }
    }
    // No interfaces means a null head, which must count as not usable.
    const ifaddrs* head() const { return nodes.empty() ? nullptr : &nodes[0]; }
};
}  // namespace

TEST_F(ReachabilityFixture, OnlyANonLoopbackInterfaceThatIsUpAndRunningCounts) {
    struct Case {
        std::vector<unsigned> flags;
        bool usable;
    };
    // Both flags are needed on the same interface. One that qualifies is enough wherever it stands
    // in the list, and further flags such as IFF_BROADCAST do not matter.
    const unsigned up = IFF_UP | IFF_RUNNING;
    for (const Case& c :
         {Case{{}, false}, Case{{IFF_LOOPBACK | up}, false}, Case{{IFF_UP}, false},  // up but no carrier
          Case{{IFF_RUNNING}, false},                                                // administratively down
          Case{{IFF_LOOPBACK | up, up}, true}, Case{{IFF_UP, IFF_LOOPBACK | up, up | IFF_BROADCAST}, true}}) {
        Interfaces list(c.flags);
        EXPECT_EQ(Reachability::HasUsableInterface(list.head()), c.usable) << c.flags.size() << " interfaces";
    }
}

TEST_F(ReachabilityFixture, OverrideBeatsEnvironmentWhichBeatsTheMachine) {
    // The host may be online or not, so everything below is stated relative to this value.
    const bool machine = Reachability::MachineHasNetwork();
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);

    ::setenv(Reachability::EnvironmentVariable, machine ? "offline" : "online", 1);
    // The variable was set to the opposite of the machine's answer, so this result can only come
    // from the variable.
    EXPECT_EQ(Reachability::IsInternetReachable(), !machine);

    // The variable still says the opposite, so getting the machine's value back shows that the
    // override wins.
    Reachability::SetOverride(machine);
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);
    EXPECT_EQ(Reachability::internetReachability(),
              machine ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);

    // With the override gone, the variable is consulted again.
    Reachability::SetOverride(std::nullopt);
    ::setenv(Reachability::EnvironmentVariable, "sideways", 1);  // a typo falls back to the machine
    ServicesTesting::LogCapture log;
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);
}

TEST_F(ReachabilityFixture, SettingTextIsOnlineOfflineOrMachine) {
    EXPECT_EQ(Reachability::ParseSetting("online", "x"), std::optional<bool>(true));
    EXPECT_EQ(Reachability::ParseSetting("offline", "x"), std::optional<bool>(false));
    // Empty means no override, the same value that SetOverride takes to clear one.
    EXPECT_EQ(Reachability::ParseSetting("machine", "x"), std::nullopt);
    try {
        // The second argument names the setting and becomes the prefix of the error message.
        Reachability::ParseSetting("wifi", "connection");
        FAIL();
    } catch (const InvalidArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("connection: 'wifi'"), std::string::npos) << e.what();
    }
}
