#include "lesson_window_fixture.h"

#include "engine/text/word_wrap.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "support/scripted_questions.h"

#include <functional>
#include <utility>

namespace
{

using pf::Chr;

class WordWrapTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        gExtraLineSpacing = 0;
        gWrapIndent = 0;
        gWrapNarrow = 0;
    }
};

struct BreakCase {
    int startCol;
    const char *piece;
    const char *lookAhead;
    int expected;
};

TEST(FindWrapBreak, CodesAtTheEndOfTheLine)
{
    const BreakCase cases[] = {
        {35, "abcdef ", "", -3},     // fits but for its blank
        {35, "abcde ", "", -1},      // its blank lands in column 40
        {35, "abcdef", " next", -1}, // the next segment starts with a blank
        {35, "abcdef", "next", -2},  // the joined word does not fit
        {38, " hello", "", 0},       // the leading blank is the break
        {41, "a", "", -2},           // already past the right column
        {35, "abc defg", "", 3},
        {30, "a^m . ^a^n^ = a^m+n^", "", 13}, // blanks inside a run are no breaks
        {1, "abc", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX more", -2},
    };
    for (const BreakCase &c : cases) {
        gWrapLookAhead = QString::fromLatin1(c.lookAhead);
        EXPECT_EQ(FindWrapBreak(c.startCol, 40, QString::fromLatin1(c.piece)), c.expected)
            << c.piece << " at " << c.startCol;
    }
    // The worked example: a 52-character sentence whose last blank that fits is its 38th.
    gWrapLookAhead.clear();
    const QString sentence =
        QString(20, QChar('a')) + " " + QString(16, QChar('b')) + " " + QString(14, QChar('c'));
    ASSERT_EQ(sentence.size(), 52);
    ASSERT_EQ(sentence.at(37), QChar(' '));
    EXPECT_EQ(FindWrapBreak(1, 40, sentence), 37);
    // A hard space never breaks.
    EXPECT_EQ(FindWrapBreak(35, 40, "ab" + Chr(255) + "cdefg hi"), -2);
}

// One layout: where the text starts, how it is printed, the columns inked on each row, and the
// print position afterwards.
struct LayoutCase {
    const char *name;
    int row;
    int col;
    std::function<void()> print;
    std::vector<std::pair<int, std::vector<int>>> inked;
    int endRow;
    int endCol;
};

std::vector<int> cols(std::initializer_list<std::pair<int, int>> spans)
{
    std::vector<int> v;
    for (auto [a, b] : spans)
        for (int c = a; c <= b; ++c)
            v.push_back(c);
    return v;
}

TEST_F(WordWrapTest, LayoutsThroughPrintPositionAndPixels)
{
    const QString cr = Chr(13);
    const std::vector<LayoutCase> cases = {
        {"break after six letters at column 35",
         3,
         35,
         [] { WordWrap(QStringLiteral("abcdef ghi")); },
         {{3, cols({{35, 40}})}, {4, cols({{1, 3}})}},
         5,
         1},
        {"trailing blank dropped at the margin",
         3,
         35,
         [] { WordWrap(QStringLiteral("abcdef \\rgh")); },
         {{3, cols({{35, 40}})}, {4, cols({{1, 2}})}},
         5,
         1},
        {"hard space keeps two words together",
         3,
         35,
         [] { WordWrap("ab" + Chr(255) + "cdefg hi"); },
         {{3, {}}, {4, cols({{1, 2}, {4, 8}, {10, 11}})}},
         5,
         1},
        {"a word split over two colours moves whole",
         3,
         36,
         [] { WordWrap(QStringLiteral("abc x\\r2\\z more")); },
         {{3, cols({{36, 38}})}, {4, cols({{1, 2}, {4, 7}})}},
         5,
         1},
        {"a trailing carriage return leaves an empty line",
         3,
         1,
         [cr] { WordWrap("ab" + cr); },
         {{3, cols({{1, 2}})}, {4, {}}},
         5,
         1},
        {"narrow width 10",
         3,
         1,
         [] { WordWrapNarrow(QStringLiteral("aaaa bbbb cccc"), 10); },
         {{3, cols({{1, 4}, {6, 9}})}, {4, cols({{1, 4}})}},
         5,
         1},
        {"hanging indent at column 5",
         3,
         1,
         [] { WordWrapIndentNarrow(QStringLiteral("aaaa bbbb cccc dddd eeee ffff"), 5, 14); },
         {{3, cols({{1, 4}, {6, 9}, {11, 14}})},
          {4, cols({{5, 8}, {10, 13}})},
          {5, cols({{5, 8}})}},
         6,
         1},
        {"wrap at column 38",
         3,
         30,
         [] { WordWrap38(QStringLiteral("abcd efghij")); },
         {{3, cols({{30, 33}})}, {4, cols({{1, 6}})}},
         5,
         1},
        {"stays on the line",
         3,
         5,
         [] { WordWraps(QStringLiteral("abc")); },
         {{3, cols({{5, 7}})}},
         3,
         8},
        {"empty text: a line feed", 3, 5, [] { WordWrap(QString()); }, {{3, {}}}, 4, 1},
        {"empty text staying on the line", 3, 5, [] { WordWraps(QString()); }, {{3, {}}}, 3, 5},
        {"a word longer than a line is cut at the margin",
         3,
         30,
         [] { WordWrap(QString(45, QChar('a')) + QStringLiteral(" end")); },
         {{3, {}}, {4, cols({{1, 40}})}, {5, cols({{1, 5}, {7, 9}})}},
         6,
         1},
        {"an exponent run cut at the margin stays balanced",
         3,
         1,
         [] { WordWrap(QString(38, QChar('a')) + QStringLiteral("^2345^ end")); },
         {{3, cols({{1, 40}})}, {4, cols({{1, 2}, {4, 6}})}},
         5,
         1},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        panel().Cls();
        Locate(c.row, c.col);
        c.print();
        for (const auto &[row, expected] : c.inked)
            EXPECT_EQ(inkedColumns(row), expected) << "row " << row;
        EXPECT_EQ(gPrintX, cellOrigin(c.endRow, c.endCol).x());
        EXPECT_EQ(gPrintY, cellOrigin(c.endRow, c.endCol).y());
        EXPECT_EQ(gWrapInSegment, 0);
        EXPECT_EQ(gWrapIndent, 0);
        EXPECT_EQ(gWrapNarrow, 0);
        EXPECT_EQ(panel().ForeColor(), gForeColor);
    }
}

TEST_F(WordWrapTest, ExtraLineSpacingIsAddedToEveryWrappedLineFeed)
{
    gExtraLineSpacing = 3;
    Locate(2, 1);
    WordWrapNarrow(QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii"), 10);
    EXPECT_EQ(gPrintY, 5 + 5 * 28); // four breaks and the final line feed
    EXPECT_EQ(gPrintX, 16);
    // The second line starts 28 pixels below the first.
    for (int x = 16; x < 80; ++x)
        EXPECT_EQ(pixel(x, 5 + 28 + 2), pf::vbBlue);
    bool inked = false;
    for (int y = 5 + 28 + 6; y < 5 + 28 + 24; ++y)
        for (int x = 16; x < 80; ++x)
            inked = inked || pixel(x, y) != pf::vbBlue;
    EXPECT_TRUE(inked);
}

TEST_F(WordWrapTest, ColoursOfTheSegments)
{
    SetColor(pf::vbYellow);
    Locate(3, 1);
    WordWrap(QStringLiteral("X\\rY\\zZ \\GW"));
    EXPECT_TRUE(cellHas(3, 1, pf::vbYellow));
    EXPECT_TRUE(cellHas(3, 2, pf::vbRed));
    EXPECT_TRUE(cellHas(3, 3, pf::vbYellow)); // z is the default colour of the call
    EXPECT_TRUE(cellHas(3, 5, pf::vbGreen));
    EXPECT_EQ(panel().ForeColor(), pf::vbYellow);
}

TEST_F(WordWrapTest, ASymbolFontCharacterTurnsTheRestOfItsSegmentWhite)
{
    SetColor(pf::vbGreen);
    Locate(3, 1);
    // Pi is drawn in the Symbol font, which brings back the lesson font in white.
    WordWrap("\\ra" + Chr(249) + "b\\z c");
    EXPECT_TRUE(cellHas(3, 1, pf::vbRed));
    EXPECT_FALSE(cellHas(3, 1, pf::vbWhite));
    EXPECT_TRUE(cellHas(3, 3, pf::vbWhite)); // (the pi reaches a little into this cell)
    EXPECT_TRUE(cellHas(3, 5, pf::vbGreen)); // z is the colour read when the call started
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
    EXPECT_EQ(gForeColor, pf::vbWhite);
}

TEST_F(WordWrapTest, WidthBelowTenEndsWithAMessage)
{
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("The value of wid is too small"));
            WordWrapNarrow(QStringLiteral("too narrow"), 9);
        },
        testing::ExitedWithCode(pf::kFatalExitCode), "The value of wid is too small");
}

