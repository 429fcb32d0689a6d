#include "engine/text/line_printer.h"

#include "engine/text/text_state.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

#include <QStringList>
#include <algorithm>

namespace
{

constexpr int kMaxLinesPerPrint = 10;

} // namespace

void RunLinePrinter(LinePrinterTarget &target, const QString &text)
{
    if (text.contains(QChar(13))) {
        const QStringList lines = text.split(QChar(13));
        // Ten lines per call is what the printer was made for; more is a programming error.
        if (lines.size() > kMaxLinesPerPrint)
            pf::EndWithMessage(QStringLiteral("Subscript out of range"));
        for (const QString &line : lines)
            RunLinePrinter(target, line);
        return;
    }

    const int16_t width = target.columns();
    QString s = text;
    double c = target.column();
    if (c > width + 1) // beyond the first column past the last: no room at all on this row
        c = width + 1;
    while (s.size() > width - c + 1) {
        int k = pf::CInt(width - c + 1);
        // A fresh line always takes a character, so that a surface too narrow for any ends.
        if (c <= 1)
            k = std::max(k, 1);
        target.textOut(s.left(k));
        s = s.mid(k);
        target.lineFeed();
        c = 1;
    }
    target.textOut(s);

    if (gStayOnLine != 0)
        target.advance(static_cast<int>(s.size()));
    else
        target.lineFeed();
}
