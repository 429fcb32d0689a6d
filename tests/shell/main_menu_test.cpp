#include "shell_fixture.h"
#include "support/test_paths.h"

#include "engine/text/text_state.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/surface.h"
#include "records/as_account.h"
#include "records/progress_legend.h"
#include "records/records_state.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

TEST_F(ShellTest, FirstUnitAndItsFirstLessonAreSelectedAtTheFirstShowing)
{
    startUp();
    ASSERT_EQ(frmMenu->lstChapter->count(), gNumChapters);
    EXPECT_EQ(frmMenu->lstChapter->item(0)->text(), " 1 - " + gChapterName(1));
    EXPECT_EQ(frmMenu->lstChapter->item(6)->text(), " 7 - " + gChapterName(7));
    EXPECT_EQ(frmMenu->lstChapter->currentRow(), 0);
    EXPECT_EQ(frmMenu->lblLessons2->text(), "1");
    EXPECT_EQ(frmMenu->lblLessons3->text(), gChapterName(1));
    ASSERT_EQ(frmMenu->lstLesson->count(), gNumLessons(1));
    EXPECT_EQ(frmMenu->lstLesson->item(0)->text(), gLessonFullTitle(1, 1));
    EXPECT_EQ(frmMenu->lstLesson->currentRow(), 0);
}

// The menu's own way to the math-symbol table shows it modally, whatever else is going on.
TEST_F(ShellTest, TheMenuShowsTheMathSymbolTable)
{
    startUp();
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("frmPelkoCharsDisplay"), [](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelko Math Symbols"));
        form.reject();
    });
    gDelayActive = 1;
    frmMenu->ShowPelkoCharsDisplay();
    gDelayActive = 0;
    EXPECT_EQ(questions.unanswered(), 0);
}

TEST_F(ShellTest, SelectingAUnitListsItsLessonsEndingWithTheUnitTest)
{
    startUp();
    for (int unit : {3, 5, 7, 1}) {
        frmMenu->lstChapter->setCurrentRow(unit - 1);
        EXPECT_EQ(frmMenu->lblLessons2->text(), QString::number(unit));
        EXPECT_EQ(frmMenu->lblLessons3->text(), gChapterName(unit));
        ASSERT_EQ(frmMenu->lstLesson->count(), gNumLessons(unit)) << unit;
        for (int lesson = 1; lesson <= gNumLessons(unit); ++lesson)
            EXPECT_EQ(frmMenu->lstLesson->item(lesson - 1)->text(), gLessonFullTitle(unit, lesson));
        EXPECT_EQ(frmMenu->lstLesson->item(gNumLessons(unit) - 1)->text(), "Unit Test");
        EXPECT_EQ(frmMenu->lstLesson->currentRow(), 0);
    }
}

TEST_F(ShellTest, UnitNumbersOfTwoDigitsHaveNoLeadingBlank)
{
    startUp();
    gNumChapters = 10;
    for (int unit = 8; unit <= 10; ++unit) {
        gChapterName(unit) = QStringLiteral("Extra %1").arg(unit);
        gNumLessons(unit) = 1;
        gLessonFullTitle(unit, 1) = QStringLiteral("Unit Test");
    }
    frmMenu->FillUnitList();
    EXPECT_EQ(frmMenu->lstChapter->item(8)->text(), " 9 - Extra 9");
    EXPECT_EQ(frmMenu->lstChapter->item(9)->text(), "10 - Extra 10");
    EXPECT_EQ(frmMenu->lstChapter->currentRow(), 0);
    gNumChapters = 7;
}

// Records the keys that reach a control past the form's key preview.
class KeyWitness : public QObject
{
  public:
    QString seen;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            seen += static_cast<QKeyEvent *>(event)->text();
        return false;
    }
};

