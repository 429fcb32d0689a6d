// Evaluating Functions: the problem's numbers, its right answer and its four sign slips over many
// seeds; the retry and the explanation of a practice problem; the screens screens and an example
// walked through from the menu, with a picture of every screen.

#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/image_ink.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <array>
#include <set>

namespace
{

using Evaluating_Functions::kTitle;

// The numbers a problem shows: f(x) = a x^2 + b x + c at x = n.
struct Shown {
    int a = 0, b = 0, c = 0, n = 0;
    int terms = 0;
    bool ok = false;
};

// Reads the function on row 7 and the value of x on row 5 of the problem's transcript. A term in
// x^2 or x must show its coefficient (never 1 or -1).
Shown ReadProblem(const Transcript &transcript, const pf::PictureBox &window)
{
    Shown shown;
    const auto question =
        QRegularExpression(QStringLiteral("^What is f\\(x\\) at x = (-?\\d) \\?$"))
            .match(transcript.row(window, 5));
    const QString line = transcript.row(window, 7);
    if (!question.hasMatch() || !line.startsWith(QStringLiteral("f(x) = ")))
        return shown;
    shown.n = question.captured(1).toInt();
    const QString poly = PlainMinus(line.mid(7));
    const QRegularExpression term(QStringLiteral("([+-]?)(\\d*)(x(\\^\\(2\\))?)?"));
    int at = 0;
    while (at < poly.size()) {
        const auto m = term.match(poly, at, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0)
            return shown;
        const int sign = m.captured(1) == QStringLiteral("-") ? -1 : 1;
        if (m.captured(2).isEmpty() || (at > 0 && m.captured(1).isEmpty()))
            return shown;
        const int value = sign * m.captured(2).toInt();
        const int power = m.captured(3).isEmpty() ? 0 : (m.captured(4).isEmpty() ? 1 : 2);
        (power == 2 ? shown.a : power == 1 ? shown.b : shown.c) = value;
        ++shown.terms;
        at += m.capturedLength();
    }
    shown.ok = true;
    return shown;
}

// The five choices as the lesson must build them: the right value and four sign slips, a later
// choice equal to an earlier one raised by 1 until all differ.
std::array<int, 6> ExpectedChoices(const Shown &p)
{
    const int an2 = p.a * p.n * p.n;
    const int bn = p.b * p.n;
    std::array<int, 6> v{
        0, an2 + bn + p.c, -an2 + bn + p.c, an2 - bn + p.c, an2 + bn - p.c, -an2 - bn + p.c};
    for (int i = 1; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            if (v[j] == v[i]) {
                ++v[j];
                i = 0;
                break;
            }
    return v;
}

class EvaluatingFunctionsTest : public LessonRunTest
{
};

TEST_F(EvaluatingFunctionsTest, ManySeedsShowAValidFunctionItsValueAndFourSignSlips)
{
    int noneOfTheAbove = 0, withoutA = 0, withoutB = 0, withoutC = 0, negativeN = 0, raised = 0;
    const int seeds = 300;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(Evaluating_Functions::RunLesson, kTitle, seed);
        const Shown p = ReadProblem(transcript, *frmPR->pnlLesson);
        ASSERT_TRUE(p.ok) << pass.window.toStdString();
        EXPECT_TRUE(pass.window.startsWith(QStringLiteral("Unit Test Problem 1")));

        // The drawn numbers follow their rules.
        EXPECT_GE(p.terms, 2);
        EXPECT_NE(p.n, 0);
        for (int v : {p.a, p.b, p.c, p.n})
            EXPECT_TRUE(v >= -9 && v <= 9);
        EXPECT_NE(std::abs(p.a), 1);
        EXPECT_NE(std::abs(p.b), 1);

        // The boxes: four different numbers and "None of the above".
        const std::array<int, 6> v = ExpectedChoices(p);
        const int key = p.a * p.n * p.n + p.b * p.n + p.c;
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        const QStringList shown = pass.boxes.mid(0, 4);
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 4)
            << shown.join('|').toStdString();
        std::multiset<QString> inBoxes(shown.begin(), shown.end());
        const QString keyText = QString::number(key);
        if (pass.correct == QStringLiteral("E")) {
            ++noneOfTheAbove;
            // The right value is in none of the boxes; the sign slip of both terms takes its place.
            EXPECT_EQ(inBoxes,
                      (std::multiset<QString>{QString::number(v[5]), QString::number(v[2]),
                                              QString::number(v[3]), QString::number(v[4])}));
        } else {
            EXPECT_EQ(inBoxes,
                      (std::multiset<QString>{QString::number(v[1]), QString::number(v[2]),
                                              QString::number(v[3]), QString::number(v[4])}));
            const int box = QStringLiteral("ABCD").indexOf(pass.correct);
            ASSERT_GE(box, 0) << pass.correct.toStdString();
            EXPECT_EQ(pass.boxes[box], keyText);
        }
        EXPECT_EQ(v[1], key);
        EXPECT_EQ(shown.count(keyText), pass.correct == QStringLiteral("E") ? 0 : 1);
        withoutA += p.a == 0;
        withoutB += p.b == 0;
        withoutC += p.c == 0;
        negativeN += p.n < 0;
        const int an2 = p.a * p.n * p.n, bn = p.b * p.n;
        const std::set<int> plain{key, -an2 + bn + p.c, an2 - bn + p.c, an2 + bn - p.c,
                                  -an2 - bn + p.c};
        raised += plain.size() < 5;
    }
    // The seeds reach every kind of function and both kinds of right box.
    EXPECT_GT(noneOfTheAbove, seeds / 10);
    EXPECT_LT(noneOfTheAbove, seeds * 3 / 10);
    EXPECT_GT(withoutA, 0);
    EXPECT_GT(withoutB, 0);
    EXPECT_GT(withoutC, 0);
    EXPECT_GT(negativeN, 0);
    EXPECT_GT(raised, 0);
}

