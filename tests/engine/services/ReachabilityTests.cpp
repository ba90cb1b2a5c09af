// The "connection" value: the machine's answer and the overrides.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/services/Reachability.h"
#include "tests/engine/services/ServicesTestSupport.h"

using namespace Engine;

namespace {
// Checks the order in which Reachability picks its answer: an override set in code, then the
// environment variable, then what the machine reports. The fixture clears the override and the
// variable before and after each test, because both outlive a test and would change the next one's
// answer. Expectations are written relative to the machine's own answer, so they hold with or
// without a network.
struct ReachabilityFixture : ::testing::Test {
    void SetUp() override {
        Reachability::SetOverride(std::nullopt);
        ::unsetenv(Reachability::EnvironmentVariable);
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(ReachabilityFixture, OverrideBeatsEnvironmentWhichBeatsTheMachine) {
    const bool machine = Reachability::MachineHasNetwork();
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);

    ::setenv(Reachability::EnvironmentVariable, machine ? "offline" : "online", 1);
    EXPECT_EQ(Reachability::IsInternetReachable(), !machine);

    // The override repeats the machine's answer while the variable still says the opposite, so a
    // match here can only come from the override.
    Reachability::SetOverride(machine);
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);
    EXPECT_EQ(Reachability::internetReachability(),
              machine ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);

    Reachability::SetOverride(std::nullopt);
    ::setenv(Reachability::EnvironmentVariable, "sideways", 1);  // a typo falls back to the machine
    ServicesTesting::LogCapture log;
    EXPECT_EQ(Reachability::IsInternetReachable(), machine);
}

TEST_F(ReachabilityFixture, SettingTextIsOnlineOfflineOrMachine) {
    EXPECT_EQ(Reachability::ParseSetting("online", "x"), std::optional<bool>(true));
    EXPECT_EQ(Reachability::ParseSetting("offline", "x"), std::optional<bool>(false));
    EXPECT_EQ(Reachability::ParseSetting("machine", "x"), std::nullopt);
    try {
        Reachability::ParseSetting("wifi", "connection");
        FAIL();
    } catch (const InvalidArgumentError& e) {
        // The message must carry both the label passed as the second argument and the rejected
        // text.
        EXPECT_NE(std::string(e.what()).find("connection: 'wifi'"), std::string::npos) << e.what();
    }
}
