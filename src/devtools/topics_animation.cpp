// Topics 9 and 10 of the documentation browser: the animation routines and the movers of the
// boxes that lie over the lesson window. Every demonstration is a live call of the routine the
// page explains, so what the reader sees is exactly what a lesson gets.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "platform/colors.h"
#include "platform/runtime.h"

#include <QStringList>
#include <utility>

namespace DocumentationTopics
{
namespace
{

using pf::vbBlack;
using pf::vbBlue;
using pf::vbCyan;
using pf::vbWhite;
using pf::vbYellow;

// The prose of the first pages is kept two columns narrower than the grid.
constexpr int16_t kNarrow = 38;
// Where a list walk prints its explanations, below the rule under the list.
constexpr double kExplanationRow = 14;
constexpr float kRuleRow = 13.2F;
// The slow wipe every list walk clears its explanation area with.
constexpr double kWipeSpeed = 50;
// Moves that the reader should be able to follow.
constexpr double kDemoSpeed = 100;
// Note labels are MS Sans Serif bold 10, blue on white.
constexpr int16_t kBold = -1;
constexpr int16_t kNotBold = 0;
constexpr int16_t kNoteSize = 10;

void Narrow(const QString &s)
{
    WordWrapNarrow(s, kNarrow);
}

// A list of routine names, one a row, walked step by step: each step highlights the entries it
// explains in cyan, returns those of the step before to white, and explains them below the
// rule under the list, after wiping the explanation of the step before.
class ListWalk
{
  public:
    ListWalk(QStringList entries, double firstRow)
        : entries_(std::move(entries)), firstRow_(firstRow)
    {
    }

    void Print() const
    {
        for (const QString &entry : entries_)
            WordWrap(entry);
    }

    // The first step: the rule, then entries first to first + count - 1.
    void Begin(int first, int count, const QString &explanation)
    {
        kbDrawHorizLine(kRuleRow, 1, 40, 2);
        Highlight(first, count, explanation);
    }

    // A later step: a blank row from wipeFrom carried up to the explanation row wipes what lies
    // between; entries not named by any step keep their plain colour.
    void Next(float wipeFrom, int first, int count, const QString &explanation)
    {
        WipeAndErase(QStringLiteral("U"), wipeFrom, wipeFrom - static_cast<float>(kExplanationRow),
                     kWipeSpeed);
        Recolour(current_, currentCount_, vbWhite);
        Highlight(first, count, explanation);
    }

  private:
    void Recolour(int first, int count, int32_t colour) const
    {
        Locate(firstRow_ + first, 1);
        for (const QString &entry : entries_.mid(first, count))
            kbColorPrint(entry, colour);
    }

    void Highlight(int first, int count, const QString &explanation)
    {
        Recolour(first, count, vbCyan);
        current_ = first;
        currentCount_ = count;
        Locate(kExplanationRow, 1);
        WordWrap(explanation);
    }

