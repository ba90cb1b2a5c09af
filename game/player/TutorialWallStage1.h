#pragma once
// The wall of the tutorial's first stage; its shoot point is what "SHOOT AT WALL" marks.
#include "game/player/TutorialShootPointWall.h"

namespace Vandrel {

class TutorialWallStage1 : public TutorialShootPointWall<TutorialWallStage1> {
public:
    std::string TypeName() const override { return "TutorialWallStage1"; }
};

}  // namespace Vandrel
