#pragma once
// A button whose press feedback shrinks its target image to 0.8 while held and brings it
// back to 1 on release, 0.1 s each way. Pressing kills every sequence of the button, an
// attention pulse included. Owned by its GameObject.
#include <string>

#include "framework/ui/BaseButton.h"

namespace Korvask::UI {

class ButtonScale : public BaseButton {
public:
    std::string TypeName() const override { return "ButtonScale"; }

    void AnimatePress() override;
    void AnimateUnpress() override;
};

}  // namespace Korvask::UI
