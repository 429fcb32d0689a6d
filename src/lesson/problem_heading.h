#pragma once
// The top of a problem screen and the navigation of a wait. PrintProblemHeading writes the
// heading of an example, practice problem, explanation or test problem in blue on a light cyan
// rounded box; SetupScreenNavigation shows what the coming wait for CONTINUE needs: the strip of
// numbered screen boxes in the concept part, the END and BEGIN buttons of a worked solution.

#include <QString>

// The heading of the current problem mode, with the test problem's number where it has one.
// A mode without a heading (5, 9, anything outside 1 to 13) ends the program.
QString ProblemHeadingText();

// Draws the heading box and prints the heading, shift rows lower than usual.
void PrintProblemHeading(double shift = 0);

// Places and shows CONTINUE, the screen boxes and the END/BEGIN buttons for the current mode.
void SetupScreenNavigation();

// Left of screen box i (pixels of picScreenBox) in a strip of count boxes, 1 to 9.
int ScreenBoxLeft(int count, int i);
