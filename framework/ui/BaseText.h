#pragma once
// A wrapper of the UI text on its own object: setters that every text change goes
// through, the text's preferred size, and tweens of its colour, alpha and of the text
// itself typed out character by character. Owned by its GameObject, which must carry a Text.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"

namespace Korvask::UI {

class BaseText : public Core::Base {
public:
    std::string TypeName() const override { return "BaseText"; }

    /// The text on the own object, taken at creation.
    Engine::Ref<Engine::Text> textComponent;

    /// Creation: takes the text. An override must call this first.
    void Awake() override;

    virtual Engine::Text* GetTextComponent();
    /// Laid-out width of the current text (canvas units).
    virtual float GetPreferredWidth();
    /// Laid-out height of the current text (canvas units).
    virtual float GetPreferredHeight();
    /// Sets the text; every other setter goes through this one.
    virtual void SetText(const std::string& text);
    /// Sets the plain decimal form of `value`.
    virtual void SetText(int value);

    // Tweens, returned unplaced: the caller puts them in a sequence
    /// The text's colour toward `to`.
    virtual Engine::TweenHandle TweenColor(const glm::vec4& to, float duration);
    /// The text's alpha toward `to`.
    virtual Engine::TweenHandle TweenFade(float to, float duration);
    /// Types `to` out over `duration`, one visible character after another; markup is
    /// kept whole, so a half-typed text already has its final colours.
    virtual Engine::TweenHandle TweenText(const std::string& to, float duration);

private:
    Engine::Text& Checked();
};

}  // namespace Korvask::UI
