#include "lessons/unit1/The_Slope_of_a_Line.h"
#include "support/test_paths.h"

#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "lesson/answer_cycle.h"
#include "lesson/box_values.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/image_ink.h"
#include "support/menu_fixture.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <set>

using namespace The_Slope_of_a_Line;

namespace
{

SlopeProblem problemThrough(double kind, double x1, double y1, double x2, double y2, int hidden = 0)
{
    SlopeProblem p;
    p.problemKind = kind;
    const double v[] = {x1, y1, x2, y2};
    for (int i = 1; i <= 4; ++i) {
        p.coordValue(i) = v[i - 1];
        p.coordText(i) = NumStr(v[i - 1]);
    }
    p.slopeValue = (y2 - y1) / (x2 - x1);
    p.slopeText = SlopeFractionText(p.slopeValue);
    p.answerText = p.slopeText;
    if (kind == 2) {
        p.hiddenCoord = hidden;
        p.answerText = p.coordText(hidden);
        p.coordText(hidden) = QStringLiteral("a");
    }
    return p;
}

// The slope of the two points in lowest terms, worked out in whole numbers.
QString reducedSlope(const SlopeProblem &p)
{
    int dy = static_cast<int>(p.coordValue(4) - p.coordValue(2));
    int dx = static_cast<int>(p.coordValue(3) - p.coordValue(1));
    if (dx < 0) {
        dx = -dx;
        dy = -dy;
    }
    const int g = std::gcd(dy, dx);
    dy /= g;
    dx /= g;
    return dx == 1 ? QString::number(dy) : QStringLiteral("%1/%2").arg(dy).arg(dx);
}

// The choices the generator makes for p from the first seed whose "None of the above" draw
// comes out as asked.
SlopeChoices choicesFor(const SlopeProblem &p, bool noneOfTheAbove)
{
    for (int s = 1; s < 1000; ++s) {
        int16_t seed = static_cast<int16_t>(s);
        SeedRandom(seed);
        ChoiceOrder order;
        SlopeChoices c = MakeSlopeChoices(p, order);
        if ((c.correctChoice == 5) == noneOfTheAbove)
            return c;
    }
    ADD_FAILURE() << "no seed gives the wanted key";
    return {};
}

std::set<QString> textsOf(const SlopeChoices &c)
{
    return {c.choiceText(1), c.choiceText(2), c.choiceText(3), c.choiceText(4)};
}

// The value of a choice as num / den ("Undefined" reads as 1 / 0); den 0 with num 0 when the text
// is neither a whole number nor a fraction.
std::pair<long long, long long> valueOf(const QString &text)
{
    if (text == QStringLiteral("Undefined"))
        return {1, 0};
    const QStringList parts = text.split(QLatin1Char('/'));
    bool okN = false, okD = parts.size() == 1;
    const long long n = parts[0].toLongLong(&okN);
    const long long d = parts.size() == 2 ? parts[1].toLongLong(&okD) : 1;
    if (!okN || !okD || parts.size() > 2)
        return {0, 0};
    return {n, d};
}

// Whether the four boxes show two of one value (fractions compared across).
bool twoOfOneValue(const SlopeChoices &c)
{
    std::vector<std::pair<long long, long long>> values;
    for (int k = 1; k <= 4; ++k) {
        values.push_back(valueOf(c.choiceText(k)));
        EXPECT_FALSE(values.back() == std::make_pair(0LL, 0LL)) << c.choiceText(k).toStdString();
    }
    return TwoOfOneValue(values,
                         [](auto a, auto b) { return a.first * b.second == b.first * a.second; });
}

} // namespace

