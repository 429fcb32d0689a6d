// The ink check finds where the lesson window's transcript and its ink part: text moved or drawn
// past the transcript, and text the transcript still holds where the screen is blank; drawings,
// fractions, raised runs and moves the transcript follows pass.
#include "engine/text/lesson_window_fixture.h"
#include "lesson/transcript_ink.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/marks.h"
#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/drawn_shapes.h"
#include "lesson/lesson_state.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace
{

class TranscriptInkTest : public LessonWindowTest
{
  protected:
    // A line of text, a fraction with a raised run, a framed answer and a diagonal line.
    void printScreen()
    {
        Locate(4, 1);
        kbPrint(QStringLiteral("abc = 12"));
        Locate(8, 3);
        PrintFraction(QStringLiteral("x^2^"), QStringLiteral("4"));
        kbDrawBox(11, 2, 11, 8, pf::vbCyan, 3);
        Locate(11, 3);
        kbPrint(QStringLiteral("x + C"));
        panel().Line(400, 300, 500, 380, pf::vbYellow);
    }

    std::vector<InkMismatch> mismatches() const
    {
        return InkMismatches(image(), LessonSurface(), transcript.cells(panel()),
                             transcript.drawing(panel()), panel().BackColor());
    }

    // The cells (row, column) named, with what is wrong there.
    std::set<std::pair<int, int>> cellsOf(const std::vector<InkMismatch> &found, bool unheldInk)
    {
        std::set<std::pair<int, int>> out;
        for (const InkMismatch &m : found)
            if (m.what.startsWith(QStringLiteral("ink")) == unheldInk)
                out.emplace(m.row, m.col);
        return out;
    }

    Transcript transcript;
};

TEST_F(TranscriptInkTest, WhatThePrintersAndTheMovesReportPasses)
{
    printScreen();
    EXPECT_TRUE(mismatches().empty());
    // A move of part of a line and of a fraction's numerator alone, as the lessons move them.
    Anim(4, 7, 2, 1, 2, 2, 100, 1);
    Anim(7, 3, 2, 1, 4, 10, 100, 0);
    const auto found = mismatches();
    EXPECT_TRUE(found.empty()) << found.front().row << "," << found.front().col << ": "
                               << found.front().what.toStdString();
}

TEST_F(TranscriptInkTest, TextMovedOrPrintedPastTheTranscriptIsFound)
{
    printScreen();
    // "12" copied by a bare block transfer two rows down: ink the transcript does not hold.
    const QPoint from = cellOrigin(4, 7);
    pf::BitBlt(panel(), from.x(), from.y() + 50, 32, 29, image(), from.x(), from.y(), pf::SRCCOPY);
    // "abc" painted over in the background colour by a bare fill: the transcript still holds it.
    const QPoint abc = cellOrigin(4, 1);
    pf::FillRect(panel(), pf::Rect{abc.x(), abc.y() + 4, abc.x() + 48, abc.y() + 29},
                 panel().BackColor());
    const auto found = mismatches();
    EXPECT_EQ(cellsOf(found, true), (std::set<std::pair<int, int>>{{6, 7}, {6, 8}}));
    EXPECT_EQ(cellsOf(found, false), (std::set<std::pair<int, int>>{{4, 1}, {4, 2}, {4, 3}}));
}

// Characters printed into one cell without clearing it both show, and both read: a small
// fraction's bar lands in its numerator's cell. Each is kept, the one above first; and a
// character of them missing from the transcript is found, for its ink is not taken for drawing.
TEST_F(TranscriptInkTest, CharactersSharingACellAreBothKeptAndTheLossOfOneIsFound)
{
    Locate(8, 3);
    kbPrint(QStringLiteral("a"));
    Locate(8, 4);
    kbPrintSmallFraction(QStringLiteral("m"), QStringLiteral("n"), 12);
    pf::PictureBox &p = panel();
    EXPECT_EQ(transcript.row(p, 7).trimmed(), QStringLiteral("m_"));
    EXPECT_EQ(transcript.row(p, 8).trimmed(), QStringLiteral("an"));
    {
        const auto found = mismatches();
        EXPECT_TRUE(found.empty()) << found.front().row << "," << found.front().col << ": "
                                   << found.front().what.toStdString();
    }

    for (const QString &lost : {QStringLiteral("m"), QStringLiteral("_")}) {
        SCOPED_TRACE(lost.toStdString() + " left out");
        std::vector<TranscriptCell> cells = transcript.cells(p);
        const auto it = std::find_if(cells.begin(), cells.end(),
                                     [&](const TranscriptCell &c) { return c.text == lost; });
        ASSERT_NE(it, cells.end());
        const int col = static_cast<int>(std::lround(it->col));
        cells.erase(it);
        const auto found =
            InkMismatches(image(), LessonSurface(), cells, transcript.drawing(p), p.BackColor());
        ASSERT_FALSE(found.empty()) << "the ink check passed a screen missing a character";
        for (const InkMismatch &m : found)
            EXPECT_EQ(m.col, col);
    }
}

// A character drawn otherwise than in a font (with lines, in a font of symbols) is looked for as
// its own shape in its colours, not as any ink near it: each of them painted over, next to an x
// whose ink reaches its cell, is found in its cell, on the background and in a filled box it was
// printed into, and the screen as drawn passes.
TEST_F(TranscriptInkTest, ADrawnCharacterLostFromTheScreenIsFound)
{
    const QString delta(QChar(127));
    Locate(4, 1);
    kbPrint(delta + QStringLiteral("x"));
    Locate(6, 1);
    kbPrint(delta + QStringLiteral("x") + QChar(136) + QStringLiteral("0"));
    kbIntegralSign(8, 2, 1);
    Locate(8, 3);
    kbPrint(QStringLiteral("x dx"));
    const int32_t grey = pf::Rgb(224, 224, 224);
    kbDrawBoxFilled(10, 1, 10.9f, 6, grey);
    Locate(10, 2);
    SetDontEraseBackground();
    kbColorPrint(delta + QStringLiteral("x"), pf::vbBlack);
    RestoreEraseBackground();
    pf::PictureBox &p = panel();
    ASSERT_EQ(transcript.row(p, 6), QStringLiteral("Δx→0"));
    ASSERT_EQ(transcript.row(p, 8), QStringLiteral(" ∫x dx"));
    {
        const auto found = mismatches();
        ASSERT_TRUE(found.empty()) << found.front().row << "," << found.front().col << ": "
                                   << found.front().what.toStdString();
    }
    const struct {
        const char *what;
        int row;
        int col;
        int32_t under; // what shows where it is painted over
    } lost[] = {
        {"the delta of \"Δx\", drawn with lines", 4, 1, p.BackColor()},
        {"the delta of \"Δx→0\"", 6, 1, p.BackColor()},
        {"the arrow of \"Δx→0\", in a font of symbols", 6, 3, p.BackColor()},
        {"the integral sign, drawn with lines", 8, 2, p.BackColor()},
        {"the delta of \"Δx\" in a filled box", 10, 2, grey},
    };
    for (const auto &l : lost) {
        SCOPED_TRACE(l.what);
        const QImage kept = image().copy();
        const QPoint o = cellOrigin(l.row, l.col);
        pf::FillRect(p, pf::Rect{o.x(), o.y() + 4, o.x() + 16, o.y() + 29}, l.under);
        const auto found = mismatches();
        pf::BitBlt(p, 0, 0, kept.width(), kept.height(), kept, 0, 0, pf::SRCCOPY);
        EXPECT_EQ(cellsOf(found, false), (std::set<std::pair<int, int>>{{l.row, l.col}}));
        EXPECT_TRUE(cellsOf(found, true).empty());
    }
}

// A drawn character is held to the shape kept for it, apart from what its own drawing set: drawn
// in the background's colour, or not drawn at all, it is found in its cell, next to an x whose
// ink reaches it, and in a filled box whose fill shows where it should stand.
TEST_F(TranscriptInkTest, ACharacterTheRendererDrawsWronglyIsFound)
{
    const QString delta(QChar(127));
    const QString cross(QChar(141));
    const int32_t grey = pf::Rgb(224, 224, 224);
    const auto draw = [&] {
        Locate(6, 1);
        kbPrint(delta + QStringLiteral("x") + QChar(136) + QStringLiteral("0"));
        kbIntegralSign(8, 2, 1);
        Locate(8, 3);
        kbPrint(QStringLiteral("x dx"));
        kbDrawBoxFilled(10, 1, 10.9f, 10, grey);
        Locate(10, 2);
        SetDontEraseBackground();
        kbColorPrint(QStringLiteral("7 ") + cross + QStringLiteral(" 7 ") + delta +
                         QStringLiteral("x"),
                     pf::vbBlack);
        RestoreEraseBackground();
    };
    const struct {
        const char *what;
        QString character;
        DrawnCharacterFault fault;
        std::set<std::pair<int, int>> cells;
    } rows[] = {
        // In the grey box the window's background colour shows: that delta is there.
        {"every delta in the background colour",
         QStringLiteral("Δ"),
         DrawnCharacterFault::InBackground,
         {{6, 1}}},
        {"every delta not drawn",
         QStringLiteral("Δ"),
         DrawnCharacterFault::NotDrawn,
         {{6, 1}, {10, 8}}},
        {"the cross not drawn in its grey box",
         QStringLiteral("×"),
         DrawnCharacterFault::NotDrawn,
         {{10, 4}}},
        {"the integral sign not drawn",
         QStringLiteral("∫"),
         DrawnCharacterFault::NotDrawn,
         {{8, 2}}},
        {"the integral sign in the background colour",
         QStringLiteral("∫"),
         DrawnCharacterFault::InBackground,
         {{8, 2}}},
    };
    draw();
    {
        const auto found = mismatches();
        ASSERT_TRUE(found.empty()) << found.front().row << "," << found.front().col << ": "
                                   << found.front().what.toStdString();
    }
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        panel().Cls();
        SetDrawnCharacterFault([&](const QString &c) {
            return c == row.character ? row.fault : DrawnCharacterFault::None;
        });
        draw();
        SetDrawnCharacterFault({});
        const auto found = mismatches();
        EXPECT_EQ(cellsOf(found, false), row.cells);
        EXPECT_TRUE(cellsOf(found, true).empty());
        for (const InkMismatch &m : found)
            EXPECT_TRUE(m.what.contains(row.character)) << m.what.toStdString();
    }
}

