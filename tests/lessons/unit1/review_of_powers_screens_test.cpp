// Review of Powers and Exponents run in the lesson window offscreen: the concept screens one
// after the other, an example of every kind to its end, and a practice problem of every kind
// with its five boxes. A picture of every concept screen, of every example and of every problem
// goes to the test output folder.

#include "engine/graphics/animation.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lessons/unit1/Review_of_Powers_and_Exponents.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "support/image_ink.h"
#include "support/return_on_next_box.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <map>

namespace R = Review_of_Powers_and_Exponents;

namespace
{

const QString kTitle = QStringLiteral("Review of Powers and Exponents");

QString outputPath(const QString &name)
{
    return pf::test::OutputDir() + u'/' + name;
}

// A seed whose problem is of the given kind (the kind is the first draw after the reseed).
int16_t seedOfKind(int kind)
{
    for (int16_t seed = 1;; ++seed) {
        int16_t s = seed;
        SeedRandom(s);
        if (R::DrawProblem().kind == kind)
            return seed;
    }
}

class ReviewOfPowersScreens : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetPackageData();
        gLessonName = kTitle;
        gChapter = 1;
        gLesson = 1;
        gAnimDelay = 0;
        LoadFrmPR()->show();
        gScreenNum = 0;
        gProbsAttempted = 0;
        gProbsCorrect = 0;
        gChoiceCount = 0;
        gRunLessonAgain = 0;
        gReturnToMenu = 0;
        ClearTestState();
    }
    void TearDown() override { UnloadFrmPR(); }

    // Runs one pass: at every wait for CONTINUE the lesson window is kept as the picture of the
    // screen shown and CONTINUE is clicked; a wait for an answer is kept and then left.
    void runPass()
    {
        LessonDriver driver;
        driver.onContinue = [&](int) {
            ++waits;
            ++waitsOnScreen[gScreenNum];
            screens[gScreenNum] = frmPR->pnlLesson->image().copy();
            lastPicture = frmPR->centralWidget()->grab().toImage();
            lastRows = transcript.rows(*frmPR->pnlLesson);
            lastWiper =
                frmPR->picWiperBox->isVisible() ? transcript.text(*frmPR->picWiperBox) : QString();
            LessonDriver::clickContinue();
        };
        driver.onAnswer = [&](int) {
            problemPicture = frmPR->centralWidget()->grab().toImage();
            problemBoxes.clear();
            for (int i = 1; i <= 5; ++i)
                problemBoxes << (frmPR->picAnswer(i)->isVisible()
                                     ? transcript.text(*frmPR->picAnswer(i))
                                     : QString());
            gReturnToMenu = 1;
        };
        R::RunLesson();
    }

    // The last screen of the worked example of the seed's problem (of the given kind): the
    // statement worked through on row 6, its result under it or in the explanation box, and
    // the final answer, all with the problem's own numbers and letters.
    void expectWorkedExample(int kind, int16_t seed)
    {
        int16_t s = seed;
        SeedRandom(s);
        const R::Problem p = R::DrawWorkedSolutionValues();
        ASSERT_EQ(p.kind, kind);
        const QString &B = p.B;
        const auto n = [](int v) { return QString::number(v); };
        const auto row = [&](int r) { return lastRows[r].trimmed(); };
        const auto shown = [](const QString &raised) {
            return TranscriptFromMarkup(ExponentCharsToCarets(raised));
        };
        const QString rows = [&] {
            QStringList all;
            for (const auto &[r, text] : lastRows)
                all << text.trimmed();
            return all.join(u' ');
        }();
        switch (kind) {
        case 1: {
            const QString sum = B + "^(" + n(p.m + p.n) + ")";
            EXPECT_EQ(
                row(6),
                QStringLiteral("%1^(%2) · %1^(%3) = %1^(%2+%3) =  %4").arg(B, n(p.m), n(p.n), sum));
            EXPECT_TRUE(lastWiper.endsWith("Our final answer is: " + sum))
                << lastWiper.toStdString();
            break;
        }
        case 2: {
            const int d = p.m - p.n;
            const QString answer = d < 0    ? "1/" + B + "^(" + n(-d) + ")"
                                   : d == 0 ? QStringLiteral("1")
                                            : B + "^(" + n(d) + ")";
            EXPECT_TRUE(
                row(6).startsWith(QStringLiteral("(%1^(%2))/(%1^(%3))").arg(B, n(p.m), n(p.n))))
                << row(6).toStdString();
            EXPECT_TRUE(
                row(6).contains(QStringLiteral("%1^(%2-%3)= %1^(%4)").arg(B, n(p.m), n(p.n), n(d))))
                << row(6).toStdString();
            EXPECT_TRUE(lastWiper.endsWith("Our final answer is " + answer + "."))
                << lastWiper.toStdString();
            break;
        }
        case 3:
            EXPECT_EQ(row(6), QStringLiteral("(%1·%2)^(%3) = %1^(%3)·%2^(%3)").arg(B, p.X, n(p.m)));
            EXPECT_TRUE(rows.contains(
                QStringLiteral("Our final answer is %1^(%3)·%2^(%3)").arg(B, p.X, n(p.m))))
                << rows.toStdString();
            break;
        case 4:
            EXPECT_EQ(row(6), QStringLiteral("(%1^(%2))^(%3) = %1^(%2·%3)").arg(B, n(p.m), n(p.n)));
            EXPECT_TRUE(row(8).startsWith("= " + B + "^(" + n(p.m * p.n) + ")"))
                << row(8).toStdString();
            EXPECT_TRUE(rows.contains(QStringLiteral("%1^(%2·%3) may be rewritten as %1^(%4).")
                                          .arg(B, n(p.m), n(p.n), n(p.m * p.n))))
                << rows.toStdString();
            break;
        case 5:
            EXPECT_EQ(row(8), "= " + shown(p.choices(1)));
            EXPECT_TRUE(rows.contains("to " + shown(p.choices(1)) + ".")) << rows.toStdString();
            break;
        }
    }

    pf::VirtualClock clock;
    Transcript transcript;
    int waits = 0;
    QMap<int, int> waitsOnScreen;
    QMap<int, QImage> screens;
    QImage lastPicture;
    std::map<int, QString> lastRows; // the lesson window's rows at the last wait for CONTINUE
    QString lastWiper;               // and the explanation box's text, if it shows
    QImage problemPicture;
    QStringList problemBoxes; // the texts of boxes A to E at the answer wait
};

} // namespace

