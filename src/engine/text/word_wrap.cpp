/*
 * Lays out marked-up text line by line, breaking at blanks. RunWordWrap expands the shorthand,
 * fixes the width, splits the text by colour and hands each segment to printSegment, which cuts it
 * at line breaks and passes each line to the target's layout rule: printLookAheadLine, or
 * printJoinedLine, through printJoinedRuns when there are exponents. Both rules ask the target for
 * its column on every pass, so printing and line feeds have to move the position. Width, indent
 * and joining state travel in globals, set before the call and cleared after it.
 */
#include "engine/text/word_wrap.h"

#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>

int16_t gWrapNarrow = 0;
float gWrapNarrowWidth = 0;
int16_t gWrapIndent = 0;
float gWrapIndentCol = 0;
int16_t gWrapInSegment = 0;
QString gWrapLookAhead;
int16_t gInExponent = 0;
int16_t gSegmentJoins = 0;
// The value for the whole segment: printJoinedRuns overwrites gSegmentJoins for each run and needs
// the segment's own value back for the last one.
int16_t gSegmentJoinsSaved = 0;
QString gWrapPiece;
int16_t gExtraLineSpacing = 0;

namespace
{

constexpr QChar kBlank(' ');
constexpr int16_t kWrapExponentSize = 14;

// ---- The lesson window's target. ----------------------------------------------------------

class LessonWindowTarget final : public WrapTarget
{
  public:
    WrapMacros macros() const override { return WrapMacros::Full; }
    WrapBreaks breaks() const override { return WrapBreaks::LookAhead; }
    double minimumWidth() const override { return 10; }
    double columns() const override { return gNumCols; }
    int32_t normalColour() const override { return gForeColor; }
    void setColour(int32_t colour) override { LessonPanel().setForeColor(colour); }
    double column() override
    {
        GetCursorRowCol();
        return gCurCol;
    }
    void wrapLineFeed() override
    {
        gPrintX = WrapLineStartX(gLeftMargin, gCellWidth);
        gPrintY = pf::CInt(static_cast<double>(gPrintY) + gCellHeight + gExtraLineSpacing);
    }
    void printPiece(const QString &piece) override
    {
        kbPrintExponentExpression(piece, kWrapExponentSize);
    }
};

// ---- Shared steps. ------------------------------------------------------------------------

QString withoutLeadingBlanks(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == kBlank)
        ++i;
    return s.mid(i);
}

// The column a wrapped line starts at.
double lineStartColumn()
{
    // Both segment printers compare the current column with this to tell a fresh line, where
    // another line feed would gain nothing, from a partly filled one.
    return gWrapIndent == 1 ? gWrapIndentCol : 1.0;
}

double wrapWidth(const WrapTarget &target)
{
    // A narrow width replaces the target's own even when it is larger. The minimum is checked for
    // either, before anything is printed.
    const double width = gWrapNarrow == 1 ? gWrapNarrowWidth : target.columns();
    if (width < target.minimumWidth())
        pf::EndWithMessage(QStringLiteral("The value of wid is too small"));
    return width;
}

QString expandShorthand(const WrapTarget &target, const QString &s)
{
    return target.macros() == WrapMacros::Full ? ExpandTextMacros(s) : ExpandQuoteMarks(s);
}

// Splits a piece after its first `cells` visible characters. A run still open at the cut is
// closed in the head and opened again in the rest, so both halves keep balanced markers.
std::pair<QString, QString> cutAfterCells(const QString &piece, int cells)
{
    // With cells = 4, "ab^cde^f" stops after d with the exponent open: the head becomes "ab^cd^"
    // and the rest "^e^f". Markers take no cell and are not counted.
    bool inExponent = false;
    bool inSubscript = false;
    int seen = 0;
    int i = 0;
    const int n = static_cast<int>(piece.size());
    auto toggle = [&](QChar c) {
        if (c == kExponentMarker)
            inExponent = !inExponent;
        else
            inSubscript = !inSubscript;
    };
    auto isMarker = [](QChar c) { return c == kExponentMarker || c == kSubscriptMarker; };
    for (; i < n && seen < cells; ++i) {
        if (isMarker(piece.at(i)))
            toggle(piece.at(i));
        else
            ++seen;
    }
    // A run that closes right at the cut stays whole in the head.
    while (i < n && isMarker(piece.at(i)) &&
           ((piece.at(i) == kExponentMarker && inExponent) ||
            (piece.at(i) == kSubscriptMarker && inSubscript))) {
        toggle(piece.at(i));
        ++i;
    }
    QString head = piece.left(i);
    QString rest = piece.mid(i);
    if (inExponent) {
        head += kExponentMarker;
        rest.prepend(kExponentMarker);
    }
    if (inSubscript) {
        head += kSubscriptMarker;
        rest.prepend(kSubscriptMarker);
    }
    return {head, rest};
}

