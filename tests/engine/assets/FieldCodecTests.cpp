/*
 * Checks how FieldCodec turns JSON into C++ values: scalars, glm vectors, colours, rotations,
 * enums, lists and structs. The Read helper parses a snippet and decodes it under a made-up file
 * name and JSON path, and the tests compare either the value or the text of the ContentError. Mood
 * and Limb become decodable through the EnumNames and StructFields specialisations, which must
 * stand before the first Read that uses them. The value tests are separate from the error table,
 * where each row pairs a failing read with the message it must produce.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/ContentContext.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/MathUtil.h"

namespace {

enum class Mood { Calm, Angry };

struct Limb {
    std::string bone;
    float reach = 0.0f;
    std::vector<int> ids;
};

}  // namespace

namespace Engine {
// Gives the enum codec the names it accepts. Each pair maps the JSON spelling to its enumerator,
// so "Angry" decodes to Mood::Angry while "Sleepy", which has no pair, is refused.
template <>
struct EnumNames<Mood> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, Mood>> values{{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
};
// Lists the JSON keys a Limb may hold and the member each one fills. A key outside this list is an
// error, which is why "bones" is refused in the table below.
template <>
struct StructFields<Limb> {
    static constexpr bool defined = true;
    using Entry = std::pair<std::string, std::function<void(Limb&, const nlohmann::json&, FieldContext&)>>;
    // The list is built on the first call and shared afterwards, so the returned reference stays
    // valid.
    static const std::vector<Entry>& Fields() {
        static const std::vector<Entry> fields{StructField("bone", &Limb::bone), StructField("reach", &Limb::reach),
                                               StructField("ids", &Limb::ids)};
        return fields;
    }
};
}  // namespace Engine

using namespace Engine;
using ::testing::HasSubstr;

namespace {

// Decodes one JSON snippet into a value-initialised V, so members the JSON omits keep their
// defaults. Codec errors begin with "values.json: /field", and elements or members add their own
// segment, as in "/field/2".
template <class V>
V Read(const char* json) {
    ContentContext ctx("values.json", "/field");
    V value{};
    FieldCodec<V>::Read(value, nlohmann::json::parse(json), ctx);
    return value;
}

TEST(FieldCodecTests, PlainValues) {
    EXPECT_TRUE(Read<bool>("true"));
    EXPECT_EQ(Read<int>("-42"), -42);
    EXPECT_FLOAT_EQ(Read<float>("3"), 3.0f);  // integers are numbers too
    EXPECT_DOUBLE_EQ(Read<double>("0.125"), 0.125);
    EXPECT_EQ(Read<std::string>(R"("hi")"), "hi");
}

TEST(FieldCodecTests, Vectors) {
    EXPECT_EQ(Read<glm::vec2>("[1, 2]"), glm::vec2(1, 2));
    EXPECT_EQ(Read<glm::vec3>("[1, 2.5, -3]"), glm::vec3(1, 2.5f, -3));
    EXPECT_EQ(Read<glm::vec4>("[0.1, 0.2, 0.3, 0.4]"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
}

// The text is a complete JSON string, inner quotes included, because it goes through the JSON
// parser before the colour is read.
struct HexColour {
    const char* text;
    glm::vec4 expected;
    // GoogleTest calls this to describe the parameter, so a failure shows the colour text.
    friend void PrintTo(const HexColour& c, std::ostream* os) { *os << c.text; }
};

class FieldCodecColourTests : public ::testing::TestWithParam<HexColour> {};

TEST_P(FieldCodecColourTests, HexColoursReadAsChannelsInZeroToOne) {
    const glm::vec4 colour = Read<glm::vec4>(GetParam().text);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour[i], GetParam().expected[i], 1e-6f) << "channel " << i;
}

// Each pair of hex digits is divided by 255: "80" is 128, about 0.502. Six digits give alpha 1,
// eight supply it last, and "1a2B3c" mixes letter cases to give 26, 43 and 60.
INSTANTIATE_TEST_SUITE_P(Colours, FieldCodecColourTests,
                         ::testing::Values(HexColour{R"("#ff8000")", {1, 128 / 255.0f, 0, 1}},
                                           HexColour{R"("#FFFFFF")", {1, 1, 1, 1}},
                                           HexColour{R"("#00000080")", {0, 0, 0, 128 / 255.0f}},
                                           HexColour{R"("#1a2B3c")", {26 / 255.0f, 43 / 255.0f, 60 / 255.0f, 1}}));

TEST(FieldCodecTests, RotationsAreEulerDegrees) {
    const glm::quat q = Read<glm::quat>("[30, 45, 60]");
    EXPECT_LT(Math::Angle(q, Math::Euler({30, 45, 60})), 0.01f);
    EXPECT_GT(Math::Angle(q, Math::Euler({60, 45, 30})), 1.0f);  // the order matters
}

// Calm is the first enumerator and so has value 0, which makes the number 0 and the name "Calm"
// equivalent.
TEST(FieldCodecTests, EnumsByNameOrNumber) {
    EXPECT_EQ(Read<Mood>(R"("Angry")"), Mood::Angry);
    EXPECT_EQ(Read<Mood>("0"), Mood::Calm);
}

TEST(FieldCodecTests, ListsAndStructs) {
    EXPECT_EQ(Read<std::vector<int>>("[3, 1, 2]"), (std::vector<int>{3, 1, 2}));
    const auto limbs = Read<std::vector<Limb>>(R"([{"bone": "Arm", "reach": 1.5, "ids": [4]}, {"bone": "Leg"}])");
    ASSERT_EQ(limbs.size(), 2u);
    EXPECT_EQ(limbs[0].bone, "Arm");
    EXPECT_FLOAT_EQ(limbs[0].reach, 1.5f);
    EXPECT_EQ(limbs[0].ids, std::vector<int>{4});
    EXPECT_EQ(limbs[1].bone, "Leg");
    EXPECT_FLOAT_EQ(limbs[1].reach, 0.0f);  // absent: left as constructed
}

// Each wrong value names the file and where inside the value it went wrong.
struct BadValue {
    const char* label;
    // Runs the decoding only when called, so the exception arises inside the matcher and not while
    // the table is being built.
    std::function<void()> read;
    std::string expected;
    friend void PrintTo(const BadValue& v, std::ostream* os) { *os << v.label; }
};

class FieldCodecErrorTests : public ::testing::TestWithParam<BadValue> {};

// ThrowsMessage calls the stored function itself. The match is on a substring, so rows may start
// at "/field" and leave out the file name.
TEST_P(FieldCodecErrorTests, WrongValuesFailWithFileAndPath) {
    EXPECT_THAT(GetParam().read, ::testing::ThrowsMessage<ContentError>(HasSubstr(GetParam().expected)));
}

// Indices in the paths count from zero: the null in [1, 2, null, 4] is "/field/2". 4294967296 is 2
// to the power 32, one more than 32 bits can hold. The label becomes part of the test name, so it
// has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldCodecErrorTests,
    ::testing::Values(
        BadValue{"BoolFromNumber", [] { Read<bool>("1"); }, "values.json: /field: expected a boolean, found number"},
        BadValue{"IntFromFraction", [] { Read<int>("1.5"); }, "values.json: /field: expected an integer, found number"},
        BadValue{"IntOutOfRange", [] { Read<int>("4294967296"); }, "values.json: /field: integer out of range"},
        BadValue{"FloatFromString", [] { Read<float>(R"("1")"); },
                 "values.json: /field: expected a number, found string"},
        BadValue{"StringFromNull", [] { Read<std::string>("null"); }, "/field: expected a string, found null"},
        BadValue{"VectorTooLong", [] { Read<glm::vec2>("[1, 2, 3]"); },
                 "/field: expected an array of 2 numbers, found an array of 3"},
        BadValue{"VectorFromObject", [] { Read<glm::vec3>(R"({"x": 1})"); },
                 "/field: expected an array of 3 numbers, found object"},
        BadValue{"VectorElement", [] { Read<glm::vec4>("[1, 2, null, 4]"); },
                 "/field/2: expected a number, found null"},
        BadValue{"ColourWithoutHash", [] { Read<glm::vec4>(R"("ff8000")"); }, "/field: malformed colour 'ff8000'"},
        BadValue{"ColourWithBadDigit", [] { Read<glm::vec4>(R"("#ff80zz")"); }, "/field: malformed colour '#ff80zz'"},
        BadValue{"RotationOfTwo", [] { Read<glm::quat>("[0, 90]"); }, "/field: expected an array of 3 numbers"},
        BadValue{"UnknownEnumName", [] { Read<Mood>(R"("Sleepy")"); }, "/field: unknown value 'Sleepy'"},
        BadValue{"EnumFromBool", [] { Read<Mood>("true"); }, "/field: expected an enum name or integer, found boolean"},
        BadValue{"ListElement", [] { Read<std::vector<int>>("[1, 2, \"3\"]"); },
                 "/field/2: expected an integer, found string"},
        BadValue{"StructUnknownKey", [] { Read<std::vector<Limb>>(R"([{"bone": "Arm"}, {"bones": "Leg"}])"); },
                 "/field/1/bones: unknown field 'bones'"},
        BadValue{"StructFieldKind", [] { Read<Limb>(R"({"ids": [1, 2.5]})"); }, "/field/ids/1: expected an integer"},
        BadValue{"StructFromArray", [] { Read<Limb>("[]"); }, "/field: expected an object, found array"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
