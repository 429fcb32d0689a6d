/*
 * Starts the program on made-up screen facts and checks which warnings the menu's first activation
 * raises, and what those warnings say, show and print. Answers to the modal forms are scripted
 * before the start, because the forms open and are closed while startOn is still running. The
 * facts go in first, then startUp, then the wait for the checks. The menu, the screen facts and
 * the printer are shared by the whole process, so the tests that change them in a loop or redirect
 * them also put them back. The last tests call the functions for the instruction lines and
 * pictures directly, without a menu.
 */
#include "shell_fixture.h"
#include "support/test_paths.h"

#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/surface.h"
#include "resources/dpi_pictures.h"
#include "shell/frm_dpi_alert.h"
#include "shell/screen_checks.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

const pf::OsVersion kWindowsXp{5, 1, pf::kPlatformWindowsNt};
const pf::OsVersion kWindowsVista{6, 0, pf::kPlatformWindowsNt};
const pf::OsVersion kWindows7{6, 1, pf::kPlatformWindowsNt};
const pf::OsVersion kWindows10{10, 0, pf::kPlatformWindowsNt};
// The same numbers as Windows 7 on another platform, so a check that looked at major and minor
// alone would take it for Windows 7.
const pf::OsVersion kLinux61{6, 1, pf::kPlatformNotWindows};

// Only the opening words of the message, enough to recognise it by;
// TheWarningComesFirstAndTheChecksRunOnce compares the whole prompt.
const QString kResolution = QStringLiteral("The screen resolution setting for your monitor");

QString OutputFile(const QString &name)
{
    return QDir(pf::test::OutputDir()).filePath(name);
}

class ScreenChecksTest : public ShellTest
{
  protected:
    // Starts the program on a screen with these facts and lets the menu's first activation run.
    void startOn(int dpi, int width, pf::OsVersion version = kWindows7)
    {
        // The facts must be in place before startUp, since the menu's first activation, where the
        // checks run, follows from it.
        pf::SetScreenFactsForTest(dpi, width, version);
        startUp();
        waitForTheScreenChecks();
    }
};

TEST_F(ScreenChecksTest, OnlyADpiAbove100OrAScreen800WideOrLessWarns)
{
    // Both limits are tried from each side: 100 dpi passes and 101 warns, a width of 801 passes
    // and 800 brings the message. A dpi of -1 is not above 100, so it gives no warning, and the
    // 640 wide screen still gets its message. No case here meets both conditions; the next test
    // does that.
    struct Case {
        int dpi;
        int width;
        bool warning;
        bool message;
    };
    const Case cases[] = {
        {96, 1024, false, false}, {100, 801, false, false}, {101, 1024, true, false},
        {120, 1280, true, false}, {96, 800, false, true},   {-1, 640, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.width << " wide");
        pf::test::ScriptedQuestions questions;
        // The questions are scripted before startOn, which returns only after the forms have been
        // answered.
        if (c.warning)
            questions.expectForm(QStringLiteral("frmDPIAlert"), [](QDialog &form) {
                static_cast<FrmDPIAlert &>(form).cmdClose->click();
            });
        if (c.message)
            questions.expectMessage(kResolution, pf::vbOK);
        startOn(c.dpi, c.width);
        // The dpi is stored just as it was given, the -1 included.
        EXPECT_EQ(gScreenDPI, c.dpi);
        // The next turn needs a first activation of its own, so this turn's menu is deleted before
        // startUp runs again, and the global is cleared so that it does not point at a deleted
        // form.
        delete frmMenu;
        frmMenu = nullptr;
    }
}