// The shapes kept with the tests are those the renderer draws now: each character the lesson
// window draws otherwise than in its font, and the integral sign, drawn alone sets the very
// pixels kept for it (a drawing changed on purpose needs the shapes written again, see
// docs/testing.md).
TEST_F(TranscriptInkTest, TheKeptShapesAreTheOnesTheRendererDraws)
{
    pf::PictureBox &p = panel();
    const auto check = [&](const QString &what) {
        SCOPED_TRACE(what.toStdString());
        const std::vector<TranscriptCell> cells = transcript.cells(p);
        const auto drawn = std::find_if(cells.begin(), cells.end(), [](const TranscriptCell &c) {
            return !c.drawnAs.isEmpty();
        });
        ASSERT_NE(drawn, cells.end());
        const auto kept = KeptDrawnShapes().find({drawn->text, drawn->drawnAs});
        ASSERT_NE(kept, KeptDrawnShapes().end()) << drawn->drawnAs.toStdString();
        std::set<std::pair<int, int>> set;
        for (const ShapePixel &px : drawn->shape)
            set.emplace(px.offset.x(), px.offset.y());
        std::set<std::pair<int, int>> keptSet;
        for (const QPoint &px : kept->second)
            keptSet.emplace(px.x(), px.y());
        EXPECT_EQ(set, keptSet);
    };
    int codes = 0;
    for (int code = 127; code < 255; ++code) {
        if (!IsSpecialCharCode(code))
            continue;
        ++codes;
        p.Cls();
        RestorePelkoFont();
        Locate(4, 2);
        kbTextOut(QString(QChar(code)));
        check(QStringLiteral("code %1").arg(code));
    }
    EXPECT_GE(codes, 30);
    for (const double ht : {1.0, 1.5, 2.3}) {
        p.Cls();
        kbIntegralSign(8, 2, ht);
        check(QStringLiteral("integral sign of height %1").arg(ht));
    }
}

