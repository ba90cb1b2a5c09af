#pragma once
// How the test-mode advertising mediation behaves: fill rate, display failures, load
// latency, initialisation, the rewarded countdown and what headless runs do with an ad
// nobody closes. Written as "key=value,key=value" (the settings asset's test options and
// the --ads command-line option use the same text):
//
//   fill=0.8,fail-display=0.1,latency=1.5
//
// A plain value type; AdsMediation keeps the one in force.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct AdsTestConfig {
    /// What a headless run does with a shown ad that no script command decided.
    enum class HeadlessOutcome { Watch, Skip };

    /// Share of loads that fill, 0..1 ("fill").
    float fillRate = 1.0f;
    /// Share of shows that fail to display, 0..1 ("fail-display").
    float displayFailureRate = 0.0f;
    /// Seconds from a load to its result ("latency").
    float latency = 1.0f;
    /// Seconds from InitializeSdk to the initialisation notification ("init-delay").
    float initDelay = 0.5f;
    /// False simulates an SDK that never initialises ("init=ok|never").
    bool initializes = true;
    /// Seconds a rewarded ad plays before its reward ("reward-time").
    float rewardTime = 5.0f;
    /// Seconds before an interstitial's close button appears ("close-delay").
    float closeDelay = 1.0f;
    /// "headless=watch|skip": rewarded ads are watched to the reward (or closed at once);
    /// interstitials close as soon as they can either way.
    HeadlessOutcome headless = HeadlessOutcome::Watch;
    /// Seed of the mediation's own generator for fills and display failures ("seed").
    std::uint32_t seed = 1;
    /// "connection=online|offline|machine": overrides Reachability while the mediation
    /// lives; unset (or "machine") leaves it alone.
    std::optional<bool> connection;

    /// Defaults changed by `options`; InvalidArgumentError naming the bad key or value.
    static AdsTestConfig Parse(const std::string& options);
    /// Changes the keys named in `options`, leaving the others; same errors as Parse.
    void Apply(const std::string& options);
    /// Every key this text understands, in the order ToString writes them.
    static const std::vector<std::string>& Keys();
    /// The whole config in the option syntax (round-trips through Parse).
    std::string ToString() const;
};

}  // namespace Engine
