#pragma once
// Rectangle animation on the lesson window: a rectangle of pnlLesson slides one pixel per step by
// copying itself onto the same picture one pixel further, and the strip it uncovers is either
// painted in the erase colour (an erasing move) or rebuilt from the moved copy (a copying move,
// which leaves the source picture in place). Each step waits through Delay for the student's
// animation speed times the caller's speed factor.
//
// Arguments of every move:
//   rp, cp  row and column of the top-left cell (row 2 is the first text row)
//   wd, ht  width in columns, height in rows
//   dr      direction: 1 up, 2 down, 3 left, 4 right; any other value moves nothing
//   ds      distance in rows (up, down) or columns (left, right)
//   sp      speed factor: each step waits gAnimDelay x (1 + Int(sp / 50)), at least 0.002 s
//   er      erase mode:  er  | up or down     | left or right
//                         1  | erasing move   | erasing move
//                         0  | copying move   | erasing move
//                        -1  | nothing        | copying move
//                      other | nothing        | nothing
// A move always runs to its end; while it runs gAnimActive is 1, the speed options are disabled
// and the pointer is the hourglass. The moves draw on the lesson window whatever gDrawTarget
// holds, and leave gDrawTarget alone.

#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>

namespace pf
{
class PictureBox;
}

// rp, cp, wd, ht and ds must be whole numbers: otherwise "A Call to SUB Anim used non-integer
// values" and the program ends. The top edge lies 4 pixels below the row's print position.
void Anim(double rp, double cp, double wd, double ht, double dr, double ds, double sp, double er);
// Fractional rows, columns and sizes allowed: the pixel rectangle is rounded to the nearest
// pixel, and the move takes every whole step up to ds x 25 (or ds x 16).
void Anim2(double rp, double cp, double wd, double ht, double dr, double ds, double sp, double er);
// Two rectangles moved together, both on one axis (the program ends otherwise): each cycle steps
// box 1 one pixel, then box 2 one pixel, or dsMult pixels when dsMult is given (a whole number,
// else "Invalid parameter: dsMult" and the program ends). The distance takes
// nearest(ds x 25) (or nearest(ds x 16)) cycles, by box 1's axis; every box step waits on its
// own. Both top edges lie 6 pixels below the rows' print positions.
void Anim3(double rp1, double cp1, double wd1, double ht1, double dr1, double rp2, double cp2,
           double wd2, double ht2, double dr2, double ds, double sp, double er,
           std::optional<double> dsMult = std::nullopt);

// The engines behind the entry routines, without the busy state; note er before sp.
void AnimEngine(int16_t rp, int16_t cp, int16_t wd, int16_t ht, int16_t dr, int16_t ds, int16_t er,
                int16_t sp);
void Anim2Engine(float rp, float cp, float wd, float ht, int16_t dr, float ds, int16_t er,
                 int16_t sp);
void Anim3Engine(float rp1, float cp1, float wd1, float ht1, int16_t dr1, float rp2, float cp2,
                 float wd2, float ht2, int16_t dr2, float ds, int16_t er, int16_t sp,
                 std::optional<double> dsMult = std::nullopt);
// One pixel step, number k, of one box of Anim3 at (x, y), w x h pixels: moves it, advances x or
// y and waits its own step wait. A move that the erase mode rules out returns at once.
void Anim3Step(int16_t k, int16_t &y, int16_t &x, int16_t w, int16_t h, int16_t dr, int16_t er,
               int16_t sp);

// The step of every engine, without its wait: moves the w x h pixel rectangle at (x, y) of the
// lesson window one pixel in direction dr, treats the strip it uncovered (erasing, or copying
// while k is within the rectangle's extent), repaints the changed area and advances x or y.
// dr must be 1 to 4; copying says which kind of move this is.
void AnimPixelStep(int k, int &x, int &y, int w, int h, int dr, bool copying);

// The same step on any picture box, painting uncovered strips in eraseColour: the wiper box's
// own animation moves its pictures this way.
void PixelStepOn(pf::PictureBox &box, int32_t eraseColour, int k, int &x, int &y, int w, int h,
                 int dr, bool copying);

// What the erase mode er makes of a move in direction dr (the table above).
enum class MoveKind { None, Erasing, Copying };
MoveKind MoveKindOf(int dr, int er);

// The wait of one step: gAnimDelay once, plus once more for every whole 50 of the speed factor.
double AnimStepWait(int16_t sp);

// A rectangle move of the lesson window as a witness sees it: where the rectangle was when the
// move began, where it is once it has ended (equal to `from` before then), and whether the strip
// it uncovered was erased.
struct MoveSeen {
    QRect from;
    QRect to;
    bool erasing = false;
    bool ended = false;
};
// While set, the witness is told of each rectangle move of the lesson window twice: as it begins
// and as it ends. The tests check with it that a move leaves nothing behind; the program sets
// none. An empty function removes it.
void SetMoveWitness(std::function<void(const MoveSeen &)> witness);