TEST_F(ScreenChecksTest, TheWarningComesFirstAndTheChecksRunOnce)
{
    // 120 dpi and a width of 800 meet both conditions, so both questions come in one start and
    // their order can be checked.
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm(QStringLiteral("frmDPIAlert"),
                    [](QDialog &form) {
                        // The resolution message waits until the warning is closed.
                        EXPECT_EQ(gMenuActivated, 0);
                        static_cast<FrmDPIAlert &>(form).cmdClose->click();
                    })
        .expectMessage(kResolution, pf::vbOK);
    startOn(120, 800);
    // Stops the test here on a wrong count, because the lines below read the second entry.
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(questions.asked()[1].title, QStringLiteral("Screen Resolution Problem"));
    EXPECT_EQ(questions.asked()[1].buttons, pf::vbOKOnly);
    EXPECT_EQ(questions.asked()[1].prompt,
              QStringLiteral("The screen resolution setting for your monitor\r\n"
                             "is too low.  Some of the windows in the Orvanta lessons\r\n"
                             "will be cut off.\r\n\r\nTo fix this problem:\r\n\r\n"
                             "   - Click OK below, then leave this program.\r\n"
                             "   - Use the 'Display' choice in the Windows Control Panel\r\n"
                             "     to set your screen resolution to 1024 x 768 or higher.\r\n"
                             "   - Restart your PC, and then restart the Orvanta program."));

    // Later activations (after a lesson, a dialog or the tour) check nothing.
    frmMenu->hide();
    // Nothing more is scripted from here on, so a repeated check would ask a question that has no
    // answer waiting.
    frmMenu->show();
    pf::WaitForEvents(50);
    // Called directly as well, so that the check does not depend on the window system sending an
    // activation after show().
    frmMenu->Form_Activate();
}

TEST(OsVersionTest, OnlyWindowsXpVistaAnd7HaveNames)
{
    // The platform counts as well as the numbers: 6.0 with platform 0 and 6.1 on kLinux61 carry
    // the numbers of Vista and 7 and still give NOTA. Versions on either side of the three, 5.0
    // and 10.0, give NOTA too.
    const struct {
        pf::OsVersion version;
        const char *name;
    } cases[] = {{kWindowsXp, "XP"},   {kWindowsVista, "VISTA"}, {kWindows7, "7"},
                 {kWindows10, "NOTA"}, {{5, 0, 2}, "NOTA"},      {kLinux61, "NOTA"},
                 {{6, 0, 0}, "NOTA"}};
    for (const auto &c : cases) {
        pf::SetScreenFactsForTest(96, 1024, c.version);
        GetOSVersion();
        EXPECT_EQ(gOSVersion, QLatin1String(c.name)) << c.version.major << "." << c.version.minor;
    }
    // Without this GetOSVersion would go on reading the last case's facts instead of the real
    // system.
    pf::ClearScreenFactsForTest();
    // The real system: this machine is none of the three.
    GetOSVersion();
#ifndef Q_OS_WIN
    EXPECT_EQ(gOSVersion, QStringLiteral("NOTA"));
#endif
}

// The warning as the menu shows it, inspected inside its modal loop.
class DpiAlertTest : public ScreenChecksTest
{
  protected:
    // Runs inspect while the warning is open, then closes it. moreQuestions may script what
    // inspect sets off, such as the print dialog; those questions come after the form because the
    // form is scripted first. The script lives only until this method returns.
    void showWarning(pf::OsVersion version, std::function<void(FrmDPIAlert &)> inspect,
                     std::function<void(pf::test::ScriptedQuestions &)> moreQuestions = {})
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmDPIAlert"), [&](QDialog &form) {
            auto &alert = static_cast<FrmDPIAlert &>(form);
            EXPECT_TRUE(alert.isModal());
            inspect(alert);
            // Ends the modal loop, without which startOn would not return. A failed ASSERT in
            // inspect leaves only inspect, so the click still happens.
            alert.cmdClose->click();
        });
        if (moreQuestions)
            moreQuestions(questions);
        // 120 dpi brings the warning and a width of 1024 keeps the resolution message away. Both
        // callbacks are used before this method returns, so they may refer to the caller's locals.
        startOn(120, 1024, version);
    }
};

