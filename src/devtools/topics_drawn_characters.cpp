// Topics 12 and 13 of the documentation browser: why four characters of the lesson font are
// drawn rather than printed, and the ways exponents are printed in the lesson window and boxes.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QStringList>

namespace DocumentationTopics
{

namespace
{

// These codes are the ones the page texts name as CHR$(130), CHR$(141), CHR$(248) and CHR$(249),
// so a change here needs the same change in the prose of SpecialCharacters. QChar takes each
// number as a character code, not as a digit.
const QChar kRaisedMinus(130);
const QChar kTimesCross(141);
const QChar kTimesDot(248);
const QChar kPi(249);
const QChar kDegree(216);
// Appended to a WordWrap text, this leaves one empty row after it, as a separate kbLineFeed would.
const QString kCR(QChar(13));
const QString kQuote(QChar(34));

constexpr int32_t kCodePanelColour = pf::Rgb(128, 255, 255);

// The four characters side by side, as both ways of printing them show them.
QString FourCharacters()
{
    // Beginning with a QString makes each + append to a string; between bare characters it would
    // not. The result is seven characters long, four codes and three spaces.
    return QString(kRaisedMinus) + ' ' + kTimesCross + ' ' + kTimesDot + ' ' + kPi;
}

// A list, one WordWrap per line.
void WrapEach(const QStringList &lines)
{
    // Each call ends its own row, so a list takes one row per entry while none is wider than the
    // 40 columns. The longest entry, "- picCommentBoxkbPrintExponentExpression", is exactly 40
    // characters, as the colour codes around it take no room.
    for (const QString &line : lines)
        WordWrap(line);
}

// The light cyan panel under an example, with its heading and the code that printed the
// example (printCode prints it, in black), closed by a black rule; the print position is
// then under the rule, ready for the note.
template <typename PrintCode> void CodePanel(const QString &heading, PrintCode printCode)
{
    // The fill goes down first, since the heading, the code and the rule are all painted over it.
    // It covers whatever stood there, so a caller's example has to end above row 13.
    kbDrawBoxFilled(13, 0.5, 23, 40.2, kCodePanelColour);
    // Set before the first text, so that the printing lies on the panel's colour. Neither this nor
    // the black is undone here, which is why the callers set red themselves before they print
    // their note.
    SetDontEraseBackground();
    SetColor(pf::vbBlack);
    // The heading in use wraps to two rows, 13 and 14, and the line feed leaves row 15 empty. That
    // gives printCode rows 16 and 17 before the rule at 18; longer code would run into the rule.
    Locate(13, 1);
    WordWrap(heading);
    kbLineFeed();
    printCode();
    kbDrawHorizLineWithColor(18, 1, 39.8, 2, pf::vbBlack);
    // Half a row below the rule, so the first line of the note doesn't touch it. The position is
    // absolute and so doesn't depend on how many rows printCode used or whether it ended its last
    // row.
    Locate(18.5, 1);
}

} // namespace

// Within a page each step prints on from where the step before stopped, and LessonContinue closes
// the step. The empty rows come from kbLineFeed, so adding or removing a paragraph shifts
// everything below it on the same page, which matters on the last page, where one print has a
// fixed pixel place.
void SpecialCharacters(DocumentationPages &pages)
{
    const QString title = QStringLiteral("How i Print 4 Special Characters");

    pages.NewPage(title);
    WordWrap(QStringLiteral("These notes are not \\yusage notes\\z.  They describe a change i "
                            "made in the way the program prints 4 of its characters."));
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("The characters are these:"));
    kbLineFeed();
    // The visible lead "CHR$(130) - " is 12 characters long, and the indent of 13 is fitted to it,
    // so the wrapped rows fall under the description. The three entries after this one each fit on
    // a single row, so their indent of 15 has no effect on them.
    WordWrapIndentNarrow(
        QStringLiteral("\\cCHR$(130)\\z - a raised minus sign that i use to print negative "
                       "exponents"),
        13, 38);
    WordWrapIndent(
        QStringLiteral("\\cCHR$(141)\\z - multiplication ") + AddQuotes(QStringLiteral("x")), 15);
    WordWrapIndent(QStringLiteral("\\cCHR$(248)\\z - multiplication dot"), 15);
    WordWrapIndent(QStringLiteral("\\cCHR$(249)\\z - pi"), 15);
    pages.LessonContinue();