    QStringList entries_;
    double firstRow_;
    int current_ = 0;
    int currentCount_ = 0;
};

// A cyan comment box of Courier New 12, five rows high, for a remark beside a demonstration.
void PrepareRemarkBox(float row, float col, float wd)
{
    picCommentBoxPrepare2(1, row, col, wd, 5, vbCyan, vbBlack, 12, 0);
}

// The remark box fitted to its lines and shown.
void ShowRemarkBox(float row, float col, float wd, const QStringList &lines)
{
    PrepareRemarkBox(row, col, wd);
    picCommentBoxWordWrap0(1, lines.join(pf::Chr(13)));
    picCommentBoxShow(1);
}

// ---- Topic 9 ------------------------------------------------------------------------------------

const QString kAnimationTitle = QStringLiteral("Types of animation");

void AnimationWhatItIs(DocumentationPages &pages)
{
    pages.NewPage(kAnimationTitle);
    Narrow(QStringLiteral("\\yAnimation\\z is an important feature of our lessons.  ") +
           QStringLiteral("It makes the presentation clearer, and it draws the student's ") +
           QStringLiteral("attention to what the lesson is focusing on."));
    pages.LessonContinue();

    kbPrint();
    Narrow(QStringLiteral("So what do we mean by \\yanimation\\z?  It is simply ") +
           QStringLiteral("the movement of a rectangular area up, down, left, or right. ") +
           QStringLiteral("Diagonal movement isn't possible."));
    pages.LessonContinue();

    kbPrint();
    Narrow(QStringLiteral("Maybe one day we'll add diagonal animation, ") +
           QStringLiteral("but for now it isn't important."));
    pages.LessonContinue();
}

void AnimationExample(DocumentationPages &pages)
{
    pages.NewPage(kAnimationTitle);
    Narrow(QStringLiteral("Animation is the movement of a rectangular area ") +
           QStringLiteral("up, down, left, or right.  ") +
           QStringLiteral("Here comes an example."));
    pages.LessonContinue();

    kbPrint();
    Narrow(QStringLiteral("Suppose a lesson teaches how to solve an equation.  ") +
           QStringLiteral("It shows the equation, and then brings down a copy ") +
           QStringLiteral("of it to work with."));
    pages.LessonContinue();

    Locate(15, 14);
    kbPrint(QStringLiteral("2x + 1 = x - 5"));
    pages.LessonContinue();

    // Erase flag 0 on a move down leaves the original where it was.
    Anim(15, 14, 14, 1, 2, 2, kDemoSpeed, 0);
    pages.LessonContinue();

    lblNotesPrepare(1, 16, 1,
                    QStringLiteral(" We kept the ") + pf::Chr(13) +
                        QStringLiteral("  original and ") + pf::Chr(13) +
                        QStringLiteral("  brought down  ") + pf::Chr(13) +
                        QStringLiteral("  a copy "),
                    vbWhite, vbBlue, QString(), kBold, kNotBold, kNoteSize);
    lblNotesShow(1);
    kbDrawArrowPointingRightWithColor(17, 12, vbCyan, 10);
    pages.LessonContinue();

    Locate(20.5, 1);
    Narrow(QStringLiteral("In this example, we didn't want to \\yerase\\z the original.  ") +
           QStringLiteral("So we gave the \\yerase\\z parameter a value of 0."));
    pages.LessonContinue();
}

void AnimationArguments(DocumentationPages &pages)
{
    pages.NewPage(kAnimationTitle);
    Narrow(QStringLiteral("Here are the parameters we must specify when we ") +
           QStringLiteral("do an animation: "));
    pages.LessonContinue();

    kbPrint();
    for (const char *name : {"rp", "cp", "wd", "ht", "dr", "ds", "sp", "er"})
        kbColorPrint(QString::fromLatin1(name), vbCyan);
    pages.LessonContinue();

    // The first four name the rectangle: one bracket gathers them.
    Bracket2(9.7F, 4.5F, 4.1F, 1, QStringLiteral("R"));
    kbDrawArrowPointingLeftWithColor(9.5, 6, vbYellow, 4);
    pages.Notes(10, 9, {QStringLiteral("These define the"), QStringLiteral("rectangular area")});
    pages.LessonContinue();

    const struct {
        double row;
        const char *text;
    } remaining[] = {
        {12, "Direction: 1=U,2=D,3=L,4=R"},
        {13, "Distance: in rows or columns"},
        {14, "Speed: a larger # means slower"},
        {15, "Erase flag: 1=erase, 0=no erase"},
    };
    for (const auto &r : remaining) {
        kbDrawArrowPointingLeftWithColor(r.row, 6, vbYellow, 4);
        pages.Notes(10, r.row, {QString::fromLatin1(r.text)});
        pages.LessonContinue();
    }

    PrepareRemarkBox(17, 2, 36);
    picCommentBoxShow(1);
    picCommentBoxWordWrap(1, QStringLiteral("\\rIMPORTANT POINT\\z"));
    picCommentBoxLocate(1, 3, 1);
    picCommentBoxWordWrap(1, QStringLiteral("If the animation goes left or right (dr=3 or dr=4) ") +
                                 QStringLiteral("and you want \\r") +
                                 AddQuotes(QStringLiteral("no erase")) +
                                 QStringLiteral("\\z then set er=-1 (not er=0)."));
    pages.LessonContinue();
}

void AnimationRoutines(DocumentationPages &pages)
{
    // The list fills the rows down to the rule, so this page has no empty line under its title.
    pages.LessonNewScreen();
    pages.Title(kAnimationTitle);
    WordWrap(QStringLiteral("Here are the SUBs i have for animation:"));
    kbLineFeed();
    // "- Anim4" and "- AnimGenlCase" are passed over by the walk.
    ListWalk routines({QStringLiteral("- Anim"), QStringLiteral("- Anim2"),
                       QStringLiteral("- Anim3"), QStringLiteral("- Anim4"),
                       QStringLiteral("- MultiAnim"), QStringLiteral("- AnimGenlCase"),
                       QStringLiteral("- WipeAndErase")},
                      6);
    routines.Print();
    pages.LessonContinue();

    routines.Begin(0, 1,
                   QStringLiteral("\\cSUB Anim\\z is the basic SUB for doing animation.  ") +
                       QStringLiteral("It requires that all parameters are integers."));
    pages.LessonContinue();

    routines.Next(17, 1, 1,
                  QStringLiteral("\\cSUB Anim2\\z allows us to have fractional values ") +
                      QStringLiteral("for these parameters: ") + pf::Chr(13) +
                      QStringLiteral("\\yrp,cp,wd,ht,ds\\z"));
    pages.LessonContinue();

    Locate(18, 1);
    kbPrint(QStringLiteral("x+y"));
    pages.LessonContinue();

    // Half a row from the middle of row 18: the text splits across its middle.
    Anim2(18.5, 1, 3, 1, 2, 0.5, 300, 1);
    pages.LessonContinue();

    ShowRemarkBox(18, 8, 30,
                  {QStringLiteral("The parameters were:"), QStringLiteral("rp=18.5,cp=1,wd=3,ht=1"),
                   QStringLiteral("dr=2,ds=.5,sp=300,er=1")});
    pages.LessonContinue();

    picCommentBoxHide(1);
    routines.Next(
        20, 2, 1,
        QStringLiteral("\\cSUB Anim3\\z allows us to do a simultaneous animation ") +
            QStringLiteral("of 2 rectangular areas.  It appears to be simultaneous, but ") +
            QStringLiteral("actually we move box1 1 pixel, then box2 1 pixel.  We repeat ") +
            QStringLiteral("until done."));
    pages.LessonContinue();

    Locate(21, 18);
    kbPrint(QStringLiteral("a + b"));
    pages.LessonContinue();

    // The "a" goes down, right and up while the "b" goes up, left and down: they change
    // places around the "+", which no move touches.
    Anim3(21, 18, 1, 1, 2, 21, 22, 1, 1, 1, 1, kDemoSpeed, 1);
    Anim3(22, 18, 1, 1, 4, 20, 22, 1, 1, 3, 4, kDemoSpeed, 1);
    Anim3(22, 22, 1, 1, 1, 20, 18, 1, 1, 2, 1, kDemoSpeed, 1);
    pages.LessonContinue();

    lblNotesPrepare(1, 20.5F, 28,
                    QStringLiteral(" This took 3 calls ") + pf::Chr(13) +
                        QStringLiteral("  to SUB Anim3 "),
                    vbWhite, vbBlue, QString(), kBold, kNotBold, kNoteSize);
    lblNotesShow(1);
    kbDrawArrowPointingLeftWithColor(21, 24, vbCyan, 7);
    pages.LessonContinue();

    lblNotesHide(1);
    routines.Next(
        22, 4, 1,
        QStringLiteral("\\cSUB MultiAnim\\z is like \\ySUB Anim\\z.  Except it lets ") +
            QStringLiteral("you specify several moves that take place one after the other.  ") +
            QStringLiteral("E.g., if we want a box to move up 2, right 5, down 2, we specify ") +
            QStringLiteral("it in a string like this: ") + AddQuotes(QStringLiteral("U02R05D02")) +
            QStringLiteral("."));
    pages.LessonContinue();

    Locate(22, 18);
    kbPrint(QStringLiteral("a + b"));
    pages.LessonContinue();

    MultiAnim(22, 18, 5, 1, QStringLiteral("U02R05D02"), kDemoSpeed, 1, 0.1);
    pages.LessonContinue();

    routines.Next(
        23, 6, 1,
        QStringLiteral("\\cSUB WipeAndErase\\z moves a row (all 40 columns) up or down.  ") +
            QStringLiteral("We use this routine often to erase the contents of an area before ") +
            QStringLiteral("doing more printing in it."));
    pages.LessonContinue();

    // The same wipe once more, now as the demonstration itself.
    WipeAndErase(QStringLiteral("U"), 22, 8, kWipeSpeed);
    Locate(kExplanationRow, 1);
    WordWrap(QStringLiteral("Like that!"));
    pages.LessonContinue();

    Locate(16, 1);
    WordWrap(QStringLiteral("The row that we move is usually blank, but sometimes it will have ") +
             QStringLiteral("some content.  E.g., sometimes we erase by moving a line up."));
    pages.LessonContinue();

    kbDrawHorizLineWithColor(21, 1, 40, 2, vbWhite);
    pages.LessonContinue();

    // The line rides up with its row and sweeps the text above it away, stopping just under
    // the rule.
    WipeAndErase(QStringLiteral("U"), 21, 7.9F, kWipeSpeed);
    pages.LessonContinue();
}

// ---- Topic 10 -----------------------------------------------------------------------------------

const QString kMovingTitle = QStringLiteral("Moving controls smoothly");

void MovableControls(DocumentationPages &pages)
{
    pages.NewPage(kMovingTitle);
    Narrow(QStringLiteral("Several controls are shown in the lesson window.  ") +
           QStringLiteral("Sometimes we need to move one of them to another place ") +
           QStringLiteral("to make room for the presentation."));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("We have SUBs to move these controls:"));
    kbLineFeed();
    for (const char *control :
         {"- picCommentBox()", "- picGraph2D()", "- picPrintCellBox", "- picWiperBox"})
        WordWrap(QString::fromLatin1(control));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("While we don't have SUBs to move \\ylblNotes()\\z ") +
             QStringLiteral("or \\ypicGalleryImage()\\z, we'll see there's a way we can ") +
             QStringLiteral("move these as well."));
    pages.LessonContinue();
}

