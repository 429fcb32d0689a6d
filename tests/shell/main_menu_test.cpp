#include "shell_fixture.h"

#include "platform/clock.h"
#include "shell/pending_neighbours.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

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

TEST_F(ShellTest, DocumentationKeyIsSwallowedAndOtherKeysPassOn)
{
    startUp();
    KeyWitness witness;
    frmMenu->lstChapter->installEventFilter(&witness);

    PressKey(frmMenu->lstChapter, pf::kDefaultDocumentationKeyCode);
    EXPECT_EQ(witness.seen, "");
    EXPECT_EQ(gOurDocumentation, 0);

    PressKey(frmMenu->lstChapter, 'a');
    PressKey(frmMenu->lstChapter, 30);
    EXPECT_EQ(witness.seen, QStringLiteral("a") + QChar(30));
}

TEST_F(ShellTest, DocumentationKeyComesFromTheSettings)
{
    setSetting(QStringLiteral("shell/documentationKey"), 96); // the backquote
    startUp();
    KeyWitness witness;
    frmMenu->lstLesson->installEventFilter(&witness);
    PressKey(frmMenu->lstLesson, pf::kDefaultDocumentationKeyCode);
    PressKey(frmMenu->lstLesson, 96);
    EXPECT_EQ(witness.seen, QString(QChar(pf::kDefaultDocumentationKeyCode)));
}

TEST_F(ShellTest, EnterAndDoubleClickStartTheSelectedLesson)
{
    startUp();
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
    const QString parent = parentFolder();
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

// A stand-in for the sibling launcher: it notes how many arguments it got.
QString WriteLauncherStandIn(const QString &path, const QString &markerPath)
{
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$#\" > '" + markerPath.toUtf8() + "'\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return path;
}

bool WaitForFile(const QString &path, double seconds)
{
    const double end = pf::HighResCounterSeconds() + seconds;
    while (!QFile::exists(path) && pf::HighResCounterSeconds() < end)
        pf::Sleep(0.02);
    return QFile::exists(path);
}

using ShellExitDeathTest = ShellTest;

TEST_F(ShellExitDeathTest, ExitStartsTheSiblingLauncherAndEnds)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    WriteLauncherStandIn(root_.filePath(QStringLiteral("OrvantaMenu.exe")), marker);
    startUp();
    EXPECT_EXIT(frmMenu->mnuFileExit_Click(), ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(WaitForFile(marker, 5));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll().trimmed(), "0"); // started without arguments
}

TEST_F(ShellExitDeathTest, ExitWithoutALauncherJustEnds)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    // A launcher in the program's own folder is not the sibling one.
    WriteLauncherStandIn(programFolder() + "/OrvantaMenu.exe", marker);
    startUp();
    EXPECT_EXIT(frmMenu->mnuFileExit_Click(), ::testing::ExitedWithCode(0), "");
    pf::Sleep(0.3);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ShellExitDeathTest, ClosingTheMenuEndsWithoutTheLauncher)
{
    const QString marker = root_.filePath(QStringLiteral("launched"));
    WriteLauncherStandIn(root_.filePath(QStringLiteral("OrvantaMenu.exe")), marker);
    startUp();
    EXPECT_EXIT(frmMenu->close(), ::testing::ExitedWithCode(0), "");
    pf::Sleep(0.3);
    EXPECT_FALSE(QFile::exists(marker));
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

} // namespace
