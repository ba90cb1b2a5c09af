#pragma once
// Checks the content of the player's belongings and of the levels past the first loop: the
// look catalogue, the reward settings and the later loops' factors, as registered in the settings registry (after ScriptableManager::Initialize).
// Each fault names its file and JSON pointer; a missing asset is one fault too.
#include <vector>

#include "game/flow/LevelContentCheck.h"

namespace Vandrel {

class MetaContentCheck {
public:
    MetaContentCheck() = delete;
    static std::vector<ContentProblem> CheckAll();
    /// Throws ContentError with the first fault (start-up).
    static void Require();
};

}  // namespace Vandrel
