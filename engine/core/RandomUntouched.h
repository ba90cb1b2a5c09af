#pragma once
// Keeps the run's random numbers as they were across a scope: what only shows (a pooled
// word, a burst) must not change what happens next (which pooled enemy, which colour).
// Saves the generator on entry and puts it back on exit.
#include <random>

#include "engine/core/Random.h"

namespace Engine {

class RandomUntouched {
public:
    RandomUntouched() : saved_(Random::Generator()) {}
    ~RandomUntouched() { Random::Generator() = saved_; }
    RandomUntouched(const RandomUntouched&) = delete;
    RandomUntouched& operator=(const RandomUntouched&) = delete;

private:
    std::mt19937 saved_;
};

}  // namespace Engine
