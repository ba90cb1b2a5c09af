/*
 * Scales the per-second rate by the frame's length: 90 degrees per second over 0.02 s turns 1.8.
 */
#include "framework/utils/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Korvask::Utils {

void Rotator::Update() { transform().Rotate(angularVelocity * Engine::Time::deltaTime(), !isLocal); }

}  // namespace Korvask::Utils