TEST_F(DpiAlertTest, TheRunningWindowsVersionIsChosenAndTheOptionsSwitchPictureAndText)
{
    const struct {
        pf::OsVersion version;
        int option;
        const char *sentence;
    } cases[] = {
        {kWindowsXp, 1,
         "are shown for Windows XP.  You can view the steps for Windows Vista or "
         "Windows 7 by selecting "},
        {kWindowsVista, 2,
         "are shown for Windows Vista.  You can view the steps for Windows XP "
         "or Windows 7 by selecting "},
        {kWindows7, 3,
         "are shown for Windows 7.  You can view the steps for Windows XP or "
         "Windows Vista by selecting "},
    };
    const QString opening = QStringLiteral(
        "It appears that your screen's DPI setting may cause the overlapping of characters in "
        "the lessons of this program.  This problem can be corrected quite easily by changing "
        "your screen's DPI setting.  NOTE - The DPI setting is different from the screen's "
        "resolution.  The DPI setting is a number such as 96, while screen resolution is "
        "something like 1024 x 768.\r\n\r\nPlease follow the instructions below to change your "
        "screen's DPI setting.  The instructions ");
    const QString closing = QStringLiteral(
        "one of the choices in the box to the left.\r\n\r\nClick the button \"Print These "
        "Instructions\" to obtain a printed copy of the instructions that you can refer to "
        "when changing the DPI setting.");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        showWarning(c.version, [&](FrmDPIAlert &alert) {
            EXPECT_EQ(alert.windowTitle(), QStringLiteral("Screen Display Warning"));
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(alert.optWinVersion(i)->isChecked(), i == c.option);
            // The three parts join without separators: opening and each sentence end in a blank of
            // their own.
            const QString text = opening + QLatin1String(c.sentence) + closing;
            EXPECT_EQ(alert.explanation(c.option), text);
            EXPECT_EQ(alert.lblTop->text(), text);
            EXPECT_EQ(alert.picInstructions->picture(), DpiInstructionsPicture(c.option));
            EXPECT_EQ(alert.picInstructions->size(), QSize(616, 250));

            // Another option switches both.
            const int other = c.option % 3 + 1;
            // The next option, going round: 1 gives 2, 2 gives 3 and 3 gives 1.
            alert.optWinVersion(other)->click();
            EXPECT_EQ(alert.lblTop->text(), alert.explanation(other));
            EXPECT_EQ(alert.picInstructions->picture(), DpiInstructionsPicture(other));
            // Only the Windows 7 turn saves a picture. The step above left option 1 chosen, so
            // option 3 is chosen again first, to show the form as it opened.
            if (c.option == 3) {
                alert.optWinVersion(1)->click();
                alert.optWinVersion(3)->click();
                pf::DoEvents();
                alert.grab().save(OutputFile(QStringLiteral("frmDPIAlert.png")));
            }
        });
        delete frmMenu;
        frmMenu = nullptr;
    }
}

TEST_F(DpiAlertTest, OnAnUnknownSystemNothingIsChosenAndNothingIsPrinted)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    pf::Printer::instance().setPdfOutputForTest(pdf);
    // The dpi check does not depend on the system: the warning still opens on one it has no steps
    // for, only with its text and picture empty.
    showWarning(
        kLinux61,
        [&](FrmDPIAlert &alert) {
            for (int i = 1; i <= 3; ++i)
                EXPECT_FALSE(alert.optWinVersion(i)->isChecked());
            EXPECT_EQ(alert.lblTop->text(), QString());
            EXPECT_TRUE(alert.picInstructions->picture().isNull());
            alert.cmdPrint->click();
            alert.grab().save(OutputFile(QStringLiteral("frmDPIAlert-unknown-system.png")));
        },
        [](pf::test::ScriptedQuestions &) {}); // nothing to print: no print dialog either
    // The printer outlives this test but the temporary folder does not, so the path must not stay
    // set in it.
    pf::Printer::instance().setPdfOutputForTest(QString());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(DpiAlertTest, TheChosenVersionsInstructionsPrintOnOnePage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vista.pdf"));
    pf::Printer::instance().setPdfOutputForTest(pdf);
    // Set by the second callback before the program starts and read by the first while the warning
    // is open. It points at a local of showWarning, so it must not be used after that call.
    pf::test::ScriptedQuestions *script = nullptr;
    showWarning(
        kWindows7,
        [&](FrmDPIAlert &alert) {
            // Vista is chosen while Windows 7 is running, which shows that printing follows the
            // chosen option and not the system.
            alert.optWinVersion(2)->click();
            alert.cmdPrint->click();
            ASSERT_NE(script, nullptr);
            // The click returns only after the print dialog and the message have been answered, so
            // the last question asked is the message about the saved file.
            EXPECT_EQ(script->asked().back().title, QStringLiteral("Change DPI Setting"));
        },
        [&](pf::test::ScriptedQuestions &questions) {
            script = &questions;
            questions
                .expectForm(QStringLiteral("printDialog"), [](QDialog &dialog) { dialog.accept(); })
                .expectMessage(QStringLiteral("Saved to ") + pdf);
        });
    pf::Printer &printer = pf::Printer::instance();
    printer.setPdfOutputForTest(QString());
    // The printer keeps the settings of the last print, so they can still be read here.
    EXPECT_EQ(printer.fontName(), QStringLiteral("Courier New"));
    EXPECT_TRUE(printer.fontBold());
    EXPECT_EQ(printer.fontSize(), 12);
    EXPECT_EQ(printer.orientation(), pf::PrintOrientation::Portrait);
    ASSERT_TRUE(QFile::exists(pdf));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed: the printed lines are not read back";
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(pf::test::kHangLimitMs));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so one form feed means one page.
    EXPECT_EQ(text.count(QChar(u'\f')), 1) << "one page";
    QStringList printed;
    // A form feed counts as white space for trimmed(), so the end of the page adds no line of its
    // own.
    for (const QString &line : text.split(QChar(u'\n')))
        if (!line.trimmed().isEmpty())
            printed << line.simplified();
    QStringList expected;
    for (const QString &line : DpiInstructionLines(2))
        if (!line.trimmed().isEmpty())
            expected << line.simplified();
    // Text extraction turns runs of blanks into one; the lines and their order are compared.
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(expected.first(), QStringLiteral("Windows Vista - Steps to Change DPI Setting"));
    EXPECT_EQ(expected.size(), 11);
}

