// A bench of printing experiments with no prose of its own: the same formulas go through the
// different printers, fonts, sizes and boxes, one experiment per CONTINUE, so that a developer can
// compare how each looks. Every call is live; nothing here draws by itself.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/box_print_info.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/lesson_grid_overlay.h"
#include "engine/text/documentation_printers.h"
#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/proportional_word_wrap.h"
#include "engine/text/transcript.h"
#include "engine/text/word_wrap.h"
#include "platform/colors.h"
#include "platform/runtime.h"
#include "platform/surface.h"

namespace DocumentationTopics
{

namespace
{

using pf::Chr;

constexpr int32_t kWhite = pf::vbWhite;
constexpr int32_t kBlack = pf::vbBlack;
constexpr int32_t kRed = pf::vbRed;
constexpr int32_t kBlue = pf::vbBlue;
constexpr int32_t kCyan = pf::vbCyan;
constexpr int32_t kLightCyan = pf::Rgb(128, 255, 255);
constexpr int32_t kPaleCyan = pf::Rgb(192, 255, 255);
constexpr int32_t kLightYellow = pf::Rgb(255, 255, 224);
constexpr int32_t kLightGrey = pf::Rgb(192, 192, 192);
constexpr int32_t kGrey = pf::Rgb(128, 128, 128);
constexpr int32_t kPaleGrey = pf::Rgb(224, 224, 224);

// True is -1, with all sixteen bits set, as Visual Basic stores it; code that compares with 1
// would miss it.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
constexpr int16_t kCommentBoxStyle = 1;
// Passed in place of a column. It is negative, so it cannot be mistaken for a cell position such
// as 1 or 8.
constexpr float kCentred = -1;

// The special characters the experiments compare.
const int kRaisedMinus = 130;
// The radical and the degree sign appear in just one experiment, the text sent to the graph panel.
// The codes here all lie above 127, so strings get them through Chr rather than inside a plain
// literal.
const int kRadical = 133;
const int kCross = 141;
const int kRaisedTwo = 145;
const int kDegree = 216;
const int kTimesDot = 248;
const int kPi = 249;

// The product rule of powers, with the times dot.
QString ProductRule()
{
    // Carets come in pairs around each exponent, so a+b sits between one pair and is raised as a
    // whole. An unpaired caret would shift the meaning of those after it.
    return QStringLiteral("x^a^ ") + Chr(kTimesDot) + QStringLiteral(" x^b^ = x^a+b^");
}

// A short run of every special character the comment boxes draw with lines.
QString SpecialsRun()
{
    // Eight characters in all: four letters alternating with codes 141, 248, 130 and 249. No space
    // separates them, so a word added directly after the run joins it.
    return QStringLiteral("a") + Chr(kCross) + QStringLiteral("x") + Chr(kTimesDot) +
           QStringLiteral("y") + Chr(kRaisedMinus) + QStringLiteral("z") + Chr(kPi);
}

// A comment box as the experiments use it for notes: light yellow with blue text.
void PrepareYellowCommentBox(int16_t box, float row, float col, float width, float height,
                             int16_t size)
{
    // This prepares the box but does not show it. Callers call picCommentBoxShow themselves, some
    // before the text goes in and some after.
    picCommentBoxPrepare2(box, row, col, width, height, kLightYellow, kBlue, size, 0);
}

// Corners in text cells, row before column, with fractions for offsets smaller than a cell. The
// callers' braces mix whole numbers with floats; that compiles because the whole numbers are
// constants, while an int variable there would be a narrowing error.
struct CellRect {
    float row1, col1, row2, col2;
};

// A filled box over a shadow of another colour, then the label "Exponents" printed on top of
// whatever lies at (row, col) without erasing it.
void ShadowedBoxAndLabel(CellRect shadow, int32_t shadowColour, CellRect box, int32_t boxColour,
                         double labelRow, double labelCol, int32_t labelColour)
{
    // The shadow has to be drawn first, so that the box covers all but its offset edge. With a
    // shadow of 6.1 to 10.8 by 20.15 to 35.15 and a box of 6 to 10.7 by 20 to 35, a strip 0.1 row
    // high stays visible below and one 0.15 column wide at the right.
    kbDrawBoxFilled(shadow.row1, shadow.col1, shadow.row2, shadow.col2, shadowColour);
    kbDrawBoxFilled(box.row1, box.col1, box.row2, box.col2, boxColour);
    SetDontEraseBackground();
    Locate(labelRow, labelCol);
    SetColor(labelColour);
    kbPrint(QStringLiteral("Exponents"));
}

// Fixes the wording, size and colours, so that the calls differ just in box, position, font and
// style and can be compared side by side.
void PowersRuleHeading(int16_t box, float row, float col, const QString &font, int16_t boxStyle)
{
    PrintNiceHeading(box, QStringLiteral("Rule For Multiplying Powers"), row, col, font, kTrue,
                     kFalse, 14, kBlack, kWhite, 0, boxStyle);
}

// Row 5 is the same whether the box itself stands at row 5, 6.3 or 14, because the row counts
// within the box. A box much lower than the present heights of 5.7 and 6 would lose this line.
void PositiveIntegersHeading(int16_t box, const QString &font, int16_t boxStyle)
{
    PrintNiceHeading(box, QStringLiteral("for all positive integers m and n"), 5, kCentred, font,
                     kTrue, kFalse, 14, kBlack, kWhite, 0, boxStyle);
}

// Runs as one straight sequence on a single new screen. Later experiments build on earlier ones:
// comment boxes 1 and 2 are prepared again with new settings, and the line drawn into box 2 needs
// that box prepared beforehand. Moving a block can therefore change what the others show.
void FirstPage(DocumentationPages &pages)
{
    pages.LessonNewScreen();

    QString number = QStringLiteral("123.45");
    PrintInFontWithExponents(number, 10, 30, 3, kWhite, QStringLiteral("Arial"), kTrue, 14,
                             QStringLiteral("%"));
    pages.LessonContinue();

    // The graph panel stays hidden: nothing shows of this one.
    double x = 0;
    BoxTextOutSpecials(*Surfaces().graphPanels(1),
                       QStringLiteral("2") + Chr(kPi) + QStringLiteral(" ") + Chr(kRadical) +
                           QStringLiteral("2cos(30") + Chr(kDegree) + QStringLiteral(")"),
                       x, 0, kBlack);
    pages.LessonContinue();

    Locate(6, 1);
    // The font, size and limits are set here because NonPelkoWordWrap receives nothing but the
    // text, so the setup has to come first.
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), kTrue, 20, 16, 656, 0);
    // The doubled backslashes reach the printer as single ones. The string mixes a \y to \z span
    // with caret exponents, which tries both kinds of markup in one wrapped text.
    NonPelkoWordWrap(QStringLiteral(
        "Hello and \\ywelcome\\z to the x^2^ + y^2^ first tryout of this exciting new SUB."));
    pages.LessonContinue();

