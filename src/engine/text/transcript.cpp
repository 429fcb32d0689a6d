#include "engine/text/transcript.h"

#include "engine/text/draw_target.h"
#include "engine/text/markup.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_state.h"
#include "platform/cp1252.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QObject>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

struct Entry {
    double row;
    double col;
    int cells;
    QString text;
};

struct Surface {
    std::vector<Entry> entries; // in the order printed
};

struct State {
    QObject context; // owns the connections to the surfaces' signals
    std::map<const QObject *, Surface> surfaces;
};

State *gState = nullptr;
int gMuted = 0; // composites being printed

int rowKey(double row)
{
    return pf::CInt(row);
}

// The transcript of a surface, null when nothing was printed on it (or no transcript is kept).
Surface *known(pf::PictureBox &surface)
{
    if (!gState)
        return nullptr;
    const auto it = gState->surfaces.find(&surface);
    return it == gState->surfaces.end() ? nullptr : &it->second;
}

// A band of a surface's grid, in rows and columns (fractional), the far edges excluded.
struct Band {
    double rowTop;
    double rowBottom;
    double colLeft;
    double colRight;
};

// The band of the surface's grid that a pixel rectangle covers.
Band bandOf(const DrawSurface &frame, const QRectF &pixels)
{
    const auto row = [&](double y) { return (y - frame.originY) / frame.cellHeight + frame.firstRow; };
    const auto col = [&](double x) { return (x - frame.originX) / frame.cellWidth + 1; };
    return {row(pixels.top()), row(pixels.top() + pixels.height()), col(pixels.left()),
            col(pixels.left() + pixels.width())};
}

// Takes what lies in the band out of the surface's transcript and returns it. What the band
// covers only half of stays: an entry is in the band's rows when the middle of its row lies
// strictly inside them; then, if it prints one character per cell, it gives up the characters
// whose cells' middles lie strictly inside the columns, and any other entry (a fraction, an
// exponent run) goes whole when more than half a cell of it lies in them.
std::vector<Entry> takeOut(Surface &surface, const Band &band)
{
    const double colLeft = band.colLeft;
    const double colRight = band.colRight;
    std::vector<Entry> kept;
    std::vector<Entry> taken;
    for (Entry &entry : surface.entries) {
        const double middle = entry.row + 0.5;
        const double overlap =
            std::min(entry.col + entry.cells, colRight) - std::max(entry.col, colLeft);
        if (middle <= band.rowTop || middle >= band.rowBottom || overlap <= 0.5) {
            kept.push_back(std::move(entry));
            continue;
        }
        if (entry.text.size() != static_cast<qsizetype>(entry.cells)) {
            taken.push_back(std::move(entry)); // one piece drawn over several cells
            continue;
        }
        // The runs of characters outside the columns and inside them, in turn.
        const auto inside = [&](int i) {
            const double cellMiddle = entry.col + i + 0.5;
            return cellMiddle > colLeft && cellMiddle < colRight;
        };
        for (int i = 0; i < entry.cells;) {
            int end = i;
            while (end < entry.cells && inside(end) == inside(i))
                ++end;
            const QString part = entry.text.mid(i, end - i);
            if (!part.trimmed().isEmpty())
                (inside(i) ? taken : kept).push_back({entry.row, entry.col + i, end - i, part});
            i = end;
        }
    }
    surface.entries = std::move(kept);
    return taken;
}

void record(pf::PictureBox *box, double row, double col, const QString &text, int cells)
{
    const auto [it, inserted] = gState->surfaces.try_emplace(box);
    if (inserted) {
        QObject::connect(box, &pf::PictureBox::cleared, &gState->context,
                         [box] { gState->surfaces[box].entries.clear(); });
        QObject::connect(box, &QObject::destroyed, &gState->context,
                         [box] { gState->surfaces.erase(box); });
    }
    Entry entry{row, col, cells, text};
    // What is printed over earlier text on the same row takes its cells.
    auto &entries = it->second.entries;
    const int key = rowKey(entry.row);
    std::erase_if(entries, [&](const Entry &old) {
        return rowKey(old.row) == key && old.col < entry.col + entry.cells - 0.5 &&
               entry.col < old.col + old.cells - 0.5;
    });
    entries.push_back(std::move(entry));
}