// The check compares glyphs, not ink alone: a character of the transcript swapped for another
// (one wait's transcript with one wrong character planted) is found in its cell, in the grid's
// font and in a proportional one, a raised character too.
TEST_F(TranscriptInkTest, AWrongCharacterPlantedInTheTranscriptIsFound)
{
    printScreen();
    Locate(14, 2);
    kbPrintExponentExpression(QStringLiteral("y^3^-8"), 14);
    pf::PictureBox &p = panel();
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(14);
    p.setCurrentX(LessonSurface().L(3));
    p.setCurrentY(LessonSurface().T(17));
    NotePrintedInFont(p, QStringLiteral("band width"));
    p.Print(QStringLiteral("band width"), true);
    RestorePelkoFont();
    ASSERT_TRUE(mismatches().empty());
    EXPECT_EQ(transcript.row(p, 17).trimmed(), QStringLiteral("band width"));

    struct Plant {
        int row;
        QString was;
        QString planted;
    };
    const Plant plants[] = {
        {4, "b", "h"},  {4, "c", "e"},  {4, "1", "7"},  {8, "4", "1"},
        {14, "3", "8"}, {14, "8", "3"}, {17, "b", "h"}, {17, "w", "v"},
    };
    for (const Plant &plant : plants) {
        SCOPED_TRACE(plant.was.toStdString() + " planted as " + plant.planted.toStdString());
        std::vector<TranscriptCell> cells = transcript.cells(p);
        const auto it = std::find_if(cells.begin(), cells.end(), [&](const TranscriptCell &c) {
            return std::abs(std::lround(c.row) - plant.row) <= 1 && c.text == plant.was && c.font;
        });
        ASSERT_NE(it, cells.end());
        it->text = plant.planted;
        const auto found =
            InkMismatches(image(), LessonSurface(), cells, transcript.drawing(p), p.BackColor());
        ASSERT_FALSE(found.empty());
        for (const InkMismatch &m : found) {
            EXPECT_LE(std::abs(m.row - plant.row), 1);
            EXPECT_LE(std::abs(m.col - it->col), 1.5);
        }
    }
}

