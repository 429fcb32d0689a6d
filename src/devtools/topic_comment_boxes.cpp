// Topic 6: the comment boxes as a place for comments beside the lesson text. Every box the pages
// show is made by the routines the page explains, and each listing box holds the code of the
// box above it (a listing writes "/" for the backslash of a colour code, which the box printer
// would otherwise read).

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/grid.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "lesson/header.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QStringList>

namespace DocumentationTopics
{

namespace
{

const QString kTitle = QStringLiteral("Using picCommentBox() - to show comments");

// The listing boxes spell this colour out as RGB(255, 255, 224), so the two have to change
// together or the pages will show code that does not match their boxes.
constexpr int32_t kLightYellow = pf::Rgb(255, 255, 224);
constexpr int16_t kListingFontSize = 11;

// Code 145 has its meaning only in the text engine's own font, where it is a raised 2; the
// listings show it as Chr$(145).
QString Raised2()
{
    return QString(QChar(145));
}

// The example text of pages 3, 5 and 6: a colour code, a line break and three squares.
QString PythagoreanText()
{
    // The doubled backslash puts one real backslash in the string, so \r and \z here are colour
    // codes for the box printer and not C++ escapes. \r starts the colour and \z ends it after
    // Theorem, and Chr(13) then puts the formula on its own line.
    return QStringLiteral("The \\rPythagorean Theorem\\z states the following: ") + QChar(13) +
           QStringLiteral("a") + Raised2() + QStringLiteral(" + b") + Raised2() +
           QStringLiteral(" = c") + Raised2();
}

// How the code builds that text, as a listing line.
QString PythagoreanListing()
{
    // Kept by hand in step with PythagoreanText, piece by piece: a change to one needs the same
    // change here. AddQuotes supplies the quotation marks around each literal, while Chr$(13) and
    // Chr$(145) stay visible as text instead of taking effect.
    return QStringLiteral("ps$ = ") +
           AddQuotes(QStringLiteral("The /rPythagorean Theorem/z states the following: ")) +
           QStringLiteral(" + Chr$(13) + ") + AddQuotes(QStringLiteral("a")) +
           QStringLiteral(" + Chr$(145) + ") + AddQuotes(QStringLiteral(" + b")) +
           QStringLiteral(" + Chr$(145) + ") + AddQuotes(QStringLiteral(" = c")) +
           QStringLiteral(" + Chr$(145)");
}

// An example box: light yellow, blue Courier New bold 12.
void PrepareExampleBox(int16_t indx, float rp, float cp, float wd, float ht)
{
    // Only prepares the box: the caller still has to print in it and show it. The listings repeat
    // these settings as RGB(255, 255, 224), vbBlue, 12, 0.
    picCommentBoxPrepare2(indx, rp, cp, wd, ht, kLightYellow, pf::vbBlue, 12, 0);
}

// A listing box across the window, black on cyan, shown before anything is printed in it.
void ShowListingBox(int16_t indx, float rp, float ht, int16_t fontSize)
{
    picCommentBoxPrepare2(indx, rp, 0.5f, 40, ht, pf::vbCyan, pf::vbBlack, fontSize, 0);
    picCommentBoxShow(indx);
}

// A listing statement whose continuation lines hang from column 3.
void ListingStatement(int16_t indx, const QString &line)
{
    picCommentBoxWordWrapIndent(indx, line, 3);
}

// Builds the example in the order its listing later shows: prepare box 1, draw in it, print in it,
// then show it. The reader sees the finished box first; after a wait the box moves out of the way
// and box 2 opens with the code.
void HandMadeBoxPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("One of the controls we can use to show comments ") +
             QStringLiteral("is \\cpicCommentBox()\\z."));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("Until recently i didn't have any SUBs to make ") +
             QStringLiteral("working with \\cpicCommentBox()\\z any simpler."));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("Here's one of the ways i originally used \\cpicCommentBox()\\z:"));
    picCommentBoxPrepare1(1, 15, 1, 11.5f, 3.5f, pf::vbWhite, pf::vbBlack,
                          QStringLiteral("MS Sans Serif"), true, false, 12);
    // A not-equal sign drawn by hand, then its meaning in words.
    pf::PictureBox &ctrl = *frmPR->picCommentBox(1);
    gCtrl = &ctrl;
    // Two filled bars, each 15 wide and 1 high in the box's own coordinates, form the equals sign;
    // the stroke from (20, 20) up to (35, 6) then crosses both.
    ctrl.LineBox(20, 10, 35, 11, pf::vbRed, true);
    ctrl.LineBox(20, 14, 35, 15, pf::vbRed, true);
    // The thicker pen is for the slash alone, and it goes back to 1 right after so that later
    // lines in this box are not drawn thick.
    ctrl.setDrawWidth(2);
    ctrl.Line(20, 20, 35, 6, pf::vbRed);
    ctrl.setDrawWidth(1);
    // The box's own Print tells the transcript nothing: the page reports what it prints.
    const auto print = [&ctrl](double x, double y, const QString &text) {
        // The position is set before the note is taken, so NotePrintedInFont and Print both work
        // from the same starting point.
        ctrl.setCurrentX(x);
        ctrl.setCurrentY(y);
        NotePrintedInFont(ctrl, text);
        ctrl.Print(text);
    };
    print(45, 5, QStringLiteral("means"));
    print(2, 30, AddQuotes(QStringLiteral("is not equal to")));
    picCommentBoxShow(1);
    pages.LessonContinue();

    WipeAndErase(QStringLiteral("U"), 14, 10, 50);
    // Box 1 was prepared at row 15, and a shift of -10 rows brings it to row 5, level with the
    // paragraph that Locate(5, 1) starts. That frees the rows from 10 down for the listing box.
    picCommentBoxMove(1, -10, 25, QStringLiteral("V"), 50);
    Locate(5, 1);
    WordWrapNarrow(QStringLiteral("It took quite a bit of code to do it.  See the box below."), 22);
    pages.LessonContinue();

    ShowListingBox(2, 10, 12, kListingFontSize);
    // Commas separate the statements and a plus sign continues one, so the first four pieces make
    // a single entry. The fourteen entries follow the live code above; keep both in the same order
    // and with the same numbers.
    const QStringList listing{
        QStringLiteral("picCommentBoxPrepare1 1, 15, 1, 11.5, 3.5, ") +
            QStringLiteral("vbWhite, vbBlack, ") + AddQuotes(QStringLiteral("MS Sans Serif")) +
            QStringLiteral(", True, False, 12"),
        QStringLiteral("Set gCtrl = frmPR.picCommentBox(1)"),
        QStringLiteral("gCtrl.Line (20, 10)-(35, 11), vbRed, BF"),
        QStringLiteral("gCtrl.Line (20, 14)-(35, 15), vbRed, BF"),
        QStringLiteral("gCtrl.DrawWidth = 2"),
        QStringLiteral("gCtrl.Line (20, 20)-(35, 6), vbRed"),
        QStringLiteral("gCtrl.DrawWidth = 1"),
        QStringLiteral("gCtrl.CurrentX = 45"),
        QStringLiteral("gCtrl.CurrentY = 5"),
        QStringLiteral("gCtrl.Print ") + AddQuotes(QStringLiteral("means")),
        QStringLiteral("gCtrl.CurrentX = 2"),
        QStringLiteral("gCtrl.CurrentY = 30"),
        QStringLiteral("gCtrl.Print QT$ + ") + AddQuotes(QStringLiteral("is not equal to")) +
            QStringLiteral(" + QT$"),
        QStringLiteral("picCommentBoxShow 1"),
    };
    for (const QString &line : listing)
        picCommentBoxWordWrap(2, line);
    pages.LessonContinue();
}

void EasierWaysPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("Getting a particular comment box to look just right ") +
             QStringLiteral("can take a lot of code."));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("But now i have 2 ways to simplify using \\cpicCommentBox()\\z."));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("One is for creating a nice looking one line heading, with or ") +
             QStringLiteral("without shadows, like this:"));
    pages.LessonContinue();

    picCommentBoxWithNiceHeadingPrepare(1, pf::vbCyan, QStringLiteral("Solving Equations"), 16, -1,
                                        QString(), true, false, 24, pf::vbBlack, pf::vbWhite, 2, 8,
                                        8);
    picCommentBoxWithNiceHeadingShow(1);
    pages.LessonContinue();

    Locate(19.5, 1);
    WordWrap(QStringLiteral("We covered this use of \\cpicCommentBox()\\z in a previous topic."));
    pages.LessonContinue();
}

// Prepares, shows and then prints, which is the order its listing gives. picCommentBoxWordWrap
// leaves the box at its prepared 15 by 6, the spare room that FittedBoxPage later removes.
void MultiLinePage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrapNarrow(QStringLiteral("Here's an illustration of the other way i have to use ") +
                       QStringLiteral("\\cpicCommentBox()\\z."),
                   22);
    PrepareExampleBox(1, 5, 25, 15, 6);
    picCommentBoxShow(1);
    picCommentBoxWordWrap(1, PythagoreanText());
    pages.LessonContinue();

    Locate(12, 1);
    WordWrap(QStringLiteral("Here's the code that produced the comment box:"));
    ShowListingBox(2, 15, 7, kListingFontSize);
    ListingStatement(2, QStringLiteral("picCommentBoxPrepare2 1, 5, 25, 15, 6, RGB(255, 255, 224), "
                                       "vbBlue, 12, 0"));
    picCommentBoxWordWrap(2, QStringLiteral("picCommentBoxShow 1"));
    ListingStatement(2, PythagoreanListing());
    picCommentBoxWordWrap(2, QStringLiteral("picCommentBoxWordWrap 1, ps$"));
    pages.LessonContinue();
}

void ProsAndConsPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("The SUBs that allow me to do multi-line printing to ") +
             QStringLiteral("\\cpicCommentBox()\\z have these pros/cons:"));
    pages.LessonContinue();

    // A point's row is fixed in the table, not worked out from the text before it. The rows 10,
    // 14.5, 18 and 21.5 leave 4.5, 3.5 and 3.5 rows for the first three texts, so a longer text
    // needs the later rows moved down.
    struct Point {
        double row;
        int32_t bullet;
        QString text;
    };
    const Point points[] = {
        {10, pf::vbCyan,
         QStringLiteral("Pro: Good control over formatting; i can have embedded ") +
             QStringLiteral("color codes, just like i do when using ") +
             QStringLiteral("\\cSub WordWrap\\z in the lesson window.")},
        {14.5, pf::vbCyan,
         QStringLiteral("Pro: i have to use the Pelko font, so i can display ") +
             QStringLiteral("special characters, and i can specify a font size from 9-15.")},
        {18, pf::vbCyan,
         QStringLiteral("Pro: i could do drawing in the box if i needed to, although ") +
             QStringLiteral("i don't have any SUBS to help me with that.")},
        {21.5, pf::vbYellow,
         QStringLiteral("Con: The SUBs are only set up to use the Pelko font.")},
    };
    for (const Point &point : points) {
        kbDrawBullet(point.row, 1, point.bullet);
        Locate(point.row, 3);
        WordWrapIndent(point.text, 3);
        pages.LessonContinue();
    }
}

void FittedBoxPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    PrintNiceHeading(0, QStringLiteral("Extra! Extra!"), 5, 1, QString(), -1, 0, 24, pf::vbYellow,
                     pf::vbYellow, 0, 0);
    Locate(7.5, 1);
    WordWrap(QStringLiteral("This just in!  Printing in \\cpicCommentBox()\\z has been improved."));
    pages.LessonContinue();

    Locate(10.5, 1);
    WordWrap(QStringLiteral("Instead of this:"));
    PrepareExampleBox(1, 10.5f, 25, 15, 4.5f);
    picCommentBoxShow(1);
    picCommentBoxWordWrap(1, PythagoreanText());
    // Both ends are on row 10.7, so the arrow is horizontal; "na" leaves the start bare and "a"
    // puts the head at column 23.5, next to the box at 25. The second arrow starts one column
    // later because its caption is one character longer.
    kbDrawArrow1Segment(10.7, 17.5, 10.7, 23.5, pf::vbYellow, QStringLiteral("na"),
                        QStringLiteral("a"));
    pages.LessonContinue();

    Locate(16, 1);
    WordWrap(QStringLiteral("We can have this:"));
    // Shown only once it has shrunk to its text.
    PrepareExampleBox(2, 16, 25, 15, 6);
    picCommentBoxWordWrap0(2, PythagoreanText());
    picCommentBoxShow(2);
    kbDrawArrow1Segment(16.2, 18.5, 16.2, 23.5, pf::vbYellow, QStringLiteral("na"),
                        QStringLiteral("a"));
    pages.LessonContinue();

    Locate(20.5, 1);
    WordWrap(QStringLiteral("The second one looks better because i've removed the excess space ") +
             QStringLiteral("below and to the right of the text."));
    pages.LessonContinue();
}

