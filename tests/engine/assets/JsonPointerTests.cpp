// Keys as JSON pointer segments: '~' must be escaped before '/', or "~1" would read back
// as a slash.
#include <gtest/gtest.h>

#include "engine/assets/JsonPointer.h"

TEST(JsonPointerTests, EscapesTildeAndSlashOnly) {
    const struct {
        const char* key;
        const char* segment;
    } cases[] = {
        {"children", "children"}, {"a/b", "a~1b"}, {"m~n", "m~0n"}, {"~1", "~01"}, {"/~", "~1~0"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::JsonPointerSegment(c.key), c.segment) << c.key;
}