TEST(SlopeOfALineTexts, SlopesAreWholeNumbersOrFractionsInLowestTerms)
{
    struct Case {
        double x1, y1, x2, y2;
        const char *text;
    };
    for (const Case &c :
         {Case{1, 1, 3, 2, "1/2"}, Case{-2, -1, 4, 3, "2/3"}, Case{-4, -2, -2, 1, "3/2"},
          Case{2, 3, 4, -1, "-2"}, Case{1, -2, 4, -3, "-1/3"}, Case{-4, 2, 3, -1, "-3/7"},
          Case{0, 0, 2, 7, "7/2"}, Case{5, 1, -5, -3, "2/5"}}) {
        const double m = (c.y2 - c.y1) / (c.x2 - c.x1);
        EXPECT_EQ(SlopeFractionText(m), QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(SlopeOfALineTexts, ChangesAreWrittenWithoutADoubleMinus)
{
    struct Case {
        const char *later, *earlier;
        double earlierValue;
        const char *text;
    };
    for (const Case &c :
         {Case{"3", "-4", -4, "3+4"}, Case{"-1", "2", 2, "-1-2"}, Case{"a", "-4", -4, "a+4"},
          Case{"5", "a", 3, "5-a"}, Case{"4", "-2", -2, "4+2"}, Case{"3", "-1", -1, "3+1"},
          Case{"-3", "a", -2, "-3-a"}, Case{"a", "0", 0, "a-0"}})
        EXPECT_EQ(WrittenChange(QString::fromLatin1(c.later), QString::fromLatin1(c.earlier),
                                c.earlierValue),
                  QString::fromLatin1(c.text));
}

// Every seed the runner can store: the problem is of kind 0 or 2 with a slanted line, the key is
// right, the four texts differ, and when "None of the above" is the key no box holds the answer.
TEST(SlopeOfALineProblems, EverySeedHasASoundKeyAndFourDifferentChoices)
{
    int kind0 = 0, kind2 = 0, none0 = 0, none2 = 0, crosswiseUnusable = 0;
    for (int s = -32768; s <= 32767; ++s) {
        int16_t seed = static_cast<int16_t>(s);
        SeedRandom(seed);
        const SlopeProblem p = DrawSlopeProblem();
        ChoiceOrder order;
        const SlopeChoices c = MakeSlopeChoices(p, order);
        const auto &t = c.choiceText;
        const double x1 = p.coordValue(1), y1 = p.coordValue(2);
        const double x2 = p.coordValue(3), y2 = p.coordValue(4);
        SCOPED_TRACE(QStringLiteral("seed %1: (%2,%3) (%4,%5) kind %6")
                         .arg(s)
                         .arg(x1)
                         .arg(y1)
                         .arg(x2)
                         .arg(y2)
                         .arg(p.problemKind)
                         .toStdString());
        ASSERT_TRUE(p.problemKind == 0 || p.problemKind == 2);
        ASSERT_NE(x1, x2);
        ASSERT_NE(y1, y2);
        ASSERT_EQ(p.slopeText, reducedSlope(p));
        ASSERT_EQ(textsOf(c).size(), 4u);
        EXPECT_FALSE(twoOfOneValue(c)) << "two boxes of one value";
        ASSERT_TRUE(c.correctChoice == 1 || c.correctChoice == 5);

        QString answer;
        if (p.problemKind == 0) {
            ++kind0;
            ASSERT_GT(x1 * x2 * y1 * y2, 0);
            answer = reducedSlope(p);
            ASSERT_EQ(p.answerText, answer);
            ASSERT_EQ(t(4), QStringLiteral("Undefined"));
            if (c.correctChoice == 5) {
                ++none0;
                // The crosswise stand-in as first drawn: undefined, 0, the slope or its opposite.
                const double down = y2 - x1;
                const double r = down == 0 ? 0 : (x2 - y1) / down;
                if (down == 0 || r == 0 || SlopeFractionText(r) == p.slopeText ||
                    SlopeFractionText(-r) == p.slopeText)
                    ++crosswiseUnusable;
            }
        } else {
            ++kind2;
            const int hidden = static_cast<int>(p.hiddenCoord);
            ASSERT_TRUE(hidden >= 1 && hidden <= 4);
            ASSERT_EQ(p.coordText(hidden), QStringLiteral("a"));
            answer = NumStr(p.coordValue(hidden));
            ASSERT_EQ(p.answerText, answer);
            if (c.correctChoice == 5) {
                ++none2;
                ASSERT_EQ(t(1), QStringLiteral("-6"));
            }
        }
        if (c.correctChoice == 1)
            ASSERT_EQ(t(1), answer);
        else
            ASSERT_EQ(textsOf(c).count(answer), 0u);
    }
    // Both kinds, both keys, and the stand-ins that had to be drawn again all occurred.
    EXPECT_GT(kind0, 10000);
    EXPECT_GT(kind2, 10000);
    EXPECT_GT(none0, 1000);
    EXPECT_GT(none2, 1000);
    EXPECT_GT(crosswiseUnusable, 100);
}

TEST(SlopeOfALineProblems, ASeedRebuildsTheSameProblemAndChoices)
{
    for (int s : {-5000, 7, 12345}) {
        QStringList seen;
        for (int pass = 0; pass < 2; ++pass) {
            int16_t seed = static_cast<int16_t>(s);
            SeedRandom(seed);
            const SlopeProblem p = DrawSlopeProblem();
            ChoiceOrder order;
            const SlopeChoices c = MakeSlopeChoices(p, order);
            seen << QStringList{p.coordText(1),  p.coordText(2),  p.coordText(3),
                                p.coordText(4),  c.choiceText(1), c.choiceText(2),
                                c.choiceText(3), c.choiceText(4), NumStr(c.correctChoice)}
                        .join(QLatin1Char(' '));
        }
        EXPECT_EQ(seen[0], seen[1]);
    }
}

TEST(SlopeOfALineProblems, ChoicesOfTheWorkedCases)
{
    // (1,1) (3,2): the slope, its opposite, a filler fraction in place of the second opposite.
    SlopeChoices c = choicesFor(problemThrough(0, 1, 1, 3, 2), false);
    EXPECT_EQ(c.choiceText(1), QStringLiteral("1/2"));
    EXPECT_EQ(c.choiceText(2), QStringLiteral("-1/2"));
    const std::set<QString> fillers{QStringLiteral("2/3"), QStringLiteral("3/4"),
                                    QStringLiteral("4/5"), QStringLiteral("5/6")};
    EXPECT_EQ(fillers.count(c.choiceText(3)), 1u) << c.choiceText(3).toStdString();
    EXPECT_EQ(c.choiceText(4), QStringLiteral("Undefined"));

    // (1,1) (4,2) with "None of the above": the crosswise stand-in 3 is usable as it is.
    c = choicesFor(problemThrough(0, 1, 1, 4, 2), true);
    EXPECT_EQ(textsOf(c), (std::set<QString>{QStringLiteral("3"), QStringLiteral("-3"),
                                             QStringLiteral("-1/3"), QStringLiteral("Undefined")}));

    // Stand-ins that would be the slope (1,1)-(2,2), its opposite (1,2)-(-3,1) via -m,
    // 0 (x2 = y1) or undefined (y2 = x1) are drawn again.
    for (const SlopeProblem &p : {problemThrough(0, 1, 1, 2, 2), problemThrough(0, 2, 3, 3, 4),
                                  problemThrough(0, 1, 2, 2, 5), problemThrough(0, 2, 1, 3, 2),
                                  problemThrough(0, -1, -2, -3, -1)}) {
        c = choicesFor(p, true);
        const std::set<QString> texts = textsOf(c);
        EXPECT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts.count(p.slopeText), 0u) << p.slopeText.toStdString();
    }

    // Kind 2, (3,a) (-2,1): the answer 3 and three other whole numbers.
    c = choicesFor(problemThrough(2, 3, 3, -2, 1, 2), false);
    EXPECT_EQ(c.choiceText(1), QStringLiteral("3"));
    EXPECT_EQ(textsOf(c).size(), 4u);
}

// ---- The lesson from the menu ------------------------------------------------------------------

namespace
{

QString outputPath(const QString &name)
{
    QDir().mkpath(pf::test::OutputDir());
    return pf::test::OutputDir() + QLatin1Char('/') + name;
}

std::optional<int16_t> seedFor(const std::function<bool(const SlopeProblem &)> &wanted)
{
    for (int s = 1; s <= 32767; ++s) {
        int16_t seed = static_cast<int16_t>(s);
        SeedRandom(seed);
        if (wanted(DrawSlopeProblem()))
            return static_cast<int16_t>(s);
    }
    return std::nullopt;
}

bool through(const SlopeProblem &p, double x1, double y1, double x2, double y2)
{
    return p.coordValue(1) == x1 && p.coordValue(2) == y1 && p.coordValue(3) == x2 &&
           p.coordValue(4) == y2;
}

// Runs the lesson from the main menu. At each wait for CONTINUE the handler is told which wait
// of the pass it is (from 0) and may look at the screen; CONTINUE is clicked after it. A wait
// for an answer returns to the menu.
class SlopeLessonRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pf::test::OpenMenuForLessons();
        gAnimDelay = 0;
        pf::test::SelectLesson(QStringLiteral("The Slope of a Line"));
    }
    void TearDown() override { pf::test::CloseMenu(); }

    void run()
    {
        LessonDriver driver;
        int waitInPass = 0;
        // Every pass and every concept screen starts with a cleared window.
        bool newScreen = true;
        QMetaObject::Connection cleared;
        const auto watchClears = [&] {
            if (!cleared)
                cleared = QObject::connect(frmPR->pnlLesson, &pf::PictureBox::cleared,
                                           [&newScreen] { newScreen = true; });
        };
        driver.onContinue = [&](int) {
            watchClears();
            waitInPass = newScreen ? 0 : waitInPass + 1;
            newScreen = false;
            if (onWait)
                onWait(waitInPass);
            pf::VirtualClock::Advance(0.2);
            frmPR->pnlLesson_Click();
        };
        driver.onAnswer = [&](int) {
            watchClears();
            answerScreens.push_back(frmPR->grab().toImage());
            pf::VirtualClock::Advance(0.2);
            frmPR->cmdNavigate_Click(3);
        };
        DispatchLesson();
    }

    pf::VirtualClock clock_;
    std::function<void(int)> onWait;
    std::vector<QImage> answerScreens;
};

} // namespace

