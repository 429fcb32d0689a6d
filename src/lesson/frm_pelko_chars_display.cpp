/*
 * Draws a reference sheet of symbols on a picture box, in four columns of 17 rows, and can scan
 * the drawn sheet for black points. Showing the dialog triggers the drawing, which takes its rows
 * from a constant table. The scan reads pixels, not the table, so the sheet must be drawn first.
 * Both work in the coordinates set by the Scale call, where a column is 50 units wide and a row is
 * 1 high.
 */
#include "lesson/frm_pelko_chars_display.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/surface.h"

#include <QPushButton>
#include <cmath>

namespace
{

// A row's position here decides its cell, so inserting one shifts those after it: row 18, Exponent
// 5, heads the second column. Names are not unique (Raised minus and Right arrow each occur
// twice), so a name cannot serve as a key.
constexpr MathSymbol kSymbols[kMathSymbolCount] = {
    {"Delta", 127, 16, 0},
    {"Theta", 129, 16, 0},
    {"Raised minus", 130, 18, 0},
    {"Greater than or equal", 131, 16, 0},
    {"Less than or equal", 132, 16, 0},
    {"Square root", 133, 16, 0},
    {"Division", 134, 16, 0},
    {"Left arrow", 135, 20, 0},
    {"Right arrow", 136, 20, 0},
    {"Down arrow", 137, 18, 0},
    {"Up arrow", 138, 18, 0},
    {"Multiplication", 141, 18, 0},
    {"Exponent 0", 143, 18, 0},
    {"Exponent 1", 144, 18, 0},
    {"Exponent 2", 145, 20, 0},
    {"Exponent 3", 146, 20, 0},
    {"Exponent 4", 147, 20, 0},
    {"Exponent 5", 148, 20, 0},
    {"Exponent 6", 149, 20, 0},
    {"Exponent 7", 150, 20, 0},
    {"Exponent 8", 151, 20, 0},
    {"Exponent 9", 152, 20, 0},
    {"Exponent m", 153, 18, 0},
    {"Exponent n", 154, 18, 0},
    {"Exponent p", 155, 18, 0},
    {"Raised dot", 156, 18, 0},
    {"Raised +", 157, 18, 0},
    {"Circle with dot", 161, 20, -0.15},
    {"a bar", 162, 16, 0},
    {"b bar", 163, 16, 0},
    {"c bar", 164, 16, 0},
    {"d bar", 165, 16, 0},
    {"e bar", 166, 16, 0},
    {"o bar", 167, 16, 0},
    {"Congruent", 168, 16, 0},
    {"Parallel", 169, 16, 0},
    {"Perpendicular", 170, 16, 0},
    {"Parallelogram", 171, 18, -0.05},
    {"Circle", 172, 18, -0.1},
    {"Square", 173, 18, -0.1},
    {"Trapezoid", 174, 18, -0.1},
    {"p bar", 176, 14, 0},
    {"Similar", 177, 16, 0},
    {"Raised (", 179, 18, 0},
    {"Raised )", 180, 18, 0},
    {"Plus or minus", 191, 16, 0},
    {"One half", 192, 16, 0},
    {"Diagonal arrow 1", 212, 16, 0},
    {"Diagonal arrow 2", 213, 16, 0},
    {"Diagonal arrow 3", 214, 16, 0},
    {"Diagonal arrow 4", 215, 16, 0},
    {"Right arrow", 216, 16, -0.3},
    {"Angle", 217, 16, 0},
    {"Infinity", 218, 16, 0},
    {"Vertical bar", 219, 12, 0.1},
    {"Raised x", 220, 16, 0},
    {"Not equal", 221, 16, 0},
    {"Apostrophe", 223, 18, 0},
    {"Top loop", 224, 16, -0.3},
    {"Bottom loop", 225, 16, 0.1},
    {"Approximately", 226, 16, 0},
    {"Raised minus", 247, 16, 0},
    {"Dot", 248, 20, -0.2},
    {"Pi", 249, 16, 0},
    {"Underline", 251, 16, -0.3},
    {"Fraction bar", 252, 16, 0},
    {"Filled box", 253, 16, 0},
};

constexpr int kRowsPerColumn = 17;

} // namespace

// Rows count from 1 while the array counts from 0. The caller must keep row within 1 to
// kMathSymbolCount.
const MathSymbol &MathSymbolRow(int row)
{
    return kSymbols[row - 1];
}

