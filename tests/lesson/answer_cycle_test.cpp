/*
 * Drives a problem screen from Header through the showing of the choices, and reads the result
 * back as text from a Transcript instead of comparing pixels. Header clears the parameter flag and
 * the fifth-choice text, so each new screen needs picAnswerSetParameters again before
 * picAnswerShowChoices, which fills the order and shows the boxes. Further tests cover the random
 * order, the transcript's notation and the template's LessonMove. They share the loaded lesson
 * window and the lesson globals.
 */
#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "lesson/answer_boxes.h"
#include "lesson/answer_cycle.h"
#include "lesson/frm_pr.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lesson/sections.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

namespace
{

// The Transcript is a member, so it exists before SetUp loads the window and prints the first
// header, and it lasts until after TearDown has unloaded it.
class AnswerCycleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The window must be shown, because a child widget counts as visible only while its window
        // is, and boxes() depends on that.
        LoadFrmPR()->show();
        gProblemMode = 2;
        Header(QStringLiteral("Test"));
        for (int i = 1; i <= 5; ++i)
            choices(i) = QStringLiteral("c%1").arg(i);
    }
    void TearDown() override { UnloadFrmPR(); }

    // Joins the text of the boxes with bars and writes a dash for a hidden box, so four shown
    // choices read "c1|c2|c3|c4|-".
    QString boxes() const
    {
        QStringList texts;
        for (int i = 1; i <= 5; ++i)
            texts << (frmPR->picAnswer(i)->isVisible() ? transcript.text(*frmPR->picAnswer(i))
                                                       : QStringLiteral("-"));
        return texts.join(QLatin1Char('|'));
    }
    // Sets the parameters each time, since the Header call before it has cleared them and showing
    // choices without them ends the program.
    void show(double mode)
    {
        picAnswerSetParameters(1, 6, 10, 0, 0, 12, 40, 6);
        picAnswerShowChoices(mode, choices, order);
    }

    Transcript transcript;
    ChoiceTexts choices;
    ChoiceOrder order;
};

// Negative modes do not shuffle. Mode -1 shows four boxes; -2 fills box 5 from gChoice5Text, or
// with "None of the above" when that is empty or blank; -3 and -7 show the lesson's own fifth
// choice.
TEST_F(AnswerCycleTest, FixedModesShowTheChoicesInOrder)
{
    struct Case {
        double mode;
        QString choice5Text;
        QString boxes;
        int count;
    };
    const Case cases[] = {
        {-1, {}, QStringLiteral("c1|c2|c3|c4|-"), 4},
        {-2, {}, QStringLiteral("c1|c2|c3|c4|None of the above"), 5},
        {-2, QStringLiteral("All of them"), QStringLiteral("c1|c2|c3|c4|All of them"), 5},
        {-2, QStringLiteral("   "), QStringLiteral("c1|c2|c3|c4|None of the above"), 5},
        {-3, {}, QStringLiteral("c1|c2|c3|c4|c5"), 5},
        {-7, {}, QStringLiteral("c1|c2|c3|c4|c5"), 5},
    };
    for (const Case &c : cases) {
        // Header comes before the fifth text is set, because it would empty it. Hiding the boxes
        // keeps one case's fifth box from showing up in the next.
        Header(QStringLiteral("Test"));
        for (int i = 1; i <= 5; ++i)
            frmPR->picAnswer(i)->hide();
        gChoice5Text = c.choice5Text;
        show(c.mode);
        EXPECT_EQ(boxes(), c.boxes) << c.mode;
        EXPECT_EQ(gChoiceCount, c.count);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(order(i), i);
    }
}

TEST_F(AnswerCycleTest, HeaderEmptiesTheFifthBoxText)
{
    gChoice5Text = QStringLiteral("Both");
    Header(QStringLiteral("Test"));
    EXPECT_TRUE(gChoice5Text.isEmpty());
    EXPECT_EQ(gpicAnswerParamsSet, 0);
}

TEST_F(AnswerCycleTest, ShuffledModesRebuildTheSameArrangementFromTheSameSeed)
{
    for (double mode : {0.0, 1.0, 2.0, 3.0}) {
        QString first;
        for (int pass = 0; pass < 2; ++pass) {
            Header(QStringLiteral("Test"));
            // The seed is set afresh for each pass, so both start from 321.
            int16_t seed = 321;
            SeedRandom(seed);
            show(mode);
            if (pass == 0)
                first = boxes();
            else
                EXPECT_EQ(boxes(), first) << mode;
        }
        // Mode 0 keeps the lesson's own fifth choice in box 5; 1 and 2 shuffle only four.
        if (mode != 3) {
            EXPECT_EQ(order(5), 5);
        }
        QList<double> seen;
        for (int i = 1; i <= 5; ++i)
            seen << order(i);
        // Sorting must give 1 to 5, which proves that no choice was lost or shown twice.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (QList<double>{1, 2, 3, 4, 5}));
    }
}

