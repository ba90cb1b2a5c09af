#pragma once
// The desktop input source: turns SDL's mouse and finger events into DevicePointer reports
// in drawable pixels (origin bottom left). Mouse events SDL makes up from touches give
// nothing, so a finger is never counted twice.
#include <optional>

#include "engine/input/DevicePointer.h"

union SDL_Event;

namespace Engine {

/// The pointer part of an SDL event, or nothing for every other event.
std::optional<DevicePointer> ToDevicePointer(const SDL_Event& event);

}  // namespace Engine
