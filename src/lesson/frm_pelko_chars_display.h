#pragma once
// The math-symbol table: a developer's sheet of the 67 character codes of the math font, each
// with its name and the character at the size and vertical offset it is listed with. It reads
// and changes nothing else in the program; nothing in the running program opens it (the lesson
// window keeps a routine that would, FrmPR::ShowPelkoCharsDisplay).

#include <QDialog>
#include <QString>

class QPushButton;

namespace pf
{
class PictureBox;
}

// One row of the table: name, character code, font size and vertical offset (in rows of the
// sheet; a negative offset raises the character).
struct MathSymbol {
    const char *name;
    int code;
    int size;
    double offset;
};
inline constexpr int kMathSymbolCount = 67;
// The rows, 1 to 67, in the sheet's order (column by column, 17 to a column).
const MathSymbol &MathSymbolRow(int row);

class FrmPelkoCharsDisplay : public QDialog
{
  public:
    explicit FrmPelkoCharsDisplay(QWidget *parent = nullptr);

    QPushButton *Command1; // "Analyze Cells", never shown
    pf::PictureBox *Picture1;
    QPushButton *cmdOK;

    // Draws the sheet over whatever Picture1 shows (every activation draws it again).
    void Form_Activate();
    void cmdOK_Click();
    // Looks for the first black point of each character cell (68 of them); it keeps and shows
    // nothing. Returns how many cells had one, for the tests.
    int Command1_Click();

  protected:
    void showEvent(QShowEvent *event) override;
};
