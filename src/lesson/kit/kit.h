#pragma once
// The lesson kit: what every lesson on the template (lesson/lesson_template.h) draws and checks
// its problems with. Include this one header.
//
//   random.h        the seed routine and the random draws (Draw, Chance, DrawLetter, ...)
//   exact.h         exact values (whole numbers, fractions, powers of letters, polynomials)
//   five_choices.h  the five choices of a problem, checked and redrawn
//   move.h          the eight values of a rectangle move, by name
//   text.h          the dot, the bullet, the raised minus and raised digits
//
// A problem in a lesson module, start to end:
//
//     void problem() override
//     {
//         const int a = kit::Draw(9, 2), m = kit::Draw(8, 2);  // 2..10 and 2..9
//         LessonLocate(4, 1);                                 // the print position
//         WordWrap("Simplify (" + NumStr(a) + "x)^" + NumStr(m));
//         const kit::Exact key = kit::Exact::power(a, m) * kit::Exact::letter('x', m);
//         kit::FiveChoices c(3, 1);
//         c.set(1, {powerText(a, m), key});
//         const auto slip = [&] {
//             const int e = kit::DrawOtherThan(8, 2, m);
//             return kit::Choice{powerText(a, e), kit::Exact::power(a, e) * kit::Exact::letter('x',
//             m)};
//         };
//         for (int k = 2; k <= 5; ++k)
//             c.set(k, slip(), slip);
//         c.finish();
//         LessonUseChoices(c);
//         answerRow = 12;
//         LessonShowChoices();
//     }
//
// and in a worked solution a move reads
//
//     LessonMove({.row = 9, .col = 21, .width = 2, .height = 1,
//                 .direction = kit::Left, .distance = 4, .speed = 100, .erase = 1});
//
// What a lesson needs and the kit lacks goes into the kit, once, with a test.

#include "lesson/kit/exact.h"
#include "lesson/kit/five_choices.h"
#include "lesson/kit/move.h"
#include "lesson/kit/random.h"
#include "lesson/kit/text.h"