    pages.NewPage(title);
    WordWrap(QStringLiteral("These characters are now drawn, instead of being printed as "
                            "characters of the Pelko font, because on some computers they were "
                            "not displayed at all."));
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("They were the only characters that gave trouble, so the Pelko font "
                            "itself doesn't need to be changed."));
    pages.LessonContinue();

    pages.NewPage(title);
    WordWrap(QStringLiteral("The Pelko font is used to print in the \\clesson window\\z, the "
                            "\\cwiper box\\z and the \\ccomment boxes\\z.  All of their printing "
                            "routines end up calling one of these routines:"));
    kbLineFeed();
    WrapEach({QStringLiteral("\\ySUB kbTextOut\\z"), QStringLiteral("\\ySUB wbkbTextOut\\z"),
              QStringLiteral("\\ySUB picCommentBoxkbTextOut\\z")});
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("These routines now examine the string they are given.  Wherever one "
                            "of the 4 special characters occurs they draw it, and all the other "
                            "characters are printed in the Pelko font."));
    pages.LessonContinue();

    pages.NewPage(title);
    WordWrap(QStringLiteral("The code in \\ySUB kbTextOut\\z and \\ySUB wbkbTextOut\\z draws the "
                            "4 ") +
             QStringLiteral("characters assuming the font size is 15."));
    kbLineFeed();
    WordWrap(QStringLiteral("The code in \\ySUB picCommentBoxkbTextOut\\z looks to see what font "
                            "size is ") +
             QStringLiteral("being used in the comment box.  i've put in code to draw the 4 "
                            "characters ") +
             QStringLiteral("when the font size is 10, 12, or 15."));
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("This new approach will reliably print these 4 characters, ") +
             QStringLiteral("and i think they look better too.  Compare them:"));
    kbLineFeed();
    // WordWrap ends the row after this label, so the next WordWrap starts one row down. The
    // characters that belong beside the label are put there by the panel's Print.
    WordWrap(QStringLiteral("Old way: "));
    // The panel's own Print, at a fixed pixel place and in its current font, bypasses the
    // engine: the four codes show as whatever glyphs the font has for them.
    pf::PictureBox &panel = *frmPR->pnlLesson;
    // Pixels, not rows and columns: the point lies just after "Old way: ", which lands on row 19
    // with the text above wrapped at 40 columns. If an edit to this page makes a paragraph wrap to
    // one row more or less, the label moves but this print stays, and the Y value has to be
    // adjusted with it.
    panel.setCurrentX(120);
    panel.setCurrentY(310);
    // Because the panel's Print goes round the engine, the string is reported separately here. It
    // has to be the same string as the one printed on the next line.
    NotePrintedInFont(panel, FourCharacters());
    panel.Print(FourCharacters());
    // The same string again, this time through the engine, so the row below the old glyphs differs
    // from them only in the way the characters are produced.
    WordWrap(QStringLiteral("New way: ") + FourCharacters());
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("To print the ") + AddQuotes(QStringLiteral("old way")) +
             QStringLiteral(" i used the Print method: \\yfrmPR.pnlLesson.Print\\z."));
    pages.LessonContinue();
}

namespace
{

// The first page: printing in the lesson window comes first.
void LessonWindowFirstPage(DocumentationPages &pages, const QString &title)
{
    pages.NewPage(title);
    WordWrap(QStringLiteral("First i'll talk about printing in the lesson window."));
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("The exponent characters of the Pelko font looked \\cvery\\z bad, so "
                            "i added routines that print much better exponents."));
    pages.LessonContinue();
}