FrmPelkoCharsDisplay::FrmPelkoCharsDisplay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPelkoCharsDisplay"));
    setWindowTitle(QStringLiteral("Pelko Math Symbols"));
    // Qt hides a visible window when its flags change, so this is done here, before the dialog is
    // first shown.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(pf::TwipsToPixels(8985), pf::TwipsToPixels(6330));

    Command1 = new QPushButton(QStringLiteral("Analyze Cells"), this);
    pf::MoveTwips(Command1, 480, 240, 1215, 375);
    Command1->hide();
    Picture1 = new pf::PictureBox(this);
    Picture1->Move(410, 840, 8175, 5295);
    // The background must not be black, because Command1_Click takes a colour of 0 as a sign of
    // drawing.
    Picture1->setBackColor(0xFFFFC0);
    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    pf::MoveTwips(cmdOK, 7800, 240, 855, 375);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    pf::CenterForm(this);
}

void FrmPelkoCharsDisplay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FrmPelkoCharsDisplay::Form_Activate()
{
    // Row r covers y from r - 1 to r, and column c covers x from 50(c - 1) to 50c.
    Picture1->Scale(0, 0, 200, 17);
    for (int y = 1; y <= 16; ++y)
        Picture1->Line(0, y, 200, y, 0);
    for (int x = 50; x <= 150; x += 50)
        Picture1->Line(x, -0.2, x, 17.2, 0);
    for (int c = 1; c <= 4; ++c) {
        for (int r = 1; r <= kRowsPerColumn; ++r) {
            const int k = kRowsPerColumn * (c - 1) + r;
            // Four columns hold 68 cells for 67 symbols, so only c = 4, r = 17 gets here and the
            // last cell stays empty.
            if (k > kMathSymbolCount)
                break;
            const MathSymbol &symbol = MathSymbolRow(k);
            // The name's font is set again for every row, because printing the symbol leaves
            // Courier New at the symbol's size behind.
            Picture1->setFontName(QStringLiteral("MS Sans Serif"));
            Picture1->setFontSize(9);
            Picture1->setFontBold(false);
            Picture1->setCurrentX(50 * c - 48);
            Picture1->setCurrentY(r - 0.7);
            Picture1->Print(QString::fromLatin1(symbol.name));
            Picture1->setFontName(QStringLiteral("Courier New"));
            Picture1->setCurrentX(50 * c - 8);
            // The symbol starts 0.1 above its row's top before the offset applies. Underline, row
            // 65, falls in column 4, row 14, and is printed at 14 - 1.1 - 0.3 = 12.6.
            Picture1->setCurrentY(r - 1.1 + symbol.offset);
            Picture1->setFontSize(symbol.size);
            Picture1->Print(QString(QChar(symbol.code)));
        }
    }
}

void FrmPelkoCharsDisplay::cmdOK_Click()
{
    accept();
    pf::WaitForEvents();
}

// Samples a grid of points in the symbol part of every cell and counts the cells with at least one
// black point. A hit ends both inner loops, so a cell counts once at most.
int FrmPelkoCharsDisplay::Command1_Click()
{
    int found = 0;
    for (int k = 1; k <= kMathSymbolCount + 1; ++k) {
        // Taking off 0.1 keeps the last row in its own column: k = 17 gives floor(16.9 / 17) + 1 =
        // 1, while k = 18 gives 2. The remainder is 0 for that last row, so r is set to 17 there.
        const int c = static_cast<int>(std::floor((k - 0.1) / kRowsPerColumn)) + 1;
        const int r = k % kRowsPerColumn == 0 ? kRowsPerColumn : k % kRowsPerColumn;
        bool black = false;
        // Steps counted in whole numbers, so that the last column and row of a cell are reached.
        for (int i = 0; i <= 14 && !black; ++i) {
            // x runs from 50c - 8, where the symbol was printed, to 50c - 1, and y from r - 0.9 to
            // r - 0.1. Both ranges stop short of the black grid lines, which would otherwise count
            // as part of a symbol.
            const double x = 50 * c - 8 + 0.5 * i;
            for (int j = 0; j <= 16 && !black; ++j)
                black = Picture1->Point(x, r - 0.9 + 0.05 * j) == 0;
        }
        found += black ? 1 : 0;
    }
    return found;
}
