// The browser build's address query stands in for the command line: the same names, the
// same checks, and nothing a page address commonly carries besides gets in the way.
#include <gtest/gtest.h>

#include "app/UrlOptions.h"

using namespace App;

namespace {

// Checks the path from a page address query to game options in stages. One function decodes
// escapes, another turns the query into command-line words, a third turns its commands key into
// script text, and ParseUrlQuery gives either parsed options or an exit code. The first two tests
// run tables of queries, and a failing row prints its query.
TEST(UrlOptionsTests, QueriesBecomeTheirCommandLines) {
    struct Case {
        const char* query;
        std::vector<std::string> args;
    };
    // An "on" switch gives its bare name and an "off" one gives nothing, while a valued key gives
    // two words. A repeated key keeps its last value, so seed=1 then seed=2 gives 2. Unlisted keys
    // vanish, as do data-dir and script, and text from '#' on is cut.
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?seed=42", {"--seed", "42"}},
        {"seed=42", {"--seed", "42"}},
        {"?autoplay=1&levels=3", {"--autoplay", "--levels", "3"}},
        {"?autoplay&levels=3", {"--autoplay", "--levels", "3"}},
        {"?autoplay=true", {"--autoplay"}},
        {"?autoplay=0&seed=1", {"--seed", "1"}},
        {"?autoplay=Off", {}},
        {"?ads=fill%3D0.5%2Clatency%3D1.5", {"--ads", "fill=0.5,latency=1.5"}},
        {"?ads=fill=0.5,latency=1.5", {"--ads", "fill=0.5,latency=1.5"}},
        {"?utm_source=mail&seed=7&fbclid=abc", {"--seed", "7"}},
        {"?seed=1&seed=2", {"--seed", "2"}},
        {"?seed=5#settings", {"--seed", "5"}},
        {"?&&seed=5&", {"--seed", "5"}},
        {"?verbose=1&state-hash=yes", {"--verbose", "--state-hash"}},
        {"?data-dir=/etc&script=/etc/passwd", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlQueryArguments(c.query), c.args) << c.query;
}

TEST(UrlOptionsTests, CommandsBecomeScriptLines) {
    struct Case {
        const char* query;
        const char* text;
    };
    // Both ';' and an encoded newline end a script line. The text closes with one newline:
    // "quit%0A" gives "quit\n" with no blank line after it. A later commands key replaces the
    // earlier one instead of adding to it.
    const Case cases[] = {
        {"?seed=3", ""},
        {"?commands=wait%2040;tap-ui%20PlayButton", "wait 40\ntap-ui PlayButton\n"},
        {"?commands=wait+1%0Aquit%0A&seed=2", "wait 1\nquit\n"},
        {"?commands=quit&commands=wait%202", "wait 2\n"},
        {"?commands=", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlScriptText(c.query), c.text) << c.query;
    // The commands are no option of their own: they reach the game as a script file.
    EXPECT_EQ(UrlQueryArguments("?commands=quit&seed=1"), (std::vector<std::string>{"--seed", "1"}));
}

TEST(UrlOptionsTests, DecodesEscapesAndKeepsBrokenOnesAsWritten) {
    EXPECT_EQ(DecodeUrlComponent("a%20b+c"), "a b c");
    EXPECT_EQ(DecodeUrlComponent("%3d%3D"), "==");
    EXPECT_EQ(DecodeUrlComponent("100%"), "100%");
    // "%zz" has no hex digits and "%4" is cut short, so both stay as literal text.
    EXPECT_EQ(DecodeUrlComponent("%zz%4"), "%zz%4");
}

TEST(UrlOptionsTests, ParsedOptionsMatchTheDesktopMeaning) {
    const ParseResult seeded = ParseUrlQuery("?seed=9&autoplay=1&levels=2&ads=fill%3D0.8");
    ASSERT_TRUE(seeded.options);
    EXPECT_EQ(seeded.options->seed, 9u);
    EXPECT_TRUE(seeded.options->autoplay);
    EXPECT_EQ(seeded.options->levels, 2);
    EXPECT_EQ(seeded.options->ads, "fill=0.8");
    EXPECT_FALSE(seeded.options->headless);

    const ParseResult plain = ParseUrlQuery("");
    ASSERT_TRUE(plain.options);
    // An absent seed stays unset, which differs from a seed of zero.
    EXPECT_FALSE(plain.options->seed);
    EXPECT_FALSE(plain.options->autoplay);
    // With no levels key the field holds -1, a value that cannot be mistaken for a requested
    // count.
    EXPECT_EQ(plain.options->levels, -1);
}

TEST(UrlOptionsTests, BadValuesAreRefusedLikeBadArguments) {
    for (const char* query : {"?levels=0", "?levels=many", "?seed=-3", "?autoplay=maybe", "?frames=-1"}) {
        // Capturing anew for each query ties the message to that query alone.
        testing::internal::CaptureStderr();
        const ParseResult r = ParseUrlQuery(query);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.options) << query;
        EXPECT_EQ(r.exitCode, 2) << query;
        EXPECT_NE(said.find("plunger"), std::string::npos) << query << ": " << said;
    }
}

}  // namespace
