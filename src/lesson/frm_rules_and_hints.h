#pragma once
// The hints window: one stored hint picture beside the lesson window, shown modeless with a
// Close button. It belongs to the lesson window's Show Hints button, which the lesson window
// keeps hidden; only one hints window exists at a time.

#include "platform/form_look.h"

#include <cstdint>

class QPushButton;
namespace pf
{
class PictureBox;
}

class FrmRulesAndHints : public forms::FixedForm
{
  public:
    explicit FrmRulesAndHints(QWidget *parent = nullptr);

    pf::PictureBox *picRulesAndHints = nullptr;
    QPushButton *cmdClose = nullptr;

    // Unloads the window, then enables the button that opened it again.
    void cmdClose_Click();

    // The button that opened the window (the lesson window's Show Hints), or null.
    QWidget *opener = nullptr;
};

// The hints window while it is loaded; null otherwise.
extern FrmRulesAndHints *frmRulesAndHints;

// Loads the hints window when it is not loaded; returns it.
FrmRulesAndHints *LoadFrmRulesAndHints(QWidget *owner = nullptr);
// Unloads the hints window (nothing when it is not loaded). Every new lesson screen does this.
void UnloadFrmRulesAndHints();

// Puts stored hint picture `i` into the hints window at its top left corner, the picture box
// with border style `border` (0 none, 1 a single line); any other border ends the program.
void ShowRulesAndHintsImage(double i, int16_t &border);

// What the lesson window's Show Hints button does: shows hint picture 1 in the hints window,
// sized to the picture with room for Close below it, centred on the screen and modeless with
// `owner` as its owner; `button` stays disabled until Close.
void ShowRulesAndHints(QWidget *owner, QWidget *button);
