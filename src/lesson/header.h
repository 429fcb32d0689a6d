#pragma once
// The lesson window's start states. InitLessonGrid runs when the window loads. Header starts
// every lesson screen: it puts the lesson window back to its start state (fonts, colours and
// flags of every text surface, nothing left over from the screen before, a clear blue surface,
// the print position at the top-left cell) and shows the frames the current problem mode needs.

#include <QString>

class QWidget;

// The control the lessons' hand-written drawing code works on; null when released.
extern QWidget *gCtrl;

// Sets the lesson font and the grid geometry, and clears the lesson window's four main flags.
void InitLessonGrid();

void Header(const QString &title);
void ReleasegCtrl();