// Text is read on whatever it is printed over: the plain background, a filled box it is printed
// into without clearing its cells, and cells cleared in a colour of their own (a label's
// background). On each a character gone from the screen while the transcript holds it, and a
// character of the transcript that is not the one on the screen, is found in its cell.
TEST_F(TranscriptInkTest, TextIsReadOnTheBackgroundInFilledBoxesAndOnItsOwnBackground)
{
    enum class Ground { Plain, FilledBox, OwnBackground };
    enum class Fault { Dropped, Wrong };
    const int32_t grey = pf::Rgb(224, 224, 224);
    const struct {
        const char *name;
        Ground ground;
    } grounds[] = {{"plain background", Ground::Plain},
                   {"filled box", Ground::FilledBox},
                   {"own background", Ground::OwnBackground}};
    pf::PictureBox &p = panel();
    for (const auto &ground : grounds) {
        for (const Fault fault : {Fault::Dropped, Fault::Wrong}) {
            SCOPED_TRACE(std::string(ground.name) +
                         (fault == Fault::Dropped ? ", a character dropped from the screen"
                                                  : ", a wrong character in the transcript"));
            p.Cls();
            int32_t under = p.BackColor();
            Locate(4, 1);
            switch (ground.ground) {
            case Ground::Plain:
                kbPrint(QStringLiteral("abc = 12"));
                break;
            case Ground::FilledBox:
                under = grey;
                kbDrawBoxFilled(4, 1, 4.9f, 10, grey);
                SetDontEraseBackground();
                kbColorPrint(QStringLiteral("abc = 12"), pf::vbBlack);
                RestoreEraseBackground();
                break;
            case Ground::OwnBackground:
                under = pf::vbYellow;
                DrawCellText({.box = p,
                              .x = gPrintX,
                              .y = gPrintY,
                              .eraseBackground = true,
                              .backColour = pf::vbYellow,
                              .chars = kLessonWindowChars,
                              .restoreFont = &RestorePelkoFont},
                             QStringLiteral("abc = 12"));
                break;
            }
            const std::vector<TranscriptCell> cells = transcript.cells(p);
            const QRegion drawing = transcript.drawing(p);
            ASSERT_EQ(transcript.row(p, 4), QStringLiteral("abc = 12"));
            {
                const auto asDrawn =
                    InkMismatches(image(), LessonSurface(), cells, drawing, p.BackColor());
                ASSERT_TRUE(asDrawn.empty()) << asDrawn.front().row << "," << asDrawn.front().col
                                             << ": " << asDrawn.front().what.toStdString();
            }
            // "b" in column 2, "1" in column 7.
            for (const int col : {2, 7}) {
                SCOPED_TRACE("column " + std::to_string(col));
                const QImage kept = image().copy();
                std::vector<TranscriptCell> checked = cells;
                const auto it =
                    std::find_if(checked.begin(), checked.end(), [&](const TranscriptCell &c) {
                        return std::lround(c.col) == col && c.font;
                    });
                ASSERT_NE(it, checked.end());
                if (fault == Fault::Dropped) {
                    const QPoint o = cellOrigin(4, col);
                    pf::FillRect(p, pf::Rect{o.x(), o.y() + 4, o.x() + 16, o.y() + 29}, under);
                } else {
                    it->text =
                        it->text == QLatin1String("b") ? QStringLiteral("h") : QStringLiteral("7");
                }
                const auto found =
                    InkMismatches(image(), LessonSurface(), checked, drawing, p.BackColor());
                pf::BitBlt(p, 0, 0, kept.width(), kept.height(), kept, 0, 0, pf::SRCCOPY);
                EXPECT_FALSE(found.empty()) << "the ink check passed it";
                for (const InkMismatch &m : found) {
                    EXPECT_EQ(m.row, 4) << m.what.toStdString();
                    EXPECT_EQ(m.col, col) << m.what.toStdString();
                }
            }
        }
    }
}

