// The Coordinate System: the points of a problem and the box of its right answer over many
// seeds, read from the answer boxes and from the dot on the grid; the worked path of the
// explanation; examples that never answer "None of the above"; the retry and the explanation of
// a practice problem; the screens screens and an example walked through from the menu, with a
// picture of every screen.

#include "engine/text/draw_target.h"
#include "engine/text/transcript.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lessons/unit1/The_Coordinate_System.h"
#include "platform/forms.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/scripted_questions.h"

#include <QPushButton>
#include <QRegularExpression>
#include <optional>
#include <set>

namespace
{

using The_Coordinate_System::kTitle;

struct Point {
    int x = 0, y = 0;
    bool operator<(const Point &o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const Point &o) const = default;
};

// The grid points a problem may use: off the axes, at least 2 from them, y from -3 to 3, and
// never (-2, -2) or (-2, -3).
bool Allowed(const Point &p)
{
    return std::abs(p.x) >= 2 && std::abs(p.x) <= 5 && std::abs(p.y) >= 2 && std::abs(p.y) <= 3 &&
           !(p.x == -2 && p.y <= -2);
}

std::vector<Point> AllowedPoints()
{
    std::vector<Point> points;
    for (int x = -5; x <= 5; ++x)
        for (int y = -3; y <= 3; ++y)
            if (Allowed({x, y}))
                points.push_back({x, y});
    return points;
}

// "(x,y)" as a box or the answer frame shows it, with raised minus signs.
std::optional<Point> ReadPair(const QString &text)
{
    const auto m =
        QRegularExpression(QStringLiteral("^\\((-?\\d+),(-?\\d+)\\)$")).match(PlainMinus(text));
    if (!m.hasMatch())
        return std::nullopt;
    return Point{m.captured(1).toInt(), m.captured(2).toInt()};
}

QString PairText(const Point &p)
{
    const auto coordinate = [](int v) {
        return (v < 0 ? QStringLiteral("⁻") : QString()) + QString::number(std::abs(v));
    };
    return '(' + coordinate(p.x) + ',' + coordinate(p.y) + ')';
}

bool NearColour(const QImage &image, int px, int py, int radius, QRgb colour)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.valid(px + dx, py + dy) &&
                (image.pixel(px + dx, py + dy) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// The characters of text the lesson window shows under `box` (screen coordinates).
int TextUnder(const Transcript &transcript, const QRect &box)
{
    const pf::PictureBox &panel = *frmPR->pnlLesson;
    const DrawSurface frame = TranscriptFrame(panel);
    const QPoint origin =
        panel.mapToGlobal(QPoint(0, 0)) + QPoint((panel.width() - panel.clientWidth()) / 2,
                                                 (panel.height() - panel.clientHeight()) / 2);
    int under = 0;
    for (const TranscriptCell &cell : transcript.cells(panel)) {
        const QRectF place(frame.L(cell.col), frame.T(cell.row), cell.width * frame.cellWidth,
                           cell.height * frame.cellHeight);
        if (!cell.text.trimmed().isEmpty() &&
            box.intersects(place.toAlignedRect().translated(origin)))
            ++under;
    }
    return under;
}

class CoordinateSystemTest : public LessonRunTest
{
  protected:
    // The grid points covered by a filled black dot in the panel picture (a red path may end on
    // it).
    std::vector<Point> DotsOn(const QImage &panel) const
    {
        const pf::PictureBox &box = *frmPR->picGraph2D(1);
        std::vector<Point> dots;
        for (const Point &p : AllowedPoints()) {
            const int cx = box.PixelX(p.x), cy = box.PixelY(p.y);
            bool filled = true;
            for (int dy = -2; dy <= 2 && filled; ++dy)
                for (int dx = -2; dx <= 2 && filled; ++dx)
                    filled = (panel.pixel(cx + dx, cy + dy) & 0xFFFFFF) == 0 ||
                             panel.pixel(cx + dx, cy + dy) == qRgb(255, 0, 0);
            if (filled)
                dots.push_back(p);
        }
        return dots;
    }
    // Whether a black label stands in the band of the panel between y1 and y2 near x.
    bool LabelBetween(const QImage &panel, double x, double y1, double y2) const
    {
        const pf::PictureBox &box = *frmPR->picGraph2D(1);
        for (int py = box.PixelY(y1); py <= box.PixelY(y2); ++py)
            for (int px = box.PixelX(x - 0.3); px <= box.PixelX(x + 0.3); ++px)
                if (panel.valid(px, py) && (panel.pixel(px, py) & 0xFFFFFF) == 0)
                    return true;
        return false;
    }
};

TEST_F(CoordinateSystemTest, ManySeedsShowAllowedPointsAndTheBoxOfPointA)
{
    const int seeds = 300;
    int noneOfTheAbove = 0;
    std::set<int> quadrants;
    for (int seed = 0; seed < seeds; ++seed) {
        SCOPED_TRACE(seed);
        const Pass pass = RunUnitTestPass(The_Coordinate_System::RunLesson, kTitle, seed);
        EXPECT_TRUE(pass.window.startsWith(QStringLiteral("Unit Test Problem 1")));
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 6), QStringLiteral("What are the"));
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 8), QStringLiteral("coordinates"));
        EXPECT_EQ(transcript.row(*frmPR->pnlLesson, 10), QStringLiteral("of point A?"));

        ASSERT_EQ(pass.boxes.size(), 5);
        EXPECT_EQ(pass.boxes[4], QStringLiteral("None of the above"));
        std::set<Point> shown;
        for (int i = 0; i < 4; ++i) {
            const auto p = ReadPair(pass.boxes[i]);
            ASSERT_TRUE(p) << pass.boxes[i].toStdString();
            EXPECT_TRUE(Allowed(*p)) << pass.boxes[i].toStdString();
            shown.insert(*p);
        }
        EXPECT_EQ(shown.size(), 4u);

        // Point A is the one dot on the grid; its label stands above it, or below when y < 0.
        const std::vector<Point> dots = DotsOn(pass.panel);
        ASSERT_EQ(dots.size(), 1u);
        const Point a = dots[0];
        if (a.y > 0)
            EXPECT_TRUE(LabelBetween(pass.panel, a.x, a.y + 1.2, a.y + 0.6));
        else
            EXPECT_TRUE(LabelBetween(pass.panel, a.x, a.y - 0.6, a.y - 1.2));
        quadrants.insert(a.x > 0 ? (a.y > 0 ? 1 : 4) : (a.y > 0 ? 2 : 3));

        // The right box holds A's pair; when none does, "None of the above" is right.
        QStringList plainBoxes;
        for (const QString &text : pass.boxes)
            plainBoxes << PlainMinus(text);
        const int box = plainBoxes.indexOf(PlainMinus(PairText(a)));
        if (box >= 0) {
            EXPECT_EQ(pass.correct, QString(QChar('A' + box)));
        } else {
            EXPECT_EQ(pass.correct, QStringLiteral("E"));
            ++noneOfTheAbove;
        }
    }
    EXPECT_GT(noneOfTheAbove, seeds / 10);
    EXPECT_LT(noneOfTheAbove, seeds * 3 / 10);
    EXPECT_EQ(quadrants.size(), 4u);
}

