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

struct Move {
    double row = 0; // the top-left cell
    double col = 0;
    double width = 0;     // in columns
    double height = 1;    // in rows
    double direction = 0; // kit::Up, Down, Left or Right
    double distance = 0;  // in rows (up, down) or columns (left, right)
    double speed = 100;   // the speed factor: 100 is the lessons' usual pace
    // The erase mode: 1 clears the trail in every direction; 0 copies up or down (the original
    // stays) and clears the trail left or right; -1 copies left or right and does not move up or
    // down.
    double erase = 0;
};

} // namespace kit
