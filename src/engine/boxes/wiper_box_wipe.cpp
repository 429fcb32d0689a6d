// The wipe of the wiper box: a thin black bar drawn across the box slides down pixel by pixel
// over the old text and leaves the box's back colour behind it.

#include "engine/boxes/box_text_engine.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/slide_step.h"
#include "engine/text/header.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"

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

// The rest of the box runs below its bottom edge: the band travels half a row further.
float wipeDistance()
{
    return static_cast<float>(gwbRows + 0.5);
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
    float rp = kBarTopRow;
    float cp = 0;
    float wd = static_cast<float>(gwbCols + 2);
    float ht = kBarBandRows;
    int16_t dr = 2;
    float ds = wipeDistance();
    int16_t er = 1;
    int16_t spd = sp;
    wbAnim(rp, cp, wd, ht, dr, ds, er, spd);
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
    float bandRow = rp - 0.3f;
    float bandCol = cp - 1;
    float bandWidth = wd + 2;
    float ht = kBarBandRows;
    int16_t dr = 2;
    float ds = wipeDistance();
    int16_t er = 1;
    int16_t spd = sp;
    wbAnim(bandRow, bandCol, bandWidth, ht, dr, ds, er, spd);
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
    double d = gAnimDelay + gAnimDelay * std::floor(sp / 50.0);
    const bool vertical = dr == 1 || dr == 2;
    const double steps = std::floor((vertical ? gCellHeight : gCellWidth) * double(ds));

    SlideKind kind;
    if (SlideKindFor(er, dr, kind)) {
        for (int i = 1; i <= steps; ++i) {
            SlideStep(engine.box(), i, x, y, m, t, dr, kind, s.BackColor);
            // Delay raises d to its least wait once, and it stays so for the other steps.
            Delay(d);
        }
    }
    pf::SetHourglass(false);
}
