/*
 * Prints single Symbol-font characters at a grid cell by moving the target's print position there
 * and passing the character to BoxWordWrap. Both public routines differ only in the character code
 * they give to printSymbol, which picks the surface.
 */
#include "engine/boxes/symbol_font.h"

#include "engine/boxes/wiper_box.h"
#include "engine/text/box_word_wrap.h"
#include "engine/text/draw_target.h"
#include "engine/text/grid.h"
#include "engine/text/transcript.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

namespace
{

constexpr int kSymbolRightArrow = 174;
// The code counts only in the Symbol font; in an ordinary font 83 is the letter S.
constexpr int kSymbolCapitalSigma = 83;

// Sets the print position before printing, so an earlier position on that surface is lost. A size
// is rounded to whole points.
void printSymbol(int code, int16_t target, double row, double col, int32_t colour,
                 std::optional<double> size)
{
    const int16_t points = size ? pf::CInt(*size) : int16_t(16);
    pf::PictureBox *box = nullptr;
    if (target == 0) {
        Locate(row, col);
        box = &LessonPanel();
    } else if (target < 0) {
        wbLocate(row, col);
        box = DrawTargetSurface(-1).box;
    } else {
        pf::EndProgram(); // only the lesson window and the wiper box have a cell grid here
    }
    // The word wrap reports the Symbol font's glyph as what it means.
    QString text = pf::Chr(code);
    // The -1 values make the wrap start at the print position just set, not at a given pixel.
    double x = -1;
    double y = -1;
    double rightMargin = 0;
    BoxWordWrap(*box, text, x, y, rightMargin, 0, 25, 0, 0, colour, QStringLiteral("Symbol"), -1,
                points);
}

} // namespace

void PrintSymbolFontArrow(int16_t target, double row, double col, int32_t colour,
                          std::optional<double> size)
{
    printSymbol(kSymbolRightArrow, target, row, col, colour, size);
}

void PrintSymbolFontSigma(int16_t target, double row, double col, int32_t colour,
                          std::optional<double> size)
{
    printSymbol(kSymbolCapitalSigma, target, row, col, colour, size);
}
