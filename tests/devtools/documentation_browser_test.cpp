// The documentation browser's frame: its menu, the entries it reads, where it asks, and topics
// 14 and 15.

#include "devtools/browser_fixture.h"
#include "devtools/frm_view_gallery_images.h"
#include "devtools/our_documentation.h"
#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "resources/gallery_pictures.h"
#include "shell/frm_menu.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace
{

// -1 stands for an entry that chooses no topic, which covers text, an empty entry and numbers
// outside 0 to 16. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Two rows do
// not follow plain rounding and are pinned on purpose: 0.4 gives 1, not 0, and 15.7 gives 1, not
// 16.
TEST(DocumentationMenuEntry, ChoosesTheTopicAsANumberRoundedHalfToEven)
{
    const struct {
        const char *entry;
        int topic;
    } cases[] = {
        {"16", 16},  {"16.0", 16}, {" 16", 16}, {"17", -1},  {"-1", -1},  {"0", 0},
        {"2.5", 2},  {"3.5", 4},   {"0.4", 1},  {"15.7", 1}, {"14", 14},  {"15", 15},
        {"abc", -1}, {"", -1},     {"1x", -1},  {"nan", -1}, {"inf", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OurDocumentation::TopicForEntry(QString::fromLatin1(c.entry)), c.topic)
            << c.entry;
}

// More lenient than the topic entry: " 7 problems" counts as 7 here, while "1x" chooses no topic
// there. Halves again go to the even number, text gives 0, and values beyond 16 bits stop at its
// limits, so 99999 becomes 32767.
TEST(DocumentationMenuEntry, TestingCounterReadsTheNumberAtTheStart)
{
    const struct {
        const char *entry;
        int counter;
    } cases[] = {{"25", 25},
                 {"2.5", 2},
                 {"3.5", 4},
                 {"abc", 0},
                 {"", 0},
                 {"-3", -3},
                 {" 7 problems", 7},
                 {"99999", 32767},
                 {"-99999", -32768},
                 // Too large to read at all: the browser goes on as for a text.
                 {"1e999", 0},
                 {"-1E999", 0},
                 {"&H123456789", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(OurDocumentation::TestingCounterForEntry(QString::fromLatin1(c.entry)), c.counter)
            << c.entry;
}

TEST(DocumentationMenuEntry, MenuTextHasNineteenLinesWithTheNumbersLinedUp)
{
    const QStringList lines = OurDocumentation::MenuText().split(QChar(13));
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], QStringLiteral(" Pick the documentation you want to see"));
    EXPECT_EQ(lines[1], QString());
    // Topic n stands on line n + 2, its number padded to three characters: "  0. " and " 16. " put
    // their dots in the same column.
    for (int topic = 0; topic <= 16; ++topic)
        EXPECT_TRUE(lines[topic + 2].startsWith(QStringLiteral("%1. ").arg(topic, 3)))
            << lines[topic + 2].toStdString();
    EXPECT_EQ(lines[18], QStringLiteral(" 16. Leave lesson"));
}

TEST_F(DocumentationBrowserTest, MenuAsksAgainForEntriesThatChooseNothingAndLeavesOn16)
{
    BrowserQuestions questions;
    questions.firstScreenshot = QStringLiteral("documentation-menu");
    // Not a number, Cancel, out of range, then leave.
    questions.inputs = {QStringLiteral("abc"),  QString(),
                        QStringLiteral("17"),   QStringLiteral("-1"),
                        QStringLiteral("16.5"), QStringLiteral(" 16")};
    PressDocumentationKey();

    // An empty list and six questions together show that each rejected entry brought the menu back
    // exactly once.
    EXPECT_TRUE(questions.inputs.empty());
    ASSERT_EQ(questions.seen.size(), 6u);
    for (const auto &s : questions.seen) {
        EXPECT_EQ(s.prompt, OurDocumentation::kMenuPrompt);
        EXPECT_EQ(s.caption, QStringLiteral("Scientific Notation"));
        EXPECT_TRUE(s.menuShown);
        EXPECT_EQ(s.placeInWindow(), QPoint(2500, 6200));
    }
    // No CONTINUE wait means that none of the entries started a topic.
    EXPECT_EQ(driver.continueWaits(), 0);
    EXPECT_EQ(gOurDocumentation, 0);
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_FALSE(frmPR && frmPR->isVisible());
}

// The input box opens below the menu wherever the lesson window stands: here as it stands
// centred on a 1280 x 1024 screen, where a box placed from the screen's corner covered menu lines
// 11 to 16. The real input box is shown, and its rectangle checked against each line's.
TEST_F(DocumentationBrowserTest, InputBoxLeavesEveryMenuLineReadable)
{
    BrowserQuestions questions;
    questions.inputs = {QStringLiteral("14"), QStringLiteral("16")};
    // The viewer of topic 14 is a moment to move the window before the menu asks again.
    questions.onForm = [](QDialog &viewer) {
        // The move comes between the two menu questions, so the second has to work out its place
        // afresh. At (194, 162), or (2910, 2430) twips, the offset of (2500, 6200) puts the box at
        // (5410, 8630) twips, about pixel (361, 575).
        frmPR->move(194, 162);
        static_cast<FrmViewpicGalleryImages &>(viewer).cmdExit->click();
    };
    QRect box;
    std::vector<QRect> lines;
    questions.onInput = [&](const QString &prompt, QPoint twips) {
        // Only the second question is measured, the first one after the window has moved. The
        // current question is already in seen, so its size is 2 here.
        if (questions.seen.size() != 2)
            return;
        // The menu's lines, on the screen.
        const QLabel &menu = *frmPR->lblNotes(1);
        const QFontMetrics metrics(menu.font());
        const QPoint origin = menu.mapToGlobal(menu.contentsRect().topLeft());
        const QStringList texts = menu.text().split(QRegularExpression(QStringLiteral("[\r\n]")));
        // The blank line is skipped but i still counts it, which keeps the lines after it at their
        // true height.
        for (int i = 0; i < texts.size(); ++i)
            if (!texts[i].trimmed().isEmpty())
                lines.emplace_back(origin.x(), origin.y() + i * metrics.lineSpacing(),
                                   metrics.horizontalAdvance(texts[i]), metrics.height());
        // The box the program shows, placed as it places it.
        pf::QuestionHandler *browser = pf::CurrentQuestionHandler();
        // With no handler installed, InputBox shows the real dialog instead of coming back into
        // this object.
        pf::SetQuestionHandler(nullptr);
        // Has to be queued before InputBox is called, since that call blocks until the dialog
        // closes; the timer then fires inside the dialog's event loop. The rectangle is read
        // before reject() takes the dialog away.
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QInputDialog *>(top);
                    dialog && dialog->isVisible()) {
                    box = dialog->frameGeometry();
                    dialog->reject();
                }
        });
        pf::InputBox(prompt, QString(), QString(), twips);
        // Put back at once, or the browser's later questions would open real boxes that nobody
        // answers.
        pf::SetQuestionHandler(browser);
    };
    PressDocumentationKey();

    ASSERT_EQ(questions.seen.size(), 2u);
    EXPECT_EQ(questions.seen[1].placeInWindow(), QPoint(2500, 6200));
    // A null box means the timer found no visible input dialog; the overlap checks below would
    // then pass without testing anything.
    ASSERT_FALSE(box.isNull());
    ASSERT_EQ(lines.size(), 18u); // nineteen lines, one of them empty
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_FALSE(box.intersects(lines[i]))
            << "menu line " << i << " at " << lines[i].x() << ", " << lines[i].y() << " "
            << lines[i].width() << " x " << lines[i].height() << "; box at " << box.x() << ", "
            << box.y() << " " << box.width() << " x " << box.height();
    // Below the menu, and still on the lesson window.
    EXPECT_GT(box.top(), lines.back().bottom());
    // Only the box's top left corner is required to lie on the window; its far edges are not
    // checked.
    EXPECT_TRUE(QRect(QPoint(194, 162), QSize(892, 663)).contains(box.topLeft()));
}

