#include "engine/graphics/path_animation.h"

#include "engine/graphics/animation.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/draw_target.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

namespace
{

// Animation directions.
constexpr int kUp = 1;
constexpr int kDown = 2;
constexpr int kLeft = 3;
constexpr int kRight = 4;

// The erase mode that carries the rectangle away and leaves blue behind.
constexpr int kErasing = 1;

// The wipe's direction: "U" up, "D" down, in either case. Anything else is a programming error.
int wipeDirection(const QString &dir)
{
    const QString d = pf::UCase(dir);
    if (d == QStringLiteral("U"))
        return kUp;
    if (d == QStringLiteral("D"))
        return kDown;
    pf::EndProgram();
}

// The row where a band of dist rows' travel arrives.
float arrivalRow(int direction, float row, float dist)
{
    return direction == kUp ? row - dist : row + dist;
}

} // namespace

void MultiAnim(double rp, double cp, double wd, double ht, const QString &moves, double sp,
               double er, double pause)
{
    if (pf::Len(moves) % 3 != 0)
        pf::EndProgram(); // a lesson wrote a broken move string
    double r = rp;
    double c = cp;
    double e = er;
    for (int i = 1; i <= pf::Len(moves) / 3; ++i) {
        const QString step = pf::UCase(pf::Mid(moves, 3 * i - 2, 3));
        const int direction = pf::InStr(QStringLiteral("UDLR"), pf::Left(step, 1));
        if (direction == 0)
            pf::EndProgram();
        const double distance = pf::Val(pf::Mid(step, 2, 2));

        Anim2(r, c, wd, ht, direction, distance, sp, e);
        e = kErasing;
        switch (direction) {
        case kUp:
            r -= distance;
            break;
        case kDown:
            r += distance;
            break;
        case kLeft:
            c -= distance;
            break;
        case kRight:
            c += distance;
            break;
        }
        if (pause != 0) {
            double wait = pause;
            Delay(wait);
        }
    }
}

void WipeAndErase(const QString &dir, float row, float dist, double sp, std::optional<double> ht)
{
    const int direction = wipeDirection(dir);
    Anim2(row, 0.5, 41, ht.value_or(1), direction, dist, sp, kErasing);
}

void WipeAndEraseWithLine(const QString &dir, float row, float dist, double sp)
{
    WipeAndEraseColumnsWithLine(dir, row, 1, 40, dist, sp);
}

void WipeAndEraseColumnsWithLine(const QString &dir, float row, float col, float wid, float dist,
                                 double sp)
{
    const int direction = wipeDirection(dir);
    kbDrawHorizLine(row, col, col + wid - 1, 2);
    Anim2(row, col - 0.5, wid + 1, 1, direction, dist, sp, kErasing);
    // The bar and the row it carried vanish where they arrive.
    const float a = arrivalRow(direction, row, dist);
    kbDrawBoxFilled(a, col - 0.5f, a, col + wid - 0.5f, pf::vbBlue);
    NoteWiped(LessonPanel(), a, a + 1, col - 0.5, col + wid + 0.5);
}
