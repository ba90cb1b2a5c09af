#pragma once
// A UI rectangle filled with a solid colour or a sprite, optionally drawn only in part
// (a fill amount from one edge, as progress bars use). Owned by its GameObject; the
// sprite texture is borrowed (loaded textures live in the texture cache for the run).
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

class Texture;

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    /// The edge the fill grows from: Left/Right for horizontal fills, Bottom/Top for vertical.
    enum class FillOrigin { Left, Right, Bottom, Top };

    std::string TypeName() const override { return "Image"; }

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    /// Fraction drawn for a Filled image, clamped to 0..1 when drawn.
    float fillAmount = 1.0f;
    /// Shrink the drawn sprite to its own aspect ratio, centred in the rectangle.
    bool preserveAspect = false;

    // Sprite
    /// The sprite, or nullptr for a plain colour.
    const Texture* sprite() const { return sprite_; }
    void SetSprite(const Texture* texture);
    /// Loads the sprite from the assets folder (empty clears it); throws MissingKeyError
    /// naming the path when it cannot be read.
    void SetSpritePath(const std::string& path);
    /// The path last given to SetSpritePath ("" for a sprite set directly).
    const std::string& spritePath() const { return spritePath_; }

    /// The part of `local` that is drawn and its texture coordinates (fill and aspect applied).
    /// Returns false when nothing is drawn (fill amount 0).
    bool DrawnArea(const Rect& local, Rect& area, glm::vec4& uv) const;

    void Populate(const Rect& local, const glm::mat4& toPixels, float pixelsPerUnit,
                  std::vector<UiQuad>& out) override;

private:
    const Texture* sprite_ = nullptr;
    std::string spritePath_;
};

}  // namespace Engine