QString meaning(int code)
{
    switch (code) {
    case 127:
        return QStringLiteral("Δ");
    case 129:
        return QStringLiteral("θ");
    case 130:
        return QStringLiteral("⁻");
    case 131:
        return QStringLiteral("≥");
    case 132:
        return QStringLiteral("≤");
    case 133:
        return QStringLiteral("√");
    case 134:
        return QStringLiteral("÷");
    case 135:
        return QStringLiteral("←");
    case 136:
        return QStringLiteral("→");
    case 141:
        return QStringLiteral("×");
    case 157:
        return QStringLiteral("⁺");
    case 161:
        return QStringLiteral("⊙");
    case 162:
        return QStringLiteral("a\u0304");
    case 163:
        return QStringLiteral("b\u0304");
    case 164:
        return QStringLiteral("c\u0304");
    case 165:
        return QStringLiteral("d\u0304");
    case 166:
        return QStringLiteral("e\u0304");
    case 167:
        return QStringLiteral("o\u0304");
    case 168:
        return QStringLiteral("≅");
    case 169:
        return QStringLiteral("∥");
    case 170:
        return QStringLiteral("⊥");
    case 171:
        return QStringLiteral("▱");
    case 173:
        return QStringLiteral("□");
    case 174:
        return QStringLiteral("⏢");
    case 176:
        return QStringLiteral("p\u0304");
    case 177:
        return QStringLiteral("∼");
    case 191:
        return QStringLiteral("±");
    case 216:
        return QStringLiteral("°");
    case 217:
        return QStringLiteral("∠");
    case 218:
        return QStringLiteral("∞");
    case 219:
        return QStringLiteral("|");
    case 221:
        return QStringLiteral("≠");
    case 226:
        return QStringLiteral("≈");
    case 230:
        return QStringLiteral("α");
    case 231:
        return QStringLiteral("β");
    case 248:
        return QStringLiteral("·");
    case 249:
        return QStringLiteral("π");
    case 253:
        return QStringLiteral("■");
    case 255:
        return QStringLiteral(" ");
    default:
        return QString(QChar(pf::Cp1252ToUnicode(code)));
    }
}

// The frame of a surface's cells: the lesson window and the wiper box as the drawing targets
// know them, an answer box (and any other surface) with row 1 and column 1 at its corner.
DrawSurface frameOf(pf::PictureBox *box)
{
    if (box != nullptr && box == Surfaces().panel)
        return LessonSurface();
    if (Surfaces().panel) {
        const DrawSurface wiper = DrawTargetSurface(-1);
        if (wiper.box == box)
            return wiper;
    }
    DrawSurface corner;
    corner.box = box;
    corner.firstRow = 1;
    corner.cellWidth = gCellWidth;
    corner.cellHeight = gCellHeight;
    return corner;
}

void record(TextGrid &grid, const QString &text, int cells)
{
    record(&grid.surface(), grid.row(), grid.column(), text, cells);
}

} // namespace

void NotePrintedAtPixel(pf::PictureBox &surface, int x, int y, const QString &s, int cellWidth,
                        int lineHeight)
{
    if (!gState || gMuted > 0 || s.isEmpty())
        return;
    const DrawSurface frame = frameOf(&surface);
    const double width = cellWidth > 0 ? cellWidth : frame.cellWidth;
    const double height = lineHeight > 0 ? lineHeight : frame.cellHeight;
    const double row = (y - frame.originY) / height + frame.firstRow;
    const double col = (x - frame.originX) / width + 1;
    record(&surface, row, col, TranscriptFromCodes(s), static_cast<int>(s.size()));
}

void NoteWiped(pf::PictureBox &surface, double rowTop, double rowBottom, double colLeft,
               double colRight)
{
    if (Surface *s = known(surface))
        takeOut(*s, {rowTop, rowBottom, colLeft, colRight});
}

void NoteMoved(pf::PictureBox &surface, const QRect &from, const QRect &to, bool copying)
{
    Surface *s = known(surface);
    if (s == nullptr || from == to)
        return;
    const DrawSurface frame = frameOf(&surface);
    const Band source = bandOf(frame, QRectF(from));
    const double rows = (to.y() - from.y()) / frame.cellHeight;
    const double cols = (to.x() - from.x()) / frame.cellWidth;
    std::vector<Entry> moved = takeOut(*s, source);
    if (copying)
        s->entries.insert(s->entries.end(), moved.begin(), moved.end());
    // What the rectangle passed over is blank: all of it after an erasing move; after a copying
    // one, from the source's far edge (or the copy's near edge, when they overlap) onwards.
    Band passed = bandOf(frame, QRectF(from).united(QRectF(to)));
    if (copying) {
        const Band target = bandOf(frame, QRectF(to));
        if (rows > 0)
            passed.rowTop = std::min(source.rowBottom, target.rowTop);
        else if (rows < 0)
            passed.rowBottom = std::max(source.rowTop, target.rowBottom);
        else if (cols > 0)
            passed.colLeft = std::min(source.colRight, target.colLeft);
        else
            passed.colRight = std::max(source.colLeft, target.colRight);
    }
    takeOut(*s, passed);
    for (Entry &entry : moved) {
        entry.row += rows;
        entry.col += cols;
        s->entries.push_back(std::move(entry));
    }
}

