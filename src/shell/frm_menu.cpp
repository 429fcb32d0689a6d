#include "shell/frm_menu.h"

#include "platform/surface.h"

#include <QListWidget>

// Minimal main menu: the lists and progress boxes the lesson runner reads.
FrmMenu *frmMenu = nullptr;

FrmMenu::FrmMenu(QWidget *parent) : QMainWindow(parent)
{
    lstChapter = new QListWidget(this);
    lstLesson = new QListWidget(this);
    picProgress1 = new pf::PictureBox(this);
    picProgress2 = new pf::PictureBox(this);
}

FrmMenu::~FrmMenu() = default;
