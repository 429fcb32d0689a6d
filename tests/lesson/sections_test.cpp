/*
 * Tests how a requested lesson section becomes a problem mode, a seeded random sequence and a
 * state of the navigation bar. Each test sets the section and its request flags in globals, calls
 * SetupSection(), and reads back the mode, counters, session records and widgets. Problems are
 * compared through the three random numbers drawn right after the call, since equal draws mean
 * that the generator was seeded alike. The globals outlive a test, so the fixture resets them each
 * time.
 */
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/random_seeds.h"
#include "lesson/sections.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "records/records_state.h"

#include <QFrame>
#include <QLabel>
#include <array>
#include <gtest/gtest.h>

namespace
{

class SectionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR();
        gLessonPart = 0;
        // The previous section is cleared too, because the set-up treats entering or leaving
        // practice differently from staying there.
        gPrevLessonPart.clear();
        gScreenNum = 0;
        gRetryProblem = 0;
        gExplainProblem = 0;
        gReplayExample = 0;
        gHideNav = 0;
        ClearTestState();
        // Session records are still added with this at 0, as the practice test shows.
        gRecordKeepingEnabled = 0;
        gChapter = 1;
        gLesson = 2;
        gProbsAttempted = 0;
        gProbsCorrect = 0;
        gSessionRecords.clear();
    }
    void TearDown() override { UnloadFrmPR(); }

    // Three draws, as a problem would make them.
    static std::array<float, 3> draws() { return {pf::Rnd(), pf::Rnd(), pf::Rnd()}; }
    // Reseeds the generator that pf::Rnd() draws from, so draws to be compared must be taken
    // before this is called.
    static std::array<float, 3> drawsFromSeed(int16_t seed)
    {
        SeedRandom(seed);
        return draws();
    }
    static QLabel &practiceLine() { return *frmPR->lblPracticeResults; }
};

// One row of input for SetupSection() and the mode it must give. The review number is passed on
// only for sections 4 and 5.
struct ModeCase {
    int16_t section;
    int16_t retry;
    int16_t explain;
    int16_t review;        // the lesson or unit test's review number
    int16_t reviewExplain; // 1: the worked explanation of the reviewed problem
    double mode;
};

TEST_F(SectionTest, SectionsAndRequestsGiveTheProblemModes)
{
    gLessonTestProbNum = 2;
    gChapterTestProbNum = 3;
    gDiagTestProbNum = 4;
    // Seeds 100 to 500, so the seed tells which entry was read: problem 2 must lead to 200 and
    // review 5 to 500.
    for (int i = 1; i <= 5; ++i)
        gLessonTestSeeds(i) = static_cast<int16_t>(100 * i);
    // The row is the problem number and column 2 holds its seed as text. Rows 3 and 5 serve the
    // current and the reviewed unit test problem.
    gChapterTestProbs(3, 2) = QStringLiteral("1234");
    gChapterTestProbs(5, 2) = QStringLiteral("2345");
    gDiagTestProbs(4, 2) = QStringLiteral("3456");

    const ModeCase cases[] = {
        {0, 0, 0, 0, 0, 9},  {1, 0, 0, 0, 0, 9},  {2, 0, 0, 0, 0, 4},  {3, 1, 0, 0, 0, 1},
        {3, 0, 0, 0, 0, 2},  {3, 0, 1, 0, 0, 3},  {4, 0, 0, 0, 0, 6},  {4, 0, 0, 5, 0, 7},
        {4, 0, 0, 5, 1, 8},  {5, 0, 0, 0, 0, 10}, {5, 0, 0, 5, 0, 11}, {5, 0, 0, 5, 1, 12},
        {6, 0, 0, 0, 0, 13},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section << " mode " << c.mode);
        gLessonPart = c.section;
        gRetryProblem = c.retry;
        gExplainProblem = c.explain;
        // The number goes to its own section and the other one is set to 0, so no review is left
        // over from the case before.
        gLessonTestReviewNum = c.section == 4 ? c.review : 0;
        gLessonTestReviewExplain = c.reviewExplain;
        gChapterTestReviewNum = c.section == 5 ? c.review : 0;
        gChapterTestReviewExplain = c.reviewExplain;
        SetupSection();
        // Taken at once, before anything else can draw from the generator.
        const std::array<float, 3> drawn = draws();
        EXPECT_EQ(gProblemMode, c.mode);
        // A request holds for one set-up only; the call has to clear it.
        EXPECT_EQ(gRetryProblem, 0);
        EXPECT_EQ(gExplainProblem, 0);

        // The seed each test problem is rebuilt from.
        int expectedSeed = -1;
        // A problem under review and its explanation share a seed, so both show the same numbers.
        // Modes that match no branch keep -1 and their draws are not compared.
        if (c.mode == 6)
            expectedSeed = 200;
        else if (c.mode == 7 || c.mode == 8)
            expectedSeed = 500;
        else if (c.mode == 10)
            expectedSeed = 1234;
        else if (c.mode == 11 || c.mode == 12)
            expectedSeed = 2345;
        else if (c.mode == 13)
            expectedSeed = 3456;
        if (expectedSeed >= 0) {
            EXPECT_EQ(drawn, drawsFromSeed(static_cast<int16_t>(expectedSeed)));
        }
    }
    // A visit that starts with section 0 begins in the concept section at screen 1.
    gLessonPart = 0;
    gScreenNum = 0;
    SetupSection();
    EXPECT_EQ(gLessonPart, 1);
    EXPECT_EQ(gScreenNum, 1);
    // A restart keeps the screen last stored.
    gScreenNum = 4;
    // The call above has written 1 back to gLessonPart, so this one is a set-up of section 1 and
    // not of section 0.
    SetupSection();
    EXPECT_EQ(gScreenNum, 4);
}

