// Integration of Trig Functions: over every seed the right box is an antiderivative of the
// integrand (its derivative, taken numerically from the box's text, equals the integrand worked
// out here from the drawn numbers), the five texts differ, no wrong box is an antiderivative, and
// a seed rebuilds its problem; the problem screen offers the choices; the worked solution of each
// kind ends on the answer, and its moves leave no ink behind.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/move_marks.h"
#include "lessons/unit6/Integration_of_Trig_Functions.h"
#include "platform/random.h"
#include "platform/surface.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace
{

// The lesson window's background blue at (x, y).
bool Blue(const QImage &image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
}

namespace T = Integration_of_Trig_Functions;

T::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return T::DrawProblem();
}

QString Plain(QString s)
{
    for (int n = 0; n <= 9; ++n)
        s.replace(QChar(143 + n), QStringLiteral("^%1").arg(n));
    return s;
}

// "-cos x^4", "sin x^3" or "sin^4(3x + 2)", over its denominator.
std::optional<std::function<double(double)>> ParseChoice(const QString &text, int den)
{
    static const QRegularExpression form(
        QStringLiteral("^(-?)(sin|cos)(?: x\\^(\\d)|\\^(\\d)\\((\\d)x \\+ (\\d)\\))$"));
    const auto m = form.match(Plain(text));
    if (!m.hasMatch() || den < 1)
        return std::nullopt;
    const double sign = m.captured(1).isEmpty() ? 1 : -1;
    const bool sine = m.captured(2) == QStringLiteral("sin");
    if (!m.captured(3).isEmpty()) {
        const int power = m.captured(3).toInt();
        return [=](double x) {
            const double u = std::pow(x, power);
            return sign * (sine ? std::sin(u) : std::cos(u)) / den;
        };
    }
    const int power = m.captured(4).toInt(), b = m.captured(5).toInt(), c = m.captured(6).toInt();
    return [=](double x) {
        const double u = b * x + c;
        return sign * std::pow(sine ? std::sin(u) : std::cos(u), power) / den;
    };
}

// The integrand: M x^(M-1) cos(x^M) or M x^(M-1) sin(x^M); B cos(Bx + C) sin^(M-1)(Bx + C).
double Integrand(const T::Problem &p, double x)
{
    if (p.kind == 0) {
        const double u = std::pow(x, p.M);
        return p.M * std::pow(x, p.M - 1) * (p.pick == 1 ? std::sin(u) : std::cos(u));
    }
    const double u = p.B * x + p.C;
    return p.B * std::cos(u) * std::pow(std::sin(u), p.M - 1);
}

bool IsAntiderivative(const std::function<double(double)> &g, const T::Problem &p)
{
    const double h = 1e-5;
    for (double x : {0.37, 0.71, 0.93}) {
        const double slope = (g(x + h) - g(x - h)) / (2 * h);
        if (std::abs(slope - Integrand(p, x)) > 1e-5 * (1 + std::abs(Integrand(p, x))))
            return false;
    }
    return true;
}

using Function = std::function<double(double)>;

// Whether two choices are one answer: antiderivatives of one function, their slopes agreeing
// (sin^2 u / 2 and -cos^2 u / 2 differ by a constant only).
bool SameAnswer(const Function &f, const Function &g)
{
    const double h = 1e-5;
    for (double x : {0.37, 0.71, 0.93}) {
        const double df = (f(x + h) - f(x - h)) / (2 * h), dg = (g(x + h) - g(x - h)) / (2 * h);
        if (std::abs(df - dg) > 1e-5 * (1 + std::abs(df)))
            return false;
    }
    return true;
}

TEST(IntegrationOfTrigProblems, EverySeedShowsTheAntiderivativeOnceOrNotAtAll)
{
    const int seeds = 32767;
    int noneOfTheAbove = 0, chain = 0, sine = 0;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const T::Problem p = ProblemOfSeed(seed);
        ASSERT_TRUE(p.M >= 3 && p.M <= 9);
        if (p.kind == 1) {
            ASSERT_TRUE(p.B >= 2 && p.B <= 5 && p.C >= 1 && p.C <= 5 && p.pick == 0);
            EXPECT_EQ(p.E, p.B);
        } else {
            EXPECT_EQ(p.E, p.M);
        }
        QSet<QString> texts;
        std::vector<Function> answers;
        for (int k = 1; k <= 4; ++k) {
            const auto g = ParseChoice(p.text[size_t(k)], p.den[size_t(k)]);
            ASSERT_TRUE(g.has_value()) << Plain(p.text[size_t(k)]).toStdString();
            answers.push_back(*g);
            texts.insert(p.text[size_t(k)] + '/' + QString::number(p.den[size_t(k)]));
            EXPECT_EQ(IsAntiderivative(*g, p), k == 1 && p.correct == 1) << k;
        }
        texts.insert(QStringLiteral("None of the above"));
        EXPECT_EQ(texts.size(), 5);
        EXPECT_FALSE(TwoOfOneValue(answers, SameAnswer)) << "two boxes of one value";
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);
        noneOfTheAbove += p.correct == 5;
        chain += p.kind == 1;
        sine += p.kind == 0 && p.pick == 1;
        if (seed % 500 == 0) {
            const T::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.integrand, p.integrand);
            EXPECT_EQ(again.text, p.text);
            EXPECT_EQ(again.den, p.den);
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
    EXPECT_GT(chain, seeds / 4);
    EXPECT_GT(sine, seeds / 8);
}

