/*
 * Enabling the bar writes both level numbers and puts the fill at its start value, after which
 * each Update overwrites the fill from ProgressManager. Awake has to record the layout height
 * before the first drop-in, because that animation moves the bar and needs the height to return
 * to.
 */
#include "game/ui/ProgressBar.h"

#include <climits>

#include "framework/utils/Extensions.h"
#include "game/flow/LevelsManager.h"
#include "game/flow/ProgressManager.h"
#include "game/ui/UiTweens.h"

namespace Vandrel::UI {

void ProgressBar::Awake() { startPositionY = GetAnchoredPositionY(); }

void ProgressBar::OnEnable() {
    const int level = LevelsManager::GetLevel();
    if (currentlevelText) currentlevelText->SetText(std::to_string(level));
    // At INT_MAX the next number repeats the current one, since adding 1 would overflow a signed
    // int.
    if (nextlevelText) nextlevelText->SetText(std::to_string(level == INT_MAX ? INT_MAX : level + 1));
    if (progressBar) progressBar->fillAmount = startFillAmount;
    if (animateShow) AnimateShow();
}

void ProgressBar::Update() {
    if (!progressBar) return;
    // With a start fill of 0.1 and an end fill of 0.9, progress 0.25 fills the bar to 0.3.
    progressBar->fillAmount =
        Extensions::Remap(ProgressManager::GetProgress(), 0.0f, 1.0f, startFillAmount, endFillAmount);
}

void ProgressBar::AnimateShow() {
    SetAnchoredPositionY(80.0f);
    Sequence({Eased(MoveAnchoredY(startPositionY, 0.4f), Engine::Ease::OutBack)});
}

}  // namespace Vandrel::UI
