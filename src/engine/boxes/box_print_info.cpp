#include "engine/boxes/box_print_info.h"

#include "engine/graphics/draw_target.h"
#include "platform/colors.h"
#include "platform/surface.h"

pf::FixedArray2<double, -1, 5, 1, 12> gpicCommentBoxPrintInfo;
int32_t gwbForeColor = pf::vbBlack;

void wbRestorePelkoFont()
{
    pf::PictureBox &box = *DrawTargetSurface(-1).box;
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontItalic(false);
    box.setFontSize(20);
    gwbForeColor = pf::vbBlack;
    box.setForeColor(gwbForeColor);
    box.setFontUnderline(false);
    box.setFontStrikethru(false);
}
