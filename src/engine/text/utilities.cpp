/*
 * Supplies independent helpers that format numbers, draw random integers, wait, edit strings, ask
 * for a letter and locate a widget in grid cells. Answers are returned, except that the wait and
 * the swap change their arguments and the widget lookup writes to gCtrlCenter. That lookup reads
 * the global margins and cell size, so they must be set for the lesson panel's grid beforehand.
 */
#include "engine/text/utilities.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QWidget>
#include <cmath>

QString NumStr(double x)
{
    const QString s = pf::Str(x);
    // Str puts a blank where a minus sign would stand, so only non-negative numbers lose their
    // first character.
    return x >= 0 ? s.mid(1) : s;
}

QString NumStr(float x)
{
    const QString s = pf::StrSingle(x);
    return x >= 0 ? s.mid(1) : s;
}

double Rand(double lo, double hi)
{
    if (pf::Int(lo) != lo || pf::Int(hi) != hi)
        pf::EndWithMessage(QStringLiteral("Parameters for Rand() are not integers"));
    int32_t a = pf::CLng(lo);
    int32_t b = pf::CLng(hi);
    if (b < a)
        Swap(a, b);
    // The width of the range is a 32-bit integer in the runtime: a wider range overflows.
    const int32_t width = pf::CLng(static_cast<double>(b) - a + 1);
    const double r = pf::Rnd();
    // Both ends can come up: Rand(6, 1) swaps to a = 1, width = 6, and r = 0.5 gives 3 + 1 = 4.
    return std::floor(r * width) + a;
}

void Delay(double &seconds)
{
    // The negated test also catches NaN; the raised value reaches the caller's variable.
    if (!(seconds >= 0.002))
        seconds = 0.002;
    gDelayActive = 1;
    // Slept out on the counter itself, so that its reading afterwards is never short of the time.
    const double start = pf::HighResCounterSeconds();
    for (double passed = 0.0; passed < seconds; passed = pf::HighResCounterSeconds() - start)
        pf::Sleep(seconds - passed);
    gDelayActive = 0;
}

void SwapStrings(QString &a, QString &b)
{
    Swap(a, b);
}

double RoundOff(double x)
{
    // Halves go up: 2.5 gives 3, -2.5 gives -2.
    return std::floor(x + 0.5000001);
}

double AtnDegrees(double x)
{
    return std::atan(x) * 360.0 / 6.2832;
}

QString RemoveChars(const QString &s, const QString &chars)
{
    QString kept;
    for (const QChar c : s)
        if (!chars.contains(c))
            kept += c;
    return kept;
}

QString AddQuotes(const QString &s)
{
    return QChar(34) + s + QChar(34);
}

int16_t CountChar(const QString &s, const QString &ch)
{
    if (ch.size() != 1)
        return 0;
    return static_cast<int16_t>(s.count(ch.front()));
}

int16_t InputLetter(double n)
{
    const int count = static_cast<int>(std::fabs(n));
    const QString last = pf::Chr(64 + count);
    const QString prompt = QStringLiteral("Enter a letter from A to ") + last;
    for (;;) {
        const QString reply = pf::UCase(pf::InputBox(prompt, QString()));
        // An empty reply sorts before "A", so it beeps and asks again.
        if (pf::StrCompBinary(reply, last) > 0 ||
            pf::StrCompBinary(reply, QStringLiteral("A")) < 0) {
            pf::Beep();
            continue;
        }
        return static_cast<int16_t>(pf::Asc(reply) - 64);
    }
}

void ctrlGetCenter(QWidget *ctrl)
{
    // Positions in the lesson window's client area; the cell grid starts at pnlLesson's origin.
    pf::PictureBox &panel = LessonPanel();
    QWidget *window = Surfaces().window;
    // Both origins are mapped to the same window so that they can be subtracted; ctrl must lie
    // inside it.
    const QPoint ctrlOrigin = ctrl->mapTo(window, QPoint(0, 0));
    const QPoint panelOrigin = panel.mapTo(window, QPoint(0, 0));
    const double centreX = ctrlOrigin.x() + ctrl->width() / 2.0;
    const double centreY = ctrlOrigin.y() + ctrl->height() / 2.0;
    // Element 2 takes the fractional column, element 1 the row: 80 pixels past the margin with
    // 8-pixel cells is column 11.
    gCtrlCenter(2) = (centreX - panelOrigin.x() - gLeftMargin) / gCellWidth + 1;
    gCtrlCenter(1) = (centreY - panelOrigin.y() - gTopMargin) / gCellHeight + 2;
}