    picCommentBoxPrepare2(1, 6.3f, 2.5f, 36, 6, kCyan, kRed, 15, 0);
    picCommentBoxShow(1);
    PrintNiceHeading(1, QStringLiteral("Rule for a^m^ times a^n^"), 1, kCentred, QString(), kTrue,
                     kFalse, 14, kBlack, kWhite, 1, kCommentBoxStyle);
    // The first exponent's closing caret stands after the dot, so the dot lies between the carets
    // together with m. The versions below use the times dot on the base line instead.
    PrintNiceHeading(1, QStringLiteral("a^m . ^a^n^ = a^m+n^"), 2.5f, kCentred, QString(), kTrue,
                     kFalse, 24, kRed, kWhite, 0, kCommentBoxStyle);
    PositiveIntegersHeading(1, QString(), kCommentBoxStyle);
    pages.LessonContinue();

    const QString powersRule =
        QStringLiteral("a^m^") + Chr(kTimesDot) + QStringLiteral("a^n^ = a^m+n^");
    picCommentBoxPrepare2(1, 5, kCentred, 36, 5.7f, kLightCyan, kBlack, 10, 0);
    picCommentBoxShow(1);
    picCommentBoxLocate(1, 1, 4);
    // The colour belongs to the box and not to the print call, so red is set before the expression
    // and black is put back after it.
    picCommentBoxSetColor(1, kRed);
    picCommentBoxLocate(1, 3.2, 13);
    picCommentBoxkbPrintExponentExpression(1, powersRule, 8);
    picCommentBoxSetColor(1, kBlack);
    PositiveIntegersHeading(1, QStringLiteral("MS Sans Serif"), kCommentBoxStyle);
    PowersRuleHeading(1, 1, 8, QString(), kCommentBoxStyle);
    pages.LessonContinue();

