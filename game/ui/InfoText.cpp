/*
 * Sets a short notice's text at the template's or a given size, then runs one of two animations
 * whose last step hands the element back to its pool. Awake captures the component and template
 * size that both SetText overloads depend on.
 */
#include "game/ui/InfoText.h"

#include "engine/core/GameObject.h"
#include "framework/pool/PoolsManager.h"
#include "game/ui/UiTweens.h"

namespace Vandrel {

using Korvask::Pool::PoolsManager;
using UI::Eased;

void InfoText::Awake() {
    textComponent.Reset(GetComponent<Engine::Text>());
    if (textComponent) templateSize = textComponent->fontSize;
}

void InfoText::SetText(const std::string& text) { SetText(text, templateSize); }

void InfoText::SetText(const std::string& text, float fontSize) {
    if (!textComponent) return;
    textComponent->fontSize = fontSize;
    textComponent->SetText(text);
}

void InfoText::AnimateTranslateFade() {
    SetScale(1.0f);
    SetFade(1.0f);
    Sequence({Eased(MoveAnchored(GetAnchoredPosition() + TranslateOffset, 0.8f), Engine::Ease::OutSine)});
    // Runs beside the rise: 0.7 s of waiting plus 0.1 s of fading ends at 0.8 s, exactly when the
    // move does.
    Sequence({Delay(0.7f), Eased(Fade(0.0f, 0.1f), Engine::Ease::InSine),
              OnFinish([this] { PoolsManager::ReturnElement(*this); })});
}

void InfoText::AnimateScaleFade() {
    SetScale(0.0f);
    SetFade(1.0f);
    Sequence({Eased(Scale(1.0f, 0.3f), Engine::Ease::OutBack), Delay(0.7f),
              Eased(Fade(0.0f, 0.2f), Engine::Ease::InSine), OnFinish([this] { PoolsManager::ReturnElement(*this); })});
}

}  // namespace Vandrel
