#pragma once
// Acts on the next real message box the program shows, as the student would: the test learns what
// the box asked, where it stood and which button Return pressed.

#include <QString>
#include <functional>

class QMessageBox;

namespace pf::test
{

// From now on, polls for the next message box; when it shows, runs `act` on it, which must close
// it. A box `act` leaves open is closed as cancelled and fails the test, as does no box coming
// within the hang limit.
void OnTheNextBox(std::function<void(QMessageBox &)> act);

// What the real box asked and which button it had as the default, once Return was pressed on it.
struct AnsweredByReturn {
    QString prompt;
    QString defaultButton; // its caption, access-key marks removed
};

// Presses Return on the next message box, where its focus is, and records in `answered` (which
// must outlive the box) what it asked.
void PressReturnOnTheNextBox(AnsweredByReturn &answered);

} // namespace pf::test
