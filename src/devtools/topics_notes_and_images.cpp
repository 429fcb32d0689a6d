// Topics 1 to 3 of the documentation browser: note labels, the stored gallery pictures and
// transparent pictures, each explained and then shown live on the lesson window.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/graphics/transparent_images.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "platform/colors.h"
#include "platform/runtime.h"

#include <QStringList>

namespace DocumentationTopics
{

namespace
{

constexpr int16_t kBold = 1;
constexpr int16_t kNotItalic = 0;
// Fill behind the listing on page 7; black and red text is printed over it, so it has to stay
// light.
constexpr int32_t kLightCyan = pf::Rgb(128, 255, 255);

// A routine call shown as a column of lines, one per argument.
void Listing(const QStringList &lines)
{
    // Each entry gets its own WordWrap call and so starts a new row. The notes beside a listing
    // are placed by row number, so an entry long enough to wrap would push the later arguments
    // away from their notes.
    for (const QString &line : lines)
        WordWrap(line);
}

// A string argument as a listing writes it: a blank, the string in quotes, a comma.
QString StringArgument(const QString &s)
{
    return QStringLiteral(" ") + AddQuotes(s) + QStringLiteral(",");
}

// After an empty line, the sentence that introduces the routines and one "- name" line each.
void SubsOfTheControls(const QString &intro, const QStringList &subs)
{
    kbPrint();
    WordWrap(intro);
    kbPrint();
    for (const QString &sub : subs)
        WordWrap(QStringLiteral("- ") + sub);
}

// ---- Topic 1 ---------------------------------------------------------------------------------

const QString kNotesTitle = QStringLiteral("Using lblNotes() - to show comments");
const QString kTypicalNotesPrepare =
    QStringLiteral("Here's a typical use of SUB \\clblNotesPrepare\\z:");

// The menu-like text that pages 6 and 7 show in a note; nothing reads a choice from it.
QString SectionMenuText()
{
    // Chr(13) separates the lines, and two in a row leave an empty line under the heading: five
    // lines in all, counting the empty one.
    const QString cr = pf::Chr(13);
    return QStringLiteral(" Select a section to see") + cr + cr +
           QStringLiteral("  1. Use of lblNotes") + cr + QStringLiteral("  2. Displaying images") +
           cr + QStringLiteral("  3. Leave lesson");
}

// The call of lblNotesPrepare as pages 3 to 5 list it, from "lblNotesPrepare 1, " down. Its
// second to ninth lines stand on rows 9 to 16, where the notes, when asked for, explain them.
void NotesPrepareListing(DocumentationPages &pages, const QString &position,
                         const QString &textLine, const QString &backColour,
                         const QString &textColour, const QString &font, const QString &size,
                         bool withNotes)
{
    // At 40 columns this 44-character sentence (without its \c and \z marks) takes two rows, and
    // kbPrint() adds an empty one. A rewording that changes the row count moves the arguments off
    // the rows where Notes() explains them.
    WordWrap(kTypicalNotesPrepare);
    kbPrint();
    // The font arrives as a bare name and gets its quotes and comma here. The other strings must
    // arrive ready to print, since a text argument may be an expression, as on page 5. They are
    // listing text only: the real lblNotesPrepare call in each page has to be kept in step by
    // hand.
    Listing({QStringLiteral("lblNotesPrepare 1, "), position, textLine, backColour, textColour,
             StringArgument(font), QStringLiteral(" True,"), QStringLiteral(" False,"), size});
    // Eight notes for the eight argument lines, in the same order: the font is the fifth argument,
    // so its note lands on row 9 + 4 = 13. Adding or moving a line above calls for the same change
    // here.
    if (withNotes)
        pages.Notes(20, 9,
                    {QStringLiteral("r,c upr lft corner"), QStringLiteral("text to display"),
                     QStringLiteral("backcolor"), QStringLiteral("forecolor"),
                     QStringLiteral("font;Def=MS San Serif"), QStringLiteral("bold"),
                     QStringLiteral("italic"), QStringLiteral("font size")});
}

void DoesNotFlashText()
{
    // The limit of 22 keeps the sentence to the left of column 27, where pages 3 and 6 put the
    // formula that moves.
    Locate(18, 1);
    WordWrapNarrow(QStringLiteral("You can also see that it doesn't flash during animation."), 22);
}

void NotesPage1(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    // In these texts \c and \z enclose a name. The c belongs to the mark, so the control named
    // here is lblNotes, not clblNotes.
    WordWrap(QStringLiteral("We have a control array: \\clblNotes(1-5)\\z"));
    kbPrint();
    WordWrap(QStringLiteral("We have another control array: \\cpicNotes(1-5)\\z"));
    kbPrint();
    WordWrap(
        QStringLiteral("Each label \\clblNotes(i)\\z sits inside the picture box \\cpicNotes(i)\\z "
                       "of the same index.  Because of this the label doesn't flash while "
                       "\\cpnlLesson\\z is being animated."));
    pages.LessonContinue();
}

void NotesPage2(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    WordWrap(QStringLiteral("The \\clblNotes()\\z controls are used to show comments.  Up to 5 of "
                            "them can be showing at the same time."));
    pages.LessonContinue();
    SubsOfTheControls(
        QStringLiteral("There are 3 SUBs for working with the \\clblNotes()\\z controls:"),
        {QStringLiteral("lblNotesPrepare"), QStringLiteral("lblNotesShow"),
         QStringLiteral("lblNotesHide")});
    pages.LessonContinue();
}

void NotesPage3(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    NotesPrepareListing(pages, QStringLiteral(" 7.5, 30,      "),
                        StringArgument(QStringLiteral(" Hello ")), QStringLiteral(" vbWhite,"),
                        QStringLiteral(" vbBlue,"), QString(), QStringLiteral(" 12"), true);
    // Makes the listed call for real. Prepare sets up note 1 and lblNotesShow() with the same
    // number then brings it up, so the two go in this order.
    lblNotesPrepare(1, 7.5f, 30, QStringLiteral(" Hello "), pf::vbWhite, pf::vbBlue, QString(),
                    kBold, kNotItalic, 12);
    lblNotesShow(1);
    pages.LessonContinue();
    DoesNotFlashText();
    pages.LessonContinue();
    Locate(18, 27);
    // The carets enclose raised characters and take no cells, so the formula is 12 characters
    // wide, from column 27 to 38. That is the 12 passed to MultiAnim() below, which has to follow
    // any change of the formula.
    WordWrap(QStringLiteral("a^2^ + b^2^ = c^2^"));
    pages.LessonContinue();
    // The formula goes down and back up while the note beside the listing stays where it is.
    MultiAnim(18, 27, 12, 1, QStringLiteral("D04U04"), 100, 1, 0);
    pages.LessonContinue();
}

void NotesPage4(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    NotesPrepareListing(pages, QStringLiteral(" 7, 30,      "),
                        StringArgument(QStringLiteral(" Hello ")), QStringLiteral(" vbYellow,"),
                        QStringLiteral(" vbRed,"), QStringLiteral("Times New Roman"),
                        QStringLiteral(" 14"), true);
    lblNotesPrepare(1, 7, 30, QStringLiteral(" Hello "), pf::vbYellow, pf::vbRed,
                    QStringLiteral("Times New Roman"), kBold, kNotItalic, 14);
    lblNotesShow(1);
    Locate(18, 1);
    WordWrap(QStringLiteral("Here we've changed the font, the font size, and the colors."));
    pages.LessonContinue();
}

void NotesPage5(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    // The listing names the raised 2 of lesson texts (145); the label shows the font's own
    // superscript two (178), which is what a label can print.
    const QString textLine = QStringLiteral(" ") + AddQuotes(QStringLiteral(" A = ")) +
                             QStringLiteral("+chr$(249)+") + AddQuotes(QStringLiteral("r")) +
                             QStringLiteral("+chr$(145),");
    // Listed without notes: the text argument is 33 characters long and would run through notes
    // that start in column 20.
    NotesPrepareListing(pages, QStringLiteral(" 7, 30,      "), textLine,
                        QStringLiteral(" vbYellow,"), QStringLiteral(" vbBlack,"),
                        QStringLiteral("Courier New"), QStringLiteral(" 15"), false);
    lblNotesPrepare(
        1, 7, 30, QStringLiteral(" A = ") + pf::Chr(249) + QStringLiteral("r") + pf::Chr(178),
        pf::vbYellow, pf::vbBlack, QStringLiteral("Courier New"), kBold, kNotItalic, 15);
    lblNotesShow(1);
    Locate(17.5, 1);
    // WordWraps() leaves the line open and the next WordWrap() goes on from there, so the blank at
    // the end of this string is what separates "characters" from the bracket.
    WordWraps(QStringLiteral("Here we've used the Pelko font to show special characters "));
    WordWrap(QStringLiteral("(e.g., exponents)."));
    pages.LessonContinue();
    // At 40 columns this text wraps to four rows, at 19.7, 20.7, 21.7 and 22.7. The first and last
    // are the top and bottom given to kbDrawBoxInverse(), so a text with more or fewer rows needs
    // another bottom there.
    Locate(19.7, 1);
    WordWrap(QStringLiteral("Drawbacks of the lblNotes() controls: We can't do drawing or ") +
             QStringLiteral("graphics inside the box, or print with a shadow effect. ") +
             QStringLiteral("Also, we can only print in one color."));
    kbDrawBoxInverse(19.7, 1, 22.7, 40);
    pages.LessonContinue();
}

void NotesPage6(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    WordWrap(QStringLiteral(
        "Here's an example that uses \\clblNotes()\\z to show text over multiple lines."));
    lblNotesPrepare(1, 8, 1, SectionMenuText(), pf::vbWhite, pf::vbBlue, QString(), kBold,
                    kNotItalic, 10);
    lblNotesShow(1);
    pages.LessonContinue();
    DoesNotFlashText();
    pages.LessonContinue();
    Locate(8, 27);
    // kbPrint() gets the raised 2 as character 145 where page 3 uses carets. The width is again 2
    // + 5 + 5 = 12, as passed to MultiAnim().
    kbPrint(QStringLiteral("a") + pf::Chr(145) + QStringLiteral(" + b") + pf::Chr(145) +
            QStringLiteral(" = c") + pf::Chr(145));
    pages.LessonContinue();
    // The down and up counts are equal, which brings the formula back to row 8 at the end.
    MultiAnim(8, 27, 12, 1, QStringLiteral("D10U10"), 25, 1, 0);
    pages.LessonContinue();
}

// Shows the finished note at the top and the code for it below. The text under the note is placed
// by explicit rows, because the listing and the red notes beside it are printed separately and
// must agree.
void NotesPage7(DocumentationPages &pages)
{
    pages.LessonNewScreen();
    pages.Title(QStringLiteral("Using lblNotes()"));
    // The note stands half a row higher than the listing below says (row 3).
    lblNotesPrepare(1, 2.5f, 20, SectionMenuText(), pf::vbWhite, pf::vbBlue, QString(), kBold,
                    kNotItalic, 10);
    lblNotesShow(1);
    // The fill has to come before the text that lies on it. Its edges sit just outside the
    // printing: top 7.4 for a first row of 7.5, left edge 0.5 for column 1.
    kbDrawBoxFilled(7.4f, 0.5f, 23, 40.2f, kLightCyan);
    // Printing must leave the background alone from here on; otherwise the text would wipe out the
    // cyan behind it.
    SetDontEraseBackground();
    SetColor(pf::vbBlack);
    Locate(7.5, 1);
    WordWrap(QStringLiteral("Here's the code that produced the \\rlblNotes()\\z control above:"));
    kbPrint();
    // Builds one listed statement: " 3. Leave lesson" becomes ps$=ps$+" 3. Leave lesson"+Chr$(13).
    // The longest one, for "Displaying images", has 40 characters and just fits a 40-column row.
    const auto addLine = [](const QString &item) {
        return QStringLiteral("ps$=ps$+") + AddQuotes(item) + QStringLiteral("+Chr$(13)");
    };
    Listing({QStringLiteral("ps$=") + AddQuotes(QStringLiteral("Select a section to see")) +
                 QStringLiteral("+Chr$(13)"),
             QStringLiteral("ps$=ps$+Chr$(13)"), addLine(QStringLiteral(" 1. Use of lblNotes")),
             addLine(QStringLiteral(" 2. Displaying images")),
             addLine(QStringLiteral(" 3. Leave lesson")), QStringLiteral("lblNotesPrepare 1, "),
             QStringLiteral(" 3, 20,"), QStringLiteral(" ps$,"),
             QStringLiteral(" vbWhite, vbBlue,"), StringArgument(QString()),
             QStringLiteral(" True,"), QStringLiteral(" False,"), QStringLiteral(" 10")});
    SetColor(pf::vbRed);
    const QStringList notes{QStringLiteral("r,c upr lft corner"),
                            QStringLiteral("text to display"),
                            QStringLiteral("backcolr, forecolr"),
                            QStringLiteral("font;Def=MS San Serif"),
                            QStringLiteral("bold?"),
                            QStringLiteral("italic?"),
                            QStringLiteral("font size")};
    double row = 16.5;
    for (const QString &note : notes) {
        Locate(row++, 20);
        kbPrint(note);
    }
    pages.LessonContinue();
}

void NotesPage8(DocumentationPages &pages)
{
    pages.NewPage(kNotesTitle);
    WordWrap(QStringLiteral("\\yA Technical Comment\\z"));
    kbPrint();
    WordWrap(
        QStringLiteral("Each \\clblNotes()\\z label lies inside a \\cpicNotes()\\z box, and its "
                       "\\cAutosize\\z property makes the label size itself to its text."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(
        QStringLiteral("But the \\cpicNotes()\\z box doesn't resize itself to fit the label it "
                       "holds."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("So SUB \\clblNotesPrepare\\z sets the width and height of the "
                            "\\cpicNotes()\\z box to those of its label."));
    pages.LessonContinue();
}

// ---- Topic 2 ---------------------------------------------------------------------------------

const QString kImagesTitle = QStringLiteral("Displaying images");

// The counts in these sentences, 10 stored images and 5 shown at once, are plain text. Nothing
// here reads them from the arrays, so they must be updated by hand when the arrays change.
void ImagesPage1(DocumentationPages &pages)
{
    pages.NewPage(kImagesTitle);
    WordWrap(QStringLiteral("We have a hidden form called \\cfrmHoldPictures\\z."));
    kbPrint();
    WordWrap(QStringLiteral("This form holds images that we can display in the lessons."));
    kbPrint();
    WordWrap(
        QStringLiteral("The images are stored in the control array \\cpicGallery()\\z.  It has "
                       "room for 10 images, and it can be extended when we need more."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("Up to 5 images can be displayed at the same time."));
    pages.LessonContinue();
}

void ImagesPage2(DocumentationPages &pages)
{
    pages.NewPage(kImagesTitle);
    WordWrap(
        QStringLiteral("Remember that the images are stored in \\cpicGallery()\\z on the hidden "
                       "form."));
    kbPrint();
    WordWrap(QStringLiteral("To display one, a SUB copies the image into an element of "
                            "\\cpicGalleryImage()\\z on form \\cfrmPR\\z."));
    pages.LessonContinue();
    SubsOfTheControls(QStringLiteral("There are 3 SUBs for working with the images:"),
                      {QStringLiteral("picGalleryImagePrepare"),
                       QStringLiteral("picGalleryImageShow"),
                       QStringLiteral("picGalleryImageHide")});
    pages.LessonContinue();
}

// Goes from the listing to live pictures, one with a border and one without, and then to remarks
// on the second. The text beside them keeps to a width of 22 because both pictures start in column
// 25.
void ImagesPage3(DocumentationPages &pages)
{
    pages.NewPage(kImagesTitle);
    WordWrap(QStringLiteral("Here's a typical use of SUB \\cpicGalleryImagePrepare\\z:"));
    kbPrint();
    Listing({QStringLiteral("picGalleryImagePrepare"), QStringLiteral(" 1,"), QStringLiteral(" 1,"),
             QStringLiteral(" 15, 25,"), QStringLiteral(" SHOWBORDER")});
    // Four notes for the four argument lines under the routine's name, on rows 9 to 12; row and
    // column share one line and so one note.
    pages.Notes(18, 9,
                {QStringLiteral("image # on frmPR"), QStringLiteral("image # on hidden form"),
                 QStringLiteral("r,c upr lft corner"), QStringLiteral("SHOWBORDER/NOBORDER")});
    pages.LessonContinue();
    Locate(15, 1);
    WordWrapNarrow(QStringLiteral("Click to see an image displayed."), 22);
    pages.LessonContinue();
    picGalleryImagePrepare(1, 1, 15, 25, 1);
    picGalleryImageShow(1);
    pages.LessonContinue();
    Locate(19, 1);
    WordWrapNarrow(QStringLiteral("You can display without a border."), 22);
    pages.LessonContinue();
    // Takes element 2, so the first picture stays up, but the same stored image 1. The final 0
    // asks for no border.
    picGalleryImagePrepare(2, 1, 19, 25, 0);
    picGalleryImageShow(2);
    pages.LessonContinue();
    const QString explanations[] = {
        QStringLiteral(
            "There's a problem!  The image to the right shouldn't have that funny border."),
        QStringLiteral("The likely cause is that the image is already in use by another element."),
        QStringLiteral("One possible solution is to transfer the original image's bits, rather "
                       "than a handle to the image."),
    };
    for (const QString &text : explanations) {
        // Clears rows 18 to 18 + 4 = 22. At a width of 22 the first two explanations take four
        // rows each, 19 to 22, so the next pass wipes them completely; a longer text would fit
        // only in last place, where no wipe follows.
        WipeAndErase(QStringLiteral("D"), 18, 4, 100);
        Locate(19, 1);
        WordWrapNarrow(text, 22);
        pages.LessonContinue();
    }
}

void ImagesPage4(DocumentationPages &pages)
{
    pages.NewPage(kImagesTitle);
    WordWrap(QStringLiteral("A few additional points:"));
    kbPrint();
    // "(1) " takes four columns, so an indent of 5 lines up the wrapped rows with the first word.
    WordWrapIndentNarrow(QStringLiteral("(1) To display an image you need to call two SUBs:"), 5,
                         38);
    kbPrint();
    WordWrap(QStringLiteral("    \\cpicGalleryImagePrepare"));
    WordWrap(QStringLiteral("    \\cpicGalleryImageShow"));
    pages.LessonContinue();
    kbPrint();
    WordWrapIndent(QStringLiteral("(2) To erase an image call this SUB:"), 5);
    kbPrint();
    WordWrap(QStringLiteral("    \\cpicGalleryImageHide"));
    pages.LessonContinue();
    kbPrint();
    WordWrapIndent(
        QStringLiteral("(3) The elements of control array \\cpicGalleryImage()\\z on lesson "
                       "form \\cfrmPR\\z ") +
            QStringLiteral("have their \\cAutosize\\z property set to \\cTrue\\z.  So they "
                           "will be ") +
            QStringLiteral("automatically sized to the size of the image they are "
                           "displaying."),
        5);
    pages.LessonContinue();
}

// ---- Topic 3 ---------------------------------------------------------------------------------

const QString kTransparentTitle = QStringLiteral("Displaying transparent images");

// Clears rows 15 to 22 for the next explanation below the picture and goes to its first row.
void WipeExplanation()
{
    // The 7 is added to the start row: 15 + 7 = 22. Row 14 is left alone, which keeps the "Hello"
    // of the first page in place until RestorepnlLesson() removes it.
    WipeAndErase(QStringLiteral("D"), 15, 7, 100);
    Locate(16, 1);
}

// Follows one transparent picture from start to end: text, the picture over it, more text over the
// picture, the same image as a regular one, and the restore. The order matters, since the restore
// goes back to the moment before the picture appeared.
void TransparentPage1(DocumentationPages &pages)
{
    pages.LessonNewScreen();
    pages.Title(kTransparentTitle);
    // Printed before the picture, so that it can show through the white areas and survive the
    // restore. The indent of 12 equals the start column, which keeps the wrapped rows aligned.
    Locate(9, 12);
    WordWrapIndentNarrow(QStringLiteral("Your answer is correct!  Nice going."), 12, 28);
    pages.LessonContinue();
    DisplayTransparentImage(2, 7, 12);
    pages.LessonContinue();
    Locate(16, 1);
    WordWrap(QStringLiteral(
        "To achieve this kind of effect you need to use a \\ctransparent image\\z."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("If you were to use a regular image, it would cover the entire ") +
             QStringLiteral("rectangular area of the picture control that holds the image."));
    pages.LessonContinue();
    WipeExplanation();
    WordWrap(
        QStringLiteral("A transparent image is no different from any other pre-stored image ") +
        QStringLiteral("in control array \\cpicGallery()\\z on the hidden form. ") +
        QStringLiteral("We simply treat any white pixels as transparent (we don't show them)."));
    pages.LessonContinue();
    WipeExplanation();
    WordWrap(
        QStringLiteral("Here is a very important point.  \\cTransparent images\\z are ") +
        QStringLiteral("\\yBlt'ed\\z to form pnlLesson.  They aren't contained by a picture ") +
        QStringLiteral("box control like regular images."));
    pages.LessonContinue();
    kbPrint();
    WordWrap(QStringLiteral("As a result, you can print over them."));
    pages.LessonContinue();
    Locate(14, 15);
    WordWrap(QStringLiteral("Hello"));
    pages.LessonContinue();
    WipeExplanation();
    WordWrap(QStringLiteral("Here is the same image treated as a regular image. ") +
             QStringLiteral("You can see that the white areas weren't displayed ") +
             QStringLiteral("when it is treated as a transparent image."));
    // The same stored image 2 on the same row 7, moved to column 28, so that both versions can be
    // compared side by side.
    picGalleryImagePrepare(1, 2, 7, 28, 1);
    picGalleryImageShow(1);
    pages.LessonContinue();
    WipeExplanation();
    WordWrap(QStringLiteral("To erase a transparent image we call SUB \\cRestorepnlLesson\\z. ") +
             QStringLiteral("The SUB restores the contents that appeared before the ") +
             QStringLiteral("transparent image was displayed."));
    pages.LessonContinue();
    // Brings back the window as it was before DisplayTransparentImage(): the answer text stays,
    // while "Hello" and the explanation printed since then go with the picture.
    RestorepnlLesson();
    pages.LessonContinue();
    kbPrint();
    WordWrap(
        QStringLiteral("You can see it also erases printing done \\yafter\\z the transparent ") +
        QStringLiteral("image was displayed."));
    pages.LessonContinue();
}

void TransparentPage2(DocumentationPages &pages)
{
    pages.NewPage(kTransparentTitle);
    WordWrap(QStringLiteral("Here's a typical use of SUB \\cDisplayTransparentImage\\z:"));
    kbPrint();
    Listing({QStringLiteral("DisplayTransparentImage"), QStringLiteral(" 2,"),
             QStringLiteral(" 7, 12")});
    // Three notes for two argument lines: the one about row and column is split over rows 10 and
    // 11.
    pages.Notes(25, 9,
                {QStringLiteral("img # on hdn frm"), QStringLiteral("r,c  of"),
                 QStringLiteral("upper lft corner")});
    pages.LessonContinue();
    Locate(13, 1);
    WordWrap(QStringLiteral("To erase a transparent image call SUB \\cRestorepnlLesson\\z. "));
    pages.LessonContinue();
    Locate(16, 1);
    WordWrap(QStringLiteral(
        "One last point.  You can only display \\cone\\z transparent image at a time."));
    pages.LessonContinue();
}

} // namespace

// Each page starts its own screen, but the texts build on one another: page 4 speaks of what has
// changed since page 3, so the pages can't be reordered freely.
void NoteLabels(DocumentationPages &pages)
{
    NotesPage1(pages);
    NotesPage2(pages);
    NotesPage3(pages);
    NotesPage4(pages);
    NotesPage5(pages);
    NotesPage6(pages);
    NotesPage7(pages);
    NotesPage8(pages);
}

// Page 2 opens with "Remember", pointing back to page 1, so these pages depend on their order too.
void StoredImages(DocumentationPages &pages)
{
    ImagesPage1(pages);
    ImagesPage2(pages);
    ImagesPage3(pages);
    ImagesPage4(pages);
}

void TransparentImages(DocumentationPages &pages)
{
    TransparentPage1(pages);
    TransparentPage2(pages);
}

} // namespace DocumentationTopics
