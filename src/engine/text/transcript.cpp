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
