#pragma once
// The fixture of the whole-game screen scenarios, shared by the files they are split into
// (one type for all of them, as GoogleTest wants for one suite), and the level templates
// they ride.
#include <gtest/gtest.h>

#include <string>

#include "scenarios/ScenarioHarness.h"

namespace Scenario {

class GameScreensScenario : public ::testing::Test, protected GameRunner {};

inline const std::string kLevel1 = "levels/Level1.json";
inline const std::string kLevel2 = "levels/Level2.json";

/// The success screen's next button, and the next level built.
inline std::string Next() { return "tap-ui NextButton\nuntil PostPostReset timeout 5\n"; }
/// The failure screen's replay button, and the rebuilt level.
inline std::string Replay() { return "tap-ui ReplayButton\nuntil PostPostReset timeout 5\n"; }

}  // namespace Scenario
