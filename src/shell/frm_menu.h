#pragma once
// The main menu: the program's home window. The lesson runner reads the selected unit and
// lesson from its lists and hides and shows it around a visit; the record keeping draws the
// progress marks into its two progress boxes.

#include <QMainWindow>

class QListWidget;
namespace pf
{
class PictureBox;
}

class FrmMenu : public QMainWindow
{
    Q_OBJECT

  public:
    explicit FrmMenu(QWidget *parent = nullptr);
    ~FrmMenu() override;

    // Controls the rest of the program reaches (names as the form calls them).
    QListWidget *lstChapter = nullptr;      // unit list; row + 1 is the unit number
    QListWidget *lstLesson = nullptr;       // lessons of the selected unit, then "Unit Test"
    pf::PictureBox *picProgress1 = nullptr; // unit progress column (kept hidden)
    pf::PictureBox *picProgress2 = nullptr; // lesson progress column
};

// The one main menu of the run; null before start-up creates it.
extern FrmMenu *frmMenu;
