#include "wiper_box_fixture.h"

#include "engine/text/transcript.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

namespace
{

using pf::Chr;

struct WrapCase {
    const char *name;
    int16_t width;
    int startCol;
    QString text;
    QStringList expected;
    int endRow; // where the print position ends, at column 1
};

TEST_F(WiperBoxTest, WrapCasesThroughTheTranscript)
{
    const QChar cr(13);
    const WrapCase cases[] = {
        {"three words at width 10",
         10,
         1,
         QStringLiteral("abcd efgh ijkl"),
         {"1:1:abcd efgh", "2:1:ijkl"},
         3},
        // The segment would end at column 10 while the next continues its word: the word
        // moves down and the next segment continues it there.
        {"joined segment",
         10,
         2,
         QStringLiteral("ab cdefgh\\ri more"),
         {"1:2:ab", "2:1:cdefgh", "2:7:i", "3:1:more"},
         4},
        {"exponents are runs of their own",
         38,
         1,
         QStringLiteral("a^2^ + b^2^ = c^2^"),
         {"1:1:a", "1:2:2@14", "1:3: + b", "1:7:2@14", "1:8: = c", "1:12:2@14"},
         2},
        {"Chr(13) starts a new line",
         38,
         1,
         QStringLiteral("one") + cr + QStringLiteral("two"),
         {"1:1:one", "2:1:two"},
         3},
        {"only Chr(13) feeds two lines", 38, 1, QString(cr), {}, 3},
        {"a hard space is no break point",
         8,
         1,
         QStringLiteral("ab cd") + Chr(255) + QStringLiteral("efgh"),
         {"1:1:ab", "2:1:cd" + Chr(255) + "efgh"},
         3},
        {"text macros and quotes",
         38,
         1,
         QStringLiteral("\\ST\\ is ~x~"),
         {"1:1:sin " + Chr(129) + " is \"x\""},
         2},
        {"a code at the very end is ignored", 38, 1, QStringLiteral("end\\r"), {"1:1:end"}, 2},
    };
    for (const WrapCase &c : cases) {
        pieces.clear();
        gwbCols = c.width;
        wbLocate(1, c.startCol);
        wbWordWrap(c.text);
        EXPECT_EQ(transcript(), c.expected) << c.name;
        EXPECT_EQ(gwbPrintX, 16) << c.name;
        EXPECT_EQ(gwbPrintY, 5 + 25 * (c.endRow - 1)) << c.name;
        EXPECT_EQ(gWrapInSegment, 0);
        EXPECT_EQ(gSegmentJoins, 0);
        EXPECT_EQ(gInExponent, 0);
    }
}

TEST_F(WiperBoxTest, AWordLongerThanTheLineIsCutAtTheRightMargin)
{
    // Nothing could ever place this word whole: it is cut at the last column instead of being
    // moved to a new line for ever.
    gwbCols = 10;
    wbWordWrap(QStringLiteral("abcdefghijklmnopqrstuvwxy no"));
    EXPECT_EQ(transcript(), QStringList({"1:1:abcdefghij", "2:1:klmnopqrst", "3:1:uvwxy no"}));
    // Started in the middle of a line, it first moves to a new line, then is cut.
    pieces.clear();
    wbLocate(1, 5);
    wbWordWrap(QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(transcript(), QStringList({"2:1:abcdefghij", "3:1:kl"}));
}

TEST_F(WiperBoxTest, ColourCodesSwitchTheTextColourAndZReturnsToTheBoxColour)
{
    wbSetColor(pf::vbBlue);
    wbWordWrap(QStringLiteral("The line is \\rwhite\\z. \\Gok"));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(transcript(), QStringList({"1:1:The line is ", "1:13:white", "1:18:. ", "1:20:ok"}));
    EXPECT_EQ(pieces[0].colour, pf::vbBlue);
    EXPECT_EQ(pieces[1].colour, pf::vbRed);
    EXPECT_EQ(pieces[2].colour, pf::vbBlue);
    EXPECT_EQ(pieces[3].colour, pf::vbGreen); // upper-case letters work too
    EXPECT_EQ(box().ForeColor(), pf::vbBlue);
    EXPECT_TRUE(cellHas(cell(1, 13).x(), cell(1, 13).y(), pf::vbRed));

    // A colour code inside an exponent ends it: what follows prints full size in the new
    // colour, and the closing "^" opens an exponent of its own.
    pieces.clear();
    wbLocate(2, 1);
    wbWordWrap(QStringLiteral("x^2\\m3^ y"));
    EXPECT_EQ(transcript(), QStringList({"2:1:x", "2:2:2@14", "2:3:3", "2:4: @14", "2:5:y@14"}));
    EXPECT_EQ(pieces[1].colour, pf::vbBlue);
    EXPECT_EQ(pieces[2].colour, pf::vbMagenta);
}

TEST_F(WiperBoxTest, AColourLetterOutsideTheSetStopsTheProgramBeforePrinting)
{
    EXPECT_EXIT(wbWordWrap(QStringLiteral("fine \\qtext")),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST_F(WiperBoxTest, VariantsOfTheWrap)
{
    // Extra line spacing belongs to the wrap.
    gwbCols = 10;
    gwbExtraLineSpacing = 2;
    wbWordWrap(QStringLiteral("abcd efgh ijkl mnop"));
    EXPECT_EQ(transcript(), QStringList({"1:1:abcd efgh", "(16,32):ijkl mnop"}));
    EXPECT_EQ(gwbPrintY, 5 + 54);
    gwbExtraLineSpacing = 0;

    // A hanging indent: continuation lines at column 3; afterwards x is back at column 1.
    pieces.clear();
    wbLocate(1, 1);
    wbWordWrapIndent(QStringLiteral("abcd efgh ijkl mnop"), 3);
    EXPECT_EQ(transcript(), QStringList({"1:1:abcd efgh", "2:3:ijkl", "3:3:mnop"}));
    EXPECT_EQ(gwbPrintX, 16);
    EXPECT_EQ(gwbPrintY, 5 + 75);
    EXPECT_EQ(gWrapIndent, 0);

    // Narrow: wrapped at 25 columns in a box of 38.
    pieces.clear();
    gwbCols = 38;
    wbLocate(1, 1);
    wbWordWrapNarrow(QStringLiteral("The slope of a line is its rise over its run."), 25);
    EXPECT_EQ(transcript(),
              QStringList({"1:1:The slope of a line is", "2:1:its rise over its run."}));
    EXPECT_EQ(gWrapNarrow, 0);

    // Staying on the line.
    wbLocate(2, 5);
    wbWordWraps(QStringLiteral("abc"));
    EXPECT_EQ(gwbPrintX, 16 + 16 * 7);
    EXPECT_EQ(gwbPrintY, 30);
    EXPECT_EQ(gStayOnLine, 0);
}

TEST_F(WiperBoxTest, ASymbolFontCharacterLeavesTheRestOfTheSegmentBlack)
{
    wbWordWrap(QStringLiteral("\\rx") + Chr(218) + QStringLiteral("y"));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(cellHas(cell(1, 1).x(), cell(1, 1).y(), pf::vbRed));
    EXPECT_TRUE(cellHas(cell(1, 2).x(), cell(1, 2).y(), pf::vbRed)); // infinity itself
    EXPECT_FALSE(cellHas(cell(1, 3).x(), cell(1, 3).y(), pf::vbRed));
    EXPECT_TRUE(cellHas(cell(1, 3).x(), cell(1, 3).y(), pf::vbBlack));
    EXPECT_EQ(gwbForeColor, pf::vbBlack);
}

// The box draws each raised character through its own renderer; the screen transcript still
// reads the run as an exponent, as it does in the lesson window, whether it comes from the
// wrap's markup or from the exponent printer itself.
TEST_F(WiperBoxTest, ARaisedRunReadsAsAnExponentInTheScreenTranscript)
{
    Transcript transcript;
    gwbCols = 38;
    wbLocate(1, 1);
    wbWordWrap(QStringLiteral("28x^6^ + 3x^12^"));
    wbLocate(3, 2);
    wbkbPrints(QStringLiteral("y"));
    wbkbPrintExponent1(QStringLiteral("-1"), 14);
    wbkbPrints(QStringLiteral(" = 1/y"));
    const std::map<int, QString> expected{{1, QStringLiteral("28x^(6) + 3x^(12)")},
                                          {3, QStringLiteral(" y^(-1) = 1/y")}};
    EXPECT_EQ(transcript.rows(box()), expected);
}

} // namespace
