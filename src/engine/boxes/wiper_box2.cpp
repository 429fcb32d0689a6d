/*
 * Gives the second wiper box its own print state and passes calls on to one shared text engine.
 * WiperBox2 builds that engine on first use from the box lookup, the state with its margins, and
 * the style, and returns the same object from then on. A caller places the box, shows it and then
 * prints, since showing clears it. Only the heading functions do work of their own here, on the
 * text's tildes.
 */
#include "engine/boxes/wiper_box2.h"

#include "engine/boxes/box_text_engine.h"
#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "platform/fatal.h"
#include "platform/surface.h"

// Defined ahead of the references below, which bind to its fields and so need it to exist first.
WiperBoxPrintState gWiperBox2State;
// These names are aliases, not copies: a write through one changes the field in gWiperBox2State,
// and the reverse.
int16_t &gwb2PrintX = gWiperBox2State.PrintX;
int16_t &gwb2PrintY = gWiperBox2State.PrintY;
int16_t &gwb2Cols = gWiperBox2State.Cols;
int16_t &gwb2Rows = gWiperBox2State.Rows;
float &gwb2CurCol = gWiperBox2State.CurCol;
float &gwb2CurRow = gWiperBox2State.CurRow;
int32_t &gwb2ForeColor = gWiperBox2State.ForeColor;
int32_t &gwb2BackColor = gWiperBox2State.BackColor;
int16_t &gwb2DontEraseBackground = gWiperBox2State.DontEraseBackground;
int16_t &gwb2ExtraLineSpacing = gWiperBox2State.ExtraLineSpacing;

namespace
{

const BoxTextStyle kWiperBox2Style{WrapMacros::QuotesOnly, kPlainArrowBoxChars, false};

pf::PictureBox &picWiperBox2()
{
    // Checked on every lookup, so a missing box ends the program with a message instead of
    // dereferencing null.
    if (Surfaces().wiperBox2 == nullptr)
        pf::EndWithMessage(QStringLiteral("The second wiper box is used without a lesson window"));
    return *Surfaces().wiperBox2;
}

} // namespace

BoxTextEngine &WiperBox2()
{
    // The engine receives the lookup function, not a box reference. The static is built once, so
    // the arguments are evaluated on the first call only.
    static BoxTextEngine engine(&picWiperBox2,
                                WiperBoxTextState(gWiperBox2State, gwb2LeftMargin, gwb2TopMargin),
                                kWiperBox2Style);
    return engine;
}

void wb2Prepare(float rp, int16_t &ncols, float ht, int32_t backColr, int32_t foreColr)
{
    // ncols comes back two larger, so a variable reused without a reset widens the next box: 20
    // becomes 22, then 24.
    WiperBox2().Place(rp, ncols, ht, backColr, foreColr);
}

void wb2PrepareAt(float rp, float cp, int16_t &ncols, float ht, int32_t backColr, int32_t foreColr)
{
    // cp moves from second place here to last in Place; left out, as in wb2Prepare, the box is
    // centred.
    WiperBox2().Place(rp, ncols, ht, backColr, foreColr, cp);
}

void wb2Show()
{
    WiperBox2().Show();
}

void wb2Hide()
{
    WiperBox2().Hide();
}

void wb2SetColor(int32_t colr)
{
    WiperBox2().SetColor(colr);
}

void wb2SetBackColor(int32_t colr)
{
    WiperBox2().SetBackColor(colr);
}

void wb2RestoreEraseBackground()
{
    WiperBox2().RestoreEraseBackground();
}

void wb2SetFontSize(int16_t size)
{
    WiperBox2().SetFontSize(size);
}

void wb2RestoreFontSize()
{
    WiperBox2().RestoreFontSize();
}

void wb2RestorePelkoFont()
{
    WiperBox2().RestorePelkoFont();
}

void wb2Locate(double rp, double cp)
{
    WiperBox2().Locate(rp, cp);
}

void wb2GetCursorRowCol()
{
    WiperBox2().GetCursorRowCol();
}

void wb2kbPrint()
{
    // nullopt means no text at all, which the engine can tell apart from an empty string.
    WiperBox2().Print(std::nullopt);
}

void wb2kbPrint(const QString &s)
{
    WiperBox2().Print(s);
}

void wb2kbPrints(const QString &s)
{
    WiperBox2().Prints(s);
}

void wb2WordWrap(const QString &s)
{
    WiperBox2().WordWrap(s);
}

void wb2WordWraps(const QString &s)
{
    WiperBox2().WordWraps(s);
}

void wb2kbTextOut(const QString &s)
{
    WiperBox2().TextOut(s);
}

void wb2kbPrintExponent1(const QString &s, int16_t size)
{
    WiperBox2().PrintExponent1(s, size);
}

void wb2kbPrintExponentExpression(const QString &s, int16_t size)
{
    WiperBox2().PrintExponentExpression(s, size);
}

void wb2kbDrawHorizLine(float rp, float col1, float col2, int16_t thickness)
{
    WiperBox2().DrawHorizLine(rp, col1, col2, thickness);
}

void wb2PrintFraction(const QString &num, const QString &den, std::optional<double> minWid,
                      std::optional<double> barShift, std::optional<double> gap)
{
    WiperBox2().PrintFraction(num, den, minWid, barShift, gap);
}

void wb2PrintNiceHeading(QString &s, float rp, float cp, const QString &font, int16_t bold,
                         int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                         int16_t thick, int16_t)
{
    s.replace(QLatin1Char('~'), QLatin1Char('"'));
    WiperBox2().PrintNiceHeading(s, rp, cp, font, bold, italic, size, frontColr, shadowColr, thick);
}

void wb2PrintNiceHeading(const QString &s, float rp, float cp, const QString &font, int16_t bold,
                         int16_t italic, int16_t size, int32_t frontColr, int32_t shadowColr,
                         int16_t thick, int16_t unused)
{
    // The copy is a non-const lvalue, so the call below picks the overload taking QString &.
    // Passing s itself would call this function again without end.
    QString copy = s;
    wb2PrintNiceHeading(copy, rp, cp, font, bold, italic, size, frontColr, shadowColr, thick,
                        unused);
}

void wb2Bracket2(float rp, float cp, float ht, float wd, const QString &direc)
{
    WiperBox2().Bracket2(rp, cp, ht, wd, direc, std::nullopt);
}

void wb2kbIntegralSign(double rp, double cp, double ht)
{
    WiperBox2().IntegralSign(rp, cp, ht);
}
