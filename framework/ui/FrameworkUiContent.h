#pragma once
// Registers the screen framework's components so layouts can name them.
namespace Korvask {

/// CanvasManager, ButtonColor, ButtonImage, ButtonScale, BaseText, CoinImage.
void RegisterFrameworkUiContent();

}  // namespace Korvask
