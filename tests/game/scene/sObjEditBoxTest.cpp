/*
 * Exercises the scene edit box through a fixture box at x 10.6 with an 8-character limit and a
 * block font. Every test drives it only through KeyChar, KeyDown, PlaceCaretAt and the mouse
 * handlers, then checks the text, the caret and what was drawn. The caret is read as a pair.
 * caretIndex is the index of the character just before the caret, or -1 at the start. caretX is
 * its pixel offset from the box's left edge, (caretIndex + 1) * kAdvance for this fixed-width
 * font.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/sObjEditBox.h"

namespace {

using SceneTest::BlockFont;
using SceneTest::Screen3D;

// Every block-font glyph is this wide, so all caret offsets in the expectations are whole
// multiples of it.
constexpr int32_t kAdvance = BlockFont::kAdvance;

// A box from x = 10.6 ((int) 10), y 20..36, with a 6-pixel block font.
class sObjEditBoxTest : public ::testing::Test {
protected:
    // The fractional left edge shows truncation: text and caret positions count from (int)10.6 =
    // 10, while the caret is drawn at caretX + 10.6. ComputeCenter must follow the quad because
    // drawing places the text from the centre y of 28.
    void SetUp() override
    {
        box.parent = &root;
        box.quad[0] = {10.6f, 20};
        box.quad[1] = {110.6f, 20};
        box.quad[2] = {110.6f, 36};
        box.quad[3] = {10.6f, 36};
        box.ComputeCenter();
        box.font = &font;
        box.maxChars = 8;
    }
    // Characters are fed one at a time, as keystrokes arrive, so filtering and the character limit
    // apply to each one separately.
    void Type(const std::u32string& characters)
    {
        for (char32_t c : characters)
            box.KeyChar(c);
    }
    // Both caret fields are checked together because they must stay in step, caretX = (index + 1)
    // * kAdvance.
    void ExpectCaret(int32_t index, int32_t x)
    {
        EXPECT_EQ(box.caretIndex, index);
        EXPECT_EQ(box.caretX, x);
    }

    // The parent gives Activate and TryTakeActive an activeChild slot to write during the mouse
    // tests.
    sObj root;
    BlockFont font;
    sObjEditBox box;
};

// Space, '.', '-', '_' and '!' are dropped. The four kept characters leave the caret after the
// last one, at index 3 and x 4 * 6 = 24.
TEST_F(sObjEditBoxTest, TypingAcceptsLettersAndDigitsOnly)
{
    Type(U"Ab9 .-_!z");
    EXPECT_EQ(box.GetText(), "Ab9z");
    ExpectCaret(3, 4 * kAdvance);
}

// Three characters are kept, so the caret sits at index 2. Left moves it to 1, and Backspace
// removes the character at that index, the two-byte ya, leaving the caret at 0 after Zhe.
TEST_F(sObjEditBoxTest, CyrillicLettersAreStoredAsUtf8AndCountAsOneCharacter)
{
    Type(U"\u0416\u044F\u0401\u0451x"); // Zhe, ya accepted; Yo, yo are outside the letter range
    EXPECT_EQ(box.GetText(), "\xD0\x96\xD1\x8F" "x");
    ExpectCaret(2, 3 * kAdvance);
    box.KeyDown(sObjEditBox::kKeyLeft);
    box.KeyDown(sObjEditBox::kKeyBackspace); // erases the whole two-byte letter
    EXPECT_EQ(box.GetText(), "\xD0\x96x");
    ExpectCaret(0, kAdvance);
}

// The limit counts characters, not bytes: three two-byte letters fill a limit of 3 with six bytes.
// A limit of 0 refuses every character.
TEST_F(sObjEditBoxTest, LimitCountsCharacters)
{
    box.maxChars = 3;
    Type(U"\u0416\u0416\u0416\u0416a");
    EXPECT_EQ(box.GetText(), "\xD0\x96\xD0\x96\xD0\x96");
    box.maxChars = 0;
    box.SetText("");
    Type(U"abc");
    EXPECT_EQ(box.GetText(), "");
}

// Left after "ac" puts the caret after "a", so "b" lands between the two. Home moves the caret to
// -1, so the next character becomes the first.
TEST_F(sObjEditBoxTest, InsertsAtTheCaret)
{
    Type(U"ac");
    box.KeyDown(sObjEditBox::kKeyLeft);
    Type(U"b");
    EXPECT_EQ(box.GetText(), "abc");
    ExpectCaret(1, 2 * kAdvance);
    box.KeyDown(sObjEditBox::kKeyHome);
    Type(U"0");
    EXPECT_EQ(box.GetText(), "0abc");
    ExpectCaret(0, kAdvance);
}

// SetText leaves the caret after the last character. Backspace erases the character at the caret
// index and steps back. Delete erases the character after the caret and keeps the index. Home,
// End, Left and Right stay within -1 and the last index.
TEST_F(sObjEditBoxTest, BackspaceDeleteAndCaretKeys)
{
    box.SetText("abcd");
    ExpectCaret(3, 4 * kAdvance);
    box.KeyDown(sObjEditBox::kKeyDelete); // at the end: nothing
    EXPECT_EQ(box.GetText(), "abcd");
    box.KeyDown(sObjEditBox::kKeyRight); // at the end: stays
    ExpectCaret(3, 4 * kAdvance);
    box.KeyDown(sObjEditBox::kKeyBackspace);
    EXPECT_EQ(box.GetText(), "abc");
    ExpectCaret(2, 3 * kAdvance);
    box.KeyDown(sObjEditBox::kKeyLeft);
    box.KeyDown(sObjEditBox::kKeyDelete); // the character after the caret
    EXPECT_EQ(box.GetText(), "ab");
    ExpectCaret(1, 2 * kAdvance);
    box.KeyDown(sObjEditBox::kKeyHome);
    ExpectCaret(-1, 0);
    box.KeyDown(sObjEditBox::kKeyBackspace); // at the start: nothing
    box.KeyDown(sObjEditBox::kKeyLeft);
    EXPECT_EQ(box.GetText(), "ab");
    ExpectCaret(-1, 0);
    box.KeyDown(sObjEditBox::kKeyRight);
    ExpectCaret(0, kAdvance);
    box.KeyDown(sObjEditBox::kKeyEnd);
    ExpectCaret(1, 2 * kAdvance);
    box.KeyDown(0x41); // other keys: nothing
    EXPECT_EQ(box.GetText(), "ab");
}

// Each glyph is split at d = w / 2 = 3. A click less than 3 pixels into a glyph puts the caret
// before it; 3 or more puts it after. At x 19, the click is 3 pixels into "b" (16..22), so the
// caret goes after "b": index 1, x 12.
TEST_F(sObjEditBoxTest, PlaceCaretAtTheNearestBoundary)
{
    box.SetText("abc"); // characters at 10..16, 16..22, 22..28 from (int)x0 = 10
    struct Case {
        int32_t x, index, caretX;
    };
    const Case cases[] = {
        {5, -1, 0},       {10, -1, 0},                   // at or left of the edge
        {11, -1, 0},      {12, -1, 0},                   // left part of "a"
        {13, 0, kAdvance},                               // the middle (w even, d = w / 2): after
        {16, 0, kAdvance},                               // exactly on the boundary
        {18, 0, kAdvance}, {19, 1, 2 * kAdvance},        // "b"
        {28, 2, 3 * kAdvance}, {29, 2, 3 * kAdvance},    // beyond the text: the end
        {500, 2, 3 * kAdvance},
    };
    for (const Case& c : cases) {
        box.PlaceCaretAt(c.x);
        EXPECT_EQ(box.caretIndex, c.index) << c.x;
        EXPECT_EQ(box.caretX, c.caretX) << c.x;
    }
}

// MouseDown inside returns false but sets pressed and places the caret. While pressed, MouseMove
// keeps placing the caret, and the box, by then the root's active child, refuses to give the role
// to a sibling. The second press shows that leaving the quad clears pressed without any MouseUp.
TEST_F(sObjEditBoxTest, PressPlacesTheCaretAndHoldsTheRole)
{
    box.SetText("abc");
    sObj sibling;
    sibling.parent = &root;
    EXPECT_FALSE(box.MouseDown(200, 25, 1)); // outside: not pressed
    EXPECT_FALSE(box.pressed);
    EXPECT_FALSE(box.MouseDown(12, 25, 1)); // the press still reaches the screen
    EXPECT_TRUE(box.pressed);
    ExpectCaret(-1, 0);
    box.MouseMove(19, 25); // dragging moves the caret
    ExpectCaret(1, 2 * kAdvance);
    EXPECT_EQ(root.activeChild, &box);
    EXPECT_FALSE(sibling.TryTakeActive()); // refused while held
    EXPECT_FALSE(box.MouseUp(19, 25, 1));
    EXPECT_FALSE(box.pressed);
    box.MouseMove(14, 25); // no longer pressed: the caret stays
    ExpectCaret(1, 2 * kAdvance);
    EXPECT_TRUE(sibling.TryTakeActive());

    box.MouseDown(12, 25, 1);
    box.MouseMove(300, 25); // leaving ends the press
    EXPECT_FALSE(box.pressed);
}

// Init looks the font up by name in SceneFonts, so the name must be registered first and cleared
// afterwards. With a font, the caret is 22 tall for a quad 5..27.9. An unknown font leaves font
// null and caretHeight 0. maxChars keeps its default of 0, so typing adds nothing.
TEST_F(sObjEditBoxTest, InitReadsKeysAndSizesTheCaretWithAFont)
{
    SceneFonts::Register("FONT_GENERAL", &font);
    sObjEditBox fresh;
    fresh.quad[0] = {0, 5};
    fresh.quad[1] = {50, 5};
    fresh.quad[2] = {50, 27.9f};
    fresh.quad[3] = {0, 27.9f};
    fresh.properties = {{"_intNumChar", "12"}, {"_sFont", "FONT_GENERAL"}, {"_colObj", "255"}, {"_iAlph", "77"}};
    fresh.Init();
    EXPECT_EQ(fresh.maxChars, 12);
    EXPECT_EQ(fresh.font, &font);
    EXPECT_EQ(fresh.caretHeight, 22);
    EXPECT_FLOAT_EQ(fresh.center.x, 25);
    EXPECT_EQ(fresh.alpha, 77);

    sObjEditBox noFont;
    noFont.quad[3] = {0, 30};
    noFont.properties = {{"_sFont", "FONT_MISSING"}};
    noFont.Init();
    EXPECT_EQ(noFont.font, nullptr);
    EXPECT_EQ(noFont.caretHeight, 0);
    noFont.KeyChar(U'a'); // maxChars 0
    EXPECT_EQ(noFont.GetText(), "");
    SceneFonts::Clear();
}

// For "ab" the text starts at (int)10.6 = 10. Its baseline is the centre y 28 plus 3, drawn in the
// box colour with green 0. The caret is a 3 x 16 block from y 20: x 22 to 24 and y 20 to 35 are
// inside it, while x 25 and y 36 are just outside. Once hidden, Draw adds neither text nor caret.
TEST_F(sObjEditBoxTest, DrawsTheTextAndTheCaret)
{
    Screen3D screen(120, 50);
    box.caretHeight = 16;
    box.green = 0;
    box.SetText("ab");
    Kiva::Graphics g = screen.Context();
    box.Draw(g);
    ASSERT_EQ(font.drawn.size(), 1u);
    EXPECT_EQ(font.drawn[0].x, 10);
    EXPECT_EQ(font.drawn[0].y, 28 + 3); // centre y + ((8 - 1 - 1) >> 1)
    EXPECT_EQ(font.drawn[0].color, (Kiva::Color{255, 0, 255, 255}));
    // Caret: (int)(12 + 10.6) = 22, y 20, 3 x 16, in the object's colour.
    EXPECT_EQ(screen.Pixel(22, 20), 0xFFFF00FFu);
    EXPECT_EQ(screen.Pixel(24, 35), 0xFFFF00FFu);
    EXPECT_EQ(screen.Pixel(25, 30), 0xFF000000u);
    EXPECT_EQ(screen.Pixel(22, 36), 0xFF000000u);

    box.SetVisible(false);
    screen.Image().FillRect({0, 0, 120, 50}, Kiva::Color::Black, 0);
    box.Draw(g);
    EXPECT_EQ(screen.Pixel(22, 20), 0xFF000000u);
    EXPECT_EQ(font.drawn.size(), 1u);
}

// With no text, only the caret is drawn, at 0 + 10.6. It uses the colour already set on the
// graphics context rather than the box's own colour.
TEST_F(sObjEditBoxTest, EmptyBoxDrawsOnlyTheCaretInTheCurrentColour)
{
    Screen3D screen(120, 50);
    box.caretHeight = 16;
    Kiva::Graphics g = screen.Context();
    g.SetColor(Kiva::Color{0, 255, 0, 255});
    box.Draw(g);
    EXPECT_TRUE(font.drawn.empty());
    EXPECT_EQ(screen.Pixel(10, 25), 0xFF00FF00u); // caret at (int)(0 + 10.6)
}

} // namespace
