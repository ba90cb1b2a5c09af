// The test-mode advertising options text.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/services/AdsTestConfig.h"

using namespace Engine;

// Checks how comma-separated key=value text becomes an AdsTestConfig. Parse starts from the
// defaults, Apply layers more text over an existing config, and ToString writes text that Parse
// reads back. A key that is not named keeps its value, and text with an error in it changes
// nothing.
TEST(AdsTestConfigTests, KeysChangeOnlyWhatTheyName) {
    const AdsTestConfig defaults;
    // The spaces around the keys and before the comma are deliberate: they must be ignored.
    const AdsTestConfig c = AdsTestConfig::Parse(" fill=0.8, fail-display=0.1 ,latency=1.5");
    EXPECT_FLOAT_EQ(c.fillRate, 0.8f);
    EXPECT_FLOAT_EQ(c.displayFailureRate, 0.1f);
    EXPECT_FLOAT_EQ(c.latency, 1.5f);
    EXPECT_FLOAT_EQ(c.initDelay, defaults.initDelay);
    EXPECT_FLOAT_EQ(c.rewardTime, defaults.rewardTime);

    AdsTestConfig layered = c;
    layered.Apply("latency=0,init=never,headless=skip,seed=42,connection=offline,reward-time=2,close-delay=0.25");
    EXPECT_FLOAT_EQ(layered.fillRate, 0.8f);  // kept from the layer below
    EXPECT_FLOAT_EQ(layered.latency, 0.0f);
    EXPECT_FALSE(layered.initializes);
    EXPECT_EQ(layered.headless, AdsTestConfig::HeadlessOutcome::Skip);
    EXPECT_EQ(layered.seed, 42u);
    // The optional has three states: true for online, false for offline, empty for the machine's
    // own answer. Comparing with a full optional keeps offline apart from empty.
    EXPECT_EQ(layered.connection, std::optional<bool>(false));
    EXPECT_FLOAT_EQ(layered.rewardTime, 2.0f);
    EXPECT_FLOAT_EQ(layered.closeDelay, 0.25f);
    // Naming machine clears the earlier offline setting; leaving the key out would have kept it.
    layered.Apply("connection=machine");
    EXPECT_FALSE(layered.connection.has_value());
}

TEST(AdsTestConfigTests, BadTextNamesTheKeyAndLeavesTheConfigAlone) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"fil=0.5", "Unknown advertising option 'fil' (known: fill, fail-display"},
          Case{"fill=1.5", "'fill': '1.5' is not a rate from 0 to 1"}, Case{"fill=abc", "'fill': 'abc' is not a rate"},
          Case{"fill=0.5x", "'fill': '0.5x' is not a rate"},
          Case{"latency=-1", "'latency': '-1' is not a number of seconds"}, Case{"latency", "'latency' has no value"},
          Case{"init=maybe", "'init': 'maybe' is not ok or never"},
          Case{"headless=watch-it", "'headless': 'watch-it' is not watch or skip"},
          Case{"seed=-3", "'seed': '-3' is not a whole number"},
          Case{"connection=wifi", "'connection': 'wifi' is not online, offline or machine"}}) {
        AdsTestConfig config;
        // A successful Apply first, so there is a value of 0.25 that the failing text must not
        // disturb.
        config.Apply("fill=0.25");
        try {
            // The valid key comes first on purpose. With "latency=9,fill=1.5", a parser that
            // stored values as it went would leave a latency of 9 behind when the second key
            // threw.
            config.Apply(std::string("latency=9,") + c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const InvalidArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FLOAT_EQ(config.fillRate, 0.25f) << c.text;
        EXPECT_FLOAT_EQ(config.latency, AdsTestConfig{}.latency) << c.text;  // the good key before was not applied
    }
}

TEST(AdsTestConfigTests, ToStringRoundTrips) {
    const AdsTestConfig c = AdsTestConfig::Parse(
        "fill=0.3,fail-display=0.2,latency=2.5,init-delay=0,init=never,reward-time=3,"
        "close-delay=0.5,headless=skip,seed=7,connection=online");
    const AdsTestConfig back = AdsTestConfig::Parse(c.ToString());
    // Equal texts alone would not reveal a key that ToString leaves out, as it would be absent
    // from both; the field checks below cover that for three keys.
    EXPECT_EQ(back.ToString(), c.ToString());
    EXPECT_FLOAT_EQ(back.fillRate, 0.3f);
    EXPECT_FALSE(back.initializes);
    EXPECT_EQ(back.connection, std::optional<bool>(true));
    // Empty text is valid and yields the defaults.
    EXPECT_EQ(AdsTestConfig::Parse("").ToString(), AdsTestConfig{}.ToString());
}