    // Repeats the previous experiment with heading style 0 and a larger expression, 12 instead of
    // 8. Box 1 spans rows 5 to 10.7 and this one starts at row 14, so they do not overlap.
    picCommentBoxPrepare2(2, 14, kCentred, 36, 5.7f, kCyan, kRed, 15, 0);
    picCommentBoxShow(2);
    PowersRuleHeading(2, 1, kCentred, QString(), 0);
    picCommentBoxLocate(2, 3.2, 13);
    picCommentBoxkbPrintExponentExpression(2, powersRule, 12);
    PositiveIntegersHeading(2, QString(), 0);
    pages.LessonContinue();

    // The line goes into comment box 2; the routine hands the target back to the lesson window.
    gDrawTarget = 2;
    // The box number is not an argument here; it comes from the global set just above. A second
    // line for the box would need the target set again.
    kbDrawHorizLineWithColor(5, 1, 10, 2, kBlack);
    pages.LessonContinue();

    ShadowedBoxAndLabel({6.1f, 20.15f, 10.8f, 35.15f}, kGrey, {6, 20, 10.7f, 35}, kPaleCyan, 8, 24,
                        kBlue);
    pages.LessonContinue();

    // Same box cells as the pair before, with a deeper shadow: it ends at row 10.9 and column
    // 35.3, which is 0.2 row and 0.3 column beyond the box.
    ShadowedBoxAndLabel({6.2f, 20.2f, 10.9f, 35.3f}, kPaleGrey, {6, 20, 10.7f, 35}, kCyan, 8, 23,
                        kBlack);
    pages.LessonContinue();

    // The next two labels stay on row 8, outside their boxes lower down.
    ShadowedBoxAndLabel({16.1f, 1.15f, 20.8f, 15.15f}, kCyan, {16, 1, 20.7f, 15}, kPaleGrey, 8, 4,
                        kBlack);
    pages.LessonContinue();

    // The label lands at row 8, column 23, on the same cells and in the same black as the label of
    // the second pair above.
    ShadowedBoxAndLabel({16.1f, 20.15f, 20.8f, 35.15f}, kPaleGrey, {16, 20, 20.7f, 35}, kCyan, 8,
                        23, kBlack);
    pages.LessonContinue();

    const QString squared = Chr(kRaisedTwo);
    PrepareYellowCommentBox(1, 3, 1, 15, 6, 12);
    // The text goes in before the box is shown, the reverse of the earlier boxes. The squares are
    // single characters, code 145, and need no carets; Chr(13) puts the formula on its own line.
    picCommentBoxWordWrap(1,
                          QStringLiteral("The \\rPythagorean Theorem\\z states the following: ") +
                              Chr(13) + QStringLiteral("a") + squared + QStringLiteral(" + b") +
                              squared + QStringLiteral(" = c") + squared);
    picCommentBoxShow(1);
    pages.LessonContinue();