TEST_F(SectionTest, TheSameSeedRebuildsTheSameProblem)
{
    // Whatever was drawn before, a seed fixes the draws that follow.
    pf::Rnd();
    int16_t seed = 4321;
    const std::array<float, 3> first = drawsFromSeed(seed);
    // Moves the generator well away from the seeded start, so equal draws below can come only from
    // seeding again.
    for (int i = 0; i < 17; ++i)
        pf::Rnd();
    EXPECT_EQ(drawsFromSeed(seed), first);
    EXPECT_NE(drawsFromSeed(4322), first);

    // A practice problem, then the same one again, then its explanation.
    gLessonPart = 3;
    SetupSection();
    EXPECT_EQ(gProblemMode, 2);
    EXPECT_GE(gProblemSeed, 0);
    EXPECT_LT(gProblemSeed, 32767);
    // Kept aside, as the retry must leave gProblemSeed unchanged.
    const int16_t problemSeed = gProblemSeed;
    const std::array<float, 3> problem = draws();

    gRetryProblem = 1;
    SetupSection();
    EXPECT_EQ(gProblemMode, 1);
    EXPECT_EQ(gProblemSeed, problemSeed);
    EXPECT_EQ(draws(), problem);

    // Relies on the set-up before having cleared gRetryProblem: with both requests set the program
    // would end.
    gExplainProblem = 1;
    SetupSection();
    EXPECT_EQ(gProblemMode, 3);
    EXPECT_EQ(draws(), problem);
    EXPECT_TRUE(practiceLine().isHidden());

    // An example is replayed from its own seed.
    gLessonPart = 2;
    SetupSection();
    // The example's numbers must be drawn before the replay, which starts the sequence again.
    const std::array<float, 3> example = draws();
    gReplayExample = 1;
    SetupSection();
    EXPECT_EQ(gReplayExample, 0);
    EXPECT_EQ(draws(), example);
}

