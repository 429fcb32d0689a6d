#pragma once
// The start of every lesson screen: Header puts the lesson window back to its start state (fonts,
// colours and flags of every text surface, nothing left over from the screen before, a clear
// blue surface, the print position at the top-left cell) and shows the frames the current
// problem mode needs.

#include <QString>

class QWidget;

// The control the lessons' hand-written drawing code works on; null when released.
extern QWidget *gCtrl;

void Header(const QString &title);
void ReleasegCtrl();
// The animation speed options cannot be clicked while something moves.
void DisableAnimSpeed();
void EnableAnimSpeed();
