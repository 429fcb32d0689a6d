#pragma once
// The eight values of a rectangle move on the lesson window (see engine/graphics/animation.h),
// by name. A lesson writes
//
//     LessonMove({.row = 9, .col = 21, .width = 2, .direction = kit::Left, .distance = 4,
//                 .erase = 1});
//
// (height 1 and speed 100 unless given). A negative distance moves the other way.

namespace kit
{

enum Direction { Up = 1, Down = 2, Left = 3, Right = 4 };

// One value of a move: takes a whole number or a fraction alike, so that `.col = c + 2` with a
// whole-number c is not a narrowing conversion.
struct MoveValue {
    double value = 0;
    constexpr MoveValue(double v = 0) : value(v) {}
    constexpr operator double() const { return value; }
};

struct Move {
    MoveValue row = 0; // the top-left cell
    MoveValue col = 0;
    MoveValue width = 0;     // in columns
    MoveValue height = 1;    // in rows
    MoveValue direction = 0; // kit::Up, Down, Left or Right
    MoveValue distance = 0;  // in rows (up, down) or columns (left, right)
    MoveValue speed = 100;   // the speed factor: 100 is the lessons' usual pace
    // The erase mode: 1 clears the trail in every direction; 0 copies up or down (the original
    // stays) and clears the trail left or right; -1 copies left or right and does not move up or
    // down.
    MoveValue erase = 0;
};

} // namespace kit