TEST_F(ReviewOfPowersScreens, TheConceptScreensRunOneAfterTheOtherToTheExamples)
{
    gLessonPart = 1;
    runPass();
    EXPECT_EQ(gScreenCount, 6);
    // The section bar was asked for the examples after the last screen.
    EXPECT_EQ(gLessonPart, 2);
    EXPECT_EQ(gRunLessonAgain, 1);
    ASSERT_EQ(screens.size(), 6);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_FALSE(screens[k].isNull());
        EXPECT_TRUE(screens[k].save(outputPath(QStringLiteral("powers_concept_%1.png").arg(k))));
    }
    // Every wait for CONTINUE, screen by screen.
    EXPECT_EQ(waitsOnScreen, (QMap<int, int>{{1, 2}, {2, 9}, {3, 4}, {4, 3}, {5, 4}, {6, 1}}));
}

TEST_F(ReviewOfPowersScreens, ConceptEnteredAtScreenFourShowsFourToSix)
{
    gLessonPart = 1;
    gScreenNum = 4;
    runPass();
    EXPECT_EQ(screens.keys(), QList<int>({4, 5, 6}));
    EXPECT_EQ(gLessonPart, 2);
}

TEST_F(ReviewOfPowersScreens, AnExampleOfEveryKindRunsToTheQuestionForAnother)
{
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        gLessonPart = 2;
        gProblemSeed = seedOfKind(kind);
        gReplayExample = 1;
        gRunLessonAgain = 0;
        lastPicture = QImage();
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Would you like to see another example?"),
                                    pf::vbNo);
            runPass();
        }
        expectWorkedExample(kind, gProblemSeed);
        // No: on to the practice problems.
        EXPECT_EQ(gLessonPart, 3);
        ASSERT_FALSE(lastPicture.isNull());
        EXPECT_TRUE(
            lastPicture.save(outputPath(QStringLiteral("powers_example_kind%1.png").arg(kind))));
    }
}