void PressKey(QWidget *target, int code)
{
    const QString text(QChar(static_cast<char16_t>(code)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Registers a stand-in lesson procedure for a title for the life of the object.
class StandInLesson
{
  public:
    StandInLesson(const QString &title, std::function<void()> procedure) : title_(title)
    {
        RegisterLessonProcedure(title_, std::move(procedure));
    }
    ~StandInLesson() { RegisterLessonProcedure(title_, nullptr); }

  private:
    QString title_;
};

TEST_F(ShellTest, StartLessonRunsTheSelectedLessonOverTheHiddenMenuAndComesBack)
{
    startUp();
    frmMenu->lstChapter->setCurrentRow(1);
    frmMenu->lstLesson->setCurrentRow(2);
    int passes = 0;
    bool menuHidden = false;
    StandInLesson lesson(frmMenu->lstLesson->currentItem()->text(), [&] {
        ++passes;
        menuHidden = frmMenu->isHidden();
        EXPECT_EQ(gChapterTestType, 1);
        EXPECT_EQ(gChapter, 2);
        EXPECT_EQ(gLesson, 3);
    });
    gChapterTestType = 0;
    frmMenu->cmdStart->click();

    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(menuHidden);
    EXPECT_TRUE(frmMenu->isVisible());
    // The lists keep their selections across the lesson.
    EXPECT_EQ(frmMenu->lstChapter->currentRow(), 1);
    EXPECT_EQ(frmMenu->lstLesson->currentRow(), 2);
}

TEST_F(ShellTest, DocumentationKeyIsSwallowedAndOtherKeysPassOn)
{
    startUp();
    KeyWitness witness;
    frmMenu->lstChapter->installEventFilter(&witness);
    int browserRuns = 0;
    StandInLesson browser(QStringLiteral("OurDocumentation"), [&] {
        ++browserRuns;
        EXPECT_EQ(gOurDocumentation, -1);
    });

    PressKey(frmMenu->lstChapter, pf::kDefaultDocumentationKeyCode);
    EXPECT_EQ(browserRuns, 1);
    EXPECT_EQ(witness.seen, "");
    EXPECT_EQ(gOurDocumentation, 0);
    EXPECT_TRUE(frmMenu->isVisible());

    PressKey(frmMenu->lstChapter, 'a');
    PressKey(frmMenu->lstChapter, 30);
    EXPECT_EQ(witness.seen, QStringLiteral("a") + QChar(30));
}

TEST_F(ShellTest, DocumentationKeyComesFromTheSettings)
{
    setSetting(QStringLiteral("shell/documentationKey"), 96); // the backquote
    startUp();
    // The browser stands in, so that only its start is seen.
    int opened = 0;
    StandInLesson browser(QStringLiteral("OurDocumentation"), [&] { ++opened; });
    KeyWitness witness;
    frmMenu->lstLesson->installEventFilter(&witness);
    PressKey(frmMenu->lstLesson, pf::kDefaultDocumentationKeyCode);
    EXPECT_EQ(opened, 0);
    PressKey(frmMenu->lstLesson, 96);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(witness.seen, QString(QChar(pf::kDefaultDocumentationKeyCode)));
}

TEST_F(ShellTest, EnterAndDoubleClickStartTheSelectedLesson)
{
    startUp();
    // Lessons that return at once, so that only the start is seen.
    StandInLesson selected(frmMenu->lstLesson->currentItem()->text(), [] {});
    StandInLesson second(frmMenu->lstLesson->item(1)->text(), [] {});
    gChapterTestType = 0;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(frmMenu->lstLesson, &enter);
    EXPECT_EQ(gChapterTestType, 1);

    gChapterTestType = 0;
    Q_EMIT frmMenu->lstLesson->itemDoubleClicked(frmMenu->lstLesson->item(1));
    EXPECT_EQ(gChapterTestType, 1);
}

TEST_F(ShellTest, LauncherIsLookedUpOnlyInTheParentOfTheProgramFolder)
{
    const QString parent = QFileInfo(parentFolder()).canonicalFilePath();
    const struct {
        QString setting;
        QString expected;
    } cases[] = {
        {QString(), parent + "/OrvantaMenu.exe"},
        {QStringLiteral("OtherMenu"), parent + "/OtherMenu"},
        {parent + "/OtherMenu", parent + "/OtherMenu"},
        {programFolder() + "/../OtherMenu", parent + "/OtherMenu"},
        {QStringLiteral("/usr/bin/env"), QString()},
        {QStringLiteral("sub/OtherMenu"), QString()},
        {QStringLiteral(".."), QString()},
    };
    for (const auto &c : cases) {
        setSetting(QStringLiteral("shell/launcher"), c.setting);
        EXPECT_EQ(SiblingLauncherPath(), c.expected) << c.setting.toStdString();
    }
}

// A stand-in for the sibling launcher: each run adds a line to the marker with the number of
// arguments it got and the path it sees itself by ($0).
QString WriteLauncherStandIn(const QString &path, const QString &markerPath)
{
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$# $0\" >> '" + markerPath.toUtf8() + "'\n");
    script.close();
    // Installed: its owner's alone to change.
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

// The lines of a marker, one per run of a stand-in; none when it never ran.
QList<QByteArray> Runs(const QString &markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> runs = marker.readAll().split('\n');
    runs.removeAll(QByteArray());
    return runs;
}

using ShellExitDeathTest = ShellTest;

// In a death test's child every message goes to standard error, one line each, answered OK, so
// that the test reads what the exit said.
class MessagesToStandardError final : public pf::QuestionHandler
{
  public:
    MessagesToStandardError() : previous_(pf::CurrentQuestionHandler())
    {
        pf::SetQuestionHandler(this);
    }
    ~MessagesToStandardError() override { pf::SetQuestionHandler(previous_); }
    int message(const QString &prompt, int, const QString &) override
    {
        const QByteArray line =
            "message: " + QString(prompt).replace(u'\r', u' ').replace(u'\n', u' ').toUtf8() + '\n';
        (void)!::write(STDERR_FILENO, line.constData(), size_t(line.size()));
        return pf::vbOK;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *) override { return 0; }
    void beep() override {}

  private:
    pf::QuestionHandler *previous_;
};

// Runs File > Exit (or another way out) in a death test and comes back once every process it
// left behind has ended: each of them, a started launcher included, holds the write end of a
// pipe, which then reads as ended. So whatever a launcher was to write is written by then. What
// the exit said must match `said` (a regular expression).
template <class Exit> void ExitAndAwaitItsProcesses(Exit exit, const char *said = "")
{
    int tree[2];
    ASSERT_EQ(::pipe(tree), 0); // without close-on-exec: handed down to every process
    {
        MessagesToStandardError messages;
        EXPECT_EXIT(exit(), ::testing::ExitedWithCode(0), said);
    }
    ::close(tree[1]);
    for (;;) {
        pollfd ended = {tree[0], POLLIN, 0};
        const int ready = ::poll(&ended, 1, pf::test::kHangLimitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        ASSERT_GT(ready, 0) << "a process started by the exit is still running after "
                            << pf::test::kHangLimitMs / 1000 << " s";
        char byte;
        const ssize_t got = ::read(tree[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    ::close(tree[0]);
}

// The launcher as the program starts it, by its path in the folder above the program's.
QString LauncherAsStarted(const QString &parent)
{
    return QFileInfo(parent).canonicalFilePath() + QStringLiteral("/OrvantaMenu.exe");
}

TEST_F(ShellExitDeathTest, ExitStartsTheSiblingLauncherAndEnds)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    WriteLauncherStandIn(root_.filePath(QStringLiteral("OrvantaMenu.exe")), marker);
    startUp();
    ExitAndAwaitItsProcesses([&] { frmMenu->mnuFileExit_Click(); });
    // Once, without arguments, seeing itself by its own path.
    EXPECT_EQ(Runs(marker),
              QList<QByteArray>{"0 " + QFile::encodeName(LauncherAsStarted(parentFolder()))});
}

TEST_F(ShellExitDeathTest, ExitWithoutALauncherJustEnds)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    // A launcher in the program's own folder is not the sibling one.
    WriteLauncherStandIn(programFolder() + "/OrvantaMenu.exe", marker);
    startUp();
    ExitAndAwaitItsProcesses([&] { frmMenu->mnuFileExit_Click(); });
    EXPECT_TRUE(Runs(marker).isEmpty());
}

// Anyone who may write the folder above the program (on a network, every student) could put a
// launcher there: one that another account owns, that others may change, or that is a link or
// a second name of another file is never started; the program says why and ends. The installed
// one put back in its place then starts, so the exits really would have started a launcher.
TEST_F(ShellExitDeathTest, APlantedLauncherNeverRuns)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    const QString launcher = root_.filePath(QStringLiteral("OrvantaMenu.exe"));
    const QString elsewhere = root_.filePath(QStringLiteral("stand-in"));
    const QByteArray native = QFile::encodeName(launcher);
    enum class Planted { OtherOwner, GroupWritable, WorldWritable, Link, SecondName, Installed };
    const bool root = ::geteuid() == 0;
    // A group of others: the running account's own group may have that account alone in it.
    const std::optional<gid_t> others = records_test::GroupOfOthers(61501);
    std::string notChecked;
    startUp();
    for (const Planted planted :
         {Planted::OtherOwner, Planted::GroupWritable, Planted::WorldWritable, Planted::Link,
          Planted::SecondName, Planted::Installed}) {
        if (planted == Planted::OtherOwner && !root) {
            notChecked += "another owner's launcher: giving a file away needs root; ";
            continue;
        }
        if (planted == Planted::GroupWritable && !others) {
            notChecked +=
                std::string("a group-writable launcher: ") + records_test::kNoGroupOfOthers + "; ";
            continue;
        }
        SCOPED_TRACE(int(planted));
        QFile::remove(launcher);
        QFile::remove(elsewhere);
        switch (planted) {
        case Planted::OtherOwner:
            WriteLauncherStandIn(launcher, marker);
            ASSERT_EQ(::chown(native.constData(), 61500, 61500), 0);
            break;
        case Planted::GroupWritable:
            WriteLauncherStandIn(launcher, marker);
            ASSERT_EQ(::chown(native.constData(), uid_t(-1), *others), 0);
            ASSERT_EQ(::chmod(native.constData(), 0775), 0);
            break;
        case Planted::WorldWritable:
            WriteLauncherStandIn(launcher, marker);
            ASSERT_EQ(::chmod(native.constData(), 0757), 0);
            break;
        case Planted::Link:
            WriteLauncherStandIn(elsewhere, marker);
            ASSERT_TRUE(QFile::link(elsewhere, launcher));
            break;
        case Planted::SecondName:
            WriteLauncherStandIn(elsewhere, marker);
            ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), native.constData()), 0);
            break;
        case Planted::Installed:
            WriteLauncherStandIn(launcher, marker);
            break;
        }
        // Something there that is not started is named, with the reason.
        ExitAndAwaitItsProcesses([&] { frmMenu->mnuFileExit_Click(); },
                                 planted == Planted::Installed ? "" : "was not started: ");
        EXPECT_EQ(Runs(marker).size(), planted == Planted::Installed ? 1 : 0);
    }
    if (!notChecked.empty())
        GTEST_SKIP() << "not checked as this account: " << notChecked;
}

// Another account tries to swap the installed launcher with its own, over and over, with one
// atomic rename. Where the folder above the program lets it (0777, not sticky), nothing is
// started at all, and each exit says why: the name could lead anywhere by the time it is
// started. Where it does not (0755), the swap fails and the installed launcher runs each time,
// by its own path, which it sees as $0.
TEST_F(ShellExitDeathTest, ALauncherSwappedAfterTheCheckNeverRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another account";
    constexpr uid_t kAttacker = 61510;
    const QString installedMarker = root_.filePath(QStringLiteral("installed-ran"));
    const QString plantedMarker = root_.filePath(QStringLiteral("planted-ran"));
    const QString launcher = root_.filePath(QStringLiteral("OrvantaMenu.exe"));
    const QString planted = root_.filePath(QStringLiteral("mine"));
    WriteLauncherStandIn(launcher, installedMarker);
    WriteLauncherStandIn(planted, plantedMarker);
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), kAttacker, kAttacker), 0);
    startUp();

    for (const mode_t parentMode : {0777, 0755}) {
        SCOPED_TRACE(parentMode);
        QFile::remove(installedMarker);
        ASSERT_EQ(::chmod(QFile::encodeName(root_.path()).constData(), parentMode), 0);
        const bool othersMayRename = parentMode == 0777;
        const pid_t attacker = records_test::StartSwapping(
            QFile::encodeName(launcher), QFile::encodeName(planted), kAttacker, kAttacker);
        ASSERT_GE(attacker, 0);
        const int rounds = othersMayRename ? 40 : 5;
        for (int round = 0; round < rounds; ++round)
            ExitAndAwaitItsProcesses([&] { frmMenu->mnuFileExit_Click(); },
                                     othersMayRename ? "was not started: " : "");
        ::kill(attacker, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(attacker, &status, 0), attacker);
        if (othersMayRename) {
            EXPECT_TRUE(WIFSIGNALED(status)) << "the attacker stopped swapping: " << status;
            EXPECT_TRUE(Runs(installedMarker).isEmpty());
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4)
                << "the attacker could swap in a folder it may not write: " << status;
            const QList<QByteArray> runs = Runs(installedMarker);
            EXPECT_EQ(runs.size(), rounds);
            for (const QByteArray &run : runs)
                EXPECT_EQ(run, "0 " + QFile::encodeName(LauncherAsStarted(root_.path())));
        }
        EXPECT_TRUE(Runs(plantedMarker).isEmpty());
        // Put back what a swap that stopped midway may have left at the launcher's name.
        struct stat at;
        ASSERT_EQ(::stat(QFile::encodeName(launcher).constData(), &at), 0);
        if (at.st_uid == kAttacker) {
            ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(launcher).constData(), AT_FDCWD,
                                  QFile::encodeName(planted).constData(), RENAME_EXCHANGE),
                      0);
        }
    }
}

