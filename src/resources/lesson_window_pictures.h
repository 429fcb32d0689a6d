#pragma once
// The pictures of the lesson window, drawn by the program: the caption pictures of the
// navigation buttons, the section bar's pictures, the window's background and the frame of the
// concept-screen boxes.

#include <QImage>

// The 95 x 40 caption of navigation button 0 to 10 (white capitals on dark blue with a grey
// edge); button 3 carries a text caption and has no picture (a null image).
QImage NavigationCaptionPicture(int index);

// The grey 95 x 40 captions of the PREVIOUS SCREEN (which 1) and RESTART SCREEN (which 2)
// buttons that no screen offers: variant 1 light capitals on mid grey, variant 2 the same
// greyed further, as a button that cannot be pressed.
QImage GreyNavigationPicture(int which, int variant);

// The 100 x 100 section-bar pictures: 1 to 4 LESSON CONCEPT, SEE EXAMPLES, PRACTICE PROBLEMS and
// LESSON TEST highlighted (bright green), 5 to 8 the same sections plain (pale green).
QImage SectionBarPicture(int index);

// The 892 x 663 background: a vertical gradient from lavender through white to blue.
QImage LessonWindowBackground();

// The 296 x 58 blue frame of the concept-screen boxes, titled LESSON CONCEPT SCREEN #.
QImage ScreenBoxFrame();
