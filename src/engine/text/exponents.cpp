#include "engine/text/exponents.h"

#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>

#include <vector>

namespace
{

constexpr int16_t kNormalSize = 20;

void checkSize(int16_t size)
{
    if (size < 10 || size > 15)
        pf::EndProgram();
}

// One character per cell from the starting cell, each placed by the grid's own table and drawn
// at its size; the grid's normal size comes back after every character. Returns how many pixels
// of the run's cells its raised glyphs leave unused after the last of them.
double printRaised(TextGrid &grid, const QString &s, int16_t size, double raise, bool subscript)
{
    checkSize(size);
    if (s.isEmpty())
        return 0;
    const QPoint start = grid.position();
    NotePrinted(grid, s, subscript ? PrintedAs::Subscript : PrintedAs::Exponent);
    const TranscriptComposite muted(grid, QString(), 0); // the run is reported whole, above
    // A raised minus standing alone is the sign of what follows it (the minus of -x^2, of -1
    // over 5). Its glyph keeps a quarter column clear of its cell's left edge, so that it never
    // reads as the end of a fraction bar or of an integral sign's hook in the cell before it.
    const int signShift = !subscript && s == QStringLiteral("-") ? pf::CInt(gCellWidth / 4.0) : 0;
    RaisedRun run;
    const int rowAscent = QFontMetrics(grid.surface().textFont()).ascent();
    for (int i = 1; i <= s.size(); ++i) {
        const QChar ch = s.at(i - 1);
        grid.placeRaised(size, ch, subscript, raise);
        const DrawnCharacterFault fault =
            subscript ? DrawnCharacterFault::None
                      : ExponentFaultForTest(TranscriptFromCodes(QString(ch)));
        if (fault == DrawnCharacterFault::OnBaseline || fault == DrawnCharacterFault::HalfRaised) {
            const int baseline =
                start.y() + rowAscent - QFontMetrics(grid.surface().textFont()).ascent();
            const int raised = grid.position().y();
            grid.moveTo(grid.position().x(), fault == DrawnCharacterFault::OnBaseline
                                                 ? baseline
                                                 : (baseline + raised) / 2);
        }
        if (subscript) {
            grid.printText(QString(ch));
        } else {
            const int shift = run.shiftAt(start.x() + gCellWidth * (i - 1), start.y());
            // Not drawn, an exponent's character is printed in the colour its cell is cleared to.
            DrawWithFault(grid.surface(),
                          fault == DrawnCharacterFault::NotDrawn ? DrawnCharacterFault::InBackground
                                                                 : fault,
                          [&] { grid.printShifted(QString(ch), signShift + shift); });
            run.take(grid.surface().textFont(), ch, gCellWidth);
        }
        grid.restoreFontSize();
        grid.moveTo(start.x() + gCellWidth * i, start.y());
    }
    return subscript ? 0 : std::max(0.0, run.unused() - signShift);
}

// The text that follows a raised run on its row. A raised glyph is narrower than its cell and
// the run's glyphs stand close together, so the run's unused width lies after its last glyph
// and reads as a blank (d^27^. as "d27 ."). The first glyph after the run is drawn closer by
// that width, as far as its own cell allows: its ink, as the surface draws it, never leaves its
// cell, so whatever wipes, prints over or moves the cells takes all of it.
void printAfterRaised(TextGrid &grid, const QString &s, double unused)
{
    const QChar first = s.at(0);
    int shift = 0;
    if (unused >= 1 && first.unicode() > 32 && first.unicode() < 127)
        shift = std::min(int(unused), InkLeftOf(grid.surface().textFont(), first) - 1);
    if (shift <= 0) {
        grid.printPlainRun(s);
        return;
    }
    grid.printShifted(QString(first), -shift);
    if (s.size() > 1)
        grid.printPlainRun(s.mid(1));
}

enum class RunKind { None, Plain, Exponent, Subscript };

struct Run {
    QString text;
    RunKind kind = RunKind::None;
};

} // namespace

int InkLeftOf(const QFont &font, QChar ch)
{
    // The glyph is drawn as the surfaces draw it (the drawing face, not the face whose metrics
    // the cells follow, which may set its glyphs elsewhere), a margin clear of the left edge so
    // that ink left of its print position shows too.
    constexpr int kMargin = 8;
    const QFontMetrics metrics(font);
    QImage image(metrics.maxWidth() + 2 * kMargin, metrics.height() + 2 * kMargin,
                 pf::raster::kFormat);
    image.fill(Qt::white);
    pf::raster::DrawText(image, kMargin, kMargin, QString(ch), font, pf::vbBlack);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return x - kMargin;
    return 0;
}

