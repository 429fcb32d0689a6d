#include "engine/graphics/animation.h"

#include "engine/text/draw_target.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QRect>
#include <algorithm>

namespace
{

bool Vertical(int dr)
{
    return dr == 1 || dr == 2;
}

// The lesson window's plain line, which leaves out its end pixel, drawn straight into the
// picture: the step repaints only the area it changed, so nothing may schedule a repaint of the
// whole window.
void PlainLine(pf::PictureBox &box, int x1, int y1, int x2, int y2, int32_t colour)
{
    QImage &image = box.image();
    const int pen = box.DrawWidth();
    const QRect clip = image.rect().adjusted(-pen, -pen, pen, pen);
    const pf::raster::PixelList line =
        pf::raster::LinePixels(QPoint(x1, y1), QPoint(x2, y2), pen > 1, clip);
    pf::raster::Apply(image, pf::raster::WidenPen(line, pen), colour, box.DrawMode());
    box.setCurrentX(x2);
    box.setCurrentY(y2);
}

// Shows the changed pixels now, and only those.
void RefreshArea(pf::PictureBox &box, const QRect &area)
{
    if (!box.isVisible())
        return;
    const int border = box.BorderStyle() != 0 ? pf::PictureBox::kBorderPixels : 0;
    box.repaint(area.translated(border, border));
}

// The busy state of a whole move, from before the engine starts to after it ends.
void BeginBusy()
{
    // Without a lesson window there is nothing to move: that ends the program with a message.
    LessonSurface();
    gAnimActive = 1;
    DisableAnimSpeed();
}

void EndBusy()
{
    gAnimActive = 0;
    EnableAnimSpeed();
}

pf::PictureBox &LessonBox()
{
    return *LessonSurface().box;
}

// The pixel rectangle of a move: left, top, width and height.
struct PixelRect {
    int x;
    int y;
    int w;
    int h;
};

// Rounded to whole pixels; down is how far below the row's print position the top edge lies.
PixelRect RoundedRect(double rp, double cp, double wd, double ht, double down)
{
    const DrawSurface s = LessonSurface();
    return {pf::CInt(s.L(cp)), pf::CInt(s.T(rp) + down), pf::CInt(s.cellWidth * wd),
            pf::CInt(s.cellHeight * ht)};
}

// The steps of a move over ds rows or columns (before the engine's own rounding).
double StepExtent(int dr, double ds)
{
    return ds * (Vertical(dr) ? gCellHeight : gCellWidth);
}

std::function<void(const MoveSeen &)> &Witness()
{
    static std::function<void(const MoveSeen &)> witness;
    return witness;
}

// Tells the witness of a move as it begins and as it ends; once it has ended, the transcript too.
void TellWitness(const QRect &from, const QRect &to, MoveKind kind, bool ended)
{
    if (kind == MoveKind::None)
        return;
    if (Witness())
        Witness()({from, to, kind == MoveKind::Erasing, ended});
    if (ended)
        NoteMoved(LessonBox(), from, to, kind == MoveKind::Copying);
}

void RunMove(PixelRect r, int dr, int er, int16_t sp, double lastStep)
{
    const MoveKind kind = MoveKindOf(dr, er);
    if (kind == MoveKind::None)
        return;
    const QRect from(r.x, r.y, r.w, r.h);
    TellWitness(from, from, kind, false);
    double wait = AnimStepWait(sp);
    for (int k = 1; k <= lastStep; ++k) {
        AnimPixelStep(k, r.x, r.y, r.w, r.h, dr, kind == MoveKind::Copying);
        Delay(wait);
    }
    TellWitness(from, QRect(r.x, r.y, r.w, r.h), kind, true);
}

} // namespace

void SetMoveWitness(std::function<void(const MoveSeen &)> witness)
{
    Witness() = std::move(witness);
}

MoveKind MoveKindOf(int dr, int er)
{
    if (dr == 1 || dr == 2) {
        if (er == 1)
            return MoveKind::Erasing;
        if (er == 0)
            return MoveKind::Copying;
        return MoveKind::None;
    }
    if (dr == 3 || dr == 4) {
        if (er == 1 || er == 0)
            return MoveKind::Erasing;
        if (er == -1)
            return MoveKind::Copying;
    }
    return MoveKind::None;
}

double AnimStepWait(int16_t sp)
{
    return gAnimDelay + gAnimDelay * pf::Int(sp / 50.0);
}