// The explanation rebuilds the problem of its seed and works out its value; the cases without a
// term in x^2, in x or a constant, and a negative x, each take their own path.
TEST_F(EvaluatingFunctionsTest, ExplanationWorksOutTheProblemOfItsSeed)
{
    std::set<QString> kinds;
    for (int seed = 0; seed < 200 && kinds.size() < 4; ++seed) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(Evaluating_Functions::RunLesson, kTitle, seed);
        const Shown p = ReadProblem(transcript, *frmPR->pnlLesson);
        ASSERT_TRUE(p.ok);
        const QString kind = p.a == 0   ? QStringLiteral("no-x-squared")
                             : p.b == 0 ? QStringLiteral("no-x-term")
                             : p.c == 0 ? QStringLiteral("no-constant")
                             : p.n < 0  ? QStringLiteral("negative-x")
                                        : QString();
        if (kind.isEmpty() || kinds.count(kind))
            continue;
        kinds.insert(kind);
        const QStringList statement{transcript.row(*frmPR->pnlLesson, 4),
                                    transcript.row(*frmPR->pnlLesson, 5),
                                    transcript.row(*frmPR->pnlLesson, 7)};

        const Pass explanation = RunUnitTestPass(Evaluating_Functions::RunLesson, kTitle, seed,
                                                 UnitTestMode::Explanation);
        ASSERT_FALSE(explanation.waits.isEmpty());
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 4), statement[0]);
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 5), statement[1]);
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 7), statement[2]);
        const int key = p.a * p.n * p.n + p.b * p.n + p.c;
        const QString total =
            (key < 0 ? QStringLiteral("⁻") : QString()) + QString::number(std::abs(key));
        // The total, moved up beside f(n) =.
        EXPECT_TRUE(transcript.row(*frmPR->pnlLesson, 9).endsWith(QStringLiteral(" ") + total))
            << transcript.row(*frmPR->pnlLesson, 9).toStdString();
        EXPECT_EQ(explanation.wiper, QStringLiteral("We have found the value\nof f(x) at x = ") +
                                         QString::number(p.n) + QStringLiteral("."));
        // A term in x^2 and one in x each get a substitution, a value and a brace; then the
        // total: the number of waits tells the path taken.
        const int substitutions = (p.a != 0) + (p.b != 0);
        EXPECT_EQ(explanation.waits.size(), 9 + 3 * substitutions) << kind.toStdString();
        SaveScreenshot(QStringLiteral("evaluating_functions-explanation-") + kind);
        (void)problem;
    }
    EXPECT_EQ(kinds.size(), 4u);
}

