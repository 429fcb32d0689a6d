// Topic 4: one-line headings with a drop shadow, in a comment box sized to the heading, straight
// on the lesson window, on a rounded rectangle, and several of them in one comment box. Every
// heading is drawn by a live call of the routine the page explains.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/box_print_info.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/graphics/marks.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace DocumentationTopics
{

namespace
{

// Shows six pages of shadowed headings, drawn by two routes: a comment box that is sized to its
// heading by a Prepare and Show pair, and PrintNiceHeading, which prints in the lesson window or
// in a comment box according to its first argument. Two pages explain a call by listing its
// arguments, put together by HeadingArguments and printed with side notes by ShowListing. The
// listings are strings written apart from the live calls, so both have to be edited together.
// Comment box 1 is prepared afresh by each page that uses it, and most things are placed by fixed
// rows.
const QString kTitle = QStringLiteral("Printing a shadowed heading");

using pf::vbBlack;
using pf::vbCyan;
using pf::vbRed;
using pf::vbWhite;
using pf::vbYellow;
// The listing in HeadingsInOneBox spells this colour out as RGB(128, 255, 255), so the two have to
// change together.
constexpr int32_t kLightCyan = pf::Rgb(128, 255, 255);

// Basic's True is -1, not 1. PrintNiceHeading is given these two for bold and italic, while
// picCommentBoxWithNiceHeadingPrepare is given plain true and false.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
// What PrintNiceHeading gives back afterwards: the lesson window's own font, or the comment
// box's own font, size and colour.
constexpr int16_t kLessonFont = 0;
// Goes with the index of the call: the headings printed with index 0 pass kLessonFont, those
// printed with index 1 pass this one.
constexpr int16_t kBoxFont = 1;

// A listing of a call, one argument per row from nameRow (where the print position already is),
// each by its own WordWrap, with a yellow note at column 22 beside every line but the first, the
// routine's name.
struct Listing {
    // The first line is the routine's name, and the arguments follow in the order of the call.
    QStringList lines;
    // One shorter than lines, since the name has no note: notes[0] stands beside lines[1]. An
    // argument line added without its note shifts the later notes up against the wrong arguments.
    QStringList notes;
};

// The caller has to pass the row it has really reached, because the lines follow the print
// position while the notes are placed by number.
void ShowListing(DocumentationPages &pages, double nameRow, const Listing &listing)
{
    for (const QString &line : listing.lines)
        WordWrap(line);
    // The notes start one row below the name, so a nameRow of 11.5 puts the first at 12.5. This
    // only lines up while no listed line wraps onto a second row.
    pages.Notes(22, nameRow + 1, listing.notes);
}

// The arguments both heading routines take, from the text to the shadow thickness.
Listing HeadingArguments(const QString &text, const QString &colours, const QString &thickness)
{
    // The row 5, the centring, the bold and the size 24 are fixed here because both explained
    // headings use them; only the text, colours and thickness differ. The lines must stay short of
    // the notes at column 22: the longest text, "Solving Equations" with its quotes, comma and
    // leading space, is 21 characters.
    return {{QStringLiteral(" ") + AddQuotes(text) + QStringLiteral(","),
             QStringLiteral(" 5, -1, "),
             QStringLiteral(" ") + AddQuotes(QString()) + QStringLiteral(","),
             QStringLiteral(" True, "), QStringLiteral(" False, "), QStringLiteral(" 24,"), colours,
             thickness},
            {QStringLiteral("text to print"), QStringLiteral("r,c; -1 = centered"),
             QStringLiteral("font; \"\" = Times NR"), QStringLiteral("Bold?"),
             QStringLiteral("Italic?"), QStringLiteral("Font size"),
             QStringLiteral("front, shadow colrs"), QStringLiteral("shadow thickness")}};
}

// Draws one heading of each kind down a single page, each in a step of its own, at rows 9, 14 and
// 18.
void BoxHeadings(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    kbPrint(QStringLiteral("There are 2 ways."));
    kbPrint();
    kbPrint(QStringLiteral("Inside a comment box:"));
    // Prepare sets up the box from the heading and its padding, 8 across and 8 down, and Show then
    // displays it. The -1 after the row centres it.
    picCommentBoxWithNiceHeadingPrepare(1, vbCyan, QStringLiteral("Solving Equations"), 9, -1,
                                        QString(), true, false, 24, vbBlack, vbWhite, 2, 8, 8);
    picCommentBoxWithNiceHeadingShow(1);
    pages.LessonContinue();

    Locate(12.5, 1);
    kbPrint(QStringLiteral("With no box:"));
    PrintNiceHeading(0, QStringLiteral("Solving Equations"), 14, -1, QString(), kTrue, kFalse, 24,
                     vbWhite, vbRed, 2, kLessonFont);
    pages.LessonContinue();

    Locate(16.2, 1);
    WordWrap(QStringLiteral("A third way is this:"));
    // The filled rectangle has to be drawn before the heading, or it would cover it. The heading
    // then starts at 18.3, a little below the top edge at 18, at a column set by hand.
    kbDrawRoundRectFilled(18, 5, 20, 35, 3, vbWhite, vbCyan);
    PrintNiceHeading(0, QStringLiteral("Using Exponents"), 18.3f, 11.5f, QString(), kTrue, kFalse,
                     24, vbBlack, vbWhite, 2, kLessonFont);
    pages.LessonContinue();

    // Puts the lesson font and the white forecolor in place for the closing text, whatever the
    // drawing above has left.
    RestorePelkoFont();
    Locate(21, 1);
    WordWrap(QStringLiteral("There are SUBs for the first two kinds of heading. ") +
             QStringLiteral("The third kind will have to wait until a lesson needs it."));
    pages.LessonContinue();
}

// The heading is shown again at row 5 so that the text from row 9 can talk about it. The Hide
// routine is only named here, not called.
void TwoCalls(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    picCommentBoxWithNiceHeadingPrepare(1, vbCyan, QStringLiteral("Solving Equations"), 5, -1,
                                        QString(), true, false, 24, vbBlack, vbWhite, 2, 8, 8);
    picCommentBoxWithNiceHeadingShow(1);
    Locate(9, 1);
    WordWrap(QStringLiteral("We're using one of the elements of control array "
                            "\\cpicCommentBox(1-5)\\z ") +
             QStringLiteral("to display this heading."));
    pages.LessonContinue();

    kbPrint();
    WordWrapIndentNarrow(
        QStringLiteral("(1) To display a heading like this you need to call two SUBs:"), 5, 38);
    kbPrint();
    WordWrap(QStringLiteral("    \\cpicCommentBoxWithNiceHeadingPrepare"));
    WordWrap(QStringLiteral("    \\cpicCommentBoxWithNiceHeadingShow"));
    pages.LessonContinue();

    kbPrint();
    WordWrapIndent(QStringLiteral("(2) To erase the heading call this SUB:"), 5);
    kbPrint();
    WordWrap(QStringLiteral("    \\cpicCommentBoxWithNiceHeadingHide"));
    pages.LessonContinue();
}

// The heading at the top is the very call that the listing below takes apart, so its arguments and
// the listed ones have to agree.
void BoxHeadingArguments(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    picCommentBoxWithNiceHeadingPrepare(1, vbCyan, QStringLiteral("Exponents"), 5, -1, QString(),
                                        true, false, 24, vbBlack, vbWhite, 2, 12, 4);
    picCommentBoxWithNiceHeadingShow(1);
    Locate(8.5, 1);
    // This sentence takes two rows, 8.5 and 9.5, and the empty line takes 10.5, which brings the
    // listing to the 11.5 passed to ShowListing. Rewording it to one row would leave the notes a
    // row too low.
    WordWrap(QStringLiteral("Here's the code that produced the heading above:"));
    kbPrint();

    const Listing arguments = HeadingArguments(
        QStringLiteral("Exponents"), QStringLiteral(" vbBlack, vbWhite, "), QStringLiteral(" 2,"));
    // The box routine has two arguments ahead of the shared ones, the box index and the backcolor,
    // and the padding after them. That makes 12 lines and 11 notes.
    Listing listing{{QStringLiteral("picCommentBoxWithNiceHeadingPrepare"), QStringLiteral(" 1,"),
                     QStringLiteral(" vbCyan, ")},
                    {QStringLiteral("picCommentBox(?)"), QStringLiteral("backcolor")}};
    listing.lines << arguments.lines << QStringLiteral(" 12, 4");
    listing.notes << arguments.notes << QStringLiteral("horiz, vert padding");
    ShowListing(pages, 11.5, listing);
    pages.LessonContinue();
}

// Three settings of the same routine, to show its range: no shadow, a small heading at the left
// edge and a large one.
void WindowHeadings(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    // A thickness of 0 with the same colour for front and shadow gives a plain heading with no
    // shadow to be seen.
    PrintNiceHeading(0, QStringLiteral("Solving Equations"), 5, -1, QString(), kTrue, kFalse, 24,
                     vbYellow, vbYellow, 0, kLessonFont);
    PrintNiceHeading(0, QStringLiteral("Solving Equations"), 7.5f, 1, QString(), kTrue, kFalse, 12,
                     vbCyan, vbWhite, 1, kLessonFont);
    // Size 48 needs far more height than the others, so the text below waits until row 14.
    PrintNiceHeading(0, QStringLiteral("1 + 1 = 2"), 9, -1, QString(), kTrue, kFalse, 48, vbWhite,
                     vbRed, 2, kLessonFont);
    Locate(14, 1);
    WordWrap(QStringLiteral("Here are sample uses of the second kind of shadowed heading."));
    pages.LessonContinue();

    Locate(17, 1);
    WordWrap(
        QStringLiteral("You can use this effect for headings or any text you want to emphasize."));
    pages.LessonContinue();

    Locate(20, 1);
    WordWrap(QStringLiteral("But you are limited to showing one line of text. ") +
             QStringLiteral("Handling several lines would be tricky."));
    pages.LessonContinue();
}

// Same plan as BoxHeadingArguments, for the routine that prints without a box.
void WindowHeadingArguments(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    PrintNiceHeading(0, QStringLiteral("Solving Equations"), 5, -1, QString(), kTrue, kFalse, 24,
                     vbYellow, vbYellow, 0, kLessonFont);
    Locate(7.5, 1);
    WordWrap(QStringLiteral("Here's the code that produced the heading above:"));
    kbPrint();

    // Only the name line, with index 0 on it, comes before the shared arguments, so there is no
    // note to add and the notes list starts empty.
    Listing listing{{QStringLiteral("PrintNiceHeading 0,")}, {}};
    const Listing arguments =
        HeadingArguments(QStringLiteral("Solving Equations"),
                         QStringLiteral(" vbYellow, vbYellow, "), QStringLiteral(" 0"));
    listing.lines << arguments.lines;
    listing.notes << arguments.notes;
    ShowListing(pages, 10.5, listing);
    pages.LessonContinue();

    Locate(20, 1);
    WordWrap(QStringLiteral("To erase this kind of heading, print blank lines or use a ") +
             QStringLiteral("SUB like \\ckbDrawBoxFilled\\z to clear a rectangular area."));
    pages.LessonContinue();
}

// Works in two stages: the example is first built in box 1 below the text, then moved up to make
// room for its listing in box 2.
void HeadingsInOneBox(DocumentationPages &pages)
{
    pages.LessonNewScreen();
    pages.Title(kTitle);
    kbLineFeed();
    PrintNiceHeading(0, QStringLiteral("Extra! Extra!"), 5, 1, QString(), kTrue, kFalse, 24,
                     vbYellow, vbYellow, 0, kLessonFont);
    Locate(7.5, 1);
    WordWrap(QStringLiteral("We now have the ability to print several shadowed or unshadowed "
                            "lines in a ") +
             QStringLiteral("\\cpicCommentBox()\\z element."));
    pages.LessonContinue();

    Locate(12, 1);
    WordWrap(QStringLiteral("Here's an example:"));
    // The example is drawn one row higher and a row shorter than its listing below says.
    picCommentBoxPrepare2(1, 14, -1, 36, 5.7f, kLightCyan, vbRed, 15, 0);
    picCommentBoxShow(1);
    // With index 1 the row counts inside the box, so 0.7 is near its top. kBoxFont matters here:
    // the expression printed next relies on the box's own red, size 15 text being back.
    PrintNiceHeading(1, QStringLiteral("Rule For Multiplying Powers"), 0.7f, -1, QString(), kTrue,
                     kFalse, 24, vbBlack, vbWhite, 2, kBoxFont);
    picCommentBoxLocate(1, 3.2, 13);
    // Each pair of carets encloses an exponent, so a^m+n^ is a with m+n raised. The listing below
    // writes @ in place of the caret.
    picCommentBoxkbPrintExponentExpression(
        1, QStringLiteral("a^m^") + QChar(248) + QStringLiteral("a^n^ = a^m+n^"), 12);
    PrintNiceHeading(1, QStringLiteral("for all positive integers m and n"), 5, -1, QString(),
                     kTrue, kFalse, 14, vbBlack, vbWhite, 0, kBoxFont);
    pages.LessonContinue();

    // The wipe has to come before the move, because the box lands where the old heading and text
    // stand.
    WipeAndErase(QStringLiteral("U"), 13, 9, 50);
    // Nine rows up takes the box from 14 to 5. With its height of 5.7 it ends at 10.7, just above
    // the sentence at 11.5.
    picCommentBoxMove(1, -9, 0, QStringLiteral("V"), 50);
    Locate(11.5, 1);
    WordWrap(QStringLiteral("Here's the code that produced it:"));

    // A second box is needed because box 1 still shows the example. It runs from row 13 to 23.5.
    picCommentBoxPrepare2(2, 13, 0.5, 40, 10.5, vbCyan, vbBlack, 10, 0);
    picCommentBoxShow(2);
    const QString listing[] = {
        QStringLiteral("picCommentBoxPrepare2 1, 15, -1, 36, 6.7, RGB(128, 255, 255), vbRed, 15, "
                       "0"),
        QStringLiteral("picCommentBoxShow 1"),
        QStringLiteral("PrintNiceHeading 1, ") +
            AddQuotes(QStringLiteral("Rule For Multiplying Powers")) +
            QStringLiteral(", 1.7, -1, ") + AddQuotes(QString()) +
            QStringLiteral(", True, False, 24, vbBlack, vbWhite, 2"),
        QStringLiteral("picCommentBoxLocate 1, 4.2, 13"),
        QStringLiteral("picCommentBoxkbPrintExponentExpression 1, ") +
            AddQuotes(QStringLiteral("a@m@")) + QStringLiteral(" + Chr$(248) + ") +
            AddQuotes(QStringLiteral("a@n@ = a@m+n@")) +
            QStringLiteral(", 12   '@ is really carat"),
        QStringLiteral("PrintNiceHeading 1, ") +
            AddQuotes(QStringLiteral("for all positive integers m and n")) +
            QStringLiteral(", 7, -1, ") + AddQuotes(QString()) +
            QStringLiteral(", True, False, 14, vbBlack, vbWhite, 0"),
    };
    // Each string is one whole statement; the indent of 4 sets its wrapped lines apart from the
    // start of the next one.
    for (const QString &line : listing)
        picCommentBoxWordWrapIndent(2, line, 4);

    // A rule under the listing, across the whole box at its print position.
    picCommentBoxLocate(2, 11.3, 1);
    // Reads the height of the print position that the Locate just before has set, so the two must
    // stay in this order. Using the value for both ends keeps the rule level.
    const double ruleY = gpicCommentBoxPrintInfo(2, 7);
    frmPR->picCommentBox(2)->Line(0, ruleY, 1000, ruleY, vbBlack);
    // Changes the box's text colour for the note only, so it has to come after the black listing
    // is printed.
    picCommentBoxSetColor(2, vbRed);
    // Rows inside a box follow its own smaller font, so row 12 still fits in a box that is 10.5
    // window rows high.
    picCommentBoxLocate(2, 12, 1);
    picCommentBoxWordWrap(
        2, QStringLiteral("Some of this code won't make sense until you read Topic 6. ") +
               QStringLiteral("The key thing is that \\bSUB PrintNiceHeading\\z now has the ") +
               QStringLiteral("parameter \\bindx\\z.  If 0, it prints in the lesson window. ") +
               QStringLiteral("If 1-5, it prints in a picCommentBox() element."));
    pages.LessonContinue();
}

} // namespace

// The first page introduces both kinds of heading, the next two cover the boxed kind and the two
// after that the kind without a box. The last page combines them and so has to stay at the end.
void ShadowedHeadings(DocumentationPages &pages)
{
    BoxHeadings(pages);
    TwoCalls(pages);
    BoxHeadingArguments(pages);
    WindowHeadings(pages);
    WindowHeadingArguments(pages);
    HeadingsInOneBox(pages);
}

} // namespace DocumentationTopics
