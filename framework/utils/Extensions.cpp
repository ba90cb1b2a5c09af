/*
 * Implements the shared helpers for counter text, number conversion, vector copies, image sizes
 * and body velocities. They keep no state: the vector helpers return changed copies, while the
 * image and body helpers write to the object passed in. Counter text is built by picking a unit
 * from the magnitude, then rounding in integers and trimming zeros.
 */
#include "framework/utils/Extensions.h"

#include "engine/core/Exceptions.h"
#include "engine/core/RectTransform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// |number| / 10^scaleDigits rounded half away from zero to `decimals` places, trailing
// zeros dropped. Integer arithmetic, so 1050 gives exactly "1.1" and 999999 "1000".
std::string ScaledText(std::int64_t magnitude, int scaleDigits, int decimals) {
    // For 1234567 with 6 scale digits and 2 decimals, step is 10000, units is 123 and perWhole is
    // 100, which gives "1.23". scaleDigits must not be less than decimals, or step stays 1 and the
    // scale is wrong.
    std::int64_t step = 1;  // 10^(scaleDigits - decimals): the value of one shown decimal unit
    for (int i = 0; i < scaleDigits - decimals; ++i) step *= 10;
    // Adding half a step before the integer division rounds halves up, which is away from zero
    // once the caller adds the sign.
    std::int64_t units = (magnitude + step / 2) / step;
    std::int64_t perWhole = 1;
    for (int i = 0; i < decimals; ++i) perWhole *= 10;

    std::string text = std::to_string(units / perWhole);
    std::int64_t fraction = units % perWhole;
    int digits = decimals;
    // A zero fraction loses all its digits here, so the decimal point is left out as well.
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    if (digits > 0) {
        std::string fractionText = std::to_string(fraction);
        // Restores the leading zeros lost by to_string: 1005000000 in billions has fraction 5 with
        // 3 digits, so it must read "1.005", not "1.5".
        text += '.' + std::string(static_cast<std::size_t>(digits) - fractionText.size(), '0') + fractionText;
    }
    return text;
}

}  // namespace

std::string Extensions::GetAbbreviation(int number) {
    // 64 bits so that the magnitude of INT_MIN is representable.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(number));
    if (magnitude <= 999) return std::to_string(number);

    const std::string sign = number < 0 ? "-" : "";
    // The unit is chosen before rounding, so 999999 reads "1000K" rather than "1M".
    if (magnitude <= 999'999) return sign + ScaledText(magnitude, 3, 1) + "K";
    if (magnitude <= 999'999'999) return sign + ScaledText(magnitude, 6, 2) + "M";
    return sign + ScaledText(magnitude, 9, 3) + "B";
}

float Extensions::Remap(float value, float from1, float to1, float from2, float to2) {
    // from1 and to1 must differ, since their difference is the divisor. Values outside the range
    // extrapolate: 15 from [0, 10] onto [0, 100] gives 150.
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

int Extensions::ToInt(float value) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for
    // values an int cannot hold.
    if (std::isnan(value)) return 0;
    // 2^31 is exactly representable as a float; INT_MAX is not.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

float Extensions::GetRandom(glm::vec2 range) { return Engine::Random::Range(range.x, range.y); }

glm::vec3 Extensions::NewSetX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
glm::vec3 Extensions::NewSetY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
glm::vec3 Extensions::NewSetZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }
glm::vec2 Extensions::NewSetX(glm::vec2 v, float x) { return {x, v.y}; }
glm::vec2 Extensions::NewSetY(glm::vec2 v, float y) { return {v.x, y}; }
glm::vec4 Extensions::NewSetAlpha(glm::vec4 colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

namespace {
Engine::RectTransform& RectOf(Engine::Image& image) {
    Engine::RectTransform* rect = image.gameObject().rectTransform();
    // The size setters below all go through this check, so an image without a rect throws before
    // anything is written.
    if (!rect) throw Engine::TypeError("Image '" + image.name() + "' has no RectTransform");
    return *rect;
}
}  // namespace

void Extensions::SetSizeDelta(Engine::Image& image, glm::vec2 size) { RectOf(image).sizeDelta = size; }
void Extensions::SetSizeDeltaX(Engine::Image& image, float x) { RectOf(image).sizeDelta.x = x; }
void Extensions::SetSizeDeltaY(Engine::Image& image, float y) { RectOf(image).sizeDelta.y = y; }

void Extensions::ResetVelocity(Engine::Rigidbody& body) {
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
}

void Extensions::ResetVelocity(Engine::Rigidbody2D& body) {
    body.SetVelocity(glm::vec2(0.0f));
    body.SetAngularVelocity(0.0f);
}