    PrepareYellowCommentBox(2, 10, 5, 20, 6, 12);
    picCommentBoxLocate(2, 1, 3);
    picCommentBoxWordWrap(2, QStringLiteral("Let's see how it looks at this size when we have "
                                            "exponents a^m^a^n^ = a^m+n^ such as in this case"));
    picCommentBoxShow(2);
    pages.LessonContinue();

    // The same characters first as the window's font has them, then as the engine draws them.
    const QString specials = Chr(kRaisedMinus) + QStringLiteral(" ") + Chr(kCross) +
                             QStringLiteral(" ") + Chr(kTimesDot) + QStringLiteral(" ") + Chr(kPi);
    pf::PictureBox &panel = LessonPanel();
    // These are the panel's own coordinates, whereas Locate below counts rows and columns of
    // cells.
    panel.setCurrentX(12);
    panel.setCurrentY(20);
    // The panel's Print is called directly instead of through the engine's kbPrint, so the string
    // is noted separately and must stay the same as the one printed.
    NotePrintedInFont(panel, specials);
    panel.Print(specials);
    Locate(5, 1);
    kbPrint(specials);
    pages.LessonContinue();
}

// Prepares each comment box and the wiper box before using it, so it relies on nothing that the
// first page left in them.
void SecondPage(DocumentationPages &pages)
{
    pages.LessonNewScreen();

    kbDrawBoxFilled(5, 10, 12, 30, kLightGrey);
    // Set once for all three labels. They stand on rows 6, 8 and 10 from column 15, inside the
    // grey box of rows 5 to 12 and columns 10 to 30.
    SetDontEraseBackground();
    const QString exponents = QStringLiteral("Exponents");
    Locate(6, 15);
    kbColorPrint(exponents, kRed);
    Locate(8, 15);
    kbColorPrint(exponents, kBlue);
    Locate(10, 15);
    kbColorPrint(exponents, kBlack);
    pages.LessonContinue();

    PrepareYellowCommentBox(1, 5, 15, 20, 8, 15);
    picCommentBoxShow(1);
    const QString rule = ProductRule();
    picCommentBoxLocate(1, 2, 1);
    picCommentBoxkbPrintExponentExpression(1, rule, 12);
    pages.LessonContinue();

    // The box is neither prepared nor shown again, so the sizes 12, 10 and 8 end up below one
    // another on rows 2, 4 and 6 for comparison.
    picCommentBoxLocate(1, 4, 1);
    picCommentBoxkbPrintExponentExpression(1, rule, 10);
    pages.LessonContinue();

    picCommentBoxLocate(1, 6, 1);
    picCommentBoxkbPrintExponentExpression(1, rule, 8);
    pages.LessonContinue();

    picCommentBoxkbPrint(1, QStringLiteral("Line 2"));
    // Three calls build x, a raised 2 and =2 piece by piece, each continuing where the last
    // stopped. The exponent's last argument comes from the box's print info here, while the wiper
    // box below passes a constant 12.
    picCommentBoxkbPrints(1, QStringLiteral("x"));
    picCommentBoxkbPrintExponent1(1, QStringLiteral("2"),
                                  static_cast<int16_t>(gpicCommentBoxPrintInfo(1, 11)));
    picCommentBoxkbPrint(1, QStringLiteral("=2"));
    picCommentBoxWordWrap(1, QStringLiteral("We have seen that \\r") + rule +
                                 QStringLiteral("\\z is a verfy nice rule and we should try to "
                                                "remember it."));
    pages.LessonContinue();

    // The same string goes through wbWordWrap, WordWrap and kbPrintExponentExpression, so any
    // difference seen comes from the printer and its settings.
    const QString exponentsRule = QStringLiteral("Exponents Rule: ") + rule;
    int16_t columns = 36;
    float height = 4.5f;
    wbPrepare(5, columns, height, kWhite, kBlack);
    wbShow();
    wbLocate(1, 1);
    wbWordWrap(exponentsRule);
    pages.LessonContinue();

    const QString powerRule =
        QStringLiteral("\\rPower Rule\\z: x^a^") + Chr(kTimesDot) + QStringLiteral("x^b^ = x^a+b^");
    wbkbLineFeed();
    wbWordWrap(powerRule);
    pages.LessonContinue();

    Locate(3, 1);
    // The WordWrap calls that follow have no Locate of their own and continue from the position
    // left by this one. A longer text here moves all of them.
    WordWrap(powerRule);
    pages.LessonContinue();

    WordWrap(QStringLiteral("3 ") + Chr(kCross) + QStringLiteral(" 4 + 5"));
    pages.LessonContinue();

    // The sentence is exactly sixty characters long, counting spaces and the full stop, so a
    // change of wording has to keep that count to stay true.
    WordWrap(QStringLiteral("This plain sentence of sixty characters wraps to a new line."));
    pages.LessonContinue();

    WordWrap(exponentsRule);
    pages.LessonContinue();

    kbLineFeed();
    kbLineFeed();
    kbPrintExponentExpression(exponentsRule, 12, 0);
    pages.LessonContinue();

    kbPrint(QString());
    WordWrap(QStringLiteral("a"));
    pages.LessonContinue();

    PrepareYellowCommentBox(1, 5, 25, 15, 6, 12);
    picCommentBoxShow(1);
    // The run has no space after it, so its eight characters and "hello" form one word of 13,
    // which still fits a width of 15. The whole text has 39 characters and has to wrap. The next
    // two boxes try nine and eight characters at other sizes.
    picCommentBoxWordWrap(1, SpecialsRun() + QStringLiteral("hello sir yes how are you today"));
    pages.LessonContinue();

    PrepareYellowCommentBox(2, 5, 1, 15, 6, 10);
    picCommentBoxShow(2);
    picCommentBoxWordWrap(2, SpecialsRun() + QStringLiteral("a"));
    pages.LessonContinue();

    PrepareYellowCommentBox(3, 12, 1, 15, 6, 15);
    picCommentBoxShow(3);
    picCommentBoxWordWrap(3, SpecialsRun());
    pages.LessonContinue();

    Locate(3, 10);
    kbPrintExponentExpression(
        QStringLiteral("x^a^") + Chr(kTimesDot) + QStringLiteral("x^b^ = x^a+b^"), 12);
    pages.LessonContinue();

    // The darker box goes first and reaches row 8.2 while the lighter one ends at row 7, so a band
    // 1.2 rows high shows below it.
    kbDrawBoxFilled(5.2f, 10.3f, 8.2f, 30.3f, kLightGrey);
    kbDrawBoxFilled(5, 10, 7, 30, kPaleGrey);
    columns = 31;
    height = 4;
    wbPrepare(18, columns, height, kWhite, kBlack);
    wbShow();
    wbLocate(3, 10);
    wbSetColor(kRed);
    // Builds by hand the rule that was just printed from one caret string. The bases go through
    // wbWordWraps and the exponents a, b and a+b through wbkbPrintExponent1, so no carets are
    // needed, but the calls must stay in reading order.
    wbWordWraps(QStringLiteral("x"));
    wbkbPrintExponent1(QStringLiteral("a"), 12);
    wbWordWraps(Chr(kTimesDot) + QStringLiteral("x"));
    wbkbPrintExponent1(QStringLiteral("b"), 12);
    wbWordWraps(QStringLiteral(" = x"));
    wbkbPrintExponent1(QStringLiteral("a+b"), 12);
    pages.LessonContinue();

    // Where every cell lies, for the moment before the menu's new screen clears it again.
    ShowLessonGrid(2);
}

} // namespace

// Each page starts its own new screen and no value passes between them, so either can be run alone
// while testing.
void ExperimentalPrinting(DocumentationPages &pages)
{
    FirstPage(pages);
    SecondPage(pages);
}

} // namespace DocumentationTopics
