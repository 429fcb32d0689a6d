/*
 * Checks the heading of a problem and the navigation controls that go with it. The tests choose a
 * case through the global problem mode, problem numbers and screen counts, call the heading or
 * navigation code, then read the result back from the form's widgets and from the pixels drawn on
 * them. The fixture loads a new form and clears the lesson panel for each test, so a colour search
 * finds only what that test has drawn.
 */
#include "lesson/problem_heading.h"

#include "engine/text/grid.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Blue is in the high byte and red in the low one: red 128, green 255, blue 255.
constexpr int32_t kLightCyan = 0xFFFF80;

class ProblemScreenTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The form comes first, because the panel cleared below is reached through frmPR.
        LoadFrmPR()->show();
        ClearTestState();
        gDiagTestProbNum = 0;
        RestorePelkoFont();
        frmPR->pnlLesson->Cls();
    }
    void TearDown() override { UnloadFrmPR(); }

    static const QImage &lesson() { return frmPR->pnlLesson->image(); }
    // Joins the matching pixels into their bounding rectangle. A null result means the colour does
    // not occur; a single stray pixel is enough to widen the result.
    static QRect Extent(const QImage &img, int32_t colour)
    {
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pf::FromQRgb(img.pixel(x, y)) == colour)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    // isHidden() looks at the button's own state, so the answer does not depend on whether its
    // parents are on screen.
    static bool shown(int button) { return !frmPR->cmdNavigate(button)->isHidden(); }
    // Indexes come out in ascending order, so expected lists must be sorted too.
    static std::vector<int> shownButtons()
    {
        std::vector<int> v;
        for (int i = 0; i <= 10; ++i)
            if (shown(i))
                v.push_back(i);
        return v;
    }
    static int32_t boxPixel(int i, int x, int y)
    {
        return pf::FromQRgb(frmPR->picScreenNum(i)->image().pixel(x, y));
    }
};

TEST_F(ProblemScreenTest, HeadingTextFollowsTheProblemMode)
{
    // Five different numbers, so that a heading built from the wrong one shows: mode 6 must say 4,
    // while mode 7 has the same wording and must say 5.
    gLessonTestProbNum = 4;
    gLessonTestReviewNum = 5;
    gChapterTestProbNum = 12;
    gChapterTestReviewNum = 7;
    gDiagTestProbNum = 30;
    const std::pair<double, const char *> cases[] = {
        {1, "Try the following problem"},
        {2, "Try the following problem"},
        {3, "Explanation of previous problem"},
        {4, "Here's an example"},
        {6, "Lesson Test Problem 4"},
        {7, "Lesson Test Problem 5"},
        {8, "Explanation: Lesson Test Problem 5"},
        {10, "Unit Test Problem 12"},
        {11, "Unit Test Problem 7"},
        {12, "Explanation: Unit Test Problem 7"},
        {13, "Diagnostic Test Problem 30"},
    };
    for (const auto &[mode, text] : cases) {
        gProblemMode = mode;
        EXPECT_EQ(ProblemHeadingText(), QString::fromLatin1(text)) << "mode " << mode;
    }
}

TEST_F(ProblemScreenTest, ModesWithoutAHeadingEndTheProgram)
{
    // Each exit happens in a child process, so the loop goes on to the next mode. 2.5 lies between
    // two modes that do have headings, so it would pass as one of them if the mode were rounded or
    // cut.
    for (const double mode : {5.0, 9.0, 0.0, 14.0, 2.5}) {
        gProblemMode = mode;
        EXPECT_EXIT(PrintProblemHeading(), ::testing::ExitedWithCode(pf::kFatalExitCode), "")
            << "mode " << mode;
    }
}

