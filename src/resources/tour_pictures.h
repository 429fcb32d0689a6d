#pragma once
// The program tour's pictures, drawn by the program: three screens of the program, the tour's
// welcome card and three arrows. The other members of the tour's picture holder are empty (null
// images).

#include <QImage>

// Screen 1 (863 x 669): the main menu with its unit and lesson lists, nobody logged in.
// Screen 2 (865 x 671): the main menu with a logged-in student, the progress column and the
// progress-code legend. Screen 5 (867 x 672): the lesson window during a concept screen, with
// its navigation buttons, section bar and animation-speed options.
QImage TourScreenPicture(int index);

// Text 1 (300 x 200): a light cyan card with the tour's welcome in blue.
QImage TourTextPicture(int index);

// Red arrows on white: 1 (106 x 38) up and to the left, 2 (106 x 38) up and to the right, the
// one the tour shows, and 3 (38 x 106) straight down.
QImage TourArrowPicture(int index);