TEST_F(DocumentationBrowserTest, ReturnToMenuAtATopicsWaitLeavesTheBrowser)
{
    // Topic 11 waits on every page until the browser is left.
    const TopicRun run = RunTopic(QStringLiteral("11"), QStringLiteral("documentation-leave"), {},
                                  /*leaveAtWait=*/0);
    // One wait and no second menu question: the click on Return to Menu ends the whole browser,
    // and the "16" that RunTopic queued is never asked for.
    EXPECT_EQ(run.waits, 1);
    EXPECT_FALSE(run.menuAgain);
    EXPECT_TRUE(run.backAtMainMenu);
    EXPECT_EQ(gOurDocumentation, 0);
}

TEST_F(DocumentationBrowserTest, Topic14OpensTheViewerOverTheMenuAndComesBackToTheMenu)
{
    BrowserQuestions questions;
    questions.inputs = {QStringLiteral("14"), QStringLiteral("16")};
    QString firstSize, sheetSize;
    questions.onForm = [&](QDialog &dialog) {
        // A failed ASSERT returns from this lambda only, which is enough to keep the cast below
        // from being applied to another dialog.
        ASSERT_EQ(dialog.objectName(), QStringLiteral("frmViewpicGalleryImages"));
        auto &viewer = static_cast<FrmViewpicGalleryImages &>(dialog);
        // The menu stays behind the viewer.
        EXPECT_TRUE(frmPR->lblNotes(1)->isVisible());
        EXPECT_TRUE(viewer.optSource(1)->isChecked());
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Form1"));
        // An empty index is picture 0.
        viewer.cmdDisplay->click();
        firstSize = viewer.lblImageInfo->text();
        EXPECT_EQ(viewer.pic1->picture(), GalleryPicture(0));
        viewer.txtImageNumber->setText(QStringLiteral("19"));
        viewer.cmdDisplay->click();
        sheetSize = viewer.lblImageInfo->text();
        EXPECT_EQ(viewer.pic1->picture(), GalleryPicture(19));
        viewer.grab().save(BrowserPicturePath(QStringLiteral("documentation-topic14-gallery19")));
        // The tour's first screen; an index the holder lacks changes nothing.
        viewer.optSource(2)->setChecked(true);
        viewer.txtImageNumber->setText(QStringLiteral("1"));
        viewer.cmdDisplay->click();
        const QString screenSize = viewer.lblImageInfo->text();
        viewer.grab().save(BrowserPicturePath(QStringLiteral("documentation-topic14-tour1")));
        // 11 lies past the tour's last index, 10, so the display is left alone and the label keeps
        // the size of screen 1. An empty box within the range would instead replace the text with
        // the no-picture message.
        viewer.txtImageNumber->setText(QStringLiteral("11"));
        viewer.cmdDisplay->click();
        EXPECT_EQ(viewer.lblImageInfo->text(), screenSize);
        viewer.cmdExit->click();
    };
    PressDocumentationKey();

    EXPECT_EQ(questions.forms, 1);
    ASSERT_EQ(questions.seen.size(), 2u);
    EXPECT_TRUE(questions.seen[1].menuShown);
    // The viewer's labels were copied out while it was open; here they are compared with the size
    // worked out from the stored pictures themselves.
    EXPECT_EQ(firstSize, ApproximateSizeText(GalleryPicture(0)));
    EXPECT_EQ(sheetSize, ApproximateSizeText(GalleryPicture(19)));
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST(GalleryImagesViewer, SizeIsRoundedDownToWholePixels)
{
    // 100 pixels are 2646 HiMetric, 100.0 pixels back; 863 are 22834, 862.96 back.
    EXPECT_EQ(ApproximateSizeText(QImage(100, 863, QImage::Format_RGB32)),
              QStringLiteral("100, 862"));
    // A null image has no width or height, so its size text is made of zeros rather than being
    // empty.
    EXPECT_EQ(ApproximateSizeText(QImage()), QStringLiteral("0, 0"));
}

// The second question is the counter's own prompt, not the menu's. After it the browser closes
// without asking again; a third question would find the list empty and fail the test.
TEST_F(DocumentationBrowserTest, Topic15SetsTheTestingCounterAndLeavesTheBrowser)
{
    const struct {
        const char *entry;
        int counter;
    } cases[] = {{"25", 25}, {"3.5", 4}, {"abc", 0}, {"", 0}};
    for (const auto &c : cases) {
        // A start value that no case expects, so that a result of 0 for "abc" or an empty entry
        // shows that the counter was really set and not merely left alone.
        gTestingCounter = 9;
        // Made anew for each case, so seen starts empty and the handler is put back before the
        // next round.
        BrowserQuestions questions;
        questions.inputs = {QStringLiteral("15"), QString::fromLatin1(c.entry)};
        PressDocumentationKey();
        ASSERT_EQ(questions.seen.size(), 2u) << c.entry;
        EXPECT_EQ(questions.seen[1].prompt, OurDocumentation::kCounterPrompt);
        EXPECT_EQ(questions.seen[1].placeInWindow(), QPoint(2500, 6200));
        EXPECT_EQ(gTestingCounter, c.counter) << c.entry;
        EXPECT_TRUE(frmMenu->isVisible());
    }
    // The counter is global and outlives the test, so it goes back to 0 for the tests that follow.
    gTestingCounter = 0;
}

} // namespace
