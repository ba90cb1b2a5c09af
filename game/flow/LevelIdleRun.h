#pragma once
// Plays every level the main scene lists, twice over (the second loop is built harder),
// as a player who never taps: the level is built,
// play is pressed, the rider stops at each stage, the stage's enemies walk all the way to
// the player, and each catch is revived as a watched ad revives it (the stage's enemies
// die, the ride goes on) until the finish. Nothing the player did not do may kill an
// enemy or blow up a barrel on the way: an enemy walking into a resting barrel, a barrel
// rolling into an idle enemy, a barrel on the road. Each such thing is one problem,
// naming the level file, the stage and where it happened.
//
// The run builds its own Runtime (headless, fixed 1/60 s frames) and game state on fresh
// contexts, with the saved values in a scratch folder removed afterwards; what the
// contexts hold is reset again when it ends. Needs the store rooted at the assets folder
// with the content types registered.
#include <string>
#include <vector>

#include "game/flow/LevelContentCheck.h"

namespace Vandrel {

class LevelIdleRun {
public:
    /// Every level of the scene's list, in play order, then all of them again as the
    /// second loop builds them; empty when nothing went off.
    static std::vector<ContentProblem> CheckAll(const std::string& scenePath = "scenes/main.json");
};

}  // namespace Vandrel