TEST_F(ShellExitDeathTest, ClosingTheMenuEndsWithoutTheLauncher)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    WriteLauncherStandIn(root_.filePath(QStringLiteral("OrvantaMenu.exe")), marker);
    startUp();
    ExitAndAwaitItsProcesses([&] { frmMenu->close(); });
    EXPECT_TRUE(Runs(marker).isEmpty());
}

TEST_F(ShellTest, HelpMenuOpensOverviewTechnicalSupportAndAbout)
{
    startUp();
    pf::test::ScriptedQuestions questions;
    questions
        .expectForm("frmHelp", [](QDialog &form) { static_cast<FrmHelp &>(form).cmdOK->click(); })
        .expectForm("frmTechSupport",
                    [](QDialog &form) { static_cast<FrmTechSupport &>(form).cmdOK->click(); })
        .expectForm("frmAbout",
                    [](QDialog &form) { static_cast<FrmAbout &>(form).cmdOK->click(); });
    frmMenu->mnuHelpProgramOverview->trigger();
    frmMenu->mnuHelpTechSupport->trigger();
    frmMenu->mnuHelpAbout->trigger();
    EXPECT_EQ(questions.unanswered(), 0);
}

TEST_F(ShellTest, ClearingTheSessionRecordsAsksFirst)
{
    startUp();
    gSessionRecords.add(QStringLiteral("first entry"));
    gSessionRecords.add(QStringLiteral("second entry"));
    pf::test::ScriptedQuestions questions;
    questions.expectMessage("Are you sure you want to clear this session's records?", pf::vbNo)
        .expectMessage("Are you sure you want to clear this session's records?", pf::vbYes)
        .expectMessage("Are you sure you want to clear this session's records?", pf::vbYes);

    frmMenu->mnuRecordsSessionClear->trigger();
    EXPECT_EQ(gSessionRecords.count(), 2);
    EXPECT_EQ(questions.asked().back().buttons,
              pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2);
    frmMenu->mnuRecordsSessionClear->trigger();
    EXPECT_EQ(gSessionRecords.count(), 0);
    frmMenu->mnuRecordsSessionClear->trigger(); // an empty list stays empty
    EXPECT_EQ(gSessionRecords.count(), 0);
}