TEST_F(CoordinateSystemTest, ExplanationWalksFromTheOriginToPointAInRed)
{
    std::set<int> quadrants;
    for (int seed = 0; seed < 60 && quadrants.size() < 4; ++seed) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(The_Coordinate_System::RunLesson, kTitle, seed);
        const std::vector<Point> dots = DotsOn(problem.panel);
        ASSERT_EQ(dots.size(), 1u);
        const Point a = dots[0];
        const int quadrant = a.x > 0 ? (a.y > 0 ? 1 : 4) : (a.y > 0 ? 2 : 3);
        if (quadrants.count(quadrant) && seed > 3)
            continue;
        quadrants.insert(quadrant);

        const Pass explanation = RunUnitTestPass(The_Coordinate_System::RunLesson, kTitle, seed,
                                                 UnitTestMode::Explanation);
        ASSERT_EQ(explanation.waits.size(), 8);
        EXPECT_TRUE(
            explanation.window.startsWith(QStringLiteral("Explanation: Unit Test Problem 1")));
        EXPECT_EQ(DotsOn(explanation.panel), dots);
        const pf::PictureBox &window = *frmPR->pnlLesson;
        EXPECT_EQ(transcript.row(window, 20).left(18), QStringLiteral("1) Start at (0,0)."));
        EXPECT_EQ(transcript.row(window, 21).left(18).trimmed(),
                  QStringLiteral("2) Move ") + (a.x > 0 ? "right " : "left ") +
                      QString::number(std::abs(a.x)) + '.');
        EXPECT_EQ(transcript.row(window, 22).left(18).trimmed(),
                  QStringLiteral("3) Move ") + (a.y > 0 ? "up " : "down ") +
                      QString::number(std::abs(a.y)) + '.');
        EXPECT_EQ(transcript.row(window, 20).mid(21), QStringLiteral("The coordinates of"));
        EXPECT_EQ(transcript.row(window, 21).mid(21), QStringLiteral("A are ") + PairText(a));

        // The red path runs 0.2 beside the axes, on the side of the point.
        const pf::PictureBox &panel = *frmPR->picGraph2D(1);
        const double sx = a.x > 0 ? 0.2 : -0.2, sy = a.y > 0 ? 0.2 : -0.2;
        const QRgb red = qRgb(255, 0, 0);
        EXPECT_TRUE(
            NearColour(explanation.panel, panel.PixelX((sx + a.x) / 2), panel.PixelY(sy), 1, red));
        EXPECT_TRUE(
            NearColour(explanation.panel, panel.PixelX(a.x), panel.PixelY((sy + a.y) / 2), 1, red));
        EXPECT_FALSE(
            NearColour(explanation.panel, panel.PixelX(-(sx + a.x) / 2), panel.PixelY(sy), 1, red));
        SaveScreenshot(QStringLiteral("coordinate_system-explanation-quadrant-%1").arg(quadrant));
    }
    EXPECT_EQ(quadrants.size(), 4u);
}