// Way (1), the original: the font's own raised characters.
void FontExponentsPage(DocumentationPages &pages, const QString &title)
{
    pages.NewPage(title);
    WordWrap(QStringLiteral("Here's a summary of the different ways to print exponents ") +
             QStringLiteral("in the lesson window."));
    pages.LessonContinue();
    kbLineFeed();
    WordWrap(QStringLiteral("(1) \\yThe original way\\z.  The exponent is printed as one of the "
                            "exponent characters of the font.  The expression below shows "
                            "those characters."));
    kbLineFeed();
    // One string holds the x and all ten exponent characters: kDegree first, then the nine codes
    // 144 to 152 added by the loop, whose upper bound is included. The next page gives 145 and 146
    // as the raised 2 and 3.
    QString fontExponents = QStringLiteral("     x") + kDegree;
    for (int code = 144; code <= 152; ++code)
        fontExponents += QChar(code);
    kbPrint(fontExponents);
    pages.LessonContinue();
}

// Way (2), kbPrintExponent1: one raised string at a chosen size.
void PrintExponent1Page(DocumentationPages &pages, const QString &title)
{
    pages.NewPage(title);
    WordWrap(QStringLiteral("(2) \\ySUB kbPrintExponent1\\z.  This prints a character raised up "
                            "a bit.  ") +
             QStringLiteral("In the example below, i print the exponent by printing the string ") +
             AddQuotes(QStringLiteral("23")) + QStringLiteral(" and not chr$(145) and chr$(146)."));
    kbLineFeed();
    // kbPrints leaves the print position on the same row, so the exponent follows its x directly
    // and the second expression stands to the right of the first. Nothing ends the row afterwards,
    // and nothing needs to, since CodePanel sets its own position.
    kbPrints(QStringLiteral("     x"));
    kbPrintExponent1(QStringLiteral("23"), 12);
    kbPrints(QStringLiteral("     x"));
    kbPrintExponent1(QStringLiteral("23"), 10);
    pages.LessonContinue();
    // The panel shows the code of the left expression only, the one in size 12. The shown code is
    // separate text, not taken from the calls above, so a change to those calls has to be repeated
    // here. The lambda captures nothing because kQuote is at namespace scope.
    CodePanel(QStringLiteral("Here's the code that printed the expression on the left:"), [] {
        WordWrap(QStringLiteral("kbPrints ") + kQuote + QStringLiteral("     x") + kQuote);
        WordWrap(QStringLiteral("kbPrintExponent1 ") + kQuote + QStringLiteral("23") + kQuote +
                 QStringLiteral(", 12"));
    });
    SetColor(pf::vbRed);
    WordWrap(QStringLiteral("NOTE: The exponent on the left is printed in font size 12.  ") +
             QStringLiteral("Size 10, to the right, may be better to avoid having the exponent "
                            "get too close ") +
             QStringLiteral("to the line above, or if we will be doing animation."));
    pages.LessonContinue();
}

// Way (3), kbPrintExponentExpression: plain text and exponents in one string.
void PrintExponentExpressionPage(DocumentationPages &pages, const QString &title)
{
    const QString codeAbove = QStringLiteral("Here's the code that printed the expression above:");
    pages.NewPage(title);
    WordWrap(QStringLiteral("(3) \\ySUB kbPrintExponentExpression\\z.  This is similar to "
                            "\\cSUB kbPrintExponent1\\z.  ") +
             QStringLiteral("But it's nice because you can mix regular text and exponents in one "
                            "string."));
    kbLineFeed();
    // The carets work in pairs, the first opening an exponent and the second closing it. Here six
    // carets make three exponents: a, b and a+b, with x, x and " = x" as plain text between them.
    // An added exponent needs both of its carets.
    kbPrintExponentExpression(QStringLiteral("     x^a^x^b^ = x^a+b^"), 12);
    pages.LessonContinue();
    CodePanel(codeAbove, [] {
        // Printed with kbPrints so that the carets appear as typed. WordWrap would read the pairs
        // as exponents and show the result instead of the code.
        kbPrints(QStringLiteral("kbPrintExponentExpression ") + kQuote +
                 QStringLiteral("x^a^x^b^=x^a+b^") + kQuote + QStringLiteral(", 12"));
    });
    SetColor(pf::vbRed);
    // The note goes out one row per call, broken by hand, and through kbPrint because it contains
    // a caret meant to be seen. Its four rows start at 18.5 and the last is exactly 40 characters
    // wide, so there is no room to lengthen it.
    kbPrint(QStringLiteral("NOTE:"));
    kbPrint(QStringLiteral("(a) Put a ") + AddQuotes(QStringLiteral("^")) +
            QStringLiteral(" before and after"));
    kbPrint(QStringLiteral("the exponent terms."));
    kbPrint(QStringLiteral("(b) Exponents can be font size 10 or 12."));
    pages.LessonContinue();
}