TEST_F(WordWrapTest, AColourEscapeInsideAnExponentSplitsTheRunAndEnds)
{
    EXPECT_EXIT(WordWrap(QStringLiteral("x^2\\r3^ y")), testing::ExitedWithCode(pf::kFatalExitCode),
                "An incorrect number");
}

// A box's target on a plain grid: records what it prints where, to check the joined-segment
// rule the boxes use.
class GridBoxTarget final : public WrapTarget
{
  public:
    explicit GridBoxTarget(double width) : width_(width) {}

    WrapMacros macros() const override { return WrapMacros::QuotesOnly; }
    WrapBreaks breaks() const override { return WrapBreaks::SegmentJoins; }
    double columns() const override { return width_; }
    int32_t normalColour() const override { return 0; }
    void setColour(int32_t colour) override { colour_ = colour; }
    double column() override { return (x - 16) / 16.0 + 1; }
    void wrapLineFeed() override
    {
        x = WrapLineStartX(16, 16);
        y += 25;
    }
    void printPlain(const QString &piece) override { record(piece, false); }
    void printExponent(const QString &piece, bool) override
    {
        record(piece, true);
        x += 16 * static_cast<int>(piece.size());
    }
    void advance(int cells) override { x += 16 * cells; }

    // "row:col:text" per piece, exponents marked with ^.
    QStringList printed;
    int x = 16;
    int y = 5;