void AnimPixelStep(int k, int &x, int &y, int w, int h, int dr, bool copying)
{
    PixelStepOn(LessonBox(), gEraseColor, k, x, y, w, h, dr, copying);
}

void PixelStepOn(pf::PictureBox &box, int32_t eraseColour, int k, int &x, int &y, int w, int h,
                 int dr, bool copying)
{
    QImage &image = box.image();
    const int dx = dr == 3 ? -1 : dr == 4 ? 1 : 0;
    const int dy = dr == 1 ? -1 : dr == 2 ? 1 : 0;
    pf::BitBlt(image, x + dx, y + dy, w, h, image, x, y, pf::SRCCOPY);

    // The strip the rectangle has just uncovered, and the strip of the moved copy that holds
    // what the uncovered one showed before the move.
    const bool vertical = Vertical(dr);
    const int extent = vertical ? h : w;
    int strip = 0;
    int source = 0;
    switch (dr) {
    case 1:
        strip = y + h - 1;
        source = strip - k;
        break;
    case 2:
        strip = y;
        source = y + k;
        break;
    case 3:
        strip = x + w - 1;
        source = strip - k;
        break;
    default:
        strip = x;
        source = x + k;
        break;
    }
    if (copying && k <= extent) {
        if (vertical)
            pf::BitBlt(image, x, strip, w, 1, image, x, source, pf::SRCCOPY);
        else
            pf::BitBlt(image, strip, y, 1, h, image, source, y, pf::SRCCOPY);
    } else if (vertical) {
        PlainLine(box, x, strip, x + w - 1, strip, eraseColour);
    } else {
        PlainLine(box, strip, y, strip, y + h - 1, eraseColour);
    }

    RefreshArea(box, QRect(std::min(x, x + dx), std::min(y, y + dy), w + (dx != 0 ? 1 : 0),
                           h + (dy != 0 ? 1 : 0)));
    x += dx;
    y += dy;
}

void Anim(double rp, double cp, double wd, double ht, double dr, double ds, double sp, double er)
{
    for (const double v : {rp, cp, wd, ht, ds}) {
        if (pf::Int(v) != v)
            pf::EndWithMessage(QStringLiteral("A Call to SUB Anim used non-integer values"));
    }
    const int16_t rpI = pf::CInt(rp);
    const int16_t cpI = pf::CInt(cp);
    const int16_t wdI = pf::CInt(wd);
    const int16_t htI = pf::CInt(ht);
    const int16_t drI = pf::CInt(dr);
    const int16_t dsI = pf::CInt(ds);
    const int16_t spI = pf::CInt(sp);
    const int16_t erI = pf::CInt(er);
    BeginBusy();
    AnimEngine(rpI, cpI, wdI, htI, drI, dsI, erI, spI);
    EndBusy();
}

void Anim2(double rp, double cp, double wd, double ht, double dr, double ds, double sp, double er)
{
    const float rpF = static_cast<float>(rp);
    const float cpF = static_cast<float>(cp);
    const float wdF = static_cast<float>(wd);
    const float htF = static_cast<float>(ht);
    const float dsF = static_cast<float>(ds);
    const int16_t drI = pf::CInt(dr);
    const int16_t spI = pf::CInt(sp);
    const int16_t erI = pf::CInt(er);
    BeginBusy();
    Anim2Engine(rpF, cpF, wdF, htF, drI, dsF, erI, spI);
    EndBusy();
}

void Anim3(double rp1, double cp1, double wd1, double ht1, double dr1, double rp2, double cp2,
           double wd2, double ht2, double dr2, double ds, double sp, double er,
           std::optional<double> dsMult)
{
    const auto f = [](double v) { return static_cast<float>(v); };
    const int16_t dr1I = pf::CInt(dr1);
    const int16_t dr2I = pf::CInt(dr2);
    const int16_t spI = pf::CInt(sp);
    const int16_t erI = pf::CInt(er);
    BeginBusy();
    Anim3Engine(f(rp1), f(cp1), f(wd1), f(ht1), dr1I, f(rp2), f(cp2), f(wd2), f(ht2), dr2I, f(ds),
                erI, spI, dsMult);
    EndBusy();
}

