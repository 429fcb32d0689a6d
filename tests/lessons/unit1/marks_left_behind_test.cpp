// Nothing of the lesson font's ink is left behind: not by blanking printed text, not by the
// moves of the worked solutions. The font's ink stays inside the band of its cells that blanks
// repaint and that moves carry (4 to 28 pixels below the print position).

#include "engine/graphics/animation.h"
#include "engine/text/grid.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/header.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "lesson/move_marks.h"
#include "lesson/sections.h"
#include "lessons/unit1/Review_of_Powers_and_Exponents.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/gdi.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace
{

QString outputPath(const QString &name)
{
    QDir().mkpath(pf::test::OutputDir());
    return pf::test::OutputDir() + u'/' + name;
}

// The pixels of the image that are not the colour, as "(x, y)" text (the first few).
QString PixelsNotOf(const QImage &image, QRgb colour, int *count)
{
    QString where;
    *count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF) && ++*count <= 5)
                where += QStringLiteral("(%1, %2) ").arg(x).arg(y);
    return where;
}

TEST(LessonFontMarks, BlankingARowOfEveryPrintableCharacterLeavesNothing)
{
    LoadFrmPR()->show();
    Header(QStringLiteral("Blanks"));
    // Every character the font draws itself (the special codes are drawn by their own routines).
    QString all;
    for (int code = 33; code <= 255; ++code)
        if (!IsSpecialCharCode(code) && code != 127 && code != 160)
            all += QChar(code);
    pf::PictureBox &panel = *frmPR->pnlLesson;
    // 38 characters a row on every other row, then the same at half a row lower, as fractions
    // and exponents place text; a picture of each, then every row blanked.
    for (const double shift : {0.0, 0.5}) {
        double row = 3 + shift;
        for (qsizetype first = 0; first < all.size(); first += 38, row += 2) {
            Locate(row, 2);
            kbTextOut(all.mid(first, 38));
        }
        panel.image().save(outputPath(
            QStringLiteral("lesson_font_every_character%1.png").arg(shift > 0 ? "_half" : "")));
        row = 3 + shift;
        for (qsizetype first = 0; first < all.size(); first += 38, row += 2) {
            Locate(row, 2);
            kbTextOut(QString(all.mid(first, 38).size(), u' '));
        }
    }
    panel.image().save(outputPath(QStringLiteral("lesson_font_every_character_blanked.png")));
    int left = 0;
    const QString where = PixelsNotOf(panel.image(), pf::ToQRgb(pf::vbBlue), &left);
    EXPECT_EQ(left, 0) << "ink left at " << where.toStdString();
    UnloadFrmPR();
}

// Runs one example of a lesson from its seed, the moves watched: after every erasing move,
// no pixel of the moved glyphs' ink stays where the rectangle was.
class WorkedSolutionMoves : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetPackageData();
        gAnimDelay = 0;
    }
    void TearDown() override { UnloadFrmPR(); }

    void runExample(const QString &title, int16_t seed)
    {
        SCOPED_TRACE((title + QStringLiteral(", seed %1").arg(seed)).toStdString());
        for (int u = 1; u <= gNumChapters; ++u)
            for (int l = 1; l <= gNumLessons(u); ++l)
                if (gLessonFullTitle(u, l) == title) {
                    gChapter = static_cast<int16_t>(u);
                    gLesson = static_cast<int16_t>(l);
                }
        gLessonName = title;
        LoadFrmPR()->show();
        ClearTestState();
        gScreenNum = 0;
        gRunLessonAgain = 0;
        gLessonPart = 2;
        gProblemSeed = seed;
        gReplayExample = 1;
        pf::VirtualClock clock;
        LessonDriver driver;
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("Would you like to see another example?"), pf::vbNo);
        FindLessonProcedure(title)();
    }

    MoveMarksWatch watch_;
};

TEST_F(WorkedSolutionMoves, LeaveNoInkBehind)
{
    for (int16_t seed : {3, 11})
        runExample(QStringLiteral("Evaluating Functions"), seed);
    const int evaluatingMoves = watch_.moves();
    EXPECT_GT(evaluatingMoves, 0);
    // An example of every kind of Review of Powers and Exponents.
    namespace R = Review_of_Powers_and_Exponents;
    std::vector<int16_t> seeds;
    for (int kind = 1; kind <= 5; ++kind) {
        for (int16_t seed = 1;; ++seed) {
            int16_t s = seed;
            SeedRandom(s);
            if (R::DrawProblem().kind == kind) {
                seeds.push_back(seed);
                break;
            }
        }
    }
    for (int16_t seed : seeds)
        runExample(QStringLiteral("Review of Powers and Exponents"), seed);
    EXPECT_GT(watch_.moves(), evaluatingMoves);
    EXPECT_EQ(watch_.marks(), 0);
}

} // namespace
