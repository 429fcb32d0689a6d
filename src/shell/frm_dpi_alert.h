#pragma once
// The DPI warning: explains how to set the screen back to 96 dots per inch on Windows XP, Vista
// or 7, shows the steps of the chosen version as a picture and prints them on request. It closes
// only through its Close button.

#include "platform/fixed_array.h"
#include "platform/form_look.h"

#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
namespace pf
{
class PictureBox;
}

class FrmDPIAlert : public forms::FixedForm
{
  public:
    explicit FrmDPIAlert(QWidget *parent = nullptr);

    pf::PictureBox *picAlert = nullptr;
    QLabel *lblTop = nullptr;
    QLabel *lblWinVersion = nullptr;
    QGroupBox *frmWinVersion = nullptr;
    pf::FixedArray<QRadioButton *, 1, 3> optWinVersion; // XP, Vista, Windows 7
    pf::PictureBox *picInstructions = nullptr;
    pf::PictureBox *picWinXP = nullptr;
    pf::PictureBox *picWinVista = nullptr;
    pf::PictureBox *picWin7 = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

    // Builds the explanation texts of the three versions.
    void InitStuff();
    // The explanation text of version 1 to 3.
    const QString &explanation(int version) const { return explanations_(version); }

    void Form_Load();
    void optWinVersion_Click(int index);
    void cmdPrint_Click();
    void cmdClose_Click();

  private:
    pf::FixedArray<QString, 1, 3> explanations_;
};

// Shows the DPI warning modally and waits until it is closed.
void ShowDPIAlert();
