// Text layout of the drawing context over UTF-8: colour codes, word wrap and
// the character limit step by character and never split one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TextCodec.h"

namespace Kiva {
namespace {

// ASCII characters are 5 pixels wide, all others 7; measures by code point
// and records the strings drawn.
class CodePointFont : public Font {
public:
    std::vector<std::string> drawn;

    CodePointFont()
    {
        ascent = 8;
        height = 10;
    }
    int32_t CharWidth(char32_t c) override { return c < 0x80 ? 5 : 7; }
    int32_t StringWidth(const std::string& text) override
    {
        int32_t width = 0;
        for (size_t at = 0; at < text.size();)
            width += CharWidth(TextCodec::NextChar(text, at));
        return width;
    }
    void DrawString(Graphics*, int32_t, int32_t, const std::string& text, const Color&, const Rect&) override
    {
        if (!text.empty())
            drawn.push_back(text);
    }
    Font* Duplicate() override { return new CodePointFont(*this); }
};

bool WellFormed(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const TextCodec::Decoded d = TextCodec::Decode(text, at);
        if (!d.wellFormed)
            return false;
        at += d.length;
    }
    return true;
}

class GraphicsTextTest : public ::testing::Test {
protected:
    void SetUp() override { g.SetFont(&font); }

    // The lines drawn by WriteWordWrapped into a rectangle `width` wide.
    std::vector<std::string> Wrap(const std::string& text, int32_t width, int32_t maxChars = -1)
    {
        font.drawn.clear();
        g.WriteWordWrapped({0, 0, width, 500}, text, -1, -1, nullptr, maxChars);
        for (const std::string& line : font.drawn)
            EXPECT_TRUE(WellFormed(line)) << "a character was split: " << line;
        return font.drawn;
    }

    MemoryImage image{200, 200};
    Graphics g{&image};
    CodePointFont font;
};

TEST_F(GraphicsTextTest, CyrillicSentenceBreaksAtSpaces)
{
    // 70 pixels hold ten Cyrillic letters.
    EXPECT_EQ(Wrap("Съешь же ещё этих мягких булок", 70),
              (std::vector<std::string>{"Съешь же", "ещё этих", "мягких", "булок"}));
}

TEST_F(GraphicsTextTest, LongCyrillicWordBreaksBetweenCharacters)
{
    EXPECT_EQ(Wrap("Достопримечательность", 30),
              (std::vector<std::string>{"Дост", "опри", "меча", "тель", "ност", "ь"}));
    EXPECT_EQ(Wrap("Ж", 3), std::vector<std::string>{"Ж"}) << "a line holds at least one character";
}

TEST_F(GraphicsTextTest, MaxCharsCountsCharacters)
{
    EXPECT_EQ(Wrap("Привет мир", 200, 8), std::vector<std::string>{"Привет м"});
    EXPECT_EQ(Wrap("Привет мир", 200, 1), std::vector<std::string>{"П"});
    EXPECT_TRUE(Wrap("Привет мир", 200, 0).empty());
    EXPECT_EQ(Wrap("Привет мир", 200, 99), std::vector<std::string>{"Привет мир"});
    // Across lines: the limit falls in the second line.
    EXPECT_EQ(Wrap("Съешь же ещё", 70, 11), (std::vector<std::string>{"Съешь же", "ещ"}));
}

TEST_F(GraphicsTextTest, ColourCodesCountCharacters)
{
    struct Case {
        const char* text;
        std::vector<std::string> segments;
        int32_t width;
        Color finalColor;
    };
    const Color start(10, 20, 30, 200);
    const Case cases[] = {
        // The character after the code is swallowed whole, not one byte of it.
        {"аб^FF0000Жвг", {"аб", "вг"}, 28, Color(255, 0, 0, 200)},
        // A non-ASCII digit counts as 0.
        {"^FFЖ000xy", {"y"}, 5, Color(255, 0, 0, 200)},
        // Seven characters (nine bytes) are too few for a code.
        {"аб^FF00ЖЖ", {"аб"}, 14, start},
        {"я^^ю", {"я^ю"}, 19, start},
    };
    for (const Case& c : cases) {
        font.drawn.clear();
        g.SetColor(start);
        EXPECT_EQ(g.WriteString(c.text, 0, 10), c.width) << c.text;
        EXPECT_EQ(font.drawn, c.segments) << c.text;
        EXPECT_EQ(g.color, c.finalColor) << c.text;
    }
}

TEST_F(GraphicsTextTest, WordWrapSkipsColourCodesByCharacter)
{
    // "ab" is exactly 10 pixels: measuring a byte of the swallowed letter
    // would overflow the line.
    font.drawn.clear();
    g.WriteWordWrapped({0, 0, 10, 100}, "^FF0000Жab");
    EXPECT_EQ(font.drawn, std::vector<std::string>{"ab"});
}

TEST_F(GraphicsTextTest, MalformedBytesAreMeasuredAsCharacters)
{
    // Windows-1251 bytes of "Привет": six characters of 7 pixels.
    EXPECT_EQ(g.WriteString("\xCF\xF0\xE8\xE2\xE5\xF2", 0, 10, -1, -1, false), 42);
    font.drawn.clear();
    g.WriteWordWrapped({0, 0, 21, 100}, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(font.drawn, (std::vector<std::string>{"\xCF\xF0\xE8", "\xE2\xE5\xF2"}));
}

} // namespace
} // namespace Kiva
