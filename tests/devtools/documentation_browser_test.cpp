// The documentation browser's frame: its menu, the entries it reads, topics 14 and 15 and the
// math-symbol table.

#include "devtools/browser_fixture.h"
#include "devtools/frm_pelko_chars_display.h"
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

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <deque>
#include <gtest/gtest.h>

namespace
{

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

TEST(DocumentationMenuEntry, TestingCounterReadsTheNumberAtTheStart)
{
    const struct {
        const char *entry;
        int counter;
    } cases[] = {{"25", 25}, {"2.5", 2},         {"3.5", 4},       {"abc", 0},        {"", 0},
                 {"-3", -3}, {" 7 problems", 7}, {"99999", 32767}, {"-99999", -32768},
                 // Too large to read at all: the browser goes on as for a text.
                 {"1e999", 0}, {"-1E999", 0}, {"&H123456789", 0}};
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
    questions.inputs = {QStringLiteral("abc"), QString(),           QStringLiteral("17"),
                        QStringLiteral("-1"),  QStringLiteral("16.5"), QStringLiteral(" 16")};
    PressDocumentationKey();

    EXPECT_TRUE(questions.inputs.empty());
    ASSERT_EQ(questions.seen.size(), 6u);
    for (const auto &s : questions.seen) {
        EXPECT_EQ(s.prompt, OurDocumentation::kMenuPrompt);
        EXPECT_EQ(s.caption, QStringLiteral("Scientific Notation"));
        EXPECT_TRUE(s.menuShown);
        EXPECT_EQ(s.place, QPoint(2500, 6200));
    }
    EXPECT_EQ(driver.continueWaits(), 0);
    EXPECT_EQ(gOurDocumentation, 0);
    EXPECT_TRUE(frmMenu->isVisible());
    EXPECT_FALSE(frmPR && frmPR->isVisible());
}

TEST_F(DocumentationBrowserTest, ReturnToMenuAtATopicsWaitLeavesTheBrowser)
{
    // Topic 11 waits on every page until the browser is left.
    const TopicRun run = RunTopic(QStringLiteral("11"), QStringLiteral("documentation-leave"), {},
                                  /*leaveAtWait=*/0);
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
        viewer.txtImageNumber->setText(QStringLiteral("11"));
        viewer.cmdDisplay->click();
        EXPECT_EQ(viewer.lblImageInfo->text(), screenSize);
        viewer.cmdExit->click();
    };
    PressDocumentationKey();

    EXPECT_EQ(questions.forms, 1);
    ASSERT_EQ(questions.seen.size(), 2u);
    EXPECT_TRUE(questions.seen[1].menuShown);
    EXPECT_EQ(firstSize, ApproximateSizeText(GalleryPicture(0)));
    EXPECT_EQ(sheetSize, ApproximateSizeText(GalleryPicture(19)));
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST(GalleryImagesViewer, SizeIsRoundedDownToWholePixels)
{
    // 100 pixels are 2646 HiMetric, 100.0 pixels back; 863 are 22834, 862.96 back.
    EXPECT_EQ(ApproximateSizeText(QImage(100, 863, QImage::Format_RGB32)),
              QStringLiteral("100, 862"));
    EXPECT_EQ(ApproximateSizeText(QImage()), QStringLiteral("0, 0"));
}

TEST_F(DocumentationBrowserTest, Topic15SetsTheTestingCounterAndLeavesTheBrowser)
{
    const struct {
        const char *entry;
        int counter;
    } cases[] = {{"25", 25}, {"3.5", 4}, {"abc", 0}, {"", 0}};
    for (const auto &c : cases) {
        gTestingCounter = 9;
        BrowserQuestions questions;
        questions.inputs = {QStringLiteral("15"), QString::fromLatin1(c.entry)};
        PressDocumentationKey();
        ASSERT_EQ(questions.seen.size(), 2u) << c.entry;
        EXPECT_EQ(questions.seen[1].prompt, OurDocumentation::kCounterPrompt);
        EXPECT_EQ(questions.seen[1].place, QPoint(2500, 6200));
        EXPECT_EQ(gTestingCounter, c.counter) << c.entry;
        EXPECT_TRUE(frmMenu->isVisible());
    }
    gTestingCounter = 0;
}

TEST(MathSymbolTable, RowsKeepTheirNamesAndCodes)
{
    EXPECT_EQ(MathSymbolRow(3).code, 130);
    EXPECT_EQ(MathSymbolRow(62).code, 247);
    EXPECT_STREQ(MathSymbolRow(3).name, MathSymbolRow(62).name);
    EXPECT_STREQ(MathSymbolRow(9).name, "Right arrow");
    EXPECT_STREQ(MathSymbolRow(52).name, "Right arrow");
    EXPECT_EQ(MathSymbolRow(52).code, 216);
    EXPECT_EQ(MathSymbolRow(28).offset, -0.15);
    EXPECT_EQ(MathSymbolRow(67).code, 253);
}

TEST(MathSymbolTable, SheetDrawsTheGridAndLeavesTheLastCellEmpty)
{
    gDelayActive = 0;
    gAnimActive = 0;
    QImage first, second;
    int cellsWithInk = 0;
    BrowserQuestions questions;
    int shown = 0;
    questions.onForm = [&](QDialog &dialog) {
        ASSERT_EQ(dialog.objectName(), QStringLiteral("frmPelkoCharsDisplay"));
        auto &form = static_cast<FrmPelkoCharsDisplay &>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelko Math Symbols"));
        EXPECT_FALSE(form.Command1->isVisible());
        pf::PictureBox &sheet = *form.Picture1;
        if (shown++ == 0) {
            first = sheet.image();
            form.grab().save(BrowserPicturePath(QStringLiteral("math-symbol-table")));
        } else {
            second = sheet.image();
        }
        // Grid lines in black; the last cell (column 4, row 17) keeps its light cyan.
        EXPECT_EQ(sheet.Point(25, 1), 0);
        EXPECT_EQ(sheet.Point(50, 8.5), 0);
        EXPECT_EQ(sheet.Point(150, 0.5), 0);
        for (double x = 151; x < 200; x += 2)
            for (double y = 16.1; y < 17; y += 0.1)
                EXPECT_EQ(sheet.Point(x, y), 0xFFFFC0) << x << "," << y;
        cellsWithInk = form.Command1_Click();
        form.cmdOK->click();
    };
    ShowPelkoCharsDisplay();
    ShowPelkoCharsDisplay(); // a fresh form draws the identical sheet
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(first, second);
    EXPECT_GT(cellsWithInk, 50); // some glyphs sit above their cell
    EXPECT_LT(cellsWithInk, 68);

    // Not while the lesson window runs a delay.
    gDelayActive = 1;
    ShowPelkoCharsDisplay();
    gDelayActive = 0;
    EXPECT_EQ(shown, 2);
}

} // namespace