// ---- The lesson window's segment printer. -------------------------------------------------

void printLookAheadLine(WrapTarget &target, const QString &line, double width)
{
    QString piece = line;
    bool fedHere = false;
    for (;;) {
        const int16_t startCol = pf::CInt(target.column());
        const int16_t rightCol = pf::CInt(width);
        const int16_t r = FindWrapBreak(startCol, rightCol, piece);

        // A word longer than any line would be moved down for ever: cut it at the right column.
        const bool freshLine = fedHere || startCol <= lineStartColumn();
        if (r == -2 && freshLine) {
            // At least one character goes out even when the line starts beyond the right column;
            // otherwise the loop would never end.
            const int room = std::max(1, rightCol - startCol + 1);
            const int cells = static_cast<int>(StripExponentMarkers(piece).size());
            if (cells <= room) { // only the word it runs into is too long
                target.printPiece(piece);
                return;
            }
            auto [head, rest] = cutAfterCells(piece, room);
            target.printPiece(head);
            piece = rest;
            fedHere = false;
            continue;
        }

        switch (r) {
        case -1:
            target.printPiece(piece);
            return;
        case -3:
            // Only the trailing blank falls past the right column. It is dropped and no line is
            // fed here; the next segment then starts beyond the right column and gets -2 itself.
            target.printPiece(piece.left(piece.size() - 1));
            return;
        case -2:
            target.wrapLineFeed();
            fedHere = true;
            // FindWrapBreak returns -2 for a start beyond the right column without looking for
            // blanks, so a leading blank is taken off here and does not open the new line.
            if (piece.startsWith(kBlank))
                piece.remove(0, 1);
            break;
        case 0:
            piece = withoutLeadingBlanks(piece.mid(1));
            target.wrapLineFeed();
            fedHere = true;
            break;
        default:
            // With 10 columns and "hello world" at column 1, r is 5: "hello" is printed, the blank
            // at index 5 is skipped and "world" goes round again on the next line.
            target.printPiece(piece.left(r));
            piece = withoutLeadingBlanks(piece.mid(r + 1));
            target.wrapLineFeed();
            fedHere = true;
            if (piece.isEmpty())
                return;
            break;
        }
    }
}

// ---- The boxes' segment printer. ----------------------------------------------------------

void printBoxPiece(WrapTarget &target, const QString &piece, bool blankConsumed,
                   bool joinsRun = false)
{
    // printExponent moves the print position itself, so only the blank that ended the piece is
    // still to be stepped over. printPlain does not move it, so the plain branch advances by the
    // text and that blank.
    if (gInExponent == 1) {
        target.printExponent(piece, joinsRun);
        if (blankConsumed)
            target.advance(1);
        return;
    }
    target.printPlain(piece);
    if (gStayOnLine != 0)
        target.advance(static_cast<int>(piece.size()) + (blankConsumed ? 1 : 0));
    else
        target.wrapLineFeed();
}

// joinsRun: the line is a raised piece that goes on the raised run printed just before it.
void printJoinedLine(WrapTarget &target, const QString &line, double width, bool joinsRun = false)
{
    QString text = line;
    bool fedHere = false;
    for (;;) {
        const double c = target.column();
        const int length = static_cast<int>(text.size());
        double w = width;
        if (target.joinNarrowsWidth() && gSegmentJoins == -1)
            w -= 1;

        // A joining "hello worl" fills 10 columns exactly, so its last word is moved down:
        // lastColumn becomes 9, "hello" is printed and "worl" starts the next line, where the next
        // piece can follow it.
        double lastColumn = w;
        if (gSegmentJoins == -1 && c - 1 + length == w) {
            lastColumn = w - 1; // the word runs on into the next piece: it may not end here
        } else if (c - 1 + length <= w) {
            printBoxPiece(target, text, false, joinsRun);
            return;
        }

        // A blank at position i leaves text ending in column c + i - 2, hence the limit lastColumn
        // - c + 2. With width 10 and "hello world" at column 1, the blank at 6 is found; "world"
        // would then end in column 11 and is moved down on the following pass.
        int blank = 0;
        for (int i = std::min<int>(pf::CInt(lastColumn - c + 2), length); i >= 1; --i) {
            if (text.at(i - 1) == kBlank) {
                blank = i;
                break;
            }
        }
        if (blank > 0) {
            const QString rest = withoutLeadingBlanks(text.mid(blank));
            printBoxPiece(target, text.left(blank - 1), true, joinsRun);
            joinsRun = false;
            if (rest.isEmpty())
                return;
            text = rest;
            fedHere = false;
            continue;
        }

        // Nothing fits on a fresh line: the text can never be placed whole, so it is printed up
        // to the right column and continued on the next line.
        if (fedHere || c <= lineStartColumn()) {
            // Here the text was refused only because it joins the next piece while ending exactly
            // in the last column; moving it down again would not help, so it is printed.
            if (c - 1 + length <= w) {
                printBoxPiece(target, text, false, joinsRun);
                return;
            }
            const int room = std::max(1, static_cast<int>(pf::CInt(w - c + 1)));
            printBoxPiece(target, text.left(room), false, joinsRun);
            joinsRun = false;
            text = text.mid(room);
            fedHere = false;
            continue;
        }
        target.wrapLineFeed();
        fedHere = true;
    }
}

