/*
 * Chooses how an animation treats the strip it uncovers, and carries out one-pixel moves.
 * SlideStep shifts the rectangle within the box's own picture, fills the strip and writes the new
 * position into the caller's x and y, so successive calls need the same variables and a k that
 * rises by one.
 */
#include "engine/graphics/slide_step.h"

#include "platform/fatal.h"
#include "platform/gdi.h"
#include "platform/surface.h"

// kind is written only when the result is true; on false it keeps the caller's value.
bool SlideKindFor(int er, int dr, SlideKind &kind)
{
    const bool vertical = dr == 1 || dr == 2;
    const bool sideways = dr == 3 || dr == 4;
    if (er == 1 && (vertical || sideways)) {
        kind = SlideKind::Erasing;
        return true;
    }
    if (er == 0 && vertical) {
        kind = SlideKind::Copying;
        return true;
    }
    if (er == 0 && sideways) {
        kind = SlideKind::Erasing;
        return true;
    }
    if (er == -1 && sideways) {
        kind = SlideKind::Copying;
        return true;
    }
    return false;
}

void SlideStep(pf::PictureBox &box, int k, int &x, int &y, int w, int h, int dr, SlideKind kind,
               int32_t eraseColour)
{
    int dx = 0;
    int dy = 0;
    pf::Rect strip;  // the strip left behind, in the picture before the step
    int extent = 0;  // how many steps the copy overlaps the source
    int sourceX = x; // where the copy holds the strip's old content
    int sourceY = y;
    switch (dr) {
    case 1:
        dy = -1;
        strip = {x, y + h - 1, x + w, y + h};
        extent = h;
        // Started at y = 50 with h = 10, step 3 has y = 48 and strip row 57. Row 48 + 10 - 1 - 3 =
        // 54 is row 7 of the copy now at 47, the content row 57 first held.
        sourceY = y + h - 1 - k;
        break;
    case 2:
        dy = 1;
        strip = {x, y, x + w, y + 1};
        extent = h;
        sourceY = y + k;
        break;
    case 3:
        dx = -1;
        strip = {x + w - 1, y, x + w, y + h};
        extent = w;
        sourceX = x + w - 1 - k;
        break;
    case 4:
        dx = 1;
        strip = {x, y, x + 1, y + h};
        extent = w;
        sourceX = x + k;
        break;
    default:
        pf::EndWithMessage(QStringLiteral("A sliding rectangle moves in direction 1 to 4"));
    }

    // The strip is still part of the source here, so it may be changed only after this copy.
    pf::BitBlt(box, x + dx, y + dy, w, h, box.image(), x, y, pf::SRCCOPY);
    if (kind == SlideKind::Copying && k <= extent) {
        const bool row = dr == 1 || dr == 2;
        pf::BitBlt(box, strip.left, strip.top, row ? w : 1, row ? 1 : h, box.image(),
                   row ? x : sourceX, row ? sourceY : y, pf::SRCCOPY);
    } else {
        pf::FillRect(box, strip, eraseColour);
    }
    box.Refresh();
    x += dx;
    y += dy;
}
