#pragma once
// Two overlays of the lesson window for the developer documentation browser: the print-cell
// table, a grey box with a three-by-three table of small cells under column and row headings
// (set up for a mixture problem) into which values are printed and which can slide across the
// lesson window; and the drawing list, in which the browser lists drawing routines. Both are
// prepared hidden, then shown; Header hides them at every screen.

#include <QString>
#include <cstdint>

// Places the table two columns in from the lesson panel's left edge with its top on lesson-grid
// row rp, 38 columns by 7 rows; clears it and lays out cells 1 to 9 and the six headings in the
// box's own scale of 100 x 100. The table stays hidden.
void picPrintCellBoxPrepare1(float &rp);
void picPrintCellBoxShow();
void picPrintCellBoxHide();
// Prints s centred in cell `cell` (1 to 9) in colour colr, over what the cell already shows.
void picPrintCellPrint(double cell, const QString &s, int32_t colr);
// Slides the table rows x 25 and cols x 16 pixels (negative: up and left), one pixel a step with
// the animation's delay times 1 + Int(speed / 50) between steps. With both distances first
// (upper-cased in the caller's variable) says which way goes first: "H" or "V". Both distances
// 0, or both nonzero with any other first, is a programming error that ends the program.
void picPrintCellBoxMove(float &rows, float &cols, QString &first, double speed);

// Places the drawing list over the lesson panel at row rp, column cp, wd columns by ht rows
// (fixed twips constants of the window's design).
void lstDrawingSubsPrepare(float &rp, float &cp, float &wd, float &ht);
void lstDrawingSubsShow();
void lstDrawingSubsHide();
