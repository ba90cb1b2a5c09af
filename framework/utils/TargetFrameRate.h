#pragma once
// Sets the application's target frame rate when created.
#include "engine/core/Component.h"

namespace Korvask::Utils {

class TargetFrameRate : public Engine::Component {
public:
    int frameRate = 60;
    void Awake() override;
};

}  // namespace Korvask::Utils
