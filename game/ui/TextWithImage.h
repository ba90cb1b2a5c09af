#pragma once
// Centres a text and an image side by side on their parent's anchor with a fixed gap,
// whichever of the two is on the left (a coin icon before a price, say). Owned by its
// GameObject; both parts are objects of the same layout.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/ui/BaseText.h"

namespace Vandrel::UI {

class TextWithImage : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "TextWithImage"; }

    /// The left part (layout data).
    Engine::Ref<Korvask::Core::Base> leftComponent;
    /// The right part (layout data).
    Engine::Ref<Korvask::Core::Base> rightComponent;
    /// Gap between text and image, canvas units (layout data).
    float distanceBetween = 0.0f;
    /// Whether the left part is the text, decided at creation.
    bool isTextAtLeft = false;
    /// Whichever part is not the text.
    Engine::Ref<Korvask::Core::Base> image;
    /// Whichever part is the text.
    Engine::Ref<Korvask::UI::BaseText> text;

    /// Works out which part is the text.
    void Awake() override;

    /// Sets the text, then centres the pair.
    void SetText(const std::string& value);
    /// Places the pair centred on the parent's anchor with the gap between them.
    void CenterText();
};

}  // namespace Vandrel::UI
