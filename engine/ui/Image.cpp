/*
 * Works out which part of an element's rectangle is painted and emits it as a single quad.
 * DrawnArea first fits the sprite's aspect, then cuts the fill from that result, and Populate
 * passes the area and its texture coordinates on to EmitQuad.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace Engine {

void Image::SetSprite(const Texture* texture) {
    sprite_ = texture;
    spritePath_.clear();
}

void Image::SetSpritePath(const std::string& path) {
    // Load runs before either member is assigned, so if it throws, the earlier sprite and path
    // both stay.
    sprite_ = path.empty() ? nullptr : &Texture::Load(path);
    spritePath_ = path;
}

bool Image::DrawnArea(const Rect& local, Rect& area, glm::vec4& uv) const {
    area = local;
    // (u0, v0, u1, v1) at the lower-left and upper-right corners; rows are stored top first.
    uv = {0.0f, 1.0f, 1.0f, 0.0f};
    if (preserveAspect && sprite_ && sprite_->width > 0 && sprite_->height > 0 && area.size.x > 0 &&
        area.size.y > 0) {
        const float spriteAspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
        // A 100x100 sprite in a 200x100 rectangle: 2 > 1, so the height limits it and it is drawn
        // 100x100, moved 50 to the right.
        const glm::vec2 fitted = area.size.x / area.size.y > spriteAspect
                                     ? glm::vec2(area.size.y * spriteAspect, area.size.y)
                                     : glm::vec2(area.size.x, area.size.x / spriteAspect);
        area.min += (area.size - fitted) * 0.5f;
        area.size = fitted;
    }
    if (type != Type::Filled) return true;
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return false;
    if (fillMethod == FillMethod::Horizontal) {
        const float cut = area.size.x * amount;
        const float du = (uv.z - uv.x) * amount;
        // Area and coordinates are cut by the same fraction, so the sprite is cropped, not
        // squeezed. With width 200 and amount 0.25 from the right, the area starts 150 further on
        // and u runs from 0.75 to 1.
        if (fillOrigin == FillOrigin::Right) {
            area.min.x += area.size.x - cut;
            uv.x = uv.z - du;
        } else {
            uv.z = uv.x + du;
        }
        area.size.x = cut;
    } else {
        const float cut = area.size.y * amount;
        // Negative, since v falls from 1 at the bottom to 0 at the top: amount 0.25 from the
        // bottom gives v from 1 to 0.75.
        const float dv = (uv.w - uv.y) * amount;
        if (fillOrigin == FillOrigin::Top) {
            area.min.y += area.size.y - cut;
            uv.y = uv.w - dv;
        } else {
            uv.w = uv.y + dv;
        }
        area.size.y = cut;
    }
    return true;
}

void Image::Populate(const Rect& local, const glm::mat4& toPixels, float, std::vector<UiQuad>& out) {
    if (color.a <= 0.0f) return;
    Rect area;
    glm::vec4 uv;
    if (!DrawnArea(local, area, uv)) return;
    EmitQuad(area, toPixels, uv, color, sprite_, out);
}

}  // namespace Engine