// The concept screens, then one example of each case and a practice problem; each worked
// solution's last screen is kept as a picture.
TEST_F(SlopeLessonRun, ConceptScreensExamplesOfEachKindAndAPracticeProblem)
{
    const auto graphCase = seedFor(
        [](const SlopeProblem &p) { return p.problemKind == 0 && through(p, -2, -1, 4, 3); });
    const auto numeratorCase =
        seedFor([](const SlopeProblem &p) { return p.problemKind == 2 && p.hiddenCoord == 2; });
    const auto denominatorCase =
        seedFor([](const SlopeProblem &p) { return p.problemKind == 2 && p.hiddenCoord == 1; });
    const auto tenCase = seedFor([](const SlopeProblem &p) {
        return p.problemKind == 2 && p.hiddenCoord == 3 && p.coordValue(3) == -5 &&
               p.coordValue(1) == 5;
    });
    ASSERT_TRUE(graphCase && numeratorCase && denominatorCase && tenCase);
    const int16_t examples[] = {*graphCase, *numeratorCase, *denominatorCase, *tenCase};
    const char *names[] = {"slope_example_graph.png", "slope_example_solve_numerator.png",
                           "slope_example_solve_denominator.png",
                           "slope_example_solve_change_of_ten.png"};

    pf::test::ScriptedQuestions questions;
    for (int i = 0; i < 3; ++i)
        questions.expectMessage(QStringLiteral("Would you like to see another example?"),
                                pf::vbYes);
    questions.expectMessage(QStringLiteral("Would you like to see another example?"), pf::vbNo);

    Transcript transcript;
    int example = -1;
    std::map<int, QStringList> exampleRows[4];
    int conceptWaits = 0;
    QImage slopeScreen;           // concept screen 1 with the slope worked out
    std::array<QImage, 4> solved; // each example's last wait
    onWait = [&](int n) {
        if (gProblemMode == 9) {
            ++conceptWaits;
            if (gScreenNum == 1 && n == 5) {
                frmPR->grab().save(outputPath(QStringLiteral("slope_concept_screen1.png")));
                slopeScreen = frmPR->pnlLesson->image().copy();
            }
            if (gScreenNum == 2)
                frmPR->grab().save(outputPath(QStringLiteral("slope_concept_screen2.png")));
        }
        if (gProblemMode == 4) {
            if (n == 0)
                ++example;
            frmPR->grab().save(outputPath(QString::fromLatin1(names[example])));
            solved[size_t(example)] = frmPR->pnlLesson->image().copy();
            for (const auto &[r, text] : transcript.rows(*frmPR->pnlLesson))
                if (r == 16 || r == 21 || r == 22)
                    exampleRows[example][r] << text;
        }
        // The next example is the one of the next case.
        if (example + 1 < 4) {
            gProblemSeed = examples[example + 1];
            gReplayExample = 1;
        }
    };
    run();

    EXPECT_EQ(conceptWaits, 7);
    EXPECT_EQ(example, 3);
    // (-2,-1) (4,3): the changes written out, then the slope reduced after the formula.
    auto anyContains = [](const QStringList &rows, const QString &text) {
        for (const QString &r : rows)
            if (r.contains(text))
                return true;
        return false;
    };
    const QString shown21 = exampleRows[0][21].join(QLatin1Char('|'));
    const QString shown22 = exampleRows[0][22].join(QLatin1Char('|'));
    EXPECT_TRUE(anyContains(exampleRows[0][21], QStringLiteral("4+2"))) << shown21.toStdString();
    EXPECT_TRUE(anyContains(exampleRows[0][22], QStringLiteral("3+1"))) << shown22.toStdString();
    ASSERT_FALSE(exampleRows[0][16].isEmpty());
    EXPECT_TRUE(exampleRows[0][16].back().contains(QStringLiteral("= 2/3.")))
        << exampleRows[0][16].back().toStdString();
    // An equals sign stands clear of the sign or bracket after it: across the middle of the
    // text row, the ink after "=" begins at least half a column after it. On the concept screen
    // "Slope = -3/7" (the last three stretches of ink: "=", the minus, the bar); in each example
    // that solves for a, "a = ..." (the first two: "a", "=").
    const auto middle = [](const QImage &image, double row, int left, int right) {
        const int top = 5 + int(25 * (row - 2));
        return pf::test::InkRuns(image, QRect(QPoint(left, top + 8), QPoint(right, top + 17)));
    };
    ASSERT_FALSE(slopeScreen.isNull());
    const auto slope = middle(slopeScreen, 13.5, 12, 16 + 16 * 10);
    ASSERT_GE(slope.size(), 3u);
    EXPECT_GE(pf::test::InkGaps(slope)[slope.size() - 3], 8);
    for (int e = 1; e < 4; ++e) {
        SCOPED_TRACE(names[e]);
        const auto a = middle(solved[size_t(e)], 20, 0, solved[size_t(e)].width() - 1);
        ASSERT_GE(a.size(), 3u);
        EXPECT_GE(pf::test::InkGaps(a)[1], 8);
    }
    // The practice problem showed its five boxes before the student left.
    ASSERT_EQ(answerScreens.size(), 1u);
    answerScreens.front().save(outputPath(QStringLiteral("slope_practice_problem.png")));
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_TRUE(frmMenu->isVisible());
}

