// Topic 5: how text colour works in the lesson window and the wiper box. Three pages run a short
// demonstration and show the code that drew it in a comment box underneath.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/grid.h"
#include "engine/text/word_wrap.h"
#include "platform/colors.h"

#include <QStringList>

namespace DocumentationTopics
{

namespace
{

// Takes the reader through nine pages on the forecolor and backcolor of the two printing areas,
// revealed step by step. Each page function starts its own screen, places its text by the running
// print position or by fixed rows, and ends with LessonContinue. The demonstrations print live
// with the real routines, while Listing shows the matching statements as plain strings in comment
// box 1. Nothing ties those strings to the live calls, so a change to one has to be made in the
// other by hand. The forecolor is shared state: whoever changes it sets white again before
// ordinary text goes on.
const QString kTitle = QStringLiteral("Explorations in Printing");

// The same colour is spelled out as RGB(128, 255, 255) in kDrawnBoxCall, so changing it here alone
// would make the listing disagree with the box on the page.
constexpr int32_t kLightCyan = pf::Rgb(128, 255, 255);

// Only the pages with a sub-heading directly under the title go on without the empty line.
void NewPageWithoutGap(DocumentationPages &pages)
{
    // The screen has to be started before the title goes on it. The callers then set the print
    // position themselves with Locate.
    pages.LessonNewScreen();
    pages.Title(kTitle);
}

// A yellow heading with a red shadow, centred across the lesson window.
void SubHeading(const QString &text, float row)
{
    // Index 0 sends the heading to the lesson window and column -1 centres it. The next -1 and 0
    // are Basic's True and False for bold and italic, 18 is the font size, and the last two
    // numbers are the shadow thickness and the choice to give the lesson window's own font back.
    PrintNiceHeading(0, text, row, -1, QString(), -1, 0, 18, pf::vbYellow, pf::vbRed, 1, 0);
}

// The code of a demonstration, one statement a line, in a cyan box across the page.
void Listing(float row, float height, const QStringList &lines)
{
    // The height is not worked out from the lines, so a longer listing needs a larger value from
    // the caller: four statements get 4 rows, five get 5 and nine get 6.5.
    picCommentBoxPrepare2(1, row, 0.5f, 40, height, pf::vbCyan, pf::vbBlack, 10, 0);
    picCommentBoxShow(1);
    for (const QString &line : lines)
        picCommentBoxWordWrap(1, line);
}

// Black text inside a light cyan box drawn on the lesson window, printed as the listing shows;
// with keepBackground the printing leaves the box's colour behind the words.
void TextInDrawnBox(float topRow, bool keepBackground)
{
    // The box comes first, since a filled box drawn after the words would cover them. With topRow
    // 8 it spans rows 8 to 11 and columns 5 to 35.
    kbDrawBoxFilled(topRow, 5, topRow + 3, 35, kLightCyan);
    if (keepBackground)
        SetDontEraseBackground();
    // Black is still the forecolor when this function returns, so both callers set white before
    // they print on.
    SetColor(pf::vbBlack);
    // The text starts one row below the top edge and wraps between columns 6 and 34, one column
    // inside each side of the box. With topRow 8 this is the "Locate 9, 6" of the listings.
    Locate(topRow + 1, 6);
    WordWrapIndentNarrow(QStringLiteral("Don't forget to simplify before solving!"), 6, 34);
}

// No Locate is used here: each paragraph starts where the one before ended, and a kbPrint with no
// text puts an empty line between them.
void Introduction(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrapNarrow(
        QStringLiteral("There are \\ySO MANY WAYS\\z of printing in this program that ") +
            QStringLiteral("even i forget some of them, so here they are in one place."),
        38);
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("First i'll talk about how to print in different colors."));
    kbPrint();
    WordWrap(QStringLiteral("i'll cover printing in the lesson window \\c(frmPR.pnlLesson)\\z ") +
             QStringLiteral(" and printing in the wiper box \\c(frmPR.picWiperBox)\\z."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(
        QStringLiteral("i wont talk about using colors in the \\clblNotes()\\z controls ") +
        QStringLiteral("or the \\cpicCommentBox()\\z controls because the discussion of those ") +
        QStringLiteral("controls talked about colors."));
    pages.LessonContinue();
}

// The opening sentence flows down from the title, but the sub-heading stands at the fixed row 9,
// so a longer opening has to end above that row.
void LessonWindowColours(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("In printing, there are two colors to consider:") +
             QStringLiteral(" the \\cforecolor\\z and the \\cbackcolor\\z."));
    pages.LessonContinue();
    kbPrint();
    SubHeading(QStringLiteral("Lesson Screen - frmPR.pnlLesson"), 9);
    // The heading was placed by its own row argument and not by the print position, so the
    // position is set by hand, two rows below it.
    Locate(11, 1);
    WordWrap(QStringLiteral("The backcolor is BLUE.  This never changes."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("The forecolor is usually WHITE.  In fact, \\cSUB Header\\z, ") +
             QStringLiteral("which is called at the start of each new screen, calls ") +
             QStringLiteral("\\cSUB RestorePelkoFont\\z, which sets the forecolor to white."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(
        QStringLiteral("We can change the forecolor by calling \\cSUB SetColor\\z.  The new ") +
        QStringLiteral("forecolor remains in effect until you call \\cSetColor\\z again ") +
        QStringLiteral("or begin a new screen."));
    pages.LessonContinue();
}

// Only names the two ways. ColourRoutines describes both routines and ColourDemonstration runs
// them.
void ColourWithoutSetColor(DocumentationPages &pages)
{
    NewPageWithoutGap(pages);
    SubHeading(QStringLiteral("Lesson Screen - frmPR.pnlLesson"), 5);
    Locate(7, 1);
    WordWrap(QStringLiteral("You can also print in different colors without explicitly changing ") +
             QStringLiteral("the forecolor by calling \\cSUB SetColor\\z.  Here are two ways:"));
    kbPrint();
    WordWrap(QStringLiteral("(a) Using \\cSUB kbColorPrint()\\z"));
    kbPrint();
    WordWrap(QStringLiteral("(b) Calling \\cSUB WordWrap()\\z and placing embedded color codes ") +
             QStringLiteral("in the print string."));
    pages.LessonContinue();
}

// The heading and the opening line sit higher than on the page before, at 4.5 and 6 instead of 5
// and 7, which leaves room for six entries down to row 22.
void ColourRoutines(DocumentationPages &pages)
{
    NewPageWithoutGap(pages);
    SubHeading(QStringLiteral("Lesson Screen - frmPR.pnlLesson"), 4.5f);
    Locate(6, 1);
    WordWrap(QStringLiteral("These SUBs affect colors in printing:"));
    // The rows are chosen by hand to fit each wrapped description: the first entry has 3.5 rows,
    // from 7.5 to 11, the one at 14.5 only 1.5. A longer description runs into the next entry
    // unless the rows after it are moved down too.
    const struct {
        float row;
        QString name;
        QString description;
    } entries[] = {
        {7.5f, QStringLiteral("\\cSub Header\\z - "),
         QStringLiteral("Called when we start a new screen.  Restores ") +
             QStringLiteral("defaults, calls SUB RestorePelkoFont.")},
        {11, QStringLiteral("\\cSub RestorePelkoFont\\z - "),
         QStringLiteral("Restores default font (Pelko, Bold 15) ") +
             QStringLiteral("and sets forecolor to WHITE.  Called by \\ySub Header\\z.")},
        {14.5f, QStringLiteral("\\cSub SetColor\\z - "), QStringLiteral("Changes the forecolor.")},
        {16, QStringLiteral("\\cSub RestoreColor\\z - "),
         QStringLiteral("A utility called by other routines.")},
        {18.5f, QStringLiteral("\\cSub kbColorPrint s$, colr&\\z - "),
         QStringLiteral("Prints the string in the specified color; doesn't change forecolor.")},
        {22, QStringLiteral("\\cSub WordWrap s$\\z - "),
         QStringLiteral("Allows embedded color codes; doesn't change forecolor.")},
    };
    // WordWraps leaves the print position behind the name, so the description goes on along the
    // same line after the dash. The LessonContinue inside the loop reveals one entry at a time.
    for (const auto &entry : entries) {
        Locate(entry.row, 1);
        WordWraps(entry.name);
        WordWrap(entry.description);
        pages.LessonContinue();
    }
}

// The eight lines of live output start at row 8, so at one row each they end on row 15, just above
// the listing at row 17. There is hardly room for another line.
void ColourDemonstration(DocumentationPages &pages)
{
    NewPageWithoutGap(pages);
    Locate(5, 1);
    WordWrap(QStringLiteral("The following output was produced by the code in the box at bottom."));
    kbDrawHorizLine(7, 1, 40, 2);
    pages.LessonContinue();

    // The listing's "GoSub 1600" starts a new screen; here it only says so, and the second one
    // gives the forecolor back as a new screen would.
    Locate(8, 1);
    kbPrint(QStringLiteral("(new screen)"));
    kbPrint(QStringLiteral("Forecolor is white"));
    SetColor(pf::vbCyan);
    kbPrint(QStringLiteral("Forecolor is cyan"));
    // The red belongs to this one call and the forecolor is not touched, so the next line comes
    // out cyan again with no new SetColor.
    kbColorPrint(QStringLiteral("i'm red just for this line"), pf::vbRed);
    kbPrint(QStringLiteral("Forecolor is still cyan"));
    WordWrap(QStringLiteral("But \\yembedded color codes\\z are OK"));
    // Without this call the last two lines would be cyan, and the second would contradict its own
    // words.
    SetColor(pf::vbWhite);
    kbPrint(QStringLiteral("(new screen)"));
    kbPrint(QStringLiteral("Forecolor is white"));

    // The listing writes the colour codes as /y and /z, because with a backslash the comment box
    // would act on them instead of showing them.
    Listing(17, 6.5f,
            {QStringLiteral("GoSub 1600"), QStringLiteral("kbPrint \"Forecolor is white\""),
             QStringLiteral("SetColor vbCyan"), QStringLiteral("kbPrint \"Forecolor is cyan\""),
             QStringLiteral("kbColorPrint \"i'm red just for this line\", vbRed"),
             QStringLiteral("kbPrint \"Forecolor is still cyan\""),
             QStringLiteral("WordWrap \"But /yembedded color codes/z are OK\""),
             QStringLiteral("GoSub 1600"), QStringLiteral("kbPrint \"Forecolor is white\"")});
    pages.LessonContinue();
}

// Draws no box itself. It leads up to the next two pages, which draw the same box, first with the
// background erased behind the words and then without.
void PrintingInADrawnBox(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("Previous topics have covered how to print in controls ") +
             QStringLiteral(
                 "like the \\clblNotes()\\z controls or the \\cpicCommentBox()\\z controls."));
    kbPrint();
    WordWrap(QStringLiteral("Printing in a box makes the text stand out more because ") +
             QStringLiteral("the box has a border or its background color is different."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("But we can also draw a box in \\cfrmPR.pnlLesson\\z and print ") +
             QStringLiteral("inside it.  If we do that, we have to be careful that the text ") +
             QStringLiteral("doesn't spill outside the box."));
    pages.LessonContinue();
}

// Shared by the listings of the next two pages. The numbers are those of TextInDrawnBox for topRow
// 8, where topRow + 3 gives the 11.
const QString kDrawnBoxCall = QStringLiteral("kbDrawBoxFilled 8, 5, 11, 35, RGB(128, 255, 255)");
const QString kWrapCall =
    QStringLiteral("WordWrapIndentNarrow \"Don't forget to simplify before solving!\", 6, 34");

// The parts are stacked by fixed rows: the drawn box from 8 to 11, the listing from 13 to 17 and
// the closing text from 18.
void DrawnBoxErased(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("This box, and the printing inside it, were produced by the code ") +
             QStringLiteral("below the box."));
    // Each printed cell is first erased to the window's blue, so the words stand on blue
    // patches inside the box.
    TextInDrawnBox(8, false);
    pages.LessonContinue();
    Listing(13, 4,
            {kDrawnBoxCall, QStringLiteral("SetColor vbBlack"), QStringLiteral("Locate 9, 6"),
             kWrapCall});
    pages.LessonContinue();
    // The print position was last left inside the drawn box and the forecolor was left black, so
    // both are set again before the closing text.
    Locate(18, 1);
    SetColor(pf::vbWhite);
    WordWrap(QStringLiteral("The problem is that \\cSUB TextOut\\z, which actually handles the ") +
             QStringLiteral("printing, erases the background before printing, and uses ") +
             QStringLiteral("what it thinks is the proper backcolor: blue."));
    pages.LessonContinue();
}

// Repeats the demonstration of the page before with one call added. Here the box takes rows 11 to
// 14, the sentence starts at 15.5 and the listing runs from 18 to 23.
void DrawnBoxKept(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("To correct the problem, we need to get \\cSUB TextOut\\z to not ") +
             QStringLiteral("erase the background before printing.  To do that, call ") +
             QStringLiteral("\\cSUB SetDontEraseBackground\\z before printing."));
    pages.LessonContinue();
    // The box goes three rows lower than the listing says, below the sentence above. Nothing is
    // erased from here to the end of the page, the white sentence included.
    TextInDrawnBox(11, true);
    pages.LessonContinue();
    Locate(15.5, 1);
    SetColor(pf::vbWhite);
    WordWrap(QStringLiteral("Here's the code that produced the box and the printing in the box:"));
    // SetDontEraseBackground is listed ahead of the printing it affects, in the same order in
    // which TextInDrawnBox makes the calls.
    Listing(18, 5,
            {kDrawnBoxCall, QStringLiteral("SetDontEraseBackground"),
             QStringLiteral("SetColor vbBlack"), QStringLiteral("Locate 9, 6"), kWrapCall});
    pages.LessonContinue();
}

// Talks about the wiper box but prints in the lesson window; the wiper box itself is not touched.
void WiperBoxColours(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    SubHeading(QStringLiteral("Wiper Box - frmPR.picWiperBox"), 5);
    Locate(7, 1);
    WordWrap(QStringLiteral("The backcolor of the Wiper Box is WHITE.  This never changes."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("The forecolor is usually BLACK.  In fact, \\cSUB Header\\z, ") +
             QStringLiteral("which is called at the start of each new screen, calls ") +
             QStringLiteral("\\cSUB wbRestorePelkoFont\\z, which sets the forecolor to black."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("We have SUBs for the Wiper Box that are like the ones we have ") +
             QStringLiteral("for \\cfrmPR.pnlLesson\\z.  But we can't do a 'narrow' print, ") +
             QStringLiteral("we can't draw boxes in the Wiper Box, and we can't display ") +
             QStringLiteral("controls like the \\clblNotes()\\z controls or the ") +
             QStringLiteral("\\cpicCommentBox()\\z controls."));
    pages.LessonContinue();
}

} // namespace

// The order matters to the reader: the routines are described before they are run, and
// DrawnBoxErased shows the blue patches that DrawnBoxKept then gets rid of.
void ExplorationsInPrinting(DocumentationPages &pages)
{
    Introduction(pages);
    LessonWindowColours(pages);
    ColourWithoutSetColor(pages);
    ColourRoutines(pages);
    ColourDemonstration(pages);
    PrintingInADrawnBox(pages);
    DrawnBoxErased(pages);
    DrawnBoxKept(pages);
    WiperBoxColours(pages);
}

} // namespace DocumentationTopics
