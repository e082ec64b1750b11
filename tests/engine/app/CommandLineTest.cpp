/*
 * Tests the command-line helpers. Split breaks an argument string into name and value pairs,
 * honouring quotes and '='. ArgumentsOf finds what follows a program name, quoted or not. Join
 * quotes any argument that holds a blank so that it splits back the same way. DecimalValue reads a
 * leading integer, held to the int32 range.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/CommandLine.h"

namespace Kiva {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs SplitAll(const std::string& text)
{
    Pairs pairs;
    // Collects the pairs in callback order so that a whole case can be compared with one
    // EXPECT_EQ.
    CommandLine::Split(text, [&](const std::string& n, const std::string& v) { pairs.emplace_back(n, v); });
    return pairs;
}

TEST(CommandLineTest, SplitsOptionsWithQuotesAndValues)
{
    struct Case {
        const char* text;
        Pairs expected;
    };
    // Quotes group blanks into one token, and a name with no '=' gets an empty value.
    const Case cases[] = {
        {"-recnum=3 -record", {{"-recnum", "3"}, {"-record", ""}}},
        {"-demofile=\"my demos/a b.dmo\" -play", {{"-demofile", "my demos/a b.dmo"}, {"-play", ""}}},
        {"\"-demofile=x y\"", {{"-demofile", "x y"}}},
        {"  -play   -screensaver ", {{"-play", ""}, {"-screensaver", ""}}},
        {"-a==b", {{"-a", "b"}}},            // every "=" only switches to the value
        {"-a=\"\" -b", {{"-a", ""}, {"-b", ""}}},
        {"-a\"b c\"d", {{"-ab c", ""}, {"d", ""}}}, // a closing quote ends the token
        {"=v -x", {}},                       // an empty name is dropped and inValue stays
        {"\"unclosed -x", {{"unclosed -x", ""}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitAll(c.text), c.expected);
    }
}

TEST(CommandLineTest, ArgumentsStartAfterTheProgramName)
{
    struct Case {
        const char* line;
        bool found;
        const char* arguments;
    };
    // There must be something after the program name: a lone name, quoted or not, reports false.
    const Case cases[] = {
        {"prog -record", true, "-record"},
        {"\"/opt/my game/prog\" -record", true, "-record"},
        {"\"/opt/my game/prog -record", false, ""}, // unclosed quote: nothing parsed
        {"prog", false, ""},
        {"\"my prog\"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string arguments;
        EXPECT_EQ(CommandLine::ArgumentsOf(c.line, arguments), c.found);
        if (c.found) {
            EXPECT_EQ(arguments, c.arguments);
        }
    }
}

TEST(CommandLineTest, JoinQuotesArgumentsWithBlanksSoTheySplitBack)
{
    // The empty last argument becomes a pair of quotes. Split then yields nothing for it, because
    // its name is empty.
    const char* argv[] = {"/opt/my game/prog", "-demofile=/demos/a b.dmo", "-play", ""};
    std::string line = CommandLine::Join(4, argv);
    EXPECT_EQ(line, "\"/opt/my game/prog\" \"-demofile=/demos/a b.dmo\" -play \"\"");
    std::string arguments;
    ASSERT_TRUE(CommandLine::ArgumentsOf(line, arguments));
    EXPECT_EQ(SplitAll(arguments), (Pairs{{"-demofile", "/demos/a b.dmo"}, {"-play", ""}}));
}

TEST(CommandLineTest, DecimalValuesReadLikeTheOptionsNeedThem)
{
    EXPECT_EQ(CommandLine::DecimalValue("3"), 3);
    // Reading stops at the first non-digit, so "-4x" gives -4, and text with no leading digits
    // gives 0.
    EXPECT_EQ(CommandLine::DecimalValue("-4x"), -4);
    EXPECT_EQ(CommandLine::DecimalValue("abc"), 0);
    EXPECT_EQ(CommandLine::DecimalValue(""), 0);
    // Values beyond the int32 range stop at its limits instead of wrapping.
    EXPECT_EQ(CommandLine::DecimalValue("99999999999"), INT32_MAX);
    EXPECT_EQ(CommandLine::DecimalValue("-99999999999"), INT32_MIN);
}

} // namespace
} // namespace Kiva