TEST_F(AnswerCycleTest, RandomOrderDrawsDifferentNumbersOnePerEntry)
{
    int16_t seed = 7;
    SeedRandom(seed);
    // Drawing 41 numbers out of 41 leaves no room for a repeat: each must occur exactly once.
    RandomOrder(41, 41, order);
    QList<double> seen;
    for (int i = 1; i <= 41; ++i)
        seen << order(i);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 41; ++i)
        EXPECT_EQ(seen[i], i + 1);
}

// Exponents are written as ^(…) and subscripts, set between two characters 250, as _(…). A
// fraction becomes (top)/(bottom), and starting in column 3 leaves two spaces before it. 7 over 3
// is printed as 2 and 1 over 3.
TEST_F(AnswerCycleTest, TranscriptFollowsTheConvention)
{
    Locate(4, 1);
    kbPrintExponentExpression(QStringLiteral("x^2^ + y") + QChar(250) + QStringLiteral("1") +
                                  QChar(250) + QStringLiteral(" ") + pf::Chr(249),
                              14);
    Locate(8, 3);
    PrintFraction(QStringLiteral("1"), QStringLiteral("x^2^"));
    Locate(12, 1);
    double num = 7, den = 3;
    PrintMixedNumber(num, den, 0.1);
    EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 4), QStringLiteral("x^(2) + y_(1) π"));
    EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 8), QStringLiteral("  (1)/(x^(2))"));
    EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 12), QStringLiteral("2 (1)/(3)"));
    // Printing over text replaces it; a new screen forgets it.
    Locate(4, 1);
    // The old row was longer than three letters, so only its beginning is compared.
    kbPrint(QStringLiteral("new"));
    EXPECT_TRUE(transcript.row(*frmPR->pnlLesson, 4).startsWith(QStringLiteral("new")));
    Header(QStringLiteral("Test"));
    EXPECT_TRUE(transcript.rows(*frmPR->pnlLesson).empty());
}

using AnswerCycleDeathTest = AnswerCycleTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others; the alias gives that
// name to the same fixture.
TEST_F(AnswerCycleDeathTest, ChoicesWithoutParametersAndScoresInTwoTestsEndTheProgram)
{
    EXPECT_DEATH(picAnswerShowChoices(1, choices, order),
                 "SUB picAnswerSetParameters was not called");
    // These flags are set outside the death statement and TearDown does not reset them, so they
    // are put back by hand below.
    gInLessonTest = 1;
    gInChapterTest = 1;
    EXPECT_DEATH(ScoreAnswer(1, 1, order), "Not clear if you are doing a test or not");
    gInLessonTest = 0;
    gInChapterTest = 0;
}

} // namespace

namespace
{

// A lesson that only moves, to reach the template's LessonMove.
class MovingLesson final : public LessonTemplate
{
  public:
    // Describes a block of one row and two columns at row 5, column 5, then runs the template's
    // own move on it.
    void move(double direction, double distance)
    {
        moveRow = 5;
        moveCol = 5;
        moveWidth = 2;
        moveHeight = 1;
        moveDirection = direction;
        moveDistance = distance;
        LessonMove();
    }

  protected:
    QString title() const override { return QStringLiteral("Moving"); }
    int16_t screenCount() const override { return 1; }
    void conceptScreen(int16_t) override {}
};

TEST_F(AnswerCycleTest, ANegativeDistanceMovesTheOtherWay)
{
    pf::VirtualClock clock;
    gAnimDelay = 0;
    pf::PictureBox &w = *frmPR->pnlLesson;
    // A white block in columns 5 and 6 of row 5 (from y = 84).
    w.LineBox(80, 84, 111, 103, pf::vbWhite, true);
    // The block goes from x 80 to 111 to x 64 to 95. Point 70 lies only in the new place, and
    // point 100 only in the old one, where the blue background must be back.
    MovingLesson().move(4, -1); // "right" by -1 column: one column to the left
    EXPECT_EQ(w.Point(70, 90), pf::vbWhite);
    EXPECT_EQ(w.Point(100, 90), pf::vbBlue);
}

TEST_F(AnswerCycleDeathTest, ANegativeDistanceWithoutADirectionEndsTheProgram)
{
    // Direction 5 has no opposite to turn to, so a distance of -3 cannot be carried out and the
    // program ends.
    EXPECT_DEATH(MovingLesson().move(5, -3), "");
}

} // namespace
