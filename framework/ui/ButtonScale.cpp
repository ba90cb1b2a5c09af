/*
 * Shrinks the target to 0.8 on press and restores it on release, killing running sequences first.
 */
#include "framework/ui/ButtonScale.h"

namespace Korvask::UI {

void ButtonScale::AnimatePress() {
    KillSequences(false);
    Sequence({TargetScale(0.8f, 0.1f)});
}

void ButtonScale::AnimateUnpress() {
    KillSequences(false);
    Sequence({TargetScale(1.0f, 0.1f)});
}

}  // namespace Korvask::UI