namespace
{

// The last line of "a = ..." when a is an x-coordinate: across the middle of row 20, the ink
// runs of "a", "=" and what follows.
std::vector<pf::test::InkRun> SolvedLine(const QImage &panel)
{
    const int top = 5 + 25 * (20 - 2);
    return pf::test::InkRuns(panel, QRect(QPoint(0, top + 8), QPoint(panel.width() - 1, top + 17)));
}

} // namespace

// Solving for an x-coordinate ends on "a = c+d": one blank either side of the equals sign, as
// the line below it ("= answer.") stands. The seeds are problems with a hidden x1 or x2, a
// positive and a negative change in x, a constant kept with its sign and one without.
TEST_F(LessonRunTest, SolvingForAnXCoordinateLeavesOneBlankEitherSideOfTheEqualsSign)
{
    for (const int seed : {1, 2, 6, 13, 28}) {
        SCOPED_TRACE(seed);
        int16_t drawn = static_cast<int16_t>(seed);
        SeedRandom(drawn);
        const SlopeProblem p = DrawSlopeProblem();
        ASSERT_EQ(p.problemKind, 2);
        ASSERT_TRUE(p.hiddenCoord == 1 || p.hiddenCoord == 3);
        QImage last;
        atEachWait = [&] { last = frmPR->pnlLesson->image().copy(); };
        RunUnitTestPass(RunLesson, QStringLiteral("The Slope of a Line"), seed,
                        UnitTestMode::Explanation);
        atEachWait = {};
        ASSERT_FALSE(last.isNull());
        if (seed == 1)
            last.save(outputPath(QStringLiteral("slope_solved_for_x1.png")));
        const auto runs = SolvedLine(last);
        ASSERT_GE(runs.size(), 3u);
        const std::vector<int> gaps = pf::test::InkGaps(runs);
        // A blank column is 16 pixels; each glyph adds a few of its own margin.
        EXPECT_GE(gaps[0], 8);
        EXPECT_GE(gaps[1], 8);
        EXPECT_LE(gaps[0], 24);
        EXPECT_LE(gaps[1], 24);
        EXPECT_LE(std::abs(gaps[1] - gaps[0]), 6) << gaps[0] << " " << gaps[1];
    }
}
