#pragma once
// The lowest text output of the lesson window. Plain characters are drawn in the window's font
// and colour; 39 codes from 127 to 255 stand for mathematical symbols that are drawn here, one
// cell each, with lines, the Symbol font or a bitmap from the glyph sheet.

#include <QString>
#include <cstdint>
#include <functional>

namespace pf
{
class PictureBox;
}

// What the surfaces that draw special characters differ in. The lesson window and the wiper box
// draw all 39 codes, the right arrow, infinity and pi in the Symbol font; the second wiper box
// and the geometry box leave the two arrows to the font and take infinity and pi from the sheet.
struct SpecialCharStyle {
    // 135 and 136 are drawn (the left arrow from the sheet, the right arrow in the Symbol font);
    // otherwise they are plain characters.
    bool arrows;
    // 218 and 249 in the Symbol font and 248 as the font's middle dot; otherwise 218 and 249 are
    // copied from the sheet and 248 is a small square of four short lines.
    bool symbolFont;
    // The Symbol-font infinity: its point size and how far it is moved down from the print y.
    int infinitySize;
    int infinityDy;
    // The block of the glyph sheet the surface copies from: 1 white on blue, 2 black on white,
    // 3 black on the answer boxes' light blue.
    int glyphBlock;
    // Pi in the Symbol font: its point size and how far it is moved down from the print y.
    int piSize = 18;
    int piDy = -1;
    // The right arrow and infinity are copied from the sheet although the surface uses the
    // Symbol font for pi (the answer boxes).
    bool sheetArrowAndInfinity = false;
    // How far below the print y a copied glyph's cell begins.
    int glyphDy = 4;
};

inline constexpr SpecialCharStyle kLessonWindowChars{true, true, 18, -2, 1};
inline constexpr SpecialCharStyle kWiperBoxChars{true, true, 16, 0, 2};
inline constexpr SpecialCharStyle kPlainArrowBoxChars{false, false, 0, 0, 2};
// The answer boxes: both arrows and infinity from the sheet, pi at 16 points on the print y,
// glyphs one pixel below the print y.
inline constexpr SpecialCharStyle kAnswerBoxChars{true, true, 0, 0, 3, 16, 0, true, 1};

// A surface with its own small set of drawn codes and its own cell width (the comment boxes):
// which codes it draws, and how it draws one at the print position (x, y) of its cell.
struct DrawnCodes {
    std::function<bool(int code)> isDrawn;
    std::function<void(pf::PictureBox &box, int code, int x, int y)> draw;
};

// Where and how one piece of text is drawn.
struct CellTextTarget {
    pf::PictureBox &box;
    int x; // the print position: the first cell's left edge and its row's print y
    int y;
    bool eraseBackground; // fill the piece's cells with backColour first
    int32_t backColour;
    const SpecialCharStyle &chars;
    // Puts the surface's own font and text colour back after a Symbol-font character.
    std::function<void()> restoreFont;
    // The step of one character; 0 is the grid's cell width.
    int cellWidth = 0;
    // When given, these codes are drawn instead of the special characters of chars.
    const DrawnCodes *drawnCodes = nullptr;
    // The step of one line, for the transcript's rows; 0 is the grid's cell height.
    int lineHeight = 0;
    // How many pixels right of the cells it takes every glyph is drawn (left when negative): the
    // cells are still cleared, counted and reported where they are. The exponent printers draw
    // the glyphs of a raised run closer together than their cells this way, and a sign before a
    // stacked fraction is drawn clear of its bar.
    int glyphShift = 0;
};

// Draws s one cell per character at the target's print position: the cells are filled first
// (unless told not to), plain runs are printed in the box's font and fore colour (a hard space
// Chr(255) as a blank), the special codes are drawn. The box is refreshed after every run. More
// than 30 runs (a special character is a run, as is a stretch of plain characters) is a
// programming error.
void DrawCellText(const CellTextTarget &target, const QString &s);

// Whether a surface of this style draws the code itself rather than as the font's character.
bool IsSpecialCharCode(int code, const SpecialCharStyle &chars);
// The same for the lesson window.
bool IsSpecialCharCode(int code);

// Draws s at the print position of the lesson window, filling its cells with blue first unless
// gDontEraseBackground is 1, its glyphs glyphShift pixels right of its cells (CellTextTarget).
// The print position does not move.
void kbTextOut(const QString &s, int glyphShift = 0);

// Where DrawSpecialCharGlyph copies to.
inline constexpr int kGlyphTargetLesson = 1; // frmPR.pnlLesson
inline constexpr int kGlyphTargetWiper = 2;  // frmPR.picWiperBox
inline constexpr int kGlyphTargetAnswer = 3; // frmPR.picAnswer(boxIndex)

// Copies the 16 x 25 glyph of code from the glyph sheet block of the target, background
// included, to the cell whose print position is (x, y).
void DrawSpecialCharGlyph(int code, int x, int y, int target, int boxIndex);

// Copies the glyph of code from a block (1 to 3) of the sheet, background included, to
// (x, y + 4) of any box: the cell whose print position is (x, y).
void CopySpecialCharGlyph(int code, int block, pf::PictureBox &dest, int x, int y);

// ---- For tests ----------------------------------------------------------------------------------
// A fault a test gives the drawing of characters drawn otherwise than in a font (the special
// codes, the integral sign), to show that the ink check finds a character the screen lost; or
// the drawing of an exponent's character, to show that it finds one the screen lost or that does
// not stand raised.
enum class DrawnCharacterFault {
    None,
    NotDrawn,     // nothing is drawn; the cells are still cleared and reported (an exponent's
                  // character: its glyph is drawn in the colour of the ground it is printed on)
    InBackground, // drawn in the surface's background colour
    OnBaseline,   // an exponent's character drawn in its small font on its row's baseline, where
                  // the characters beside it stand, and reported as drawn there
    HalfRaised,   // an exponent's character drawn half way between its raised place and its
                  // row's baseline, and reported as drawn there
};
// The fault for each such character (as the transcript reads it: "Δ", "×", "∫"), from now on;
// an empty function gives none.
void SetDrawnCharacterFault(std::function<DrawnCharacterFault(const QString &character)> fault);

// Draws one such character through `draw`, with the fault a test gave it, if any.
void DrawWithTestFault(pf::PictureBox &box, const QString &character,
                       const std::function<void()> &draw);
// Draws through `draw` with the fault given: nothing for NotDrawn, in the surface's background
// colour for InBackground, as it is for any other.
void DrawWithFault(pf::PictureBox &box, DrawnCharacterFault fault,
                   const std::function<void()> &draw);

// The fault a test gave the exponent character `character` (as the transcript reads it) for this
// time it is drawn; asked once each time.
DrawnCharacterFault ExponentFaultForTest(const QString &character);
