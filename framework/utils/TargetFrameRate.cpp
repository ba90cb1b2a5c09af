/*
 * Applies frameRate to the whole application from Awake; changing the field afterwards does not
 * reapply it.
 */
#include "framework/utils/TargetFrameRate.h"

#include "engine/core/Application.h"

namespace Korvask::Utils {

void TargetFrameRate::Awake() { Engine::Application::SetTargetFrameRate(frameRate); }

}  // namespace Korvask::Utils