// Way (4), WordWrap: the word wrap reads exponents among its colour markup.
void WordWrapExponentsPage(DocumentationPages &pages, const QString &title)
{
    const QString codeAbove = QStringLiteral("Here's the code that printed the expression above:");
    pages.NewPage(title);
    WordWrap(QStringLiteral("(4) \\ySUB WordWrap\\z.  This is like \\cSUB "
                            "kbPrintExponentExpression\\z.  ") +
             QStringLiteral("But \\ckbPrintExponentExpression\\z doesn't have word wrap ability, "
                            "and ") +
             QStringLiteral("doesn't allow embedded color codes."));
    kbLineFeed();
    // One string serves both the example and the code shown for it, so the two can't drift apart.
    // WordWrap acts on the markup: \r to \z colours the heading, and each ^2^ becomes a raised 2.
    const QString pythagoras = QStringLiteral("\\rPythagorean Theorem:\\z a^2^ + b^2^ = c^2^");
    WordWrap(pythagoras);
    pages.LessonContinue();
    // kbPrint shows the string raw, with its colour codes and carets visible. Capturing by
    // reference is sound because CodePanel calls the lambda before it returns, while pythagoras
    // still exists.
    CodePanel(codeAbove,
              [&] { kbPrint(QStringLiteral("WordWrap ") + kQuote + pythagoras + kQuote); });
    SetColor(pf::vbRed);
    kbPrint(QStringLiteral("NOTE:"));
    kbPrint(QStringLiteral("The exponent parts will be printed in"));
    kbPrint(QStringLiteral("font size 10."));
    pages.LessonContinue();
}

// The same abilities in the boxes.
void ExponentsInTheBoxesPage(DocumentationPages &pages, const QString &title)
{
    pages.NewPage(title);
    WordWrap(QStringLiteral("That completes the discussion of printing exponents  ") +
             QStringLiteral("in the lesson window.  But we now have the same abilities ") +
             QStringLiteral("in the \\cwiper box\\z and \\cpicCommentBox()\\z control array."));
    pages.LessonContinue();
    kbLineFeed();
    // Both lists keep the order of ways (2) to (4) in the lesson window, so the reader can match
    // each box routine to the one explained earlier. Way (1), the font's own characters, has no
    // entry.
    WrapEach({QStringLiteral("\\yWiper Box SUBs\\z"), QStringLiteral("- wbkbPrintExponent1"),
              QStringLiteral("- wbkbPrintExponentExpression"), QStringLiteral("- wbWordWrap")});
    pages.LessonContinue();
    kbLineFeed();
    WrapEach({QStringLiteral("\\ypicCommentBox() SUBs\\z"),
              QStringLiteral("- picCommentBoxkbPrintExponent1"),
              QStringLiteral("- picCommentBoxkbPrintExponentExpression"),
              QStringLiteral("- picCommentBoxWordWrap")});
    pages.LessonContinue();
}

