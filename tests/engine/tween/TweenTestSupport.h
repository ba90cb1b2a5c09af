#pragma once
// Shared fixture of the tween tests: a fresh TweenEngine made current for each test, frame
// stepping by explicit deltas, and a capture of the default logger.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/ValueTween.h"
#include "support/LogCapture.h"

namespace TweenTestSupport {

/// A float some tween drives, counting how often its setter ran.
struct Value {
    float value = 0.0f;
    int writes = 0;

    std::function<float()> Getter() {
        return [this] { return value; };
    }
    std::function<void(float)> Setter() {
        return [this](float v) {
            value = v;
            ++writes;
        };
    }
    /// A linear tween of this value.
    Engine::TweenHandle To(float end, float duration) {
        return Engine::Tween::To<float>(Getter(), Setter(), end, duration);
    }
};

class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() { Engine::TweenEngine::SetCurrent(&engine); }
    ~TweenFixture() override { Engine::TweenEngine::SetCurrent(nullptr); }

    /// `frames` normal updates of `dt` seconds (scaled and unscaled alike).
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Update(Engine::UpdateType::Normal, dt, dt);
    }

    Engine::TweenEngine engine;
};

using Testing::LogCapture;

}  // namespace TweenTestSupport
