// Renders the main menu and the Help forms to PNG files in the test output folder, so that a
// reviewer can look at them, and checks a few pixels that must be right.

#include "shell_fixture.h"
#include "support/test_paths.h"

#include "platform/clock.h"
#include "platform/surface.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace
{

QString OutputPath(const QString &name)
{
    return pf::test::OutputDir() + QLatin1Char('/') + name;
}

QImage Grab(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    EXPECT_TRUE(image.save(OutputPath(name))) << name.toStdString();
    return image;
}

TEST_F(ShellTest, MainMenuPicture)
{
    startUp();
    pf::DoEvents();
    const QImage menu = Grab(frmMenu, QStringLiteral("shell_main_menu.png"));
    ASSERT_EQ(menu.size(), frmMenu->size());

    // Pixels of the client area, below the menu bar.
    const QPoint client = frmMenu->centralWidget()->mapTo(frmMenu, QPoint(0, 0));
    auto pixel = [&](int x, int y) { return QColor(menu.pixel(client + QPoint(x, y))); };
    EXPECT_EQ(pixel(5, 5), QColor(255, 255, 192));     // light yellow form
    EXPECT_EQ(pixel(17, 166), QColor(0, 0, 0));        // black frame behind the unit list
    EXPECT_EQ(pixel(415, 166), QColor(0, 0, 0));       // black frame behind the lesson panel
    EXPECT_EQ(pixel(162, 560), QColor(192, 255, 192)); // instruction box
    // The first unit is selected: its row is drawn in (nearly) the selection colour.
    const QColor selected = frmMenu->lstChapter->palette().color(QPalette::Highlight);
    const QColor row = pixel(30, 168 + 10);
    EXPECT_LE(std::abs(row.red() - selected.red()) + std::abs(row.green() - selected.green()) +
                  std::abs(row.blue() - selected.blue()),
              6);
}

TEST_F(ShellTest, MainMenuPictureWithProgressCodes)
{
    gLessonStatus(1, 1) = QStringLiteral("C");
    gLessonStatus(1, 2) = QStringLiteral("T");
    gLessonStatus(1, 3) = QStringLiteral("W");
    startUp();
    // As after a login that kept the records.
    gRecordKeepingEnabled = 1;
    ShowMenuProgress();
    frmMenu->DisplayLessonData();
    pf::DoEvents();
    const QImage menu = Grab(frmMenu, QStringLiteral("shell_main_menu_progress.png"));
    const QPoint legend = frmMenu->picLegend->mapTo(frmMenu, QPoint(0, 0));
    EXPECT_NE(QColor(menu.pixel(legend + QPoint(100, 45))), QColor(255, 255, 192));
}

TEST_F(ShellTest, HelpFormPictures)
{
    startUp();
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm("frmHelp",
                    [](QDialog &form) {
                        auto &help = static_cast<FrmHelp &>(form);
                        for (int tab = 0; tab < 4; ++tab) {
                            help.sstabHelp->setCurrentIndex(tab);
                            pf::DoEvents();
                            Grab(&help, QStringLiteral("shell_help_tab%1.png").arg(tab + 1));
                        }
                        help.cmdOK->click();
                    })
        .expectForm("frmTechSupport",
                    [](QDialog &form) {
                        Grab(&form, QStringLiteral("shell_tech_support.png"));
                        static_cast<FrmTechSupport &>(form).cmdOK->click();
                    })
        .expectForm("frmAbout", [](QDialog &form) {
            Grab(&form, QStringLiteral("shell_about.png"));
            static_cast<FrmAbout &>(form).cmdOK->click();
        });
    frmMenu->mnuHelpProgramOverview->trigger();
    frmMenu->mnuHelpTechSupport->trigger();
    frmMenu->mnuHelpAbout->trigger();

    Grab(frmLogo, QStringLiteral("shell_splash.png"));
    FrmWelcome welcome;
    Grab(&welcome, QStringLiteral("shell_welcome.png"));
}

} // namespace
