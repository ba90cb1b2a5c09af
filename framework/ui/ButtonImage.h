#pragma once
// A button whose press feedback swaps its target image's sprite: `pressedImage` while
// held, `normalImage` otherwise. Owned by its GameObject; the sprites are borrowed from
// the texture cache.
#include <string>

#include "framework/ui/BaseButton.h"

namespace Engine {
class Texture;
}

namespace Korvask::UI {

class ButtonImage : public BaseButton {
public:
    std::string TypeName() const override { return "ButtonImage"; }

    /// Sprite while not held (layout data).
    const Engine::Texture* normalImage = nullptr;
    /// Sprite while held (layout data).
    const Engine::Texture* pressedImage = nullptr;

    /// Creation: the target shows normalImage.
    void Awake() override;
    void AnimatePress() override;
    void AnimateUnpress() override;

    /// Content form of the sprites: a texture path under the assets folder.
    void SetNormalImagePath(const std::string& path);
    void SetPressedImagePath(const std::string& path);
};

}  // namespace Korvask::UI
