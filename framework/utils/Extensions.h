#pragma once
// Small free helpers shared by the framework and the game: counter abbreviations, linear
// remapping, random picks from the run's seeded generator, copies of vectors and colours
// with one component replaced. Stateless; a static class so call sites read
// `Extensions::Remap(...)` as they do everywhere else in the game.
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Random.h"

namespace Engine {
class Image;
class Rigidbody;
class Rigidbody2D;
}  // namespace Engine

class Extensions {
public:
    Extensions() = delete;

    // Numbers

    /// Short text for a counter: 999 -> "999", 1500 -> "1.5K", 1234567 -> "1.23M",
    /// 1234567890 -> "1.235B". Thousands keep one decimal, millions two, billions three,
    /// rounded half away from zero, without trailing zeros.
    static std::string GetAbbreviation(int number);

    /// Maps value from [from1, to1] onto [from2, to2] linearly, without clamping.
    static float Remap(float value, float from1, float to1, float from2, float to2);

    /// The float truncated toward zero. NaN gives 0; values beyond the int range saturate.
    static int ToInt(float value);

    // Random picks (callers pass non-empty collections)

    /// A random float in [range.x, range.y], both ends included.
    static float GetRandom(glm::vec2 range);

    /// A random index in [0, size) of a std::vector or std::array.
    template <class Container>
    static int GetRandomIndex(const Container& items) {
        return Engine::Random::Range(0, static_cast<int>(items.size()));
    }

    /// The element at a random index of a std::vector or std::array.
    template <class Container>
    static typename Container::value_type GetRandomElement(const Container& items) {
        return items[static_cast<std::size_t>(GetRandomIndex(items))];
    }

    // Iteration

    /// Calls action(element) on each element in order; or action(element, index) with
    /// index 0, 1, 2, ... when the action takes an index.
    template <class Sequence, class Action>
        requires(!std::is_pointer_v<std::remove_cvref_t<Sequence>>)
    static void ForEach(Sequence&& sequence, Action&& action) {
        int index = 0;
        for (auto&& element : sequence) {
            if constexpr (std::is_invocable_v<Action&, decltype(element), int>) {
                action(element, index);
            } else {
                action(element);
            }
            ++index;
        }
    }

    /// The same for a sequence that may be missing: a null pointer counts as empty.
    template <class Sequence, class Action>
    static void ForEach(Sequence* sequence, Action&& action) {
        if (sequence == nullptr) return;
        ForEach(*sequence, std::forward<Action>(action));
    }

    // Vectors and colours

    /// A copy of v with x replaced.
    static glm::vec3 NewSetX(glm::vec3 v, float x);
    /// A copy of v with y replaced.
    static glm::vec3 NewSetY(glm::vec3 v, float y);
    /// A copy of v with z replaced.
    static glm::vec3 NewSetZ(glm::vec3 v, float z);
    /// A copy of v with x replaced.
    static glm::vec2 NewSetX(glm::vec2 v, float x);
    /// A copy of v with y replaced.
    static glm::vec2 NewSetY(glm::vec2 v, float y);
    /// A copy of the RGBA colour with its alpha replaced.
    static glm::vec4 NewSetAlpha(glm::vec4 colour, float alpha);

    // UI images and rigid bodies
    /// Sets the size of the image's rectangle (its size delta).
    static void SetSizeDelta(Engine::Image& image, glm::vec2 size);
    /// Sets the width, keeping the height.
    static void SetSizeDeltaX(Engine::Image& image, float x);
    /// Sets the height, keeping the width.
    static void SetSizeDeltaY(Engine::Image& image, float y);
    /// Stops the body: linear and angular velocity to zero.
    static void ResetVelocity(Engine::Rigidbody& body);
    static void ResetVelocity(Engine::Rigidbody2D& body);
};
