#pragma once
// The one seeded random generator of the run (--seed). Everything random in the game
// draws from here, so the same seed and input replay the same game.
#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    /// Restart the sequence from a seed.
    static void InitState(std::uint32_t seed);
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    static float Value();
    /// The raw generator, for the few places that need their own distribution.
    static std::mt19937& Generator();
};

}  // namespace Engine
