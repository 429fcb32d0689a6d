#include "engine/text/proportional_word_wrap.h"

#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/markup.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/word_wrap.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

int16_t gNPLeftX = 0;
int16_t gNPRightX = 0;
int16_t gNPLineHeight = 0;
pf::FixedArray<int16_t, 1, 3> gNPFontSize{};

namespace
{

pf::PictureBox &panel()
{
    return LessonPanel();
}

void lineFeed()
{
    gNPPenX = gNPLeftX;
    gNPPenY = static_cast<int16_t>(gNPPenY + gNPLineHeight);
}

bool fits(const QString &text)
{
    return gNPPenX + panel().TextWidth(text) <= gNPRightX;
}

// The longest start of text (at least its first character) that fits from the pen: where a word
// wider than the margins is cut, so that the wrap always ends.
qsizetype fittingLength(const QString &text)
{
    qsizetype n = 1;
    while (n < text.size() && fits(text.left(n + 1)))
        ++n;
    return n;
}

// Prints one piece at the pen in the size of what it is (normal text, an exponent character or
// an exponent's ".") and moves the pen past it (and past a blank after a piece broken at one).
void printPiece(const QString &piece, bool broken)
{
    pf::PictureBox &p = panel();
    p.setCurrentX(gNPPenX);
    p.setCurrentY(gNPPenY);
    if (gInExponent != 0)
        p.setFontSize(gNPFontSize(piece == QStringLiteral(".") ? 3 : 2));
    else
        p.setFontSize(gNPFontSize(1));
    NotePrintedInFont(p, piece, gInExponent != 0 ? PrintedAs::Exponent : PrintedAs::Text);
    p.Print(piece, true);
    const QString advance = broken ? piece + QLatin1Char(' ') : piece;
    gNPPenX = static_cast<int16_t>(gNPPenX + pf::CInt(p.TextWidth(advance)));
    p.setFontSize(gNPFontSize(1));
}

// Greedy wrap at blanks, measured in the normal size.
void wrapPlain(QString text)
{
    while (!text.isEmpty()) {
        QString part;
        QString rest;
        bool broken = false;
        for (;;) {
            if (fits(text)) {
                part = text;
                break;
            }
            bool found = false;
            for (qsizetype blank = text.lastIndexOf(QLatin1Char(' ')); blank >= 0;
                 blank = blank > 0 ? text.lastIndexOf(QLatin1Char(' '), blank - 1) : -1) {
                if (fits(text.left(blank))) {
                    part = text.left(blank);
                    rest = text.mid(blank + 1);
                    while (rest.startsWith(QLatin1Char(' ')))
                        rest.remove(0, 1);
                    broken = true;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
            if (gNPPenX == gNPLeftX) { // not even the first word fits on a line of its own
                const qsizetype n = fittingLength(text);
                part = text.left(n);
                rest = text.mid(n);
                break;
            }
            lineFeed();
        }
        printPiece(part, broken);
        text = rest;
    }
}

// Splits a text with exponents into runs: each stretch outside an exponent is one run, each
// character inside one is a run of its own; the carets print nothing.
void wrapRuns(const QString &text)
{
    bool inExponent = false;
    QString plain;
    auto flushPlain = [&] {
        if (plain.isEmpty())
            return;
        gWrapPiece = plain;
        gInExponent = 0;
        NonPelkoWordWraps(gWrapPiece);
        plain.clear();
    };
    for (const QChar ch : text) {
        if (ch == kExponentMarker) {
            flushPlain();
            inExponent = !inExponent;
        } else if (inExponent) {
            gWrapPiece = QString(ch);
            gInExponent = 1;
            NonPelkoWordWraps(gWrapPiece);
        } else {
            plain += ch;
        }
    }
    flushPlain();
    gInExponent = 0;
}

void printSegment(QString text)
{
    for (qsizetype cr = text.indexOf(kLineBreak); cr >= 0; cr = text.indexOf(kLineBreak)) {
        const QString before = text.left(cr);
        if (!before.isEmpty())
            NonPelkoWordWraps(before);
        lineFeed();
        text = text.mid(cr + 1);
        if (text.isEmpty())
            return;
    }
    if (text.contains(kExponentMarker))
        wrapRuns(text);
    else
        wrapPlain(text);
}

} // namespace

void NonPelkoWordWrapSetup(const QString &fontName, int16_t bold, int16_t size, int16_t leftX,
                           int16_t rightX, int16_t gap)
{
    SetLessonFont(fontName.isEmpty() ? QStringLiteral("Times New Roman") : fontName, bold, size);
    gNPLeftX = leftX;
    gNPRightX = rightX;
    gNPLineHeight = pf::CInt(gap + panel().TextHeight(QStringLiteral("A")));
    gNPFontSize(1) = pf::CInt(size);
    gNPFontSize(2) = pf::CInt(0.66 * size);
    gNPFontSize(3) = pf::CInt(0.8 * size);
    gNPSetupDone = -1;
}

void NonPelkoWordWrap(const QString &s)
{
    if (gNPSetupDone == 0)
        pf::EndWithMessage(QStringLiteral("You are calling NonPelkoWordWrap") + QChar(13) +
                           QStringLiteral("but haven't called NonPelkoWordWrapSetup"));
    if (gWrapInSegment == 1) {
        printSegment(s);
        return;
    }

    const std::vector<ColourSegment> segments = SplitColourSegments(s, gForeColor);
    gWrapInSegment = 1;
    const int16_t stayOnLine = gStayOnLine;
    for (const ColourSegment &segment : segments) {
        panel().setForeColor(segment.colour);
        NonPelkoWordWraps(segment.text);
    }
    if (stayOnLine == 0)
        lineFeed();
    gWrapInSegment = 0;
    panel().setForeColor(gForeColor);
}

void NonPelkoWordWraps(const QString &s)
{
    const int16_t stayOnLine = gStayOnLine;
    gStayOnLine = 1;
    NonPelkoWordWrap(s);
    gStayOnLine = stayOnLine;
}