// A heading's characters are checked as any others: drawn again in the heading's font where it
// set them, with its shadows. A centred heading and a shadowed one with a raised part pass as
// drawn; read in other cells than their glyphs stand in (from column 1 rather than where the
// centred heading stands, or a cell each as if its font kept to the cells), jumbled, or without
// the shadows, they are found.
TEST_F(TranscriptInkTest, AHeadingReadOtherwiseThanItsGlyphsStandIsFound)
{
    PrintNiceHeading(0, QStringLiteral("Derivative"), 5, -1, QString(), -1, 0, 24, pf::vbYellow,
                     pf::vbYellow, 0, 0);
    PrintNiceHeading(0, QStringLiteral("x^2^ + y"), 9, 4, QStringLiteral("Arial"), -1, 0, 20,
                     pf::vbWhite, pf::vbRed, 2, 0);
    pf::PictureBox &p = panel();
    {
        const auto found = mismatches();
        ASSERT_TRUE(found.empty()) << found.front().row << "," << found.front().col << ": "
                                   << found.front().what.toStdString();
    }
    ASSERT_EQ(transcript.row(p, 9), QStringLiteral("   x^(2) + y"));

    const double cellWidth = LessonSurface().cellWidth;
    // The characters of the heading on `row`, in the order printed.
    const auto heading = [](std::vector<TranscriptCell> &cells, int row) {
        std::vector<TranscriptCell *> out;
        for (TranscriptCell &c : cells)
            if (!c.inCells && std::lround(c.row) == row)
                out.push_back(&c);
        return out;
    };
    // Moves a character to another column, its glyph along with it, as a transcript that read
    // it there would hold it.
    const auto moveTo = [&](TranscriptCell &c, double col) {
        c.glyphAt.rx() += (col - c.col) * cellWidth;
        c.col = col;
    };
    const struct {
        const char *what;
        int row;
        std::function<void(std::vector<TranscriptCell *> &)> plant;
    } plants[] = {
        {"read from column 1", 5,
         [&](std::vector<TranscriptCell *> &h) {
             const double shift = h.front()->col - 1;
             for (TranscriptCell *c : h)
                 moveTo(*c, c->col - shift);
         }},
        {"a cell each", 5,
         [&](std::vector<TranscriptCell *> &h) {
             const double first = h.front()->col;
             for (std::size_t i = 0; i < h.size(); ++i)
                 moveTo(*h[i], first + double(i));
         }},
        {"two characters swapped", 5,
         [](std::vector<TranscriptCell *> &h) {
             std::swap(h[2]->text, h[3]->text); // "Deirvative"
         }},
        {"the shadows left out", 9,
         [](std::vector<TranscriptCell *> &h) {
             for (TranscriptCell *c : h)
                 c->shadows = 0;
         }},
    };
    for (const auto &plant : plants) {
        SCOPED_TRACE(plant.what);
        std::vector<TranscriptCell> cells = transcript.cells(p);
        std::vector<TranscriptCell *> h = heading(cells, plant.row);
        ASSERT_GE(h.size(), 4u);
        plant.plant(h);
        const auto found =
            InkMismatches(image(), LessonSurface(), cells, transcript.drawing(p), p.BackColor());
        EXPECT_FALSE(found.empty());
    }
}

