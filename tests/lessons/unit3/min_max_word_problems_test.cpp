// Min/Max Word Problems: over every seed the answer is worked out here from the numbers the
// statement gives (the square's area from the fence length; the river side from the area and
// the two prices), the boxes show four different numbers and the answer in exactly one of them
// unless "None of the above" is right; the worked solutions end on the answer with nothing left
// behind by their moves.

#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit3/Min_Max_Word_Problems.h"
#include "platform/random.h"
#include "platform/surface.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace
{

namespace W = Min_Max_Word_Problems;

W::Problem ProblemOfSeed(int seed)
{
    pf::Rnd(-2.0f);
    pf::Randomize(seed);
    return W::DrawProblem();
}

const QRegularExpression kFenceArea(QStringLiteral(
    "^(Farmer Quorrel|Mr\\. Dapplin|Mrs\\. Hessary) has purchased (\\d+) feet of fence\\.  What "
    "is the largest area that (he|she) will be able to enclose\\?$"));
const QRegularExpression kRiverFence(QStringLiteral(
    "^(Farmer Quorrel|Mr\\. Dapplin|Mrs\\. Hessary) needs to enclose (\\d+) square feet of "
    "land\\.  Fencing costs \\$(\\d+)\\.(\\d\\d)/ft along the river and \\$(\\d+)\\.(\\d\\d)/ft "
    "elsewhere\\.  How much fence along the river should (he|she) buy to minimize cost\\?$"));

struct Answer {
    bool riverFence = false;
    long long value = 0; // square feet, or feet of fence along the river
    QString unit;
};

// The answer worked out from a statement's numbers; nullopt when the statement does not read as
// one of the two problems or its numbers have no whole answer.
std::optional<Answer> AnswerOf(const QString &statement)
{
    if (const auto m = kFenceArea.match(statement); m.hasMatch()) {
        EXPECT_EQ(m.captured(1) == QLatin1String("Mrs. Hessary"), m.captured(3) == "she");
        const long long F = m.captured(2).toLongLong();
        if (F < 200 || F > 400 || F % 4 != 0)
            return std::nullopt;
        // A rectangle of perimeter F has area x (F/2 - x), largest at x = F/4.
        return Answer{false, (F / 4) * (F / 4), QStringLiteral(" square feet")};
    }
    if (const auto m = kRiverFence.match(statement); m.hasMatch()) {
        EXPECT_EQ(m.captured(1) == QLatin1String("Mrs. Hessary"), m.captured(7) == "she");
        const long long A = m.captured(2).toLongLong();
        const long long river = m.captured(3).toLongLong() * 100 + m.captured(4).toLongLong();
        const long long elsewhere = m.captured(5).toLongLong() * 100 + m.captured(6).toLongLong();
        // C(y) = 2 c A / y + (c + p) y is least where y^2 = 2 c A / (c + p).
        const long long num = 2 * elsewhere * A, den = elsewhere + river;
        if (num % den != 0)
            return std::nullopt;
        const long long square = num / den;
        const auto y = static_cast<long long>(std::llround(std::sqrt(double(square))));
        if (y * y != square)
            return std::nullopt;
        return Answer{true, y, QStringLiteral(" feet")};
    }
    return std::nullopt;
}

// The number of a box text "N feet" or "N square feet" with that unit.
std::optional<long long> BoxNumber(const QString &text, const QString &unit)
{
    if (!text.endsWith(unit))
        return std::nullopt;
    bool ok = false;
    const long long n = text.left(text.size() - unit.size()).toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

TEST(MinMaxWordProblems, FormatDollarsShowsTwoDecimals)
{
    const struct {
        double v;
        const char *text;
    } cases[] = {{1.1, "1.10"},      {3, "3.00"},   {26.1, "26.10"}, {1.1 * 3, "3.30"},
                 {1.7 * 9, "15.30"}, {2.9, "2.90"}, {1.0, "1.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(W::FormatDollars(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(MinMaxWordProblems, EverySeedHasItsAnswerInOneBoxAmongDifferentNumbers)
{
    int riverFence = 0, noneOfTheAbove = 0;
    const int seeds = 32767;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const W::Problem p = ProblemOfSeed(seed);
        const auto answer = AnswerOf(p.statement);
        ASSERT_TRUE(answer.has_value()) << p.statement.toStdString();
        ASSERT_EQ(answer->riverFence, p.riverFence);
        riverFence += p.riverFence;
        ASSERT_TRUE(p.correct == 1 || p.correct == 5);
        noneOfTheAbove += p.correct == 5;

        QSet<long long> numbers;
        int answerBoxes = 0;
        for (int k = 1; k <= 4; ++k) {
            const auto n = BoxNumber(p.choices(k), answer->unit);
            ASSERT_TRUE(n.has_value()) << p.choices(k).toStdString();
            numbers.insert(*n);
            answerBoxes += *n == answer->value;
        }
        EXPECT_EQ(numbers.size(), 4);
        EXPECT_EQ(answerBoxes, p.correct == 1 ? 1 : 0);
        if (p.correct == 1) {
            EXPECT_EQ(BoxNumber(p.choices(1), answer->unit), answer->value);
        }

        if (seed % 1000 == 0) {
            const W::Problem again = ProblemOfSeed(seed);
            EXPECT_EQ(again.statement, p.statement);
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(again.choices(k), p.choices(k));
            EXPECT_EQ(again.correct, p.correct);
        }
    }
    EXPECT_NEAR(riverFence, seeds / 3, seeds / 20);
    EXPECT_NEAR(noneOfTheAbove, seeds / 5, seeds / 20);
}

class MinMaxWordProblemsTest : public LessonRunTest
{
  protected:
    void SetUp() override
    {
        LessonRunTest::SetUp();
        unit = 3;
    }
    // The statement from the window's text at a wait: the rows from 4 (or 5) until the first
    // empty one, joined.
    QString StatementOnScreen() const
    {
        QStringList rows;
        for (int r = 4; r <= 10; ++r) {
            const QString text = transcript.row(*frmPR->pnlLesson, r);
            if (text.trimmed().isEmpty() && !rows.isEmpty())
                break;
            if (!text.trimmed().isEmpty() && !text.contains(QLatin1String("problem")))
                rows << text.trimmed();
        }
        return rows.join(' ');
    }
};

TEST_F(MinMaxWordProblemsTest, TheProblemScreenShowsTheStatementAndTheChoices)
{
    QSet<bool> kinds;
    for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(W::RunLesson, W::kTitle, seed);
        const QString statement = StatementOnScreen();
        const auto answer = AnswerOf(statement);
        ASSERT_TRUE(answer.has_value()) << statement.toStdString();
        kinds.insert(answer->riverFence);
        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(Flat(pass.boxes[4]), QStringLiteral("None of the above"));
        QSet<QString> texts;
        QString answerLetter = QStringLiteral("E");
        for (int box = 0; box < 4; ++box) {
            texts.insert(pass.boxes[box]);
            const auto n = BoxNumber(pass.boxes[box].trimmed(), answer->unit);
            ASSERT_TRUE(n.has_value()) << pass.boxes[box].toStdString();
            if (*n == answer->value)
                answerLetter = QString(QChar('A' + box));
        }
        EXPECT_EQ(texts.size(), 4);
        EXPECT_EQ(pass.correct, answerLetter);
    }
    EXPECT_EQ(kinds.size(), 2);
    SaveScreenshot(QStringLiteral("min_max_word_problems-problem"));
}

// Nothing but the blue background in text row r from column 1 to column c2, below its first
// three pixel rows (into which the tail of a y of the row above reaches; a bracket left behind
// by a move shows its tip in the fourth).
bool RowBlank(int r, int c2)
{
    const QImage &image = frmPR->pnlLesson->image();
    const QRgb blue = pf::ToQRgb(frmPR->pnlLesson->BackColor());
    const int top = 5 + 25 * (r - 2);
    for (int x = 16; x < 16 * (c2 + 1); ++x) {
        for (int y = top + 3; y < top + 25; ++y)
            if (image.pixel(x, y) != blue) {
                ADD_FAILURE() << "at pixel " << x << ", " << y;
                return false;
            }
    }
    return true;
}

TEST_F(MinMaxWordProblemsTest, TheWorkedSolutionsEndOnTheAnswerAndLeaveNothingBehind)
{
    int shown[2] = {0, 0};
    for (int seed = 0; seed < 200 && (shown[0] < 3 || shown[1] < 3); ++seed) {
        const W::Problem p = ProblemOfSeed(seed);
        if (shown[p.riverFence] >= 3)
            continue;
        SCOPED_TRACE(seed);
        const auto answer = AnswerOf(p.statement);
        ASSERT_TRUE(answer.has_value());
        const Pass explanation =
            RunUnitTestPass(W::RunLesson, W::kTitle, seed, UnitTestMode::Explanation);
        EXPECT_EQ(explanation.waits.size(), p.riverFence ? 33 : 26);
        EXPECT_EQ(Flat(explanation.wiper).trimmed(), QStringLiteral("This is our final answer."));
        const QString window = WindowText();
        const QString n = QString::number(answer->value);
        if (p.riverFence) {
            EXPECT_TRUE(window.contains(QStringLiteral("z = ") + n + QStringLiteral(" feet")))
                << window.toStdString();
        } else {
            const QString side = QString::number(std::llround(std::sqrt(double(answer->value))));
            EXPECT_TRUE(window.contains(QStringLiteral("x = ") + side)) << window.toStdString();
            EXPECT_TRUE(window.contains(QStringLiteral("y = ") + side));
            EXPECT_TRUE(window.contains(QStringLiteral("A = ") + n + QStringLiteral(" sq feet")));
        }
        // The row between the substitution and the working line holds nothing once the
        // bracketed group has dropped into the line.
        EXPECT_TRUE(RowBlank(13, 30));
        if (shown[p.riverFence]++ == 0)
            SaveScreenshot(p.riverFence ? QStringLiteral("min_max_word_problems-river-fence")
                                        : QStringLiteral("min_max_word_problems-fence-area"));
    }
}

} // namespace