int RaisedRun::shiftAt(double x, double y)
{
    if (!open_ || std::abs(x - nextX_) >= 0.5 || std::abs(y - cellY_) >= 0.5)
        pull_ = 0;
    open_ = true;
    cellX_ = x;
    cellY_ = y;
    return -pf::CInt(pull_);
}

void RaisedRun::take(const QFont &font, QChar ch, double cellWidth)
{
    nextX_ = cellX_ + cellWidth;
    if (ch.unicode() >= 127)
        return; // drawn in a whole cell
    const int advance = QFontMetrics(pf::MetricsFont(font)).horizontalAdvance(ch);
    pull_ += std::max(0.0, cellWidth - advance);
}

std::optional<RaisedPlacement> ExponentPlacement(int16_t size, QChar ch)
{
    RaisedPlacement p{};
    switch (size) {
    case 10:
        p = ch == QChar('.') ? RaisedPlacement{-0.1, 0.05} : RaisedPlacement{0.05, 0.05};
        break;
    case 12:
        p = {-0.3, 0};
        break;
    case 14:
        p = ch == QChar('.') ? RaisedPlacement{-0.1, 0.05} : RaisedPlacement{0, 0};
        break;
    case 15:
        p = {-0.1, 0};
        break;
    default:
        return std::nullopt;
    }
    if (ch == QChar('p'))
        p.colOffset += 0.2;
    return p;
}

std::optional<RaisedPlacement> SubscriptPlacement(int16_t size, QChar ch)
{
    switch (size) {
    case 10:
        return ch == QChar('.') ? RaisedPlacement{0.6, 0.05} : RaisedPlacement{0.75, 0.05};
    case 12:
        return RaisedPlacement{0.4, 0};
    case 14:
        return ch == QChar('.') ? RaisedPlacement{0.6, 0.05} : RaisedPlacement{0.7, 0.1};
    case 15:
        return RaisedPlacement{0.6, 0};
    default:
        return std::nullopt;
    }
}

void kbPrintExponent1(const QString &s, int16_t size, double raise)
{
    PrintExponentOn(LessonGrid(), s, size, raise);
}

void kbPrintSubscript1(const QString &s, int16_t size, double raise)
{
    printRaised(LessonGrid(), s, size, raise, true);
}

void kbPrintExponentExpression(const QString &s, int16_t size, double raise)
{
    PrintExponentExpressionOn(LessonGrid(), s, size, raise);
}

void PrintExponentOn(TextGrid &grid, const QString &s, int16_t size, double raise)
{
    printRaised(grid, s, size, raise, false);
}

void PrintExponentExpressionOn(TextGrid &grid, const QString &s, int16_t size, double raise)
{
    const bool subscripts = grid.readsSubscripts();
    const bool balanced =
        subscripts ? ExponentMarkersBalanced(s) : s.count(kExponentMarker) % 2 == 0;
    if (!balanced) {
        const QString markers = subscripts ? QStringLiteral("^ or Chr$(250)") : QStringLiteral("^");
        pf::EndWithMessage(QStringLiteral("An incorrect number of ") + markers +
                           QStringLiteral(" characters appears in the string \r\n"
                                          "supplied to SUB kbPrintExponentExpression"));
    }
    if (s.isEmpty())
        return;
    if (!s.contains(kExponentMarker) && !(subscripts && s.contains(kSubscriptMarker))) {
        grid.printText(s);
        return;
    }

    // Every marker opens a new run; a run that never receives a character keeps no kind.
    std::vector<Run> runs;
    bool inExponent = false;
    bool inSubscript = false;
    for (const QChar c : s) {
        if (c == kExponentMarker) {
            runs.emplace_back();
            inExponent = !inExponent;
        } else if (subscripts && c == kSubscriptMarker) {
            runs.emplace_back();
            inSubscript = !inSubscript;
        } else {
            if (runs.empty())
                runs.emplace_back();
            runs.back().text += c;
            runs.back().kind = inExponent    ? RunKind::Exponent
                               : inSubscript ? RunKind::Subscript
                                             : RunKind::Plain;
        }
    }
    if (runs.size() > 1 && runs.back().text.isEmpty())
        runs.pop_back(); // the text ended with a closing marker

    double unused = 0; // of the raised run just printed
    for (const Run &run : runs) {
        switch (run.kind) {
        case RunKind::Plain:
            printAfterRaised(grid, run.text, unused);
            unused = 0;
            break;
        case RunKind::Exponent:
            unused = printRaised(grid, run.text, size, raise, false);
            break;
        case RunKind::Subscript:
            unused = printRaised(grid, run.text, size, raise, true);
            break;
        case RunKind::None: // two markers in a row: an empty exponent or subscript
            if (grid.emptyRunIsError())
                pf::EndProgram();
            break;
        }
    }
}