void ControlMovers(DocumentationPages &pages)
{
    pages.LessonNewScreen();
    pages.Title(kMovingTitle);
    kbLineFeed();
    WordWrap(QStringLiteral("Here are the SUBs i have for moving controls:"));
    kbLineFeed();
    ListWalk movers({QStringLiteral("- picCommentBoxMove"), QStringLiteral("- picGraph2DMove"),
                     QStringLiteral("- picPrintCellBoxMove"), QStringLiteral("- wbMove"),
                     QStringLiteral("- ctrlMove")},
                    8);
    movers.Print();
    pages.LessonContinue();

    movers.Begin(0, 1,
                 QStringLiteral("\\cSUB picCommentBoxMove\\z lets you move a picCommentBox() ") +
                     QStringLiteral("control up-down and/or left-right."));
    pages.LessonContinue();

    ShowRemarkBox(18, 10, 25,
                  {QStringLiteral("i am a typical"), QStringLiteral("picCommentBox() control,"),
                   QStringLiteral("ready \\rto\\z roll")});
    pages.LessonContinue();

    picCommentBoxMove(1, 2, 5, QStringLiteral("H"), kDemoSpeed);
    pages.LessonContinue();

    picCommentBoxHide(1);
    movers.Next(17, 1, 3,
                QStringLiteral("These three work in basically the same way.  You specify ") +
                    QStringLiteral("the number of rows to move, the number of columns to move, ") +
                    QStringLiteral("which direction to do first, and the animation speed."));
    pages.LessonContinue();

    kbLineFeed();
    WordWrap(QStringLiteral("To move a control \\yupward\\z, specify the number of rows as ") +
             QStringLiteral("a \\ynegative number\\z."));
    pages.LessonContinue();

    movers.Next(
        22, 4, 1,
        QStringLiteral("\\cSUB ctrlMove\\z lets you move any control up-down and/or left-right."));
    pages.LessonContinue();

    // Only the call is shown: nothing on this page is moved.
    kbLineFeed();
    WordWrap(QStringLiteral("Here is how to move lblNotes(2) up 3 rows and right 4 columns:"));
    kbLineFeed();
    WordWrap(QStringLiteral("   \\yctrlMove lblNotes(2),-3,4,") + pf::Chr(34) +
             QStringLiteral("V") + pf::Chr(34) + QStringLiteral(",50\\z"));
    pages.LessonContinue();
}

} // namespace

void AnimationTypes(DocumentationPages &pages)
{
    AnimationWhatItIs(pages);
    AnimationExample(pages);
    AnimationArguments(pages);
    AnimationRoutines(pages);
}

void MovingControls(DocumentationPages &pages)
{
    MovableControls(pages);
    ControlMovers(pages);
}

} // namespace DocumentationTopics
