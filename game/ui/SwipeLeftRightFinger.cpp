/*
 * Loops a finger between two x positions.
 */
#include "game/ui/SwipeLeftRightFinger.h"

#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

void SwipeLeftRightFinger::OnEnable() {
    SetAnchoredPositionX(leftX);
    // Ending at leftX lets Restart loop without a jump; the default round trip takes 2.4 s.
    Sequence({Eased(MoveAnchoredX(rightX, time), ease), Eased(MoveAnchoredX(leftX, time), ease)})
        ->SetLoops(-1, Engine::LoopType::Restart);
}

void SwipeLeftRightFinger::SetEaseName(const std::string& name) { ease = Engine::EaseFromName(name); }

}  // namespace Vandrel::UI