bool HasColour(const QImage &image, QRect area, QRgb colour)
{
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(ShellTest, SelectingAUnitDrawsThatUnitsProgressMarks)
{
    gLessonStatus(2, 1) = QStringLiteral("C");
    startUp();
    gRecordKeepingEnabled = 1; // as after a login that kept the records
    ShowMenuProgress();
    const QRect firstRow(0, 0, frmMenu->picProgress2->clientWidth(), 20);

    EXPECT_FALSE(HasColour(frmMenu->picProgress2->image(), firstRow, qRgb(0, 0, 255)));
    frmMenu->lstChapter->setCurrentRow(1);
    EXPECT_TRUE(HasColour(frmMenu->picProgress2->image(), firstRow, qRgb(0, 0, 255)));
    frmMenu->lstChapter->setCurrentRow(2);
    EXPECT_FALSE(HasColour(frmMenu->picProgress2->image(), firstRow, qRgb(0, 0, 255)));
}

TEST_F(ShellTest, LegendPictureSizesItsBox)
{
    startUp();
    EXPECT_EQ(frmMenu->picLegend->size(), QSize(kProgressLegendWidth, kProgressLegendHeight));
    EXPECT_EQ(frmMenu->picLegend->pos(), QPoint(638, 520)); // 9570, 7800 twips
}

// The focus shows in the menu from the moment a control has it, plainly: on each list, whose
// border its holder hides, and on Start Lesson. The picture of each holder changes where the
// focus comes and goes.
using MainMenuFocus = ShellTest;

TEST_F(MainMenuFocus, ShowsOnEachListAndOnStartLesson)
{
    startUp();
    QApplication::setActiveWindow(frmMenu);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMenu));
    const struct {
        const char *name;
        QWidget *control;
        QWidget *shown; // what the student sees of it
    } cases[] = {
        {"units", frmMenu->lstChapter, frmMenu->picUnits},
        {"lessons", frmMenu->lstLesson, frmMenu->picLessons11},
        {"Start Lesson", frmMenu->cmdStart, frmMenu->cmdStart},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(c.control->hasFocus());
        const QImage focused = c.shown->grab().toImage();
        c.control->clearFocus();
        const QImage unfocused = c.shown->grab().toImage();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                changed += focused.pixel(x, y) != unfocused.pixel(x, y) ? 1 : 0;
        EXPECT_GE(changed, 100);
    }
    // Tab reaches nothing else: no picture of the menu takes the focus where it cannot be seen,
    // also those shown only once a student has logged in (the progress column, the legend).
    const QList<QWidget *> shown = {frmMenu->lstChapter, frmMenu->lstLesson, frmMenu->cmdStart};
    for (QWidget *widget : frmMenu->findChildren<QWidget *>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && !shown.contains(widget))
            ADD_FAILURE() << "Tab reaches a " << widget->metaObject()->className() << " at "
                          << widget->x() << "," << widget->y() << " (" << widget->width() << "x"
                          << widget->height() << ")";
    }
}