// Each value is worked out under a brace and then moves up through it into the line, taking the
// brace with it: at every wait, a brace stands only over a value (row 10 holds ink only while
// row 11 does). A brace wider than the moving block left its end behind under the line.
TEST_F(EvaluatingFunctionsTest, NoBraceIsLeftBehindWhenItsValueMovesUp)
{
    const auto inked = [](const QImage &image, double row, int from, int to) {
        const int top = 5 + int(25 * (row - 2));
        return !pf::test::InkExtent(image, pf::vbWhite,
                                    QRect(0, top + from, image.width(), to - from))
                    .isNull();
    };
    for (int seed : {5, 17, 7, 2}) {
        SCOPED_TRACE(seed);
        QList<QImage> pictures;
        atEachWait = [&] { pictures << frmPR->pnlLesson->image().copy(); };
        RunUnitTestPass(Evaluating_Functions::RunLesson, kTitle, seed, UnitTestMode::Explanation);
        atEachWait = {};
        int braces = 0;
        for (int w = 0; w < pictures.size(); ++w) {
            const bool brace = inked(pictures[w], 10, 4, 13);
            braces += brace;
            if (brace && !inked(pictures[w], 11, 4, 21)) {
                ADD_FAILURE() << "a brace without its value at wait " << w;
                pictures[w].save(
                    pf::test::OutputDir(u"/evaluating_functions-brace_left_behind.png"));
                break;
            }
        }
        EXPECT_GT(braces, 0);
    }
}

TEST_F(EvaluatingFunctionsTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    SelectInMenu(kTitle);
    QString firstWindow, firstBoxes, explanationStatement;
    QString problemStatement;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9) {
            LessonDriver::clickSection(3);
        } else {
            if (gProblemMode == 3 && explanationStatement.isEmpty())
                explanationStatement = transcript.row(*frmPR->pnlLesson, 4) + '|' +
                                       transcript.row(*frmPR->pnlLesson, 5) + '|' +
                                       transcript.row(*frmPR->pnlLesson, 7);
            LessonDriver::clickContinue();
        }
    };
    driver.onAnswer = [&](int n) {
        if (n == 0) {
            EXPECT_EQ(gProblemMode, 2);
            firstWindow = WindowText();
            firstBoxes = BoxTexts().join('|');
            problemStatement = transcript.row(*frmPR->pnlLesson, 4) + '|' +
                               transcript.row(*frmPR->pnlLesson, 5) + '|' +
                               transcript.row(*frmPR->pnlLesson, 7);
            SaveScreenshot(QStringLiteral("evaluating_functions-practice"));
        } else {
            EXPECT_EQ(gProblemMode, 1);
            EXPECT_EQ(WindowText(), firstWindow);
            EXPECT_EQ(BoxTexts().join('|'), firstBoxes);
        }
        LessonDriver::clickAnswerBox(1);
    };
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmCorrect"),
                    [](QDialog &dialog) {
                        static_cast<FrmCorrect &>(dialog).cmdOption(0)->click(); // try again
                    })
        .expectForm(QStringLiteral("frmCorrect"),
                    [](QDialog &dialog) {
                        static_cast<FrmCorrect &>(dialog).cmdOption(2)->click(); // explanation
                    })
        .expectForm(QStringLiteral("frmCorrect"), [](QDialog &dialog) {
            static_cast<FrmCorrect &>(dialog).cmdOption(4)->click(); // leave the lesson
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 2);
    EXPECT_FALSE(problemStatement.isEmpty());
    EXPECT_EQ(explanationStatement, problemStatement);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_F(EvaluatingFunctionsTest, ConceptScreensAndAnExampleFromTheMenuWithAPictureOfEveryScreen)
{
    SelectInMenu(kTitle);
    const ConceptWalk walk =
        WalkConceptScreensAndOneExample(QStringLiteral("evaluating_functions"));
    const QStringList &screens = walk.screens;
    ASSERT_EQ(screens.size(), 5);
    EXPECT_TRUE(
        Flat(screens[0])
            .contains(QStringLiteral("The concept of FUNCTION is often used in mathematics.")));
    EXPECT_TRUE(Flat(screens[1]).contains(QStringLiteral("In the equation y = x^(2), the value")));
    EXPECT_TRUE(Flat(screens[3]).endsWith(QStringLiteral("in place of y.")));
    EXPECT_TRUE(Flat(screens[4])
                    .contains(QStringLiteral("Now let's get some practice evaluating functions.")));
    EXPECT_GE(walk.exampleWaits, 12);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_F(EvaluatingFunctionsTest, LessonTestScoresFiveProblemsAndReviewsOneWithItsExplanation)
{
    SelectInMenu(kTitle);
    const LessonTestRun run = RunLessonTestWithReview(3, true);
    ASSERT_EQ(run.problems.size(), 5);
    EXPECT_EQ(run.review.section('\n', 1), run.problems[2].section('\n', 1));
    EXPECT_TRUE(run.explanation.startsWith(QStringLiteral("Explanation: Lesson Test Problem 3")));
}

} // namespace
