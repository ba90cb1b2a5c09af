/*
 * Swaps the target's sprite at once on press and release, without a tween.
 */
#include "framework/ui/ButtonImage.h"

#include "engine/render/Texture.h"

namespace Korvask::UI {

void ButtonImage::Awake() {
    BaseButton::Awake();
    if (target) target->SetSprite(normalImage);
}

void ButtonImage::AnimatePress() {
    if (target) target->SetSprite(pressedImage);
}

void ButtonImage::AnimateUnpress() {
    if (target) target->SetSprite(normalImage);
}

// An empty path clears the sprite. The target changes only at the next Awake or release.
void ButtonImage::SetNormalImagePath(const std::string& path) {
    normalImage = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

void ButtonImage::SetPressedImagePath(const std::string& path) {
    pressedImage = path.empty() ? nullptr : &Engine::Texture::Load(path);
}

}  // namespace Korvask::UI
