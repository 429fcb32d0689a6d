#pragma once
// The surfaces the engine prints and draws on, and where the cell-coordinate drawing routines
// draw.
//
// The engine knows no window: the lesson window registers its surfaces and the few controls the
// engine works on when it loads (RegisterLessonSurfaces) and takes them back when it unloads.
//
// Most drawing routines draw into the lesson window; a few (the horizontal line with colour, the
// outlined and filled boxes and the random dots) honour the one-shot selector gDrawTarget and
// draw into the wiper box (any negative value) or comment box n (1 to 5) instead.
// DrawTargetSurface turns a target number into the picture box and the cell frame of its grid;
// it is the one place that knows which surface a number names.

#include "platform/fixed_array.h"

#include <cstdint>

class QLabel;
class QListWidget;
class QWidget;
namespace pf
{
class PictureBox;
}

// The lesson window's surfaces and controls as the engine uses them; every member is null while
// no lesson window is loaded.
struct LessonSurfaces {
    QWidget *window = nullptr;                                // the lesson window itself
    pf::PictureBox *panel = nullptr;                          // pnlLesson, the lesson surface
    pf::PictureBox *wiperBox = nullptr;                       // picWiperBox
    pf::PictureBox *wiperBox2 = nullptr;                      // picWiperBox2
    pf::FixedArray<pf::PictureBox *, 1, 5> answerBoxes;       // picAnswer, A to E
    pf::FixedArray<pf::PictureBox *, 1, 5> graphPanels;       // picGraph2D
    pf::FixedArray<pf::PictureBox *, 1, 8> trigFunctionBoxes; // picTrigFunctions
    pf::FixedArray<pf::PictureBox *, 1, 5> noteHolders;       // picNotes
    pf::FixedArray<QLabel *, 1, 5> noteLabels;                // lblNotes
    pf::FixedArray<pf::PictureBox *, 0, 5> galleryImages;     // picGalleryImage
    pf::PictureBox *printCellBox = nullptr;                   // picPrintCellBox
    pf::FixedArray<pf::PictureBox *, 1, 12> printCells;       // picPrintCell, in the box
    pf::FixedArray<QLabel *, 1, 6> printCellLabels;           // lblPrintCell, in the box
    QListWidget *drawingList = nullptr;                       // lstDrawingSubs
    QWidget *animationSpeed = nullptr; // fraAnimSpeed: disabled while something moves
};

// The lesson window makes its surfaces known when it loads and forgets them when it unloads.
void RegisterLessonSurfaces(const LessonSurfaces &surfaces);
void ReleaseLessonSurfaces();
// The registered surfaces (all null while no lesson window is loaded).
const LessonSurfaces &Surfaces();
// The lesson surface; a call while no lesson window is loaded ends the program with a message.
pf::PictureBox &LessonPanel();

// The animation speed options cannot be clicked while something moves.
void DisableAnimSpeed();
void EnableAnimSpeed();

// The target of the next call of a routine that honours it: 0 the lesson window, negative the
// wiper box, n > 0 comment box n. Those routines set it back to 0 when they have drawn, and
// Header sets it to 0 at every new screen.
extern int16_t gDrawTarget;

// How a surface numbers its cells.
enum class CellFrame {
    LessonWindow, // rows from 2, column 1 at gLeftMargin, row 2 at gTopMargin
    WiperBox,     // rows from 1, column 1 at gwbLeftMargin, row 1 at gwbTopMargin
    CommentBox,   // rows from 1, cell (1, 1) at the box's corner; boxes are drawn inset
};

// A drawing surface with the frame of its character cells (W x H = gCellWidth x gCellHeight,
// read when the surface is looked up).
struct DrawSurface {
    pf::PictureBox *box = nullptr;
    CellFrame frame = CellFrame::LessonWindow;
    double originX = 0; // left pixel column of column 1
    double originY = 0; // top pixel row of the first row
    int firstRow = 2;
    double cellWidth = 16;
    double cellHeight = 25;

    // T(r): the top pixel row of row r; L(c): the left pixel column of column c (unrounded).
    double T(double row) const { return originY + cellHeight * (row - firstRow); }
    double L(double col) const { return originX + cellWidth * (col - 1); }
};

// The surface of a target number: 0 the lesson window, negative the wiper box, 1 to 5 comment
// box n. A target whose box has not been built (no lesson window loaded, no comment box
// registered, a number above 5) ends the program with a message naming it.
DrawSurface DrawTargetSurface(int16_t target);

// The lesson window's surface: DrawTargetSurface(0).
DrawSurface LessonSurface();

// The bar of the horizontal line routines on any surface: thickness pixels high from the left
// edge of col1 to the right edge of col2, hanging from the middle of row rp, in colr.
void DrawHorizBar(const DrawSurface &s, double rp, double col1, double col2, int thickness,
                  int32_t colr);

// The explanation boxes make their picture boxes known here: -1 (or any negative number) for
// the wiper box, 1 to 5 for the comment boxes; null takes a box back. Until a wiper box is
// registered the lesson window's own wiper box is used.
void RegisterDrawTargetBox(int16_t target, pf::PictureBox *box);
