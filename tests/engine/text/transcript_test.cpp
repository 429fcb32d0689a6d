// The transcript after a print, a wipe and a move: each character is kept in its cell, so a wipe
// or a move takes exactly the cells it covers; a fraction reads whole while all of it is there
// and has moved alike, and as its parts in their rows once part of it is gone.

#include "lesson_window_fixture.h"

#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/transcript.h"
#include "engine/text/word_wrap.h"

#include <map>
#include <vector>

namespace
{

class TranscriptWipeTest : public LessonWindowTest
{
  protected:
    // Row 4: ten letters in one print; row 7: a fraction from column 3 (its parts on rows 6 and
    // 8); row 10: a row left alone.
    void printRows()
    {
        Locate(4, 1);
        kbPrint(QStringLiteral("abcdefghij"));
        Locate(7, 3);
        PrintFraction(QStringLiteral("1"), QStringLiteral("2"));
        Locate(10, 1);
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
         4,
         5,
         4,
         8,
         {{4, "abc    hij"}, {7, "  (1)/(2)"}, {10, "keep"}}},
        {"a cell goes when its middle is inside the band; one half covered stays",
         3.9,
         5.5,
         3.4,
         5.5,
         {{4, "ab  efghij"}, {7, "  (1)/(2)"}, {10, "keep"}}},
        {"a wipe of a fraction's bar leaves its parts, read in their rows",
         7,
         8,
         1,
         10,
         {{4, "abcdefghij"}, {6, "  1"}, {8, "  2"}, {10, "keep"}}},
        {"a wipe of all three rows of a fraction forgets it",
         6,
         9,
         1,
         4,
         {{4, "abcdefghij"}, {10, "keep"}}},
        {"a row whose middle lies above the band stays", 4.5, 30, 0, 41, {{4, "abcdefghij"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        printRows();
        NoteWiped(panel(), c.rowTop, c.rowBottom, c.colLeft, c.colRight);
        EXPECT_EQ(transcript.rows(panel()), c.rows);
    }
    // What is printed afterwards where the wipe was is read again.
    Locate(10, 1);
    kbPrint(QStringLiteral("new"));
    EXPECT_EQ(transcript.row(panel(), 10), QStringLiteral("new"));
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
        {"an erasing move down of a whole fraction: it arrives whole, over what it passed",
         cells(6, 9, 1, 5),
         cells(9, 12, 1, 5),
         false,
         {{4, "abcdefghij"}, {10, "  (1)/(2)"}}},
        {"a move of the numerator alone: the parts read where they are",
         cells(6, 7, 3, 4),
         cells(6, 7, 13, 14),
         false,
         {{4, "abcdefghij"}, {6, "            1"}, {8, "  2"}, {10, "keep"}}},
        {"a copying move down leaves the source and blanks only beyond it",
         cells(4, 5, 1, 3),
         cells(5, 6, 1, 3),
         true,
         {{4, "abcdefghij"}, {5, "ab"}, {7, "  (1)/(2)"}, {10, "keep"}}},
        {"a copy of a whole fraction is a whole fraction too",
         cells(6, 9, 3, 4),
         cells(6, 9, 13, 14),
         true,
         {{4, "abcdefghij"}, {7, "  (1)/(2)         (1)/(2)"}, {10, "keep"}}},
        {"an erasing move left by two columns of part of a print",
         cells(4, 5, 5, 11),
         cells(4, 5, 3, 9),
         false,
         {{4, "abefghij"}, {7, "  (1)/(2)"}, {10, "keep"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        printRows();
        NoteMoved(panel(), c.from, c.to, c.copying);
        EXPECT_EQ(transcript.rows(panel()), c.rows);
    }
}

// What is printed over a cell replaces that cell alone: the rest of the earlier print stays, and a
// fraction that loses a part reads as what is left of it.
TEST_F(TranscriptWipeTest, APrintReplacesOnlyTheCellsItCovers)
{
    printRows();
    Locate(4, 3);
    kbPrint(QStringLiteral(" "));
    Locate(8, 3);
    kbPrint(QStringLiteral("x"));
    EXPECT_EQ(transcript.rows(panel()),
              (std::map<int, QString>{{4, "ab defghij"}, {6, "  1"}, {8, "  x"}, {10, "keep"}}));
}

// Each character of a raised run keeps its cell: runs moved next to each other read as one, and a
// run split by a move reads as two.
TEST_F(TranscriptWipeTest, RaisedRunsAreReadFromTheirCells)
{
    Locate(4, 1);
    WordWraps(QStringLiteral("3^6^"));
    Locate(4, 4);
    WordWraps(QStringLiteral("^-10^"));
    EXPECT_EQ(transcript.row(panel(), 4), QStringLiteral("3^(6) ^(-10)"));
    NoteMoved(panel(), cells(4, 5, 4, 7), cells(4, 5, 3, 6), false);
    EXPECT_EQ(transcript.row(panel(), 4), QStringLiteral("3^(6-10)"));
    NoteMoved(panel(), cells(4, 5, 5, 6), cells(4, 5, 8, 9), false);
    EXPECT_EQ(transcript.row(panel(), 4), QStringLiteral("3^(6-1)   ^(0)"));
}

// Lines printed between the rows read in the row that holds the middle of their line, and lines
// most of a row apart in rows of their own, however the half rows round: a title half a row up
// with the text from half a row under it reads as the screen shows it, a line to a row.
TEST_F(TranscriptWipeTest, LinesBetweenTheRowsReadARowEach)
{
    const struct {
        const char *what;
        std::vector<double> rows; // where each line is printed
        std::map<int, QString> read;
    } cases[] = {
        {"half rows rounded apart: a title a little above its row, the text a little above the "
         "next",
         {2.52, 3.48, 4.48, 5.48, 7},
         {{3, "line 1"}, {4, "line 2"}, {5, "line 3"}, {6, "line 4"}, {7, "line 5"}}},
        {"exact half rows", {2.5, 3.5, 4.5}, {{3, "line 1"}, {4, "line 2"}, {5, "line 3"}}},
        {"lines a little down from their rows",
         {17, 18.2, 19.4},
         {{17, "line 1"}, {18, "line 2"}, {19, "line 3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            Locate(c.rows[i], 1);
            kbPrint(QStringLiteral("line %1").arg(i + 1));
        }
        EXPECT_EQ(transcript.rows(panel()), c.read);
    }
}

// Parts of one screen line that stand side by side (a listing and its notes, printed a pixel or
// two apart about half a row down) read in one row, and the lines under them a row each; parts
// half a row apart are lines of their own.
TEST_F(TranscriptWipeTest, PartsOfOneLineSideBySideReadInOneRow)
{
    const auto line = [](int n) {
        return QStringLiteral("code %1").arg(n).leftJustified(19) +
               QStringLiteral("note %1").arg(n);
    };
    const struct {
        const char *what;
        std::vector<double> code; // the rows each line's two parts are printed at
        std::vector<double> notes;
        std::map<int, QString> read;
    } cases[] = {
        {"notes a pixel below the half row, the listing a pixel above",
         {16.48, 17.48, 18.48},
         {16.52, 17.52, 18.52},
         {{16, line(1)}, {17, line(2)}, {18, line(3)}}},
        {"notes a pixel above the half row, the listing a pixel below",
         {16.52, 17.52},
         {16.48, 17.48},
         {{16, line(1)}, {17, line(2)}}},
        {"on the row itself, the notes a little lower",
         {16, 17},
         {16.2, 17.2},
         {{16, line(1)}, {17, line(2)}}},
        {"half a row apart", {16}, {16.5}, {{16, "code 1"}, {17, QString(19, u' ') + "note 1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        for (std::size_t i = 0; i < c.code.size(); ++i) {
            Locate(c.code[i], 1);
            kbPrint(QStringLiteral("code %1").arg(i + 1));
            Locate(c.notes[i], 20);
            kbPrint(QStringLiteral("note %1").arg(i + 1));
        }
        EXPECT_EQ(transcript.rows(panel()), c.read);
    }
}

// A line set smaller than a row in a font of its own (a heading) whose top lies well down a row,
// right after a character of that row, hangs from that character: its subscript, read in its
// row. Set apart from the character, or as tall as a row, it is a line of its own.
TEST_F(TranscriptWipeTest, ASmallLineHangingFromACharacterIsItsSubscript)
{
    // "tan" as a 12-point heading sets it: 5, 9 and 9 pixels wide, 19 high.
    const auto setIn = [](std::vector<double> advances, double height) {
        SetInFont set;
        set.advances = std::move(advances);
        set.height = height;
        return set;
    };
    const SetInFont small = setIn({5, 9, 9}, 19);
    const SetInFont tall = setIn({8, 14, 14}, 30);
    const struct {
        const char *what;
        double row, col;
        SetInFont set;
        std::map<int, QString> read;
    } cases[] = {
        {"lowered right after the m", 6.6, 2.3, small, {{6, "m_(tan) refers to"}}},
        {"lowered right after the m, by less", 6.4, 2.3, small, {{6, "m_(tan) refers to"}}},
        {"a column clear of the m", 6.6, 3, small, {{6, "m tan refers to"}}},
        {"as tall as a row", 6.6, 2.3, tall, {{6, "m   refers to"}, {7, " tan"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        panel().Cls();
        Locate(6, 1);
        kbPrint(QStringLiteral("m   refers to"));
        NotePrintedAt(panel(), c.row, c.col, QStringLiteral("tan"), c.set);
        EXPECT_EQ(transcript.rows(panel()), c.read);
    }
}

} // namespace
