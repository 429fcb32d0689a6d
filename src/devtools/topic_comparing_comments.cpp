// Topic 7: the three ways of putting a comment on a lesson screen (note labels, gallery
// pictures, comment boxes), one live example of each, a page on each and a conclusion.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/word_wrap.h"
#include "platform/colors.h"

#include <QChar>
#include <QStringList>

namespace DocumentationTopics
{

namespace
{

const QString kTitle = QStringLiteral("Comparing Ways of Showing Comments");

constexpr int32_t kLightYellow = pf::Rgb(255, 255, 224);
// Flag values for the int16_t switches of the box routines: -1 is Visual Basic's True, with every
// bit set, so a bitwise Not of it gives 0.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// The filled-box character that marks each "When to use it:" item.
const QChar kFilledBox(253);
// A raised 2 among the text engine's raised characters.
const QChar kRaised2(145);

const QString kTimesNewRoman = QStringLiteral("Times New Roman");

// A cyan bullet in column 1 and its point from column 3, its continuation lines lined up there.
void Bullet(double row, const QString &text)
{
    kbDrawBullet(row, 1, pf::vbCyan);
    Locate(row, 3);
    WordWrapIndent(text, 3);
}

// "When to use it:" and its items, each with its continuation lines under its text.
void WhenToUseIt(double headingRow, double firstItemRow, const QStringList &items)
{
    // Only the first item gets a row; the rest follow from wherever the previous one ends. Each
    // item begins with a space, so the filled box stands in column 1 and the text in column 3, the
    // column the hanging indent of 3 uses.
    Locate(headingRow, 1);
    WordWrap(QStringLiteral("When to use it:"));
    Locate(firstItemRow, 1);
    for (const QString &item : items)
        WordWrapIndent(kFilledBox + item, 3);
}

// A small red note on white, the kind that labels part of a formula.
void LabelNote(int16_t note, float row, float col, const QString &text)
{
    // Size 8 keeps the label small enough to stand beside the formula. The note number must differ
    // from those already on the page, or the earlier note would be prepared afresh.
    lblNotesPrepare(note, row, col, text, pf::vbWhite, pf::vbRed, QString(), kTrue, kFalse, 8);
    lblNotesShow(note);
}

// A light yellow comment box fitted to its text.
void FittedCommentBox(int16_t box, float row, float col, float width, const QString &text)
{
    // The width and the height of 6 are starting sizes: picCommentBoxWordWrap0 shrinks the box to
    // its text, and showing it last keeps the large box from being seen first.
    picCommentBoxPrepare2(box, row, col, width, 6, kLightYellow, pf::vbBlue, 12, 0);
    picCommentBoxWordWrap0(box, text);
    picCommentBoxShow(box);
}

void TheThreeMeans(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("i have 3 different ways to show comments, reminders, etc.:"));
    kbPrint();
    WordWrap(QStringLiteral("- \\clblNotes()\\z control"));
    // Only this entry is long enough to wrap, so it alone hangs its second line at column 3, under
    // the text after the dash.
    WordWrapIndent(
        QStringLiteral("- \\cpicGalleryImage()\\z control, which displays prestored images"), 3);
    WordWrap(QStringLiteral("- \\cpicCommentBox()\\z control"));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("There's no point in describing each of them in detail, ") +
             QStringLiteral("since each one was covered in a previous topic."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("Instead, i'll show examples and try to draw some conclusions ") +
             QStringLiteral("about when to use each one."));
    pages.LessonContinue();
}

// Stacks the three examples in bands split by horizontal lines at rows 10 and 17: notes from row
// 5, the picture from row 11 and the comment box from row 18. Everything is placed by fixed rows,
// so a taller example needs the lines and the bands below it moved.
void OneExampleOfEach(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    Locate(5, 1);
    // The colour code opens before Chr(13) and closes after the word examples, so both lines of
    // the caption are coloured.
    WordWrap(QStringLiteral("\\clblNotes()") + QChar(13) + QStringLiteral("examples\\z"));
    lblNotesPrepare(1, 5, 18, QStringLiteral(" Hello "), pf::vbYellow, pf::vbRed, kTimesNewRoman,
                    kTrue, kFalse, 14);
    lblNotesShow(1);
    pages.LessonContinue();

    // A sub-menu as a note: its empty second line comes from two breaks in a row.
    const QString subMenu =
        QStringList{QStringLiteral(" Select a section to see"), QString(),
                    QStringLiteral("  1. Use of lblNotes"),
                    QStringLiteral("  2. Displaying images"), QStringLiteral("  3. Leave lesson")}
            .join(QChar(13));
    // Note 2, not 1, so that the Hello note stays up beside it.
    lblNotesPrepare(2, 5, 25, subMenu, pf::vbWhite, pf::vbBlue, QString(), kTrue, kFalse, 10);
    lblNotesShow(2);
    kbDrawHorizLine(10, 1, 40, 2);
    pages.LessonContinue();

    Locate(11, 1);
    WordWrap(QStringLiteral("\\cpicGalleryImage()") + QChar(13) + QStringLiteral("example\\z"));
    picGalleryImagePrepare(1, 4, 11, 20, 1);
    picGalleryImageShow(1);
    kbDrawHorizLine(17, 1, 40, 2);
    pages.LessonContinue();

    Locate(18, 1);
    WordWrap(QStringLiteral("\\cpicCommentBox()") + QChar(13) + QStringLiteral("example\\z"));
    // The comment box prints the raised 2 as its font's own character for that code.
    FittedCommentBox(2, 18, 20, 15,
                     QStringLiteral("The \\rPythagorean Theorem\\z states the following: ") +
                         QChar(13) + QStringLiteral("a") + kRaised2 + QStringLiteral(" + b") +
                         kRaised2 + QStringLiteral(" = c") + kRaised2);
    pages.LessonContinue();
}

void NoteLabelsPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    Locate(5, 1);
    WordWrap(QStringLiteral("\\clblNotes() control:\\z"));
    Bullet(7, QStringLiteral("You can use fonts other than Pelko"));
    // Built as a character of its own so the sentence needs no escaped quotes; the reader sees
    // "Tom is t years old" in quotation marks.
    const QChar quote(34);
    Bullet(9, QStringLiteral("You can change the text in program code.  E.g., one problem ") +
                  QStringLiteral("might show ") + quote + QStringLiteral("Tom is t years old") +
                  quote + QStringLiteral(" and another ") + QStringLiteral("might show ") + quote +
                  QStringLiteral("Sam is s years old") + quote);
    lblNotesPrepare(1, 13.6f, 13, QStringLiteral(" Tom is t years old "), pf::vbYellow, pf::vbRed,
                    kTimesNewRoman, kTrue, kFalse, 14);
    lblNotesShow(1);
    pages.LessonContinue();