TEST_F(SectionTest, TheFiveLessonTestSeedsDiffer)
{
    for (int round = 0; round < 200; ++round) {
        MakeRandomSeeds();
        // The inner loop starts at i + 1, so each of the ten pairs is compared once. The first
        // duplicate stops the test and reports its round.
        for (int i = 1; i <= 5; ++i) {
            EXPECT_GE(gLessonTestSeeds(i), 0);
            EXPECT_LT(gLessonTestSeeds(i), 32767);
            for (int j = i + 1; j <= 5; ++j)
                ASSERT_NE(gLessonTestSeeds(i), gLessonTestSeeds(j)) << round;
        }
    }
}

TEST_F(SectionTest, PracticeLineAndThePracticeRecordOnLeaving)
{
    // Entering practice from the examples shows zeros, whatever the counters hold.
    gLessonPart = 2;
    SetupSection();
    EXPECT_TRUE(practiceLine().isHidden());
    // Filled after the set-up of section 2, so the zeros expected below must come from the change
    // to section 3.
    gProbsAttempted = 3;
    gProbsCorrect = 1;
    gLessonPart = 3;
    SetupSection();
    EXPECT_FALSE(practiceLine().isHidden());
    EXPECT_EQ(practiceLine().text(), QStringLiteral(" Practice Probs Attempted: 0  Correct: 0 "));

    // Within practice the line shows the counters.
    gProbsAttempted = 12;
    gProbsCorrect = 7;
    SetupSection();
    EXPECT_EQ(practiceLine().text(), QStringLiteral(" Practice Probs Attempted: 12  Correct: 7 "));
    // The line is sized to its text: none of it is cut off.
    EXPECT_GE(practiceLine().width(),
              practiceLine().fontMetrics().horizontalAdvance(practiceLine().text()));
    EXPECT_EQ(gSessionRecords.count(), 0);

    // Leaving for the examples records the visit once and starts the counters again.
    gLessonPart = 2;
    SetupSection();
    EXPECT_EQ(gSessionRecords.count(), 1);
    EXPECT_EQ(gProbsAttempted, 0);
    EXPECT_EQ(gProbsCorrect, 0);
    EXPECT_TRUE(practiceLine().isHidden());
    // Setting up section 2 again is no longer leaving practice, so no second record may appear.
    SetupSection();
    EXPECT_EQ(gSessionRecords.count(), 1);
    EXPECT_EQ(gPrevLessonPart, QStringLiteral("2"));
}

TEST_F(SectionTest, TheSectionBarHighlightsTheCurrentSection)
{
    for (int16_t section : {0, 1, 2, 3, 4}) {
        gLessonPart = section;
        // Section 4 finds its seed under this number, so it is set before the call.
        gLessonTestProbNum = 1;
        SetupSection();
        const int current = section == 0 ? 1 : section;
        EXPECT_FALSE(frmPR->fraNav->isHidden());
        for (int i = 1; i <= 4; ++i) {
            // Holders 1 to 4 have the highlighted pictures and 5 to 8 the plain ones. In section
            // 3, picture 3 comes from holder 3 and pictures 1, 2 and 4 from holders 5, 6 and 8.
            const int held = i == current ? i : i + 4;
            EXPECT_EQ(frmPR->picNav(i)->picture(), frmPR->picHoldImage(held)->picture())
                << "section " << section << " picture " << i;
        }
        EXPECT_TRUE(frmPR->lblTestProbNo1->isHidden());
        EXPECT_TRUE(frmPR->lblTestProbNo2->isHidden());
    }
    // A nonzero value hides the whole bar, even in a section that showed it above.
    gHideNav = -1;
    gLessonPart = 1;
    SetupSection();
    EXPECT_TRUE(frmPR->fraNav->isHidden());
}

TEST_F(SectionTest, ImpossibleRequestsEndTheProgram)
{
    gLessonPart = 3;
    gRetryProblem = 1;
    gExplainProblem = 1;
    EXPECT_EXIT(SetupSection(), testing::ExitedWithCode(pf::kFatalExitCode), "");
    // The exit took place in a child process, so the flags are still set here. Left at 1, they
    // could end the next call before section 7, which is past the last one, is tested.
    gRetryProblem = 0;
    gExplainProblem = 0;
    gLessonPart = 7;
    EXPECT_EXIT(SetupSection(), testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