// An example draws the problem of its seed and then picks point A again among the four points a
// problem would show, so its answer is never "None of the above".
TEST_F(CoordinateSystemTest, AnExamplePicksPointAAmongTheFourShownPoints)
{
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const Pass problem = RunUnitTestPass(The_Coordinate_System::RunLesson, kTitle, seed);

        gInChapterTest = 0;
        gRunLessonAgain = 0;
        gLessonPart = 2;
        gProblemSeed = static_cast<int16_t>(seed);
        gReplayExample = 1;
        QString answer;
        driver.onContinue = [&](int) {
            answer = transcript.row(*frmPR->pnlLesson, 21).mid(21);
            LessonDriver::clickContinue();
        };
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("Would you like to see another example?"),
                                pf::vbYes);
        The_Coordinate_System::RunLesson();
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(gLessonPart, 2);

        ASSERT_TRUE(answer.startsWith(QStringLiteral("A are ")));
        QStringList shown;
        for (const QString &text : problem.boxes.mid(0, 4))
            shown << PlainMinus(text);
        EXPECT_TRUE(shown.contains(PlainMinus(answer.mid(6)))) << answer.toStdString();
    }
}

TEST_F(CoordinateSystemTest, PracticeRetryShowsTheSameProblemAndTheExplanationExplainsIt)
{
    SelectInMenu(kTitle);
    QString firstWindow, firstBoxes, rightText, explained;
    QImage firstPanel;
    driver.onContinue = [&](int) {
        if (gProblemMode == 9) {
            LessonDriver::clickSection(3);
            return;
        }
        if (gProblemMode == 3)
            explained = transcript.row(*frmPR->pnlLesson, 21).mid(21);
        LessonDriver::clickContinue();
    };
    driver.onAnswer = [&](int n) {
        if (n == 0) {
            EXPECT_EQ(gProblemMode, 2);
            firstWindow = WindowText();
            firstBoxes = BoxTexts().join('|');
            firstPanel = frmPR->picGraph2D(1)->image();
            SaveScreenshot(QStringLiteral("coordinate_system-practice"));
        } else {
            EXPECT_EQ(gProblemMode, 1);
            EXPECT_EQ(WindowText(), firstWindow);
            EXPECT_EQ(BoxTexts().join('|'), firstBoxes);
            EXPECT_EQ(frmPR->picGraph2D(1)->image(), firstPanel);
        }
        const std::vector<Point> dots = DotsOn(frmPR->picGraph2D(1)->image());
        ASSERT_EQ(dots.size(), 1u);
        rightText = PairText(dots[0]);
        LessonDriver::clickAnswerBox(2);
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
        .expectForm(QStringLiteral("frmCorrect"), [&](QDialog &dialog) {
            // The choices after the explanation stand where they hide as little of it as the
            // screen allows (the offscreen screen is smaller than the lesson window): less than
            // where a box stands centred on the screen, over the explanation's middle.
            const QRect placed = dialog.frameGeometry();
            // Where CenterForm would put it, worked out without moving the box: the program holds
            // a box where it placed it while the window system may still be taking it in.
            const QRect centred(pf::CentredCorner(placed.size()), placed.size());
            EXPECT_LT(TextUnder(transcript, placed), TextUnder(transcript, centred))
                << "the box at (" << placed.x() << "," << placed.y() << "), centred at ("
                << centred.x() << "," << centred.y() << ")";
            static_cast<FrmCorrect &>(dialog).cmdOption(4)->click(); // leave the lesson
        });

    DispatchLesson();

    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(driver.answerWaits(), 2);
    EXPECT_EQ(explained, QStringLiteral("A are ") + rightText);
    EXPECT_TRUE(frmMenu->isVisible());
}

TEST_F(CoordinateSystemTest, ConceptScreensAndAnExampleFromTheMenuWithAPictureOfEveryScreen)
{
    SelectInMenu(kTitle);
    const ConceptWalk walk = WalkConceptScreensAndOneExample(QStringLiteral("coordinate_system"));
    const QStringList &screens = walk.screens;
    // Screen 1 has three waits, screen 2 twelve, screen 3 one.
    ASSERT_EQ(screens.size(), 16);
    EXPECT_TRUE(
        Flat(screens[2]).contains(QStringLiteral("represent positive and negative numbers.")));
    EXPECT_TRUE(Flat(screens[9]).contains(QStringLiteral("called the X-AXIS.")));
    EXPECT_TRUE(Flat(screens[14]).contains(QStringLiteral("in this way: (3,1).")));
    EXPECT_TRUE(Flat(screens[15]).contains(QStringLiteral("Now let's look at some examples.")));
    EXPECT_EQ(walk.exampleWaits, 8);
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
