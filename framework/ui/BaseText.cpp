/*
 * Passes text changes and size queries to the Text on the same object and builds tweens over it.
 * Access goes through Checked, except in GetTextComponent, which may return null.
 */
#include "framework/ui/BaseText.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RichText.h"

namespace Korvask::UI {

void BaseText::Awake() { textComponent.Reset(GetComponent<Engine::Text>()); }

// Looks the component up again if Awake has not run yet or the earlier Text is gone, and throws
// only when the object has none.
Engine::Text& BaseText::Checked() {
    if (!textComponent) textComponent.Reset(GetComponent<Engine::Text>());
    if (!textComponent) throw Engine::NullReferenceError("BaseText on '" + gameObject().name() + "' has no Text");
    return *textComponent;
}

Engine::Text* BaseText::GetTextComponent() { return textComponent.Get(); }

float BaseText::GetPreferredWidth() { return Checked().preferredWidth(); }

float BaseText::GetPreferredHeight() { return Checked().preferredHeight(); }

void BaseText::SetText(const std::string& text) { Checked().SetText(text); }

void BaseText::SetText(int value) { SetText(std::to_string(value)); }

Engine::TweenHandle BaseText::TweenColor(const glm::vec4& to, float duration) {
    // The tween stays bound to the Text found now, even if textComponent changes later. Checked
    // has thrown if there was none, so the Ref can be used below without a test.
    Engine::Ref<Engine::Text> t(&Checked());
    auto tween = Engine::Tween::To<glm::vec4>([t] { return t ? t->color : glm::vec4(1.0f); },
                                              [t](glm::vec4 c) {
                                                  if (t) t->color = c;
                                              },
                                              to, duration);
    tween->SetTarget(t->GetLifeAnchor());
    return tween;
}

Engine::TweenHandle BaseText::TweenFade(float to, float duration) {
    Engine::Ref<Engine::Text> t(&Checked());
    auto tween = Engine::Tween::To<float>([t] { return t ? t->color.a : 1.0f; },
                                          [t](float a) {
                                              if (t) t->color.a = a;
                                          },
                                          to, duration);
    tween->SetTarget(t->GetLifeAnchor());
    return tween;
}

Engine::TweenHandle BaseText::TweenText(const std::string& to, float duration) {
    Engine::Ref<Engine::Text> t(&Checked());
    // Counts visible characters only, so markup in the string does not lengthen the typing.
    const float length = static_cast<float>(Engine::RichText::VisibleLength(to));
    // Typing always starts from nothing, whatever the text shows when the tween starts.
    auto tween =
        Engine::Tween::To<float>([] { return 0.0f; },
                                 [t, to](float n) {
                                     // Rounding down shows a character only once it is fully
                                     // reached: for "abcd" the value runs from 0 to 4, 2.9 shows
                                     // "ab", and the whole text appears at 4.
                                     if (t)
                                         t->SetText(Engine::RichText::Truncate(to, static_cast<size_t>(std::floor(n))));
                                 },
                                 length, duration);
    tween->SetTarget(t->GetLifeAnchor());
    return tween;
}

}  // namespace Korvask::UI
