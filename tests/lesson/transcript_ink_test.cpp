// The ink check finds where the lesson window's transcript and its ink part: text moved or drawn
// past the transcript, and text the transcript still holds where the screen is blank; drawings,
// fractions, raised runs and moves the transcript follows pass.
#include "engine/text/lesson_window_fixture.h"
#include "lesson/transcript_ink.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/draw_target.h"
#include "engine/text/fractions.h"
#include "engine/text/transcript.h"
#include "engine/text/word_wrap.h"
#include "platform/gdi.h"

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

} // namespace