// The drawing the check leaves out is the pixels drawings really set: a line drawn twice with an
// XOR pen, or drawn over in the background colour, is gone, and a filled triangle takes only its
// own pixels, not its bounding box. Text printed past the transcript there is found.
TEST_F(TranscriptInkTest, TheDrawingIsThePixelsTheDrawingsLeftSet)
{
    printScreen();
    pf::PictureBox &p = panel();
    const QPoint xor0 = cellOrigin(14, 4);
    p.setDrawMode(pf::vbXorPen);
    for (int i = 0; i < 2; ++i)
        p.Line(xor0.x(), xor0.y() + 16, xor0.x() + 64, xor0.y() + 16, pf::vbYellow);
    p.setDrawMode(pf::vbCopyPen);
    const QPoint erased = cellOrigin(16, 4);
    p.Line(erased.x(), erased.y() + 16, erased.x() + 64, erased.y() + 16, pf::vbYellow);
    p.Line(erased.x(), erased.y() + 16, erased.x() + 64, erased.y() + 16, p.BackColor());
    gTriX1 = static_cast<int16_t>(cellOrigin(18, 4).x());
    gTriY1 = static_cast<int16_t>(cellOrigin(18, 4).y());
    gTriX2 = static_cast<int16_t>(gTriX1 + 96);
    gTriY2 = gTriY1;
    gTriX3 = gTriX1;
    gTriY3 = static_cast<int16_t>(gTriY1 + 75);
    kbDrawFilledTriangle(pf::vbYellow);
    const QRegion drawing = transcript.drawing(p);
    EXPECT_FALSE(drawing.contains(QPoint(xor0.x() + 30, xor0.y() + 16)));
    EXPECT_FALSE(drawing.contains(QPoint(erased.x() + 30, erased.y() + 16)));
    EXPECT_TRUE(drawing.contains(QPoint(gTriX1 + 4, gTriY1 + 4)));
    EXPECT_FALSE(drawing.contains(QPoint(gTriX1 + 90, gTriY1 + 70)));
    EXPECT_TRUE(mismatches().empty());

    // A letter drawn past the transcript where each line was, and in the triangle's bounding box
    // outside the triangle.
    const auto unreported = [&](int row, int col) {
        const QPoint o = cellOrigin(row, col);
        pf::TextOut(p, o.x(), o.y(), QStringLiteral("W"));
    };
    unreported(14, 5);
    unreported(16, 5);
    unreported(20, 9);
    EXPECT_EQ(cellsOf(mismatches(), true),
              (std::set<std::pair<int, int>>{{14, 5}, {16, 5}, {20, 9}}));
}

// The boxes over the lesson window, as the lessons fill them: choices in answer boxes A (the
// answer font, with a raised run) and E (a proportional font), an explanation in the wiper box and
// a remark in a comment box.
class BoxInkTest : public TranscriptInkTest
{
  protected:
    void SetUp() override
    {
        TranscriptInkTest::SetUp();
        frmPR->show();
        Locate(3, 2);
        kbPrint(QStringLiteral("Which is the slope?"));

        gChoiceCount = 5;
        picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
        picAnswerLayout();
        picAnswerLocatePixel(1, 12, 55);
        picAnswerkbPrintExponentExpression(1, QStringLiteral("x^2^ + 13"), 14);
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        picAnswerLocatePixel(5, 12, 55);
        picAnswerkbPrint(5, QStringLiteral("None of the above"));

        int16_t columns = 30;
        float rows = 3;
        wbPrepare(5, columns, rows, pf::vbWhite, pf::vbBlack);
        wbShow();
        wbWordWrap(QStringLiteral("Subtract 7 from both sides of y = 4x."));

        picCommentBoxPrepare2(1, 9, 3, 14, 2, pf::vbYellow, pf::vbBlack, 12, 0);
        picCommentBoxShow(1);
        picCommentBoxWordWrap(1, QStringLiteral("Rise over run: 5/8"));
    }
    void TearDown() override
    {
        gChoiceCount = 0;
        TranscriptInkTest::TearDown();
    }