TEST(DpiInstructionLinesTest, EachVersionHasItsStepsBetweenTheCommonLines)
{
    for (int version = 1; version <= 3; ++version) {
        const QStringList lines = DpiInstructionLines(version);
        // Five common lines at the top, with the title, and three at the end leave at least one
        // line for the steps. With 13 lines, version 3 has its steps at 5 to 9.
        ASSERT_GE(lines.size(), 9);
        EXPECT_EQ(lines[1], QString());
        EXPECT_EQ(
            lines[2],
            QStringLiteral("You don't want to be running one of the Orvanta programs when you"));
        EXPECT_EQ(
            lines[3],
            QStringLiteral("perform these steps.  You should be looking at the Windows Desktop."));
        EXPECT_EQ(lines[4], QString());
        EXPECT_EQ(lines[lines.size() - 3], QString());
        EXPECT_EQ(
            lines[lines.size() - 2],
            QStringLiteral("NOTE - After you have re-started your PC,  please try running the"));
        EXPECT_EQ(lines.last(),
                  QStringLiteral("       Orvanta program again.  It should run successfully."));
    }
    EXPECT_EQ(DpiInstructionLines(1).size(), 14);
    EXPECT_EQ(DpiInstructionLines(3).size(), 13);
    EXPECT_EQ(
        DpiInstructionLines(3)[7],
        QStringLiteral("2. In the window that appears, click the choice that says \"Make text"));
    EXPECT_EQ(DpiInstructionLines(3)[8],
              QStringLiteral("   and other items larger or smaller\".  Then, click the choice "
                             "\"Smaller\","));
    // A number outside 1 to 3 gives no lines at all, not even the common ones.
    EXPECT_TRUE(DpiInstructionLines(0).isEmpty());
}

TEST(DpiPicturesTest, TheWarningSignIsAYellowTriangle)
{
    const QImage sign = WarningSignPicture();
    EXPECT_EQ(sign.size(), QSize(60, 63));
    EXPECT_EQ(sign.pixelColor(30, 35), QColor(0, 0, 0)) << "the exclamation mark";
    EXPECT_EQ(sign.pixelColor(20, 50), QColor(255, 255, 0));
    // The corner lies outside the triangle and has a solid grey, not a transparent pixel.
    EXPECT_EQ(sign.pixelColor(2, 2), QColor(240, 240, 240));
    // All three share the size of the form's picture box, 616 by 250, so changing the option does
    // not change the layout.
    for (int version = 1; version <= 3; ++version)
        EXPECT_EQ(DpiInstructionsPicture(version).size(), QSize(616, 250));
}

} // namespace
