#pragma once
// The geometry-reasons box: the small form "Reasons - Explanations" (frmGeoUtility) whose box
// picUtility shows the reason for a numbered statement, a red heading "Statement #n - Reason"
// over a red rule and the reason below it in black. It prints through a third instance of the
// box text engine, bound to picUtility and the print state below.
//
// The form is loaded, hidden, the first time anything touches the box: Header resets the box's
// font at every screen, so the first lesson screen loads it. Showing it redraws the heading and
// the reason from gGeoStatementNum and gGeoReason; Close unloads it, and the next screen loads
// it again, hidden.
//
// What the box does differently from the wiper box: its word wrap reads no text macros (only "~"
// becomes a double quote), its exponents print every character as itself, and its renderer
// takes infinity, pi, alpha, beta and approximately-equal from the glyph sheet (black on white),
// draws the multiplication dot as a small square of four short lines and prints the two arrow
// codes as plain characters.

#include "platform/form_look.h"

#include <QString>
#include <cstdint>
#include <optional>

class BoxTextEngine;
class QPushButton;
namespace pf
{
class PictureBox;
}

// ---- The geometry box's print state ----------------------------------------------------------
// (Its margins gpicUtilityLeftMargin and gpicUtilityTopMargin, 16 and 5, are set with the lesson
// grid.)
extern int16_t gpicUtilityPrintX;
extern int16_t gpicUtilityPrintY;
extern int16_t gpicUtilityCols;
extern float gpicUtilityCurCol;
extern float gpicUtilityCurRow;
extern int32_t gpicUtilityForeColor;
extern int32_t gpicUtilityBackColor;
extern int16_t gpicUtilityDontEraseBackground;
extern int16_t gpicUtilityExtraLineSpacing;

// The two values the form shows: the statement's number (none: no digits) and its reason, in the
// lesson-text markup as the box reads it.
extern std::optional<double> gGeoStatementNum;
extern QString gGeoReason;

class FrmGeoUtility : public forms::FixedForm
{
  public:
    FrmGeoUtility();
    ~FrmGeoUtility() override;

    QPushButton *cmdClose = nullptr;
    pf::PictureBox *picUtility = nullptr;

    void Form_Load();
    // Draws the heading, the rule and the reason.
    void Form_Activate();
    void cmdClose_Click();

  protected:
    bool event(QEvent *event) override;
};

// The form while it is loaded (null otherwise).
extern FrmGeoUtility *frmGeoUtility;
// Loads the form, hidden, when it is not loaded; returns it.
FrmGeoUtility *LoadFrmGeoUtility();
void UnloadFrmGeoUtility();

// The engine bound to the geometry box (using it loads the form).
BoxTextEngine &GeometryBox();

void picUtilityLocate(double rp, double cp);
void picUtilityGetCursorRowCol();
void picUtilitykbPrint();
void picUtilitykbPrint(const QString &s);
void picUtilitykbPrints(const QString &s);
void picUtilityWordWrap(const QString &s);
void picUtilityWordWraps(const QString &s);
void picUtilitykbTextOut(const QString &s);
void picUtilitykbPrintExponent1(const QString &s, int16_t size);
void picUtilitySetColor(int32_t colr);
void picUtilityRestoreEraseBackground();
void picUtilitySetFontSize(int16_t size);
void picUtilityRestorePelkoFont(); // Courier New bold 20, black text
void picUtilityRestoreFontSize();
void picUtilitykbDrawHorizLine(float rp, float col1, float col2, int16_t thickness);