// The current row of either list, first or last, with the list holding the focus: the row's
// text keeps a pixel clear of every frame round it, the row's own and the list's two-pixel one
// along the edge of the first row. Frames are drawn in the list's text colour on the row's
// highlight; the text is drawn in neither.
TEST_F(MainMenuFocus, TheFirstAndLastRowsKeepTheirTextClearOfTheFrames)
{
    startUp();
    QApplication::setActiveWindow(frmMenu);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMenu));
    const struct {
        const char *name;
        QListWidget *list;
        QWidget *shown;
    } lists[] = {
        {"units", frmMenu->lstChapter, frmMenu->picUnits},
        {"lessons", frmMenu->lstLesson, frmMenu->picLessons11},
    };
    for (const auto &l : lists) {
        for (const bool last : {false, true}) {
            SCOPED_TRACE(std::string(l.name) + (last ? ", last row" : ", first row"));
            const int row = last ? l.list->count() - 1 : 0;
            // The lessons of the first unit stay listed while the units' current row moves.
            l.list->setCurrentRow(row);
            l.list->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(l.list->hasFocus());
            const QImage image = l.shown->grab().toImage();
            image.save(
                QDir(pf::test::OutputDir())
                    .filePath(QStringLiteral("menu_%1_%2_row.png")
                                  .arg(QLatin1String(l.name))
                                  .arg(last ? QStringLiteral("last") : QStringLiteral("first"))));
            const QRgb frame = l.list->palette().color(QPalette::Text).rgb() & 0xFFFFFF;
            const QRgb highlight = l.list->palette().color(QPalette::Highlight).rgb() & 0xFFFFFF;
            const QRect rect =
                QRect(l.list->viewport()->mapTo(
                          l.shown, l.list->visualItemRect(l.list->item(row)).topLeft()),
                      l.list->visualItemRect(l.list->item(row)).size()) &
                image.rect();
            ASSERT_FALSE(rect.isEmpty());
            const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
            int textPixels = 0;
            int touching = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    if (at(x, y) == frame || at(x, y) == highlight)
                        continue;
                    ++textPixels;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (image.rect().contains(x + dx, y + dy) &&
                                at(x + dx, y + dy) == frame) {
                                ++touching;
                                dx = dy = 2;
                            }
                }
            EXPECT_GT(textPixels, 20) << "the row shows no text";
            EXPECT_EQ(touching, 0) << "pixels of the text touch a frame";
        }
    }
}