void AnimEngine(int16_t rp, int16_t cp, int16_t wd, int16_t ht, int16_t dr, int16_t ds, int16_t er,
                int16_t sp)
{
    pf::SetHourglass(true);
    // Whole cells give whole pixels; the checks keep the 16-bit range of the original sums.
    const PixelRect r{pf::CInt((cp - 1) * gCellWidth + gLeftMargin),
                      pf::CInt((rp - 2) * gCellHeight + gTopMargin + 4), pf::CInt(wd * gCellWidth),
                      pf::CInt(ht * gCellHeight)};
    const int16_t n = pf::CInt(StepExtent(dr, ds));
    RunMove(r, dr, er, sp, n);
    pf::SetHourglass(false);
}

void Anim2Engine(float rp, float cp, float wd, float ht, int16_t dr, float ds, int16_t er,
                 int16_t sp)
{
    pf::SetHourglass(true);
    const PixelRect r = RoundedRect(rp, cp, wd, ht, 4);
    // Every whole step up to the bound: 0.5 row is 12 steps. The bound is the single-precision
    // product of the 32-bit distance, so 3.8 rows are 95 steps (in double precision the float
    // 3.8 times 25 falls just short of 95, and a copy would land a pixel short).
    const float cell = static_cast<float>(Vertical(dr) ? gCellHeight : gCellWidth);
    const float bound = ds * cell;
    RunMove(r, dr, er, sp, bound);
    pf::SetHourglass(false);
}

void Anim3Engine(float rp1, float cp1, float wd1, float ht1, int16_t dr1, float rp2, float cp2,
                 float wd2, float ht2, int16_t dr2, float ds, int16_t er, int16_t sp,
                 std::optional<double> dsMult)
{
    const bool bothVertical = Vertical(dr1) && Vertical(dr2);
    const bool bothHorizontal = (dr1 == 3 || dr1 == 4) && (dr2 == 3 || dr2 == 4);
    if (!bothVertical && !bothHorizontal)
        pf::EndProgram();

    pf::SetHourglass(true);
    const PixelRect box1 = RoundedRect(rp1, cp1, wd1, ht1, 6);
    const PixelRect box2 = RoundedRect(rp2, cp2, wd2, ht2, 6);
    int16_t x1 = pf::CInt(box1.x);
    int16_t y1 = pf::CInt(box1.y);
    int16_t x2 = pf::CInt(box2.x);
    int16_t y2 = pf::CInt(box2.y);
    const int16_t w1 = pf::CInt(box1.w);
    const int16_t h1 = pf::CInt(box1.h);
    const int16_t w2 = pf::CInt(box2.w);
    const int16_t h2 = pf::CInt(box2.h);
    // Nearest, not floor: 1.5 rows is 38 cycles.
    const int16_t n = pf::CInt(StepExtent(dr1, ds));
    const QRect from1(x1, y1, w1, h1);
    const QRect from2(x2, y2, w2, h2);
    TellWitness(from1, from1, MoveKindOf(dr1, er), false);
    TellWitness(from2, from2, MoveKindOf(dr2, er), false);

    if (!dsMult) {
        for (int16_t k = 1; k <= n; ++k) {
            Anim3Step(k, y1, x1, w1, h1, dr1, er, sp);
            Anim3Step(k, y2, x2, w2, h2, dr2, er, sp);
        }
    } else {
        if (pf::Int(*dsMult) != *dsMult)
            pf::EndWithMessage(QStringLiteral("Invalid parameter: dsMult"));
        int16_t j = 0;
        for (int16_t k = 1; k <= n; ++k) {
            Anim3Step(k, y1, x1, w1, h1, dr1, er, sp);
            for (double i = 1; i <= *dsMult; ++i) {
                j = pf::CInt(j + 1);
                Anim3Step(j, y2, x2, w2, h2, dr2, er, sp);
            }
        }
    }
    TellWitness(from1, QRect(x1, y1, w1, h1), MoveKindOf(dr1, er), true);
    TellWitness(from2, QRect(x2, y2, w2, h2), MoveKindOf(dr2, er), true);
    pf::SetHourglass(false);
}

void Anim3Step(int16_t k, int16_t &y, int16_t &x, int16_t w, int16_t h, int16_t dr, int16_t er,
               int16_t sp)
{
    const MoveKind kind = MoveKindOf(dr, er);
    if (kind == MoveKind::None)
        return;
    double wait = AnimStepWait(sp);
    int px = x;
    int py = y;
    AnimPixelStep(k, px, py, w, h, dr, kind == MoveKind::Copying);
    x = pf::CInt(px);
    y = pf::CInt(py);
    Delay(wait);
}