    WhenToUseIt(15.7, 17,
                {QStringLiteral(" to help an explanation by pointing to something"),
                 QStringLiteral(" to show a comment specific to a problem")});
    // 5 to the fourth power, for the notes that point at its parts.
    pages.LessonLocate(22, 15.6);
    // The 4 is printed where the 5 leaves the text cursor, so nothing may move the cursor between
    // these two calls.
    kbPrints(QStringLiteral("5"));
    kbPrintExponent1(QStringLiteral("4"), 12);
    pages.LessonContinue();

    // Notes 3 and 2 join note 1, which is still up. The arrows bridge the gaps: the right-pointing
    // one has its head at 14.1 and, at length 4, its tail at 11.1, between this note and the 5 at
    // 15.6; the left-pointing one runs from its head at 17.8 to 20.8, just short of the note at
    // 21.
    LabelNote(3, 22.12f, 2, QStringLiteral("The repeated factor"));
    kbDrawArrowPointingRightWithColor(21.95, 14.1, pf::vbCyan, 4);
    LabelNote(2, 21.57f, 21, QStringLiteral("The number of times the factor appears"));
    kbDrawArrowPointingLeftWithColor(21.46, 17.8, pf::vbCyan, 4);
    pages.LessonContinue();
}

// Brings in the two pictures one at a time, with a wait after each, using indexes 1 and 2 so that
// the first stays beside the second.
void GalleryPicturesPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    Locate(5, 1);
    WordWrap(QStringLiteral("\\cpicGalleryImage() control:\\z"));
    Bullet(7, QStringLiteral("Gives the ability to show any content, as elaborate as ") +
                  QStringLiteral("you want - text, pictures."));
    pages.LessonContinue();
    picGalleryImagePrepare(1, 4, 11, 2.5f, 1);
    picGalleryImageShow(1);
    pages.LessonContinue();
    picGalleryImagePrepare(2, 5, 10.5f, 24, 1);
    picGalleryImageShow(2);
    pages.LessonContinue();
    WhenToUseIt(17.2, 18.5,
                {QStringLiteral(" to show an attractive summary of rules or steps to follow"),
                 QStringLiteral(" for special effects; humor; to enhance a problem, e.g., ") +
                     QStringLiteral("by showing a picture of a plane in a D=RT problem")});
    pages.LessonContinue();
}