// The menu is a window of one size: the window manager offers neither to maximise nor to resize
// it (maximised, its controls would stay in its top left corner), and so is the lesson window.
TEST_F(ShellTest, TheMenuAndTheLessonWindowKeepTheirSize)
{
    startUp();
    for (QWidget *window : {static_cast<QWidget *>(frmMenu), static_cast<QWidget *>(LoadFrmPR())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }
    UnloadFrmPR();
}

// A name as long as the roster holds (21 characters), in one word or several, shows whole under
// "Student:", each line within the label and the label above the Units heading.
TEST_F(ShellTest, ALongNameShowsWholeUnderStudent)
{
    startUp();
    for (const QString &name : {QStringLiteral("WWWWWWWWWWWWWWWWWWWWW"),
                                QStringLiteral("Maximiliana Oberstein"), QStringLiteral("Ann")}) {
        SCOPED_TRACE(name.toStdString());
        gStudentName = name;
        frmMenu->ShowStudentName();
        QLabel *label = frmMenu->lblStudent;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.mid(1).join(QString()).remove(QLatin1Char(' ')),
                  QString(name).remove(QLatin1Char(' ')));
        for (const QString &line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line.trimmed()),
                      label->contentsRect().width())
                << line.toStdString();
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_LE(label->geometry().bottom(), frmMenu->Label1[3]->geometry().top());
    }
    gStudentName.clear();
}

} // namespace
