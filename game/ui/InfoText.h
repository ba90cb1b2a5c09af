#pragma once
// A pooled floating text for short notices ("+1"): rises and fades, or pops and fades,
// and goes back to its pool at the end. Owned by its pool for the whole run; its object
// must carry a Text.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/pool/PoolableElement.h"

namespace Vandrel {

class InfoText : public Korvask::Pool::PoolableElement {
public:
    std::string TypeName() const override { return "InfoText"; }

    /// How far the rise-and-fade moves the text (canvas units).
    static constexpr glm::vec2 TranslateOffset{0.0f, 130.0f};

    /// The text on the own object, taken at creation.
    Engine::Ref<Engine::Text> textComponent;

    void Awake() override;

private:
    float templateSize = 0.0f;

public:

    /// The text at the template's size.
    void SetText(const std::string& text);
    /// The text at `fontSize` (canvas units); the next plain SetText goes back to the
    /// template's size.
    void SetText(const std::string& text, float fontSize);
    /// Rises 130 units in 0.8 s (out-sine) while fading out over its last 0.1 s, then
    /// goes back to the pool.
    void AnimateTranslateFade();
    /// Pops from nothing (0.3 s, back-out), stays 0.7 s, fades out in 0.2 s, then goes
    /// back to the pool.
    void AnimateScaleFade();
};

}  // namespace Vandrel
