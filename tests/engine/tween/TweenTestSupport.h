#pragma once
// Shared fixture of the tween tests: a fresh TweenEngine made current for each test, frame
// stepping by explicit deltas, and a capture of the default logger.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/ValueTween.h"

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

/// Routes the default logger into a ring buffer for the lifetime of the object.
class LogCapture {
public:
    LogCapture()
        : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), previous_(spdlog::default_logger()) {
        auto logger = std::make_shared<spdlog::logger>("tween-test", sink_);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& message : sink_->last_raw())
            if (message.level == spdlog::level::err) errors.emplace_back(message.payload.begin(), message.payload.end());
        return errors;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace TweenTestSupport