// Each kind's problem is drawn before it is looked at: the picture and the boxes are those of
// the kind's own problem, not what the previous kind left on the screen.
TEST_F(ReviewOfPowersScreens, APracticeProblemOfEveryKindShowsFiveBoxes)
{
    QSet<QString> boxSets;
    QSet<QByteArray> pictures;
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        gLessonPart = 3;
        gPrevLessonPart = QStringLiteral("3");
        gProblemSeed = seedOfKind(kind);
        gRetryProblem = 1;
        gReturnToMenu = 0;
        gRunLessonAgain = 0;
        problemPicture = QImage();
        problemBoxes.clear();
        runPass();
        ASSERT_FALSE(problemPicture.isNull());
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(frmPR->picAnswer(i)->isVisible()) << "box " << i;
        EXPECT_EQ(gChoiceCount, 5);
        ASSERT_EQ(problemBoxes.size(), 5);
        EXPECT_FALSE(problemBoxes.contains(QString())) << problemBoxes.join('|').toStdString();
        boxSets.insert(problemBoxes.join('|'));
        pictures.insert(QByteArray(reinterpret_cast<const char *>(problemPicture.constBits()),
                                   problemPicture.sizeInBytes()));
        EXPECT_TRUE(
            problemPicture.save(outputPath(QStringLiteral("powers_problem_kind%1.png").arg(kind))));
    }
    // Five problems, five different screens and sets of boxes.
    EXPECT_EQ(boxSets.size(), 5);
    EXPECT_EQ(pictures.size(), 5);
}

namespace
{

// The seeds of the first few power-of-a-power problems whose product of exponents has two
// digits (B^mn^ then has a raised run of two).
std::vector<int> TwoDigitPowerOfAPowerSeeds()
{
    std::vector<int> seeds{2};
    for (int seed = 3; seed < 400 && seeds.size() < 4; ++seed) {
        int16_t s = static_cast<int16_t>(seed);
        SeedRandom(s);
        const R::Problem p = R::DrawWorkedSolutionValues();
        if (p.kind == 4 && p.m * p.n >= 10)
            seeds.push_back(seed);
    }
    return seeds;
}

} // namespace

// "... may be rewritten as d^27^.": the full stop stands as close to the raised 27 as to the
// letter before a plain full stop, not a blank further on, where the cells the raised digits
// leave unused would put it.
TEST_F(LessonRunTest, AFullStopAfterARaisedRunStandsCloseToIt)
{
    for (const int seed : TwoDigitPowerOfAPowerSeeds()) {
        SCOPED_TRACE(seed);
        int16_t s = static_cast<int16_t>(seed);
        SeedRandom(s);
        const R::Problem p = R::DrawWorkedSolutionValues();
        ASSERT_EQ(p.kind, 4);
        ASSERT_GE(p.m * p.n, 10);
        QImage shown;
        atEachWait = [&] {
            if (shown.isNull() && transcript.row(*frmPR->pnlLesson, 20)
                                      .contains(QStringLiteral("may be rewritten as")))
                shown = frmPR->pnlLesson->image().copy();
        };
        RunUnitTestPass(R::RunLesson, kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        ASSERT_FALSE(shown.isNull());
        const int top = 5 + 25 * (20 - 2);
        const QImage line = shown.copy(0, top + 4, shown.width(), 24);
        if (seed == 2)
            line.save(outputPath(QStringLiteral("powers_full_stop_after_exponent.png")));
        const auto runs = pf::test::InkRuns(line, line.rect());
        ASSERT_GE(runs.size(), 3u);
        // The last stretch of ink is the full stop, the one before it the last raised digit.
        // After a plain letter the lesson font's full stop stands 11 or 12 pixels clear of it.
        const int gap = pf::test::InkGaps(runs).back();
        EXPECT_LE(gap, 12);
        EXPECT_GE(gap, 3);
    }
}

// The question after an example stands clear of what the example showed, its rule line included,
// where the screen has room for it (the centred box would hide part of it).
TEST_F(LessonRunTest, AnotherExampleIsAskedClearOfTheExample)
{
    SelectInMenu(kTitle);
    driver.onContinue = [&](int) {
        if (gProblemMode == 9)
            LessonDriver::clickSection(2);
        else
            LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int) { LessonDriver::clickNavigate(3); };
    bool asked = false;
    pf::test::OnTheNextBox([&](QMessageBox &box) {
        asked = box.text().contains(QStringLiteral("another example"));
        ExpectReviewClearOfTheProblem(box, QStringLiteral("powers_another_example_question"));
        box.button(QMessageBox::No)->click();
    });
    pf::QuestionHandler *const unexpected = pf::CurrentQuestionHandler();
    pf::SetQuestionHandler(nullptr); // the real box

    DispatchLesson();

    pf::SetQuestionHandler(unexpected);
    EXPECT_TRUE(asked);
    EXPECT_EQ(driver.answerWaits(), 1);
}