// The runs of one line of a box's segment: every exponent character is a run of its own, the
// plain characters between exponents form one run. A "^" with no partner raises the rest.
void printJoinedRuns(WrapTarget &target, const QString &line, double width)
{
    struct Run {
        QString text;
        bool exponent;
        bool joinsRun = false; // an exponent character after another of the same "^" pair
    };
    // "x^2n^ y" gives the runs "x", "2", "n" and " y", and only "n" has joinsRun set. "x" and "2"
    // are marked as joining what follows; "n" is not, because " y" begins with a blank.
    std::vector<Run> runs;
    bool raised = false;
    bool newRun = true;
    bool pairOpened = false;
    for (const QChar c : line) {
        if (c == kExponentMarker) {
            raised = !raised;
            pairOpened = true;
        } else if (raised) {
            runs.push_back({QString(c), true, !pairOpened});
            pairOpened = false;
            newRun = true;
        } else {
            if (newRun)
                runs.push_back({QString(), false});
            runs.back().text += c;
            newRun = false;
        }
    }

    for (size_t i = 0; i < runs.size(); ++i) {
        gWrapPiece = runs[i].text;
        gInExponent = runs[i].exponent ? 1 : 0;
        if (i + 1 < runs.size())
            gSegmentJoins = runs[i + 1].text.startsWith(kBlank) ? 0 : -1;
        else
            gSegmentJoins = gSegmentJoinsSaved;
        printJoinedLine(target, gWrapPiece, width, runs[i].joinsRun);
    }
    gInExponent = 0;
}

// One colour segment: its lines, each laid out by the target's rule.
void printSegment(WrapTarget &target, const QString &segment, double width)
{
    // An empty line costs only a line feed, and a break at the end feeds the line without printing
    // anything after it.
    QString s = segment;
    while (s.contains(kLineBreak)) {
        const int at = static_cast<int>(s.indexOf(kLineBreak));
        const QString before = s.left(at);
        if (!before.isEmpty())
            printSegment(target, before, width);
        target.wrapLineFeed();
        s = s.mid(at + 1);
        if (s.isEmpty())
            return;
    }
    if (target.breaks() == WrapBreaks::LookAhead) {
        printLookAheadLine(target, s, width);
    } else if (s.contains(kExponentMarker)) {
        printJoinedRuns(target, s, width);
    } else {
        printJoinedLine(target, s, width);
    }
}

} // namespace

// The defaults do nothing, so a target overrides only the printers its break rule calls. One left
// out by mistake drops its text without a message.
void WrapTarget::printPiece(const QString &) {}
void WrapTarget::printPlain(const QString &) {}
void WrapTarget::printExponent(const QString &, bool) {}
void WrapTarget::advance(int) {}

int16_t WrapLineStartX(int16_t leftMargin, int16_t cellWidth)
{
    if (gWrapIndent != 1)
        return leftMargin;
    const float x = static_cast<float>(leftMargin) + (gWrapIndentCol - 1.0f) * cellWidth;
    return pf::CInt(x);
}

