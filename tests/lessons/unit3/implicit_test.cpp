// Implicit Differentiation: over every seed the equation has the shape the lesson relies on, the
// answer is -F_x / F_y for F = T1 + T2 - T3 (found here from the drawn terms by partial
// derivatives), the four boxes show four different fractions, and no wrong box equals the answer
// in value (compared by cross-multiplying); the problem screen shows the drawn equation and its
// boxes; the worked solution ends on the answer and leaves nothing behind between its rows.

#include "lesson/box_values.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lessons/unit3/Implicit_Differentiation.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "support/image_ink.h"
#include "support/test_paths.h"
#include "unit3_test.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace
{

namespace I = Implicit_Differentiation;

I::Problem ProblemOfSeed(int seed)
{
    return DrawFromSeed(seed, I::DrawProblem);
}

// A polynomial in x and y: coefficients by (power of x, power of y), no zero coefficient.
using Poly = std::map<std::pair<int, int>, long long>;

Poly Trim(Poly p)
{
    for (auto it = p.begin(); it != p.end();)
        it = it->second == 0 ? p.erase(it) : std::next(it);
    return p;
}

Poly Times(const Poly &a, const Poly &b)
{
    Poly out;
    for (const auto &[pa, ca] : a)
        for (const auto &[pb, cb] : b)
            out[{pa.first + pb.first, pa.second + pb.second}] += ca * cb;
    return Trim(out);
}

// "-6x + 5y²", "10xy - 1", "x" Chr(145) "y" (raised digits as codes or as "^(2)").
std::optional<Poly> Parse(const QString &text)
{
    QString s;
    for (QChar c : text) {
        const int code = c.unicode();
        if (code >= 143 && code <= 152)
            s += QStringLiteral("^(%1)").arg(code - 143);
        else if (c != ' ')
            s += c;
    }
    static const QRegularExpression term(
        QStringLiteral("([+-]?)(\\d*)(x(?:\\^\\((\\d)\\))?)?(y(?:\\^\\((\\d)\\))?)?"));
    Poly p;
    int at = 0;
    while (at < s.size()) {
        const auto m = term.match(s, at, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0 || (at > 0 && m.captured(1).isEmpty()))
            return std::nullopt;
        const bool hasX = !m.captured(3).isEmpty(), hasY = !m.captured(5).isEmpty();
        if (m.captured(2).isEmpty() && !hasX && !hasY)
            return std::nullopt;
        if (m.captured(2) == QStringLiteral("1") && (hasX || hasY))
            return std::nullopt; // a coefficient 1 is never written before a letter
        const long long c = (m.captured(1) == QStringLiteral("-") ? -1 : 1) *
                            (m.captured(2).isEmpty() ? 1 : m.captured(2).toLongLong());
        const int px = hasX ? (m.captured(4).isEmpty() ? 1 : m.captured(4).toInt()) : 0;
        const int py = hasY ? (m.captured(6).isEmpty() ? 1 : m.captured(6).toInt()) : 0;
        p[{px, py}] += c;
        at += m.capturedLength();
    }
    return Trim(p);
}

struct Fraction {
    Poly num, den;
};

bool SameValue(const Fraction &a, const Fraction &b)
{
    return Times(a.num, b.den) == Times(b.num, a.den);
}

// dy/dx = -F_x / F_y with F = T1 + T2 - T3.
Fraction Key(const I::Problem &p)
{
    Fraction f;
    for (int k = 1; k <= 3; ++k) {
        const I::Term &t = p.term[k];
        const int s = k == 3 ? -1 : 1;
        if (t.m > 0)
            f.num[{t.m - 1, t.n}] -= s * t.c * t.m;
        if (t.n > 0)
            f.den[{t.m, t.n - 1}] += s * t.c * t.n;
    }
    f.num = Trim(f.num);
    f.den = Trim(f.den);
    return f;
}

TEST(ImplicitProblems, EverySeedPosesDyDxOfItsEquation)
{
    int noneOfTheAbove = 0, mixed = 0, twoPureY = 0, pureXOnTheRight = 0, longest = 0;
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const I::Problem p = ProblemOfSeed(seed);
        int pureX = 0, pureY = 0, both = 0;
        for (int k = 1; k <= 3; ++k) {
            const I::Term &t = p.term[k];
            ASSERT_TRUE(t.c >= 1 && t.c <= 9);
            ASSERT_TRUE(t.m >= 0 && t.m <= 3 && t.n >= 0 && t.n <= 3);
            pureX += t.n == 0;
            pureY += t.m == 0;
            both += t.m > 0 && t.n > 0;
        }
        ASSERT_EQ(pureX, 1);
        ASSERT_GE(pureY, 1);
        ASSERT_EQ(pureY + both, 2);
        mixed += both;
        twoPureY += pureY == 2;
        pureXOnTheRight += p.term[3].n == 0;

        const Fraction key = Key(p);
        QSet<QString> texts;
        std::vector<Fraction> values;
        for (int k = 1; k <= 4; ++k) {
            const auto num = Parse(p.numerator[k]);
            const auto den = Parse(p.denominator[k]);
            ASSERT_TRUE(num && den)
                << p.numerator[k].toStdString() << " / " << p.denominator[k].toStdString();
            values.push_back({*num, *den});
            texts.insert(p.numerator[k] + '|' + p.denominator[k]);
            longest =
                std::max<int>({longest, int(p.numerator[k].size()), int(p.denominator[k].size())});
            EXPECT_EQ(SameValue({*num, *den}, key), k == 1 && p.correct == 1) << k;
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_FALSE(TwoOfOneValue(values, SameValue)) << "two boxes of one value";
        noneOfTheAbove += p.correct == 5;

        // Box i shows candidate order(i): the first four in some order, then box E.
        QSet<int> shown;
        for (int i = 1; i <= 4; ++i)
            shown.insert(static_cast<int>(p.order(i)));
        EXPECT_EQ(shown, (QSet<int>{1, 2, 3, 4}));
        EXPECT_EQ(p.order(5), 5);

        if (seed % 1000 == 0) {
            const I::Problem again = ProblemOfSeed(seed);
            for (int k = 1; k <= 5; ++k) {
                EXPECT_EQ(again.numerator[k], p.numerator[k]);
                EXPECT_EQ(again.denominator[k], p.denominator[k]);
            }
            EXPECT_EQ(again.correct, p.correct);
            for (int i = 1; i <= 5; ++i)
                EXPECT_EQ(again.order(i), p.order(i));
        }
    }
    EXPECT_GT(noneOfTheAbove, seeds / 20);
    EXPECT_LT(noneOfTheAbove, seeds / 5);
    EXPECT_GT(mixed, 0);
    EXPECT_GT(twoPureY, 0);
    EXPECT_GT(pureXOnTheRight, 0);
    // Every fraction fits its box: 18.5 columns, the fraction starting in column 4.3.
    EXPECT_LE(longest, 15);
}

using ImplicitTest = Unit3LessonTest;

TEST_F(ImplicitTest, TheProblemScreenShowsTheDrawnEquationAndItsFractions)
{
    const QRegularExpression fraction(QStringLiteral("^\\((.*)\\)/\\((.*)\\)$"));
    for (int seed = 0; seed < 150; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(I::RunLesson, I::kTitle, seed);
        const I::Problem p = ProblemOfSeed(seed);
        const QStringList lines = pass.window.split('\n');
        ASSERT_EQ(lines.size(), 4) << pass.window.toStdString();
        EXPECT_EQ(lines[1] + ' ' + lines[2],
                  QStringLiteral("Use implicit differentiation to find dy/dx for the following "
                                 "equation:"));
        const QStringList sides = lines[3].split(QStringLiteral(" = "));
        ASSERT_EQ(sides.size(), 2);
        const QStringList left = sides[0].split(QStringLiteral(" + "));
        ASSERT_EQ(left.size(), 2);
        for (int k = 1; k <= 3; ++k) {
            const I::Term &t = p.term[k];
            EXPECT_EQ(Parse(k < 3 ? left[k - 1] : sides[1]),
                      (Poly{{{t.m, t.n}, static_cast<long long>(t.c)}}))
                << k;
        }

        const Fraction key = Key(p);
        ExpectBoxesAgainstKey(pass.boxes, pass.correct, p.correct == 5, [&](const QString &box) {
            const auto m = fraction.match(box);
            const auto num = Parse(m.captured(1)), den = Parse(m.captured(2));
            EXPECT_TRUE(m.hasMatch() && num && den) << box.toStdString();
            return m.hasMatch() && num && den && SameValue({*num, *den}, key);
        });
    }
}

// Whether the lesson window shows nothing but the background from row r1 to row r2 (whole
// cells, but for a few pixel rows at either end, which the tails of the row above and the
// exponents of the row below reach into).
bool BlankRows(const QImage &image, double r1, double r2)
{
    const QRgb blue = pf::ToQRgb(frmPR->pnlLesson->BackColor());
    for (int y = 5 + int(25 * (r1 - 2)) + 6; y < 5 + int(25 * (r2 - 1)) - 5; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != blue)
                return false;
    return true;
}

// d/dx[2y^3 + y] = d/dx[5x^2]: every bracket stands clear of the sign after it. A bracket's
// stroke is found below the text it encloses (row 11, where only brackets and the "dx" of the
// operators are), and the next ink to its right across the middle of the text row must be
// half a column away, as the term after an opening bracket is.
TEST_F(ImplicitTest, TheBracketsOfTheDifferentiatedEquationStandClearOfTheSignsAfterThem)
{
    for (int seed : {5, 11, 23}) {
        SCOPED_TRACE(seed);
        std::vector<QImage> pictures;
        atEachWait = [&] { pictures.push_back(frmPR->pnlLesson->image().copy()); };
        RunUnitTestPass(I::RunLesson, I::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = nullptr;
        // The wait of "Now let's differentiate each term.": the equation fully bracketed.
        ASSERT_GE(pictures.size(), 9u);
        const QImage &line = pictures[8];
        const int row10 = 5 + 25 * 8, row11 = 5 + 25 * 9;
        const QRgb blue = pf::ToQRgb(frmPR->pnlLesson->BackColor());
        const auto below = pf::test::InkRuns(line, QRect(0, row11 + 5, line.width(), 7), blue);
        const auto middle = pf::test::InkRuns(line, QRect(0, row10 + 9, line.width(), 7), blue);
        int strokes = 0;
        for (const pf::test::InkRun &stroke : below) {
            if (stroke.width() > 3)
                continue; // a letter of an operator's "dx"
            ++strokes;
            const auto next = std::find_if(middle.begin(), middle.end(),
                                           [&](const auto &r) { return r.first > stroke.last; });
            if (next != middle.end())
                EXPECT_GE(next->first - stroke.last - 1, 6) << "the stroke at x " << stroke.first;
        }
        EXPECT_EQ(strokes, 6); // three pairs of brackets
        line.save(pf::test::OutputDir(u"/implicit-brackets-%1.png").arg(seed));
    }
}

TEST_F(ImplicitTest, TheWorkedSolutionOfEachKindOfEquationEndsOnTheAnswer)
{
    // One equation of each kind: a term in x and y, two terms in y alone, a term 1·x (the rule
    // d(cx)/dx = c), a term in y alone of power 1.
    std::map<QString, int> kinds;
    for (int seed = 0; seed < 400 && kinds.size() < 4; ++seed) {
        const I::Problem p = ProblemOfSeed(seed);
        QStringList mine;
        bool mixed = false, linearX = false, linearY = false;
        for (int k = 1; k <= 3; ++k) {
            mixed |= p.term[k].m > 0 && p.term[k].n > 0;
            linearX |= p.term[k].n == 0 && p.term[k].m == 1;
            linearY |= p.term[k].m == 0 && p.term[k].n == 1;
        }
        mine << (mixed ? QStringLiteral("product") : QStringLiteral("two_y"));
        if (linearX)
            mine << QStringLiteral("linear_x");
        if (linearY)
            mine << QStringLiteral("linear_y");
        QString kind;
        for (const QString &k : mine)
            if (!kinds.count(k)) {
                kind = k;
                break;
            }
        if (kind.isEmpty())
            continue;
        kinds[kind] = seed;
        SCOPED_TRACE(seed);
        std::vector<QImage> pictures;
        atEachWait = [&] { pictures.push_back(frmPR->pnlLesson->image().copy()); };
        const Pass explanation =
            RunUnitTestPass(I::RunLesson, I::kTitle, seed, UnitTestMode::Explanation);
        atEachWait = nullptr;
        // Once the three terms are worked out (the wait of "Let's re-arrange terms ...", before
        // the gathered row, the message to solve, the answer and the last message), everything
        // below the equation line has gone: every copy, brace, bracket and working, down to the
        // wiper box.
        ASSERT_GE(pictures.size(), 5u);
        EXPECT_TRUE(BlankRows(pictures[pictures.size() - 5], 12, 20));
        EXPECT_TRUE(BlankRows(pictures[pictures.size() - 5], 8, 8));
        ASSERT_GE(explanation.waits.size(), 20);
        EXPECT_TRUE(
            explanation.waits[0].startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(explanation.wiper, QStringLiteral("This is our final answer."));
        const Fraction key = Key(p);
        // The answer: dy/dx = (numerator)/(denominator) on row 18 (the transcript keeps what
        // was printed there on the way, which moves took away, after a gap).
        const QString answer = transcript.row(*frmPR->pnlLesson, 18);
        const auto m =
            QRegularExpression(
                QStringLiteral("\\(dy\\)/\\(dx\\) = \\((.*)\\)/\\((.*?)\\)(?:\\s{2,}.*)?$"))
                .match(answer);
        ASSERT_TRUE(m.hasMatch()) << answer.toStdString();
        const auto num = Parse(m.captured(1)), den = Parse(m.captured(2));
        ASSERT_TRUE(num && den);
        EXPECT_EQ(*num, key.num);
        EXPECT_EQ(*den, key.den);
        SaveScreenshot(QStringLiteral("implicit-explanation-") + kind);
        const QImage &end = frmPR->pnlLesson->image();
        EXPECT_TRUE(BlankRows(end, 8, 8));
        EXPECT_TRUE(BlankRows(end, 12, 12));
        EXPECT_TRUE(BlankRows(end, 16, 16));
    }
    EXPECT_EQ(kinds.size(), 4u);
}

} // namespace
