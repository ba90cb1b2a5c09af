/*
 * Holds the codec parts that need no template: fixed-size number arrays, hex colours and
 * rotations. Failures go through the FieldContext, except in ParseHexColour, which returns false
 * and leaves the message to its caller.
 */
#include "engine/assets/FieldCodec.h"

#include "engine/core/MathUtil.h"

namespace Engine {

namespace Detail {

void ReadFloats(float* out, int count, const nlohmann::json& v, FieldContext& ctx) {
    if (!v.is_array() || v.size() != static_cast<size_t>(count)) {
        const std::string found = v.is_array() ? "an array of " + std::to_string(v.size()) : std::string(KindOf(v));
        ctx.Fail("expected an array of " + std::to_string(count) + " numbers, found " + found);
    }
    for (int i = 0; i < count; ++i) {
        const nlohmann::json& item = v[static_cast<size_t>(i)];
        if (!item.is_number()) {
            // No Pop is needed because Fail throws, leaving the index in the reported path.
            ctx.Push(std::to_string(i));
            ctx.Fail(std::string("expected a number, found ") + KindOf(item));
        }
        out[i] = item.get<float>();
    }
}

bool ParseHexColour(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1 and stays so for the six-digit form: "#ff8000" gives 1, 128/255 (about
    // 0.502), 0 and 1.
    float channels[4] = {0, 0, 0, 1};
    const size_t count = (text.size() - 1) / 2;
    for (size_t i = 0; i < count; ++i) {
        const int hi = digit(text[1 + 2 * i]);
        const int lo = digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after every digit has parsed, so malformed text leaves `out` untouched.
    out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

}  // namespace Detail

void FieldCodec<glm::quat>::Read(glm::quat& out, const nlohmann::json& v, FieldContext& ctx) {
    glm::vec3 degrees{0.0f};
    // The vector's components are filled as three consecutive floats starting at x.
    Detail::ReadFloats(&degrees.x, 3, v, ctx);
    out = Math::Euler(degrees);
}

}  // namespace Engine
