/*
 * Draws radical signs with overbars and prints text that contains marked radicands. The text is
 * split at its backquotes into pieces, each plain run is printed through word wrapping, and the
 * print position it leaves decides where the next sign goes. The sign, bar and radicand are then
 * placed from that one saved position.
 */
#include "engine/graphics/radicals.h"

#include "engine/graphics/cell_drawing.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

#include <vector>

namespace
{

constexpr QChar kRadicandMark('`');
constexpr int kMaxMarks = 10;
constexpr int kRadicalSign = 133;

} // namespace

void kbSquareRootSign(float row, float col, float width)
{
    Locate(row, col);
    kbPrint(pf::Chr(kRadicalSign));
    // The bar goes in the window's default colour, whatever colour the text around it is in, on
    // the surface the drawing target names (the lesson window unless a lesson chose another).
    kbDrawHorizLineWithColor(static_cast<float>(row - 0.6), static_cast<float>(col + 0.9),
                             col + width, 3, gForeColor);
}

void kbPrintWithRadicals(const QString &s, std::optional<double> shift)
{
    const double sh = shift.value_or(0);
    const int n = CountChar(s, QString(kRadicandMark));
    // An unpaired backquote ends the program before anything is printed.
    if (n % 2 != 0)
        pf::EndProgram();
    if (n == 0) {
        WordWraps(s);
        return;
    }
    if (n > kMaxMarks)
        pf::EndWithMessage(QStringLiteral("Subscript out of range"));

    std::vector<int> marks;
    for (int i = 0; i < s.size(); ++i)
        if (s.at(i) == kRadicandMark)
            marks.push_back(i);

    // Plain text before each radicand, the radicand, and what follows the last one.
    struct Piece {
        QString plain;
        QString radicand;
    };
    // For "a`b`c" the marks are at 1 and 3, giving the pieces (a, b) and (c, empty). The
    // backquotes are dropped here, so word wrapping cannot take them for subscript marks.
    std::vector<Piece> pieces;
    int start = 0;
    for (int j = 0; j < n / 2; ++j) {
        const int open = marks[2 * j];
        const int close = marks[2 * j + 1];
        pieces.push_back({s.mid(start, open - start), s.mid(open + 1, close - open - 1)});
        start = close + 1;
    }
    if (start < s.size())
        pieces.push_back({s.mid(start), QString()});

    for (const Piece &piece : pieces) {
        if (!piece.plain.isEmpty())
            WordWraps(piece.plain);
        // Two adjacent backquotes enclose nothing and draw no sign.
        if (piece.radicand.isEmpty())
            continue;
        GetCursorRowCol();
        const float r = gCurRow;
        const float c = gCurCol;
        const int cells = TextCells(piece.radicand);
        Locate(r, c - sh);
        const TranscriptComposite reported(
            LessonGrid(),
            QStringLiteral("sqrt(") + TranscriptFromMarkup(piece.radicand) + QLatin1Char(')'),
            pf::CInt(cells + 1 + sh));
        // The shift cancels out at the right end: with c = 5, three cells and a shift of 1, the
        // sign is in column 4 and the bar ends with column 8, over a radicand in columns 6 to 8.
        kbSquareRootSign(r, static_cast<float>(c - sh), static_cast<float>(cells + sh));
        // Printing the sign ended the line, so without this the radicand would start on the next
        // row.
        Locate(r, c + 1);
        WordWraps(piece.radicand);
    }
}
