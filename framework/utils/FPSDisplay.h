#pragma once
// A debug readout of the smoothed frame time and frame rate in the top-left corner.
#include "engine/core/Component.h"

namespace Korvask {

class FPSDisplay : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnGUI() override;

    /// The smoothed frame time in seconds.
    float smoothedDeltaTime() const { return deltaTime_; }
    /// The label as drawn: "{0:0.0} ms ({1:0.} fps)".
    static std::string Format(float deltaTime);

private:
    float deltaTime_ = 0.0f;
};

}  // namespace Korvask
