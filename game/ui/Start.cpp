/*
 * Shows the start screen with a caption rebuilt from LevelsManager on each show, and turns the
 * play click into an event.
 */
#include "game/ui/Start.h"

#include <spdlog/spdlog.h>

#include "framework/events/Events.h"
#include "game/flow/LevelsManager.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

void Start::Subscribe() {
    Listen(Events::PreReset, Bind(this, &CanvasElement::Show));
    Listen(Events::GameStarted, Bind(this, &CanvasElement::Hide));
}

void Start::OnStartShowing() {
    const std::string caption = FormatLevel(LevelsManager::GetLevel());
    spdlog::debug("Start screen caption: {}", caption);
    if (levelText) levelText->SetText(caption);
    if (playButton) playButton->AnimatePressMe();
}

void Start::OnPlayClick() { Events::PlayButtonPressed.Call(); }

// Swaps the three characters of {0} for the number: level 12 gives "LEVEL 12". The pattern must
// keep its placeholder, since replace throws when find fails.
std::string Start::FormatLevel(int level) {
    std::string caption = LevelCaption;
    const auto at = caption.find("{0}");
    return caption.replace(at, 3, std::to_string(level));
}

}  // namespace Vandrel::UI