  private:
    void record(const QString &piece, bool exponent)
    {
        printed << QStringLiteral("%1:%2:%3%4")
                       .arg((y - 5) / 25 + 1)
                       .arg((x - 16) / 16 + 1)
                       .arg(exponent ? QStringLiteral("^") : QString())
                       .arg(piece);
    }
    double width_;
    int32_t colour_ = 0;
};

TEST(BoxWordWrap, TheJoinedSegmentRuleOfTheBoxes)
{
    gStayOnLine = 0;
    {
        GridBoxTarget box(10);
        RunWordWrap(box, QStringLiteral("abcd efgh ijkl"));
        EXPECT_EQ(box.printed, QStringList({"1:1:abcd efgh", "2:1:ijkl"}));
        EXPECT_EQ(box.y, 5 + 2 * 25);
    }
    {
        // A segment that would end at column 10 while the next continues its word moves down.
        GridBoxTarget box(10);
        box.x = 32; // column 2
        RunWordWrap(box, QStringLiteral("ab cdefgh\\ri more"));
        EXPECT_EQ(box.printed, QStringList({"1:2:ab", "2:1:cdefgh", "2:7:i", "3:1:more"}));
    }
    {
        GridBoxTarget box(20);
        RunWordWrap(box, QStringLiteral("a^2^ + b^2^ = ~c~"));
        EXPECT_EQ(box.printed,
                  QStringList({"1:1:a", "1:2:^2", "1:3: + b", "1:7:^2", "1:8: = \"c\""}));
    }
    {
        // A word longer than the box is cut at the margin instead of moving down for ever, and
        // a joining piece that fills a whole line is printed there.
        GridBoxTarget box(10);
        RunWordWrap(box, QStringLiteral("abcdefghijklm no"));
        EXPECT_EQ(box.printed, QStringList({"1:1:abcdefghij", "2:1:klm no"}));
        GridBoxTarget joined(10);
        RunWordWrap(joined, QStringLiteral("abcdefghij\\rk"));
        EXPECT_EQ(joined.printed, QStringList({"1:1:abcdefghij", "2:1:k"}));
    }
}

} // namespace