TEST(IntegrationOfTrigProblems, TheIntegrandReadsAsDrawn)
{
    pf::Rnd(-2.0f);
    for (int seed = 0; seed < 200; ++seed) {
        const T::Problem p = ProblemOfSeed(seed);
        const QString s = Plain(p.integrand);
        if (p.kind == 0)
            EXPECT_EQ(s, QStringLiteral("%1x^%2 %3 x^%4")
                             .arg(p.M)
                             .arg(p.M - 1)
                             .arg(p.pick == 1 ? "sin" : "cos")
                             .arg(p.M));
        else
            EXPECT_EQ(
                s,
                QStringLiteral("%1cos(%1x + %2) sin^%3(%1x + %2)").arg(p.B).arg(p.C).arg(p.M - 1));
    }
}

class IntegrationOfTrigTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 6;
    }
};

TEST_F(IntegrationOfTrigTest, TheProblemScreenOffersFiveBoxes)
{
    for (int seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(T::RunLesson, T::kTitle, seed);
        const T::Problem p = ProblemOfSeed(seed);
        EXPECT_TRUE(pass.window.contains(QStringLiteral("Evaluate the following integral:")))
            << pass.window.toStdString();
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        EXPECT_EQ(pass.correct == QStringLiteral("E"), p.correct == 5);
        for (int box = 0; box < 4; ++box)
            EXPECT_TRUE(pass.boxes[box].contains(QStringLiteral("+ C")) ||
                        pass.boxes[box].contains(QStringLiteral("+C")))
                << pass.boxes[box].toStdString();
        if (seed < 3)
            SaveScreenshot(QStringLiteral("integration_of_trig-problem-%1").arg(seed));
    }
}

TEST_F(IntegrationOfTrigTest, TheWorkedSolutionOfEachKindEndsOnTheAnswer)
{
    std::map<QString, int> kinds;
    for (int seed = 0; seed < 300 && kinds.size() < 3; ++seed) {
        const T::Problem p = ProblemOfSeed(seed);
        const QString kind = p.kind == 1   ? QStringLiteral("power")
                             : p.pick == 1 ? QStringLiteral("sine")
                                           : QStringLiteral("cosine");
        if (!kinds.emplace(kind, seed).second)
            continue;
        SCOPED_TRACE(seed);
        const Pass explanation =
            RunUnitTestPass(T::RunLesson, T::kTitle, seed, UnitTestMode::Explanation);
        SaveScreenshot(QStringLiteral("integration_of_trig-explanation-") + kind);
        EXPECT_EQ(explanation.waits.size(), p.kind == 1 ? 12 : 15);
        EXPECT_EQ(Flat(explanation.wiper), QStringLiteral("This is our final answer."));
    }
    EXPECT_EQ(kinds.size(), 3u);
}

// The factors trade places by four erasing moves of one text row, and the answer of the sine
// and cosine kinds is carried up and x to the power M onto its u: every raised digit (2 to 9,
// in either factor, and the power brought onto u) must go along with its row, over the top of
// the row included. One worked solution for each kind and power.
TEST_F(IntegrationOfTrigTest, TheWorkedSolutionsMovesLeaveNoInkBehind)
{
    std::map<std::pair<QString, int>, int> seeds;
    for (int seed = 0; seed < 2000 && seeds.size() < 21; ++seed) {
        const T::Problem p = ProblemOfSeed(seed);
        const QString kind = p.kind == 1   ? QStringLiteral("power")
                             : p.pick == 1 ? QStringLiteral("sine")
                                           : QStringLiteral("cosine");
        seeds.emplace(std::make_pair(kind, p.M), seed);
    }
    ASSERT_EQ(seeds.size(), 21u);
    MoveMarksWatch watch(QStringLiteral("integration_of_trig-move_left_a_mark"));
    for (const auto &[which, seed] : seeds) {
        SCOPED_TRACE(QStringLiteral("%1, M = %2, seed %3")
                         .arg(which.first)
                         .arg(which.second)
                         .arg(seed)
                         .toStdString());
        const int movesBefore = watch.moves();
        // The window once the factors have traded places (the second wait of the explanation
        // that announces it): no ink over the top of row 10 nor in row 11, which the first
        // factor went through, from column 6 to the last.
        int rearrangeWaits = 0;
        atEachWait = [&, kind = which.first] {
            if (!transcript.text(*frmPR->picWiperBox).contains("rearrange") ||
                ++rearrangeWaits != 2)
                return;
            if (which.second == 9)
                SaveScreenshot(QStringLiteral("integration_of_trig-rearranged-") + kind);
            const QImage &image = frmPR->pnlLesson->image();
            const int row10 = 5 + 25 * 8, row11 = row10 + 25;
            for (int x = 16 * 6; x < 16 * 41; ++x) {
                for (int y = row10 - 12; y < row10 + 4; ++y)
                    ASSERT_TRUE(Blue(image, x, y)) << "over row 10 at " << x << ", " << y;
                for (int y = row11 + 4; y < row11 + 25; ++y)
                    ASSERT_TRUE(Blue(image, x, y)) << "in row 11 at " << x << ", " << y;
            }
        };
        RunUnitTestPass(T::RunLesson, T::kTitle, seed, UnitTestMode::Explanation);
        EXPECT_GE(rearrangeWaits, 2); // the wait after the swap was looked at
        EXPECT_EQ(watch.moves() - movesBefore, which.first == QStringLiteral("power") ? 6 : 11);
    }
    atEachWait = {};
    EXPECT_EQ(watch.marks(), 0);
}

} // namespace