TEST_F(ProblemScreenTest, HeadingSitsInALightCyanBoxThatGrowsWithTheText)
{
    gProblemMode = 4;
    const double w = frmPR->picTextWidth->TextWidth(QStringLiteral("Here's an example"));
    PrintProblemHeading();
    const QRect box = Extent(lesson(), kLightCyan);
    // From x 16 to w + 47 and y 12 to 44, the right and bottom edges left out.
    EXPECT_EQ(box.left(), 16);
    EXPECT_EQ(box.top(), 12);
    // The final 1 is taken off because QRect::right() is the last column inside. With w = 160 the
    // sum is 16 + 16 * 11 + 15 = 207, so the box ends at column 206.
    EXPECT_EQ(box.right(), pf::CInt(16 + 16 * (w / 16 + 1) + 15) - 1);
    EXPECT_EQ(box.bottom(), 43);
    // The blue text inside the box, printed from column 1.5 (x 24) after a blank.
    const QRect inside(18, 15, box.width() - 6, 26);
    // The copy has its own origin, so the extent found in it is moved back to panel coordinates.
    const QRect ink = Extent(lesson().copy(inside), pf::vbBlue).translated(inside.topLeft());
    EXPECT_FALSE(ink.isNull());
    EXPECT_GT(ink.left(), 24);
    EXPECT_LT(ink.right(), box.right());
    EXPECT_EQ(frmPR->pnlLesson->FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(frmPR->pnlLesson->FontSize(), 20);

    // Without clearing, the first box would be joined into the next extent and its top would stay
    // at 12.
    frmPR->pnlLesson->Cls();
    gProblemMode = 6;
    gLessonTestProbNum = 5;
    PrintProblemHeading(1);
    const QRect wider = Extent(lesson(), kLightCyan);
    EXPECT_GT(wider.width(), box.width());
    EXPECT_EQ(wider.top(), 12 + 25); // shifted one row down
    EXPECT_EQ(wider.bottom(), 43 + 25);
}

TEST_F(ProblemScreenTest, ScreenBoxesStandInOneStripForOneToNineScreens)
{
    // The step between boxes shrinks as screens are added: 40 pixels up to six, then 35, 32 and
    // 30. From eight screens on the strip also starts further left, at 20 and then 13.
    const std::vector<std::pair<int, std::vector<int>>> lefts = {
        {1, {27}},
        {6, {27, 67, 107, 147, 187, 227}},
        {7, {27, 62, 97, 132, 167, 202, 237}},
        {8, {20, 52, 84, 116, 148, 180, 212, 244}},
        {9, {13, 43, 73, 103, 133, 163, 193, 223, 253}},
    };
    gProblemMode = 9;
    gScreenNum = 1;
    for (const auto &[count, expected] : lefts) {
        gScreenCount = static_cast<int16_t>(count);
        SetupScreenNavigation();
        for (int i = 1; i <= 9; ++i) {
            pf::PictureBox *box = frmPR->picScreenNum(i);
            ASSERT_EQ(!box->isHidden(), i <= count) << count << " screens, box " << i;
            // Boxes count from 1 and the list from 0: box 7 of 7 is expected[6], at 237. The check
            // also keeps the index inside the list.
            if (i <= count) {
                EXPECT_EQ(box->x(), expected[i - 1]) << count << " screens, box " << i;
            }
        }
    }
}

TEST_F(ProblemScreenTest, ConceptStripMarksTheCurrentScreen)
{
    gProblemMode = 9;
    gScreenCount = 5;
    gScreenNum = 3;
    SetupScreenNavigation();
    for (int i = 1; i <= 5; ++i) {
        pf::PictureBox *box = frmPR->picScreenNum(i);
        EXPECT_EQ(box->y(), 18);
        if (i == 3) {
            // The third box starts at 27 + 2 * 40 = 107. It is one pixel smaller each way than the
            // outlined boxes.
            EXPECT_EQ(box->geometry(), QRect(107, 18, 26, 26));
            EXPECT_EQ(box->BackColor(), pf::vbRed);
            EXPECT_EQ(boxPixel(i, 1, 1), pf::vbRed);                  // no outline
            EXPECT_FALSE(Extent(box->image(), pf::vbWhite).isNull()); // the white digit
        } else {
            EXPECT_EQ(box->size(), QSize(27, 27)) << i;
            EXPECT_EQ(box->BackColor(), pf::vbWhite);
            // Row 13 is the middle of a box 27 pixels high, where the digit cannot be mistaken for
            // the sides of the outline at columns 1 and 26.
            EXPECT_EQ(boxPixel(i, 1, 13), pf::vbRed); // the outline
            EXPECT_EQ(boxPixel(i, 26, 13), pf::vbRed);
            EXPECT_EQ(boxPixel(i, 4, 4), pf::vbWhite);
            // The red digit inside the outline.
            const QRect digit = Extent(box->image().copy(4, 4, 20, 20), pf::vbRed);
            EXPECT_FALSE(digit.isNull()) << i;
        }
    }
    EXPECT_EQ((std::vector<int>{frmPR->picScreenNum(1)->x(), frmPR->picScreenNum(2)->x(),
                                frmPR->picScreenNum(4)->x(), frmPR->picScreenNum(5)->x()}),
              (std::vector<int>{27, 67, 147, 187}));
    EXPECT_FALSE(frmPR->picScreenBox->isHidden());
    EXPECT_TRUE(shown(2));
    EXPECT_TRUE(frmPR->cmdNavigate(2)->isEnabled());
    // This is pixel 432; the modes in the next test put the same button at 387.
    EXPECT_EQ(frmPR->cmdNavigate(2)->x(), pf::CInt(6480.0 / 15));
}

TEST_F(ProblemScreenTest, WorkedSolutionsShowTheirEndAndBeginButtons)
{
    struct Case {
        double mode;
        std::vector<int> buttons; // Return to Menu (3) is always there
    };
    const Case cases[] = {
        {3, {2, 3, 6, 9}},   {4, {2, 3, 5, 8}}, {8, {2, 3, 7, 10}},
        {12, {2, 3, 7, 10}}, {1, {3}},          {6, {3}},
    };
    for (const Case &c : cases) {
        // Every case starts with only button 3 shown and the screen box visible, so buttons left
        // from the case before cannot satisfy the check, and hiding the box has to be the work of
        // the call.
        for (int i = 0; i <= 10; ++i)
            frmPR->cmdNavigate(i)->setVisible(i == 3);
        frmPR->picScreenBox->show();
        gProblemMode = c.mode;
        SetupScreenNavigation();
        EXPECT_EQ(shownButtons(), c.buttons) << "mode " << c.mode;
        EXPECT_TRUE(frmPR->picScreenBox->isHidden());
        // Checked for modes 1 and 6 as well, although button 2 stays hidden there.
        EXPECT_EQ(frmPR->cmdNavigate(2)->x(), pf::CInt(5805.0 / 15));
    }
}

} // namespace
