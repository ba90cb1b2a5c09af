#pragma once
// Registers the framework's components so content can name them.
namespace Korvask {

/// Base, CustomFadeAll, Rotator, TargetFrameRate, FPSDisplay.
void RegisterFrameworkContent();

}  // namespace Korvask
