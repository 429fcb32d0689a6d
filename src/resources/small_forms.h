#pragma once
// The shell's small fixed forms: the splash the logins show first, the welcome box of a new
// installation, and the about, program overview and technical-support boxes of the Help menu.
// Each is loaded when it is shown and unloaded by its one button; its load work runs in its
// constructor.

#include "platform/form_look.h"

#include <QString>
#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

// The welcome box's text: its paragraphs separated by two carriage returns. `recordsHeld`, a
// sentence on the records that no name of the empty list has, follows "currently empty".
QString WelcomeText(const QString &recordsHeld = QString());

// The rights line of the splash and the about box; it ends with the current year.
QString RightsLine();

class FrmLogo : public forms::FixedForm
{
  public:
    explicit FrmLogo(QWidget *parent = nullptr);

    QFrame *Frame1 = nullptr;
    QLabel *lblProgramName = nullptr;
    std::array<QLabel *, 2> Label2{}; // (0) series line, (1) rights line
    QLabel *lblVersion = nullptr;     // the record-keeping mode line
    QLabel *Label1 = nullptr;         // release line
    QLabel *Picture1 = nullptr;       // the logo
    QPushButton *Command1 = nullptr;

    void Command1_Click();
};

// The splash while it is loaded: start-up loads it to write its labels, a login shows it.
extern FrmLogo *frmLogo;
// Loads the splash when it is not loaded; returns it.
FrmLogo *LoadFrmLogo();

class FrmWelcome : public forms::FixedForm
{
  public:
    explicit FrmWelcome(QWidget *parent = nullptr, const QString &recordsHeld = QString());

    QLabel *Label1 = nullptr;
    QWidget *Picture1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdOK = nullptr;

    void cmdOK_Click();
};

class FrmAbout : public forms::FixedForm
{
  public:
    explicit FrmAbout(QWidget *parent = nullptr);

    std::array<QLabel *, 6> Label1{};
    QPushButton *cmdOK = nullptr;

    void cmdOK_Click();
};

class FrmTechSupport : public forms::FixedForm
{
  public:
    explicit FrmTechSupport(QWidget *parent = nullptr);

    std::array<QLabel *, 4> Label1{};
    QPushButton *cmdOK = nullptr;

    void cmdOK_Click();
};

class FrmHelp : public forms::FixedForm
{
  public:
    explicit FrmHelp(QWidget *parent = nullptr);

    QTabWidget *sstabHelp = nullptr;
    std::array<QLabel *, 3> lblOverview{};
    std::array<QLabel *, 3> lblMenu{};
    std::array<QLabel *, 4> lblLesson{};
    QFrame *Line1 = nullptr;
    QLabel *Label1 = nullptr;
    std::array<QLabel *, 3> lblRecords{};
    QPushButton *cmdOK = nullptr;

    void cmdOK_Click();
};