// The word wraps choose their exponent size themselves.
void WordWrapsChooseTheSizePage(DocumentationPages &pages, const QString &title)
{
    pages.NewPage(title);
    // The trailing kCR sets the list off with an empty row, and the one on its last entry does the
    // same below it. The entries between have none, so they stay on consecutive rows.
    WordWrap(QStringLiteral("When using these variations of WordWrap:") + kCR);
    WordWrap(QStringLiteral("\\c- WordWrap\\z"));
    WordWrap(QStringLiteral("\\c- wbWordWrap\\z"));
    WordWrap(QStringLiteral("\\c- picCommentBoxWordWrap\\z") + kCR);
    WordWrap(QStringLiteral("we don't have control over the print size of embedded exponents.") +
             kCR);
    pages.LessonContinue();
    WordWrap(QStringLiteral("\\cSUB WordWrap\\z and \\cSUB wbWordWrap\\z print exponents in font "
                            "size 10.") +
             kCR);
    pages.LessonContinue();
    WordWrap(QStringLiteral("\\cSUB picCommentBoxWordWrap\\z prints exponents in a font size that "
                            "was ") +
             QStringLiteral("determined when we ") + AddQuotes(QStringLiteral("prepared")) +
             QStringLiteral(" the comment box and specified ") +
             QStringLiteral("its Pelko font size.  That size is stored in the ") +
             QStringLiteral("gpicCommentBoxPrintInfo(-,-) array."));
    pages.LessonContinue();
}

// The printers that are given an exponent size.
void GivenExponentSizePage(DocumentationPages &pages, const QString &title)
{
    pages.NewPage(title);
    // "These variations" refers to the list on the page before, so this page has to follow
    // WordWrapsChooseTheSizePage directly.
    WordWrap(QStringLiteral("These variations of \\cWordWrap\\z use an exponent size that's "
                            "appropriate, ") +
             QStringLiteral("and we can't ") + AddQuotes(QStringLiteral("mess things up")) +
             QStringLiteral(" by specifying a bad size ") + QStringLiteral("for exponents.") + kCR);
    pages.LessonContinue();
    WordWrap(QStringLiteral("But what about these SUBs, where we \\yDO\\z specify an exponent "
                            "size?") +
             kCR);
    WrapEach({QStringLiteral("\\c- kbPrintExponentExpression\\z"),
              QStringLiteral("\\c- wbkbPrintExponentExpression\\z"),
              QStringLiteral("\\c- picCommentBoxkbPrintExponentExpression\\z")});
    // The row is fixed to fit the text above: the first paragraph fills rows 5 to 8, the second 10
    // and 11, and the list 13 to 15, with empty rows at 9 and 12. Another row of text would put
    // the last entry under the rule.
    kbDrawHorizLine(16, 1, 40, 2);
    pages.LessonContinue();
    Locate(17, 1);
    WordWrap(QStringLiteral("In the case of the first two, there's no problem.  In both the "
                            "lesson window ") +
             QStringLiteral("and the wiper box the font size is 15, and the exponent size you "
                            "will specify ") +
             QStringLiteral("is either 10 or 12.  Both sizes look OK."));
    pages.LessonContinue();
    // The blank row 22 is carried up 5 rows to row 17, clearing the explanation, which wraps to
    // exactly rows 17 to 21. The rule at 16 and the list above it are left standing. If that text
    // grew to a sixth row, row 22 would no longer be blank and its text would be carried up too.
    WipeAndErase(QStringLiteral("U"), 22, 5, 50);
    // Printing resumes at the row where the wipe stopped, so the new text takes the place of the
    // old one under the same rule.
    Locate(17, 1);
    WordWrap(QStringLiteral("For the third one, choose an exponent size that suits the comment "
                            "box.  When its Pelko print size is 12 or less, an exponent size of 8 "
                            "or 10 is best."));
    pages.LessonContinue();
}

} // namespace

// The order of the pages carries the argument: ways (1) to (4) are numbered in their texts, the
// boxes page opens by closing that discussion, and the last two contrast routines that choose the
// exponent size with those that are given it. A page that is moved needs its wording changed too.
// The title is passed by reference and outlives every call.
void Exponents(DocumentationPages &pages)
{
    const QString title = QStringLiteral("Ways of Printing Exponents");
    LessonWindowFirstPage(pages, title);
    FontExponentsPage(pages, title);
    PrintExponent1Page(pages, title);
    PrintExponentExpressionPage(pages, title);
    WordWrapExponentsPage(pages, title);
    ExponentsInTheBoxesPage(pages, title);
    WordWrapsChooseTheSizePage(pages, title);
    GivenExponentSizePage(pages, title);
}

} // namespace DocumentationTopics