    struct Box {
        const char *name; // as the check names it
        std::function<pf::PictureBox &()> box;
    };
    static std::vector<Box> boxes()
    {
        return {
            {"answer box A", []() -> pf::PictureBox & { return *frmPR->picAnswer(1); }},
            {"answer box E", []() -> pf::PictureBox & { return *frmPR->picAnswer(5); }},
            {"explanation box 1", []() -> pf::PictureBox & { return *frmPR->picWiperBox; }},
            {"comment box 1", []() -> pf::PictureBox & { return *frmPR->picCommentBox(1); }},
        };
    }
    static std::string describe(const std::vector<NamedInkMismatch> &found)
    {
        std::string out;
        for (const NamedInkMismatch &m : found)
            out += m.surface.toStdString() + " " + std::to_string(m.at.row) + "," +
                   std::to_string(m.at.col) + ": " + m.at.what.toStdString() + "\n";
        return out;
    }
};

// Every box is checked against its own picture: what the printers drew passes, and a character
// of a box's transcript swapped for another is found in that box, near the character's glyph.
TEST_F(BoxInkTest, AWrongCharacterPlantedInAnyBoxIsFoundThere)
{
    const auto all = WindowInkMismatches(transcript);
    EXPECT_TRUE(all.empty()) << describe(all);
    std::set<QString> checked;
    for (const InkSurface &surface : InkSurfaces(transcript))
        checked.insert(surface.name);

    for (const Box &b : boxes()) {
        SCOPED_TRACE(b.name);
        pf::PictureBox &box = b.box();
        EXPECT_TRUE(checked.count(QString::fromLatin1(b.name)));
        const std::vector<TranscriptCell> cells = transcript.cells(box);
        std::vector<std::size_t> letters;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].font && cells[i].text.trimmed().size() == 1)
                letters.push_back(i);
        ASSERT_GE(letters.size(), 3u) << "the box holds no text the check can draw";
        for (const std::size_t at :
             {letters.front(), letters[letters.size() / 2], letters.back()}) {
            std::vector<TranscriptCell> planted = cells;
            TranscriptCell &cell = planted[at];
            SCOPED_TRACE(cell.text.toStdString() + " planted as #");
            cell.text = cell.text == QLatin1String("#") ? QStringLiteral("o") : QStringLiteral("#");
            const auto found = SurfaceInkMismatches(box, planted, transcript.drawing(box));
            ASSERT_FALSE(found.empty());
            const DrawSurface frame = TranscriptFrame(box);
            for (const InkMismatch &m : found) {
                EXPECT_LE(std::abs(frame.L(m.col) - cell.glyphAt.x()), 2 * frame.cellWidth)
                    << m.row << "," << m.col << ": " << m.what.toStdString();
                EXPECT_LE(std::abs(frame.T(m.row) - cell.glyphAt.y()), 2 * frame.cellHeight)
                    << m.row << "," << m.col << ": " << m.what.toStdString();
            }
        }
    }
}

// The check over the window names the box whose picture parts from its transcript: each box's
// text painted over in its background colour, with no report, is found in that box alone.
TEST_F(BoxInkTest, TextABoxLostIsNamedWithTheBox)
{
    for (const Box &b : boxes()) {
        SCOPED_TRACE(b.name);
        pf::PictureBox &box = b.box();
        const QImage kept = box.image().copy();
        pf::FillRect(box, pf::Rect{0, 0, box.image().width(), box.image().height()},
                     box.BackColor());
        const auto found = WindowInkMismatches(transcript);
        ASSERT_FALSE(found.empty());
        for (const NamedInkMismatch &m : found)
            EXPECT_EQ(m.surface, QString::fromLatin1(b.name)) << describe({m});
        pf::BitBlt(box, 0, 0, kept.width(), kept.height(), kept, 0, 0, pf::SRCCOPY);
        EXPECT_TRUE(WindowInkMismatches(transcript).empty());
    }
}

} // namespace