void CommentBoxesPage(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    Locate(4.5, 1);
    WordWrap(QStringLiteral("\\cpicCommentBox() control:\\z"));
    Bullet(6, QStringLiteral("You're limited to the Pelko font, but you can ") +
                  QStringLiteral("display special characters."));
    pages.LessonContinue();
    Bullet(8, QStringLiteral("You can mix colors, which is good for emphasis."));
    pages.LessonContinue();
    Bullet(10, QStringLiteral("Just like the lblNotes() control, you can change the text ") +
                   QStringLiteral("in program code."));
    pages.LessonContinue();
    // Both boxes are 19 wide, at columns 1 and 21, which fills the 40 columns with no overlap.
    // They are prepared 6 high from row 12.3 but shrink to their text; one that stayed taller than
    // 3.2 rows would run into the heading at 15.5.
    FittedCommentBox(
        1, 12.3f, 1, 19,
        QStringLiteral("Don't forget: do \\rmultiplication\\z before \\raddition\\z."));
    pages.LessonContinue();
    FittedCommentBox(2, 12.3f, 21, 19,
                     QStringLiteral("Don't forget: do \\rdivision\\z before \\raddition\\z."));
    pages.LessonContinue();
    WhenToUseIt(15.5, 16.5,
                {QStringLiteral(" to show comments/reminders specific to a problem"),
                 QStringLiteral(" Anywhere!  The font looks good, ") +
                     QStringLiteral("and the box has a neat, tidy look, ") +
                     QStringLiteral("so it's good for general comments.  ") +
                     QStringLiteral(
                         "A picGalleryImage() for every general comment would be too much work.")});
    pages.LessonContinue();
}

void Conclusion(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    PrintNiceHeading(0, QStringLiteral("Conclusion:"), 5, 1, QString(), kTrue, kFalse, 24,
                     pf::vbYellow, pf::vbYellow, 0, 0);
    Locate(7.5, 1);
    WordWrap(QStringLiteral("These pages gave some general guidelines for using each of the ") +
             QStringLiteral("three ways.  Experience will show you when to use which."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("What matters is that all three ways are available, ") +
             QStringLiteral("and that a page can easily switch ") +
             QStringLiteral("from one to another."));
    pages.LessonContinue();
}

} // namespace

// Runs the pages in reading order: an outline, one example of each kind, a page on each kind in
// the same order, then the conclusion. The pages use the same note and box numbers again, and
// count on NewPage to start each one afresh.
void ComparingComments(DocumentationPages &pages)
{
    TheThreeMeans(pages);
    OneExampleOfEach(pages);
    NoteLabelsPage(pages);
    GalleryPicturesPage(pages);
    CommentBoxesPage(pages);
    Conclusion(pages);
}

} // namespace DocumentationTopics