void RunWordWrap(WrapTarget &target, const QString &text)
{
    const QString s = expandShorthand(target, text);
    const double width = wrapWidth(target);
    if (gWrapInSegment == 1) { // a word wrap started from inside another one's printing
        // The running call keeps its colour, look-ahead and gStayOnLine: nothing is saved or reset
        // on this path, and no closing line feed is made.
        printSegment(target, s, width);
        return;
    }

    const std::vector<ColourSegment> segments = SplitColourSegments(s, target.normalColour());
    gWrapInSegment = 1;
    const int16_t stayOnLine = gStayOnLine;
    gStayOnLine = 1; // the segments follow each other on the line
    for (size_t k = 0; k < segments.size(); ++k) {
        target.setColour(segments[k].colour);
        const bool last = k + 1 == segments.size();
        if (target.breaks() == WrapBreaks::LookAhead) {
            QString later;
            // The later segments are joined, as one word may run through several colours. Blanks
            // inside exponents are masked, because FindWrapBreak takes the first blank as the end
            // of the word.
            for (size_t j = k + 1; j < segments.size(); ++j)
                later += segments[j].text;
            gWrapLookAhead = last ? QString() : MaskSpacesInExponents(later);
        } else {
            gSegmentJoins = !last && !segments[k + 1].text.startsWith(kBlank) ? -1 : 0;
            gSegmentJoinsSaved = gSegmentJoins;
        }
        printSegment(target, segments[k].text, width);
    }
    gStayOnLine = stayOnLine;
    if (stayOnLine == 0)
        target.wrapLineFeed();
    // A gWrapInSegment left at 1 would make the next call skip the colour split and the closing
    // line feed.
    gWrapInSegment = 0;
    gSegmentJoins = 0;
    gWrapLookAhead.clear();
    target.setColour(target.normalColour());
}

int16_t FindWrapBreak(int16_t startCol, int16_t rightCol, const QString &piece)
{
    if (startCol > rightCol)
        return -2;

    // The word the piece runs into: everything of the look-ahead up to its first blank.
    int lookAhead = 0;
    if (!gWrapLookAhead.isEmpty()) {
        const qsizetype blank = gWrapLookAhead.indexOf(kBlank);
        lookAhead = static_cast<int>(blank < 0 ? gWrapLookAhead.size() : blank);
    }
    const int cells = static_cast<int>(StripExponentMarkers(piece).size());
    const int used = startCol - 1;
    // A piece without a trailing blank may end in the middle of a word, so the look-ahead counts
    // too: "ab cd" followed by "efgh" needs 9 columns, and with 8 the break falls before "cd".
    if (!piece.endsWith(kBlank)) {
        if (used + cells + lookAhead <= rightCol)
            return -1;
    } else {
        if (used + cells <= rightCol)
            return -1;
        if (used + cells == rightCol + 1)
            return -3;
    }

    // The last blank that still fits wins; it may stand one past the right column, since only the
    // text before it is printed. The result counts markers as well, so it serves directly as an
    // index: the blank in "x^2^ y" gives 4 although two cells precede it.
    int16_t result = -2;
    bool inExponent = false;
    bool inSubscript = false;
    int visible = 0; // visible characters before position i
    for (int i = 1; i <= piece.size(); ++i) {
        const QChar c = piece.at(i - 1);
        if (c == kExponentMarker) {
            inExponent = !inExponent;
            continue;
        }
        if (c == kSubscriptMarker) {
            inSubscript = !inSubscript;
            continue;
        }
        if (c == kBlank && !inExponent && !inSubscript) {
            if (used + visible > rightCol)
                break;
            result = static_cast<int16_t>(i - 1);
        }
        ++visible;
    }
    return result;
}

// ---- The lesson window's entry points. ----------------------------------------------------

void WordWrap(const QString &s)
{
    LessonWindowTarget target;
    RunWordWrap(target, s);
}

void WordWraps(const QString &s)
{
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    WordWrap(s);
    gStayOnLine = saved;
}

void WordWrapIndent(const QString &s, float col)
{
    // The text starts at the current print position, not at col; only line feeds go to the indent
    // column.
    gWrapIndent = 1;
    gWrapIndentCol = col;
    WordWrap(s);
    gWrapIndent = 0;
    // A closing line feed goes to the indent column, because gWrapIndent is still 1 then; the next
    // text has to start at the margin.
    gPrintX = gLeftMargin;
}

void WordWrapNarrow(const QString &s, int16_t wid)
{
    gWrapNarrow = 1;
    gWrapNarrowWidth = wid;
    WordWrap(s);
    gWrapNarrow = 0;
}

void WordWrapIndentNarrow(const QString &s, float col, int16_t wid)
{
    // WordWrapIndent leaves the narrow flag alone, so both settings hold for the same call.
    gWrapNarrow = 1;
    gWrapNarrowWidth = wid;
    WordWrapIndent(s, col);
    gWrapNarrow = 0;
}

void WordWrap38(const QString &s)
{
    gWrapNarrow = 1;
    gWrapNarrowWidth = 38;
    WordWrap(s);
    gWrapNarrow = 0;
}
