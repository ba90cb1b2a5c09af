#pragma once
// The marker of the tutorial's second stage; its shoot point is what "SHOOT AT BARREL" marks.
#include "game/player/TutorialShootPointWall.h"

namespace Vandrel {

class TotorialBarrelStage2 : public TutorialShootPointWall<TotorialBarrelStage2> {
public:
    std::string TypeName() const override { return "TotorialBarrelStage2"; }
};

}  // namespace Vandrel