// The two boxes differ in printing routine and starting height, so the reader can compare them;
// both print before showing, as their listings do. The rows are packed tightly: 4.7 + 4.5 = 9.2 is
// the first caption, 10.4 + 4.6 = 15 the second, and 16.1 + 4.6 = 20.7 leaves row 21 for the
// closing line.
void SideBySidePage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    // The listings below say row 5; the boxes stand at 4.7, just under the empty line.
    PrepareExampleBox(1, 4.7f, 1, 15, 4.5f);
    picCommentBoxWordWrap(1, PythagoreanText());
    picCommentBoxShow(1);
    PrepareExampleBox(2, 4.7f, 20, 15, 6);
    picCommentBoxWordWrap0(2, PythagoreanText());
    picCommentBoxShow(2);
    pages.LessonContinue();

    Locate(9.2, 1);
    WordWrap(QStringLiteral("Here's the code for the first box:"));
    ShowListingBox(3, 10.4f, 4.6f, 10);
    ListingStatement(3,
                     QStringLiteral("picCommentBoxPrepare2 1, 5, 1, 15, 4.5, RGB(255, 255, 224), "
                                    "vbBlue, 12, 0"));
    ListingStatement(3, PythagoreanListing());
    picCommentBoxWordWrap(3, QStringLiteral("picCommentBoxWordWrap 1, ps$ : picCommentBoxShow 1"));
    pages.LessonContinue();

    Locate(15, 1);
    WordWrap(QStringLiteral("Here's the code for the second box:"));
    ShowListingBox(4, 16.1f, 4.6f, 10);
    ListingStatement(4, QStringLiteral("picCommentBoxPrepare2 2, 5, 20, 15, 6, RGB(255, 255, 224), "
                                       "vbBlue, 12, 0"));
    ListingStatement(4, PythagoreanListing());
    // Here \r and \z are live colour codes, not the slashes the other listing lines use: they
    // colour the one routine name that differs from the first listing.
    picCommentBoxWordWrap(
        4, QStringLiteral("\\rpicCommentBoxWordWrap0\\z 2, ps$ : picCommentBoxShow 2"));
    pages.LessonContinue();

    Locate(21, 1);
    WordWrap(
        QStringLiteral("Use \\cpicCommentBoxWordWrap0\\z instead of \\cpicCommentBoxWordWrap\\z ") +
        QStringLiteral("to achieve the tighter look."));
    pages.LessonContinue();
}

void PrintingRoutinesPage(DocumentationPages &pages)
{
    pages.LessonNewScreen();
    // Half a row higher than the other pages' titles, to make room for the list.
    Locate(2.5, 1);
    kbPrint(kTitle);
    // Comes after the print because it turns over what is already on the row; drawn across columns
    // 1 to 40 it makes the title a full-width bar.
    kbDrawBoxInverse(2.5, 1, 2.5, 40);

    Locate(3.5, 1);
    WordWrap(QStringLiteral("The primary routine for printing in a comment box ") +
             QStringLiteral("is \\cSUB picCommentBoxWordWrap\\z.  This SUB is similar to ") +
             QStringLiteral("\\cSUB WordWrap\\z: it wraps lines between words, and it allows ") +
             QStringLiteral("embedded color codes and embedded CHR$(13)."));
    pages.LessonContinue();

    Locate(11, 1);
    WordWrap(QStringLiteral("Like SUB Wordwrap, it has variations for indenting, etc.  Here are ") +
             QStringLiteral("the SUBs for printing in \\cpicCommentBox()\\z:"));
    pages.LessonContinue();

    Locate(14.5, 1);
    // Nine names at one row each run from 14.5 to 22.5, so there is little room for a tenth. The
    // pointer beside picCommentBoxWordWrap0 is part of the printed text.
    const QStringList routines{
        QStringLiteral("- picCommentBoxWordWrap"),
        QStringLiteral("- picCommentBoxWordWraps"),
        QStringLiteral("- picCommentBoxWordWrap0 \\y<-- to resize\\z"),
        QStringLiteral("- picCommentBoxWordWrapIndent"),
        QStringLiteral("- picCommentBoxWordWrapIndents"),
        QStringLiteral("- picCommentBoxWordWrapNarrow"),
        QStringLiteral("- picCommentBoxWordWrapNarrows"),
        QStringLiteral("- picCommentBoxWordWrapIndentNarrow"),
        QStringLiteral("- picCommentBoxWordWrapIndentNarrows"),
    };
    for (const QString &routine : routines)
        WordWrap(routine);
    pages.LessonContinue();
}

} // namespace

// The order matters: FittedBoxPage reuses the example MultiLinePage introduced, and SideBySidePage
// explains how the tighter box of FittedBoxPage was made. The page functions return nothing, so
// this function cannot tell whether a wait was cut short.
void CommentBoxes(DocumentationPages &pages)
{
    HandMadeBoxPage(pages);
    EasierWaysPage(pages);
    MultiLinePage(pages);
    ProsAndConsPage(pages);
    FittedBoxPage(pages);
    SideBySidePage(pages);
    PrintingRoutinesPage(pages);
}

} // namespace DocumentationTopics
