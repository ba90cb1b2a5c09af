// Content names of the screen framework:
//   {"type": "CanvasManager"}
//   {"type": "ButtonScale", "target": {"ref": "Visual"},
//    "onClick": [{"target": {"ref": ""}, "method": "Start.OnPlayClick"}]}
//   {"type": "ButtonColor", "target": {"ref": ""}, "pressedColor": "#c8c8c8"}
//   {"type": "ButtonImage", "target": {"ref": ""}, "normalImage": "ui/sprites/a.png", "pressedImage": "..."}
//   {"type": "BaseText"}
//   {"type": "CoinImage"}
#include "framework/ui/FrameworkUiContent.h"

#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"
#include "framework/ui/ButtonImage.h"
#include "framework/ui/ButtonScale.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/CoinImage.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Korvask {

void RegisterFrameworkUiContent() {
    using Engine::ComponentRegistry;
    using namespace Korvask::UI;
    ComponentRegistry::Register<CanvasManager>("CanvasManager");
    {
        auto builder = ComponentRegistry::Register<ButtonColor>("ButtonColor");
        RegisterButtonFields(builder).Field("pressedColor", &ButtonColor::pressedColor);
    }
    {
        auto builder = ComponentRegistry::Register<ButtonImage>("ButtonImage");
        RegisterButtonFields(builder)
            .FileProperty("normalImage", &ButtonImage::SetNormalImagePath)
            .FileProperty("pressedImage", &ButtonImage::SetPressedImagePath);
    }
    {
        auto builder = ComponentRegistry::Register<ButtonScale>("ButtonScale");
        RegisterButtonFields(builder);
    }
    ComponentRegistry::Register<BaseText>("BaseText");
    ComponentRegistry::Register<CoinImage>("CoinImage");
}

}  // namespace Korvask
