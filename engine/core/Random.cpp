/*
 * Holds one generator, built on first use, and registers it so that a process reset reseeds it.
 * Each draw here takes one number from that shared sequence, except an empty integer range, which
 * takes none. Adding or reordering draws therefore changes the results that follow.
 */
#include "engine/core/Random.h"

#include "engine/core/ProcessState.h"

namespace Engine {

namespace {
// The sequence a run draws from until --seed restarts it.
constexpr std::uint32_t kStartSeed = 12345u;

std::mt19937& State() {
    static std::mt19937 generator(kStartSeed);
    return generator;
}

const ProcessState::Registration registration{"Random", ProcessState::Layer::Engine,
                                              [] { State().seed(kStartSeed); },
                                              [] { return State() == std::mt19937(kStartSeed); }};
}  // namespace

void Random::InitState(std::uint32_t seed) { State().seed(seed); }

std::mt19937& Random::Generator() { return State(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Own mapping rather than std::uniform_int_distribution: identical on every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Scales the 32-bit draw to the span: for Range(0, 10), a raw 2147483648 gives 5 and the
    // largest, 4294967295, gives 9, so the exclusive end is not reached.
    const std::uint64_t draw = (static_cast<std::uint64_t>(State()()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw));
}

float Random::Value() { return static_cast<float>(State()() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace Engine
