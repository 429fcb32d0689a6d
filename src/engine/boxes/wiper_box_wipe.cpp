// The wipe of the wiper box: a thin black bar drawn across the box slides down pixel by pixel
// over the old text and leaves the box's back colour behind it.

#include "engine/boxes/box_text_engine.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QRect>
#include <cmath>

namespace
{

constexpr int16_t kDefaultWipeSpeed = 50;

// The bar's band: the five pixel rows from 0.7 of a row above row 1's glyph cells, 0.2 of a row
// high. (0.7 as a single is just under it, so the band starts at pixel row 1.)
constexpr float kBarTopRow = 0.7f;
constexpr float kBarBandRows = 0.2f;

int16_t wipeSpeed(std::optional<double> speed)
{
    return speed ? pf::CInt(*speed) : kDefaultWipeSpeed;
}

// Slides the band of the bar, wd columns wide from column cp and 0.2 row high from row rp,
// down past the box's rows by half a row more, so that the bar ends below the bottom edge,
// leaving the back colour behind.
void slideBandDown(float rp, float cp, float wd, int16_t speed)
{
    float ht = kBarBandRows;
    int16_t dr = 2;
    float ds = static_cast<float>(gwbRows + 0.5);
    int16_t er = 1;
    wbAnim(rp, cp, wd, ht, dr, ds, er, speed);
}

class BusyWhileWiping
{
  public:
    BusyWhileWiping()
    {
        gAnimActive = 1;
        DisableAnimSpeed();
    }
    ~BusyWhileWiping()
    {
        gAnimActive = 0;
        EnableAnimSpeed();
    }
};

} // namespace

void wbWipe(std::optional<double> speed)
{
    const int16_t sp = wipeSpeed(speed);
    BusyWhileWiping busy;
    pf::PictureBox &box = WiperBox().box();
    box.LineBox(6, 3, box.clientWidth() - 5, 5, pf::vbBlack, true);
    slideBandDown(kBarTopRow, 0, static_cast<float>(gwbCols + 2), sp);
    box.Cls();
    wbLocate(1, 1);
}

void wbWipeFrom(float rp, float cp, float wd, std::optional<double> speed)
{
    const int16_t sp = wipeSpeed(speed);
    const float x1 = (cp - 1) * 16 + 6;
    const float y1 = (rp - 1) * 25 + 3;
    BusyWhileWiping busy;
    pf::PictureBox &box = WiperBox().box();
    box.LineBox(x1, y1, x1 + 16 * wd, y1 + 2, pf::vbBlack, true);
    // One column more on each side than the bar.
    slideBandDown(rp - 0.3f, cp - 1, wd + 2, sp);
    wbLocate(1, 1);
}

void wbAnim(float &rp, float &cp, float &wd, float &ht, int16_t &dr, float &ds, int16_t &er,
            int16_t &sp)
{
    pf::SetHourglass(true);
    BoxTextEngine &engine = WiperBox();
    const BoxTextState &s = engine.state();
    int y = pf::CInt((rp - 1) * gCellHeight + s.TopMargin + 4);
    int x = pf::CInt((cp - 1) * gCellWidth + s.LeftMargin);
    const int m = pf::CInt(gCellWidth * wd);
    const int t = pf::CInt(gCellHeight * ht);
    double d = AnimStepWait(sp);
    const bool vertical = dr == 1 || dr == 2;
    const double steps = std::floor((vertical ? gCellHeight : gCellWidth) * double(ds));

    const MoveKind kind = MoveKindOf(dr, er);
    if (kind != MoveKind::None) {
        const QRect from(x, y, m, t);
        for (int i = 1; i <= steps; ++i) {
            PixelStepOn(engine.box(), s.BackColor, i, x, y, m, t, dr, kind == MoveKind::Copying);
            // Delay raises d to its least wait once, and it stays so for the other steps.
            Delay(d);
        }
        NoteMoved(engine.box(), from, QRect(x, y, m, t), kind == MoveKind::Copying);
    }
    pf::SetHourglass(false);
}
