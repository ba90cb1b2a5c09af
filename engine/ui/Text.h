#pragma once
// A UI text: a string (with optional colour and size markup) drawn in a TrueType font
// inside the own rectangle. Sizes are canvas units, so a text looks the same on every
// screen. Owned by its GameObject; the font is shared from the font cache.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace Engine {

class Text : public Graphic {
public:
    std::string TypeName() const override { return "Text"; }

    /// The string shown.
    std::string text;
    /// Font path (absolute, or under the assets folder); empty uses DejaVu Sans Bold.
    std::string font;
    /// Size of the font in canvas units.
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Honour <color=..> and <size=..> markup.
    bool richText = true;
    /// Break lines at spaces to fit the width; off by default (lines overflow sideways).
    bool wrap = false;
    /// Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    /// A rim drawn around every glyph, so a light caption stays readable on a light
    /// background; fades with the text's own alpha. Alpha 0 draws none.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Thickness of the rim in canvas units; never thinner than one pixel when drawn.
    float outlineWidth = 0.0f;

    void SetText(std::string value) { text = std::move(value); }

    /// Width the current text needs on one line per paragraph (canvas units).
    float preferredWidth();
    /// Height the current text needs: its line count times the line height (wrapped at
    /// the rectangle's width when wrapping is on).
    float preferredHeight();

    /// The layout for `local` (rebuilt only when the text, settings or rectangle change).
    const TextLayout& LayoutIn(const Rect& local);

    void Populate(const Rect& local, const glm::mat4& toPixels, float pixelsPerUnit,
                  std::vector<UiQuad>& out) override;

private:
    TextSettings Settings() const;

    TextLayout layout_;
    std::string layoutText_;
    TextSettings layoutSettings_;
    Rect layoutRect_{{-1e30f, -1e30f}, {0.0f, 0.0f}};
    bool layoutValid_ = false;

    std::string measuredText_;
    TextSettings measuredSettings_;
    float measuredWrapWidth_ = -1.0f;
    glm::vec2 measured_{0.0f};
    bool measuredValid_ = false;
    glm::vec2 Measured();
};

}  // namespace Engine