void NotePrintedAt(pf::PictureBox &surface, double row, double col, const QString &text)
{
    if (!gState || gMuted > 0)
        return;
    const QString converted = TranscriptFromMarkup(text);
    if (!converted.trimmed().isEmpty())
        record(&surface, row, col, converted, static_cast<int>(converted.size()));
}

void NotePrinted(TextGrid &grid, const QString &s, PrintedAs kind)
{
    if (!gState || gMuted > 0 || s.isEmpty())
        return;
    const QString text = TranscriptFromCodes(s);
    switch (kind) {
    case PrintedAs::Text:
        record(grid, text, static_cast<int>(s.size()));
        break;
    case PrintedAs::Exponent:
        record(grid, QStringLiteral("^(") + text + QLatin1Char(')'), static_cast<int>(s.size()));
        break;
    case PrintedAs::Subscript:
        record(grid, QStringLiteral("_(") + text + QLatin1Char(')'), static_cast<int>(s.size()));
        break;
    }
}

TranscriptComposite::TranscriptComposite(TextGrid &grid, const QString &text, int cells)
{
    if (gState && gMuted == 0 && !text.isEmpty())
        record(grid, text, cells);
    ++gMuted;
}

TranscriptComposite::~TranscriptComposite()
{
    --gMuted;
}

QString TranscriptFromCodes(const QString &s)
{
    QString out;
    for (const QChar ch : s)
        out += meaning(ch.unicode());
    return out;
}

QString TranscriptFromMarkup(const QString &s)
{
    QString out;
    QString run;
    enum { Plain, Exponent, Subscript } state = Plain;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (ch == QLatin1Char('\\') && i + 1 < s.size()) {
            ++i; // a colour code
            continue;
        }
        if (ch == kExponentMarker || ch == kSubscriptMarker) {
            const bool exponent = ch == kExponentMarker;
            if (state == Plain) {
                state = exponent ? Exponent : Subscript;
                run.clear();
            } else {
                out += (state == Exponent ? QStringLiteral("^(") : QStringLiteral("_(")) + run +
                       QLatin1Char(')');
                state = Plain;
            }
            continue;
        }
        const QString text = ch == QLatin1Char('~') ? QStringLiteral("\"") : meaning(ch.unicode());
        if (state == Plain)
            out += text;
        else
            run += text;
    }
    return out;
}

Transcript::Transcript()
{
    if (gState)
        pf::EndWithMessage(QStringLiteral("Only one transcript can be kept at a time"));
    gState = new State;
}

Transcript::~Transcript()
{
    delete gState;
    gState = nullptr;
}

std::map<int, QString> Transcript::rows(const pf::PictureBox &surface) const
{
    std::map<int, QString> out;
    const auto it = gState->surfaces.find(&surface);
    if (it == gState->surfaces.end())
        return out;
    std::map<int, std::vector<const Entry *>> byRow;
    for (const Entry &entry : it->second.entries)
        byRow[rowKey(entry.row)].push_back(&entry);
    for (auto &[row, entries] : byRow) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry *a, const Entry *b) { return a->col < b->col; });
        QString line;
        double cursor = 1; // the column after what the line holds so far
        for (const Entry *entry : entries) {
            const double gap = entry->col - cursor;
            if (gap >= 0.5)
                line += QString(pf::CInt(gap), QLatin1Char(' '));
            line += entry->text;
            cursor = entry->col + entry->cells;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty())
            out[row] = line;
    }
    return out;
}

QString Transcript::row(const pf::PictureBox &surface, int row) const
{
    const auto all = rows(surface);
    const auto it = all.find(row);
    return it == all.end() ? QString() : it->second;
}

QString Transcript::text(const pf::PictureBox &surface) const
{
    QStringList lines;
    for (const auto &[row, line] : rows(surface))
        lines << line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

void Transcript::clear()
{
    gState->surfaces.clear();
}
