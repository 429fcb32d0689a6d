// The transcript after a wipe and after a move: what a wipe painted over is gone from it too,
// character by character where each character takes a cell, whole where one piece spans several
// cells; what a move carried stands where it arrived.

#include "lesson_window_fixture.h"

#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/transcript.h"

#include <map>

namespace
{

class TranscriptWipeTest : public LessonWindowTest
{
  protected:
    // Row 4: ten letters, one entry; row 5: a fraction from column 3; row 6: a row left alone.
    void printRows()
    {
        Locate(4, 1);
        kbPrint(QStringLiteral("abcdefghij"));
        Locate(5, 3);
        PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
        Locate(6, 1);
        kbPrint(QStringLiteral("keep"));
    }

    Transcript transcript;
};

TEST_F(TranscriptWipeTest, AWipeForgetsWhatItPaintedOver)
{
    struct Case {
        const char *what;
        double rowTop, rowBottom, colLeft, colRight;
        std::map<int, QString> rows;
    };
    const Case cases[] = {
        {"the middle of a row: its two ends stay where they were",
         4, 5, 4, 8,
         {{4, "abc    hij"}, {5, "  (1)/(2)"}, {6, "keep"}}},
        {"a cell goes when its middle is inside the band; one half covered stays",
         3.9, 5.5, 3.4, 5.5,
         {{4, "ab  efghij"}, {5, "  (1)/(2)"}, {6, "keep"}}},
        {"a fraction goes whole, and the row that ends the band stays",
         4, 6, 1, 4,
         {{4, "   defghij"}, {6, "keep"}}},
        {"less than half a cell of a fraction keeps it",
         5, 6, 0, 3.4,
         {{4, "abcdefghij"}, {5, "  (1)/(2)"}, {6, "keep"}}},
        {"a row whose middle lies above the band stays",
         4.5, 30, 0, 41,
         {{4, "abcdefghij"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        printRows();
        NoteWiped(panel(), c.rowTop, c.rowBottom, c.colLeft, c.colRight);
        EXPECT_EQ(transcript.rows(panel()), c.rows);
    }
    // What is printed afterwards where the wipe was is read again.
    Locate(6, 1);
    kbPrint(QStringLiteral("new"));
    EXPECT_EQ(transcript.row(panel(), 6), QStringLiteral("new"));
}

// The cell rectangle of the lesson window in pixels: rows r0 to r1 - 1, columns c0 to c1 - 1.
QRect cells(int r0, int r1, int c0, int c1)
{
    return QRect(16 + 16 * (c0 - 1), 5 + 25 * (r0 - 2), 16 * (c1 - c0), 25 * (r1 - r0));
}

TEST_F(TranscriptWipeTest, AMoveCarriesWhatItMovesAndBlanksWhatItPassed)
{
    struct Case {
        const char *what;
        QRect from, to;
        bool copying;
        std::map<int, QString> rows;
    };
    const Case cases[] = {
        {"an erasing move down over a row: the fraction and its columns of row 4 arrive on row 6",
         cells(4, 6, 1, 5), cells(6, 8, 1, 5), false,
         {{4, "    efghij"}, {6, "abcd"}, {7, "  (1)/(2)"}}},
        {"a copying move down leaves the source and blanks only beyond it",
         cells(4, 5, 1, 3), cells(6, 7, 1, 3), true,
         {{4, "abcdefghij"}, {5, "  (1)/(2)"}, {6, "abep"}}},
        {"an erasing move left by two columns",
         cells(4, 5, 5, 11), cells(4, 5, 3, 9), false,
         {{4, "abefghij"}, {5, "  (1)/(2)"}, {6, "keep"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        printRows();
        NoteMoved(panel(), c.from, c.to, c.copying);
        EXPECT_EQ(transcript.rows(panel()), c.rows);
    }
}

} // namespace
