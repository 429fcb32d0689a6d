#pragma once
// A fresh run of the program's start-up for each test: a temporary settings file and program
// folder, a catalogue to list, and the main menu loaded and shown offscreen.

#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/records_state.h"
#include "resources/small_forms.h"
#include "shell/frm_menu.h"
#include "shell/screen_checks.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"
#include "support/settings_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShellTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("app")));
        pf::SetProgramFolderForTest(programFolder());
        pf::SetSettingsPath(root_.filePath(QStringLiteral("pemberic.ini")));
        // A screen that passes the menu's screen checks (the offscreen screen is 800 wide).
        pf::SetScreenFactsForTest(96, 1024, pf::OsVersion{6, 1, pf::kPlatformWindowsNt});
        FillTestCatalogue();
        gLessonStatus.fill(QString());
        gSessionRecords.clear();
    }

    void TearDown() override
    {
        delete frmMenu;
        delete frmLogo;
        frmLogo = nullptr;
        pf::SetSettingsPath(QString());
        pf::SetProgramFolderForTest(QString());
        pf::ClearScreenFactsForTest();
    }

    // Writes a setting before start-up reads it.
    void setSetting(const QString &key, const QVariant &value)
    {
        pf::test::WriteSetting(key, value);
    }

    // Runs start-up with a roster of one student, skipping the login. The splash is closed
    // without being unloaded, so its labels can still be read. A message start-up is to show
    // first is named by a part of it.
    void startUp(const QString &firstMessage = QString())
    {
        const bool network = pf::RecordKeepingMode() == pf::kRecordModeNetwork;
        if (!network) {
            QFile roster(QDir(programFolder()).filePath(QStringLiteral("STUDENTS.DAT")));
            ASSERT_TRUE(roster.open(QIODevice::WriteOnly | QIODevice::Truncate));
            roster.write("Ann                  1 99");
        }
        pf::test::ScriptedQuestions questions;
        if (!firstMessage.isEmpty())
            questions.expectMessage(firstMessage);
        questions.expectForm("frmLogo", [](QDialog &splash) { splash.accept(); });
        if (network)
            questions.expectForm("frmNetworkLogin", [](QDialog &login) {
                static_cast<FrmNetworkLogin &>(login).cmdSkip->click();
            });
        else
            questions.expectForm("frmLogin", [](QDialog &login) {
                static_cast<FrmLogin &>(login).cmdSkip->click();
            });
        LoadMainMenu();
        ASSERT_NE(frmMenu, nullptr);
    }

    // Lets the menu's first activation, which runs the screen checks, run after start-up.
    void waitForTheScreenChecks()
    {
        QElapsedTimer waited;
        waited.start();
        while (gMenuActivated == 0 && waited.elapsed() < pf::test::kHangLimitMs)
            pf::WaitForEvents(10);
        ASSERT_EQ(gMenuActivated, -1);
    }

    QString programFolder() const { return root_.filePath(QStringLiteral("app")); }
    QString parentFolder() const { return root_.path(); }

    // Seven units with the lesson counts of the course, as the catalogue holds them. Start-up
    // fills the real catalogue over it; the tests read what they expect from the catalogue.
    static void FillTestCatalogue()
    {
        const int counts[] = {5, 6, 6, 6, 3, 6, 4};
        gNumChapters = 7;
        for (int unit = 1; unit <= 7; ++unit) {
            gChapterName(unit) = QStringLiteral("Test unit %1").arg(unit);
            gNumLessons(unit) = static_cast<int16_t>(counts[unit - 1]);
            for (int lesson = 1; lesson < counts[unit - 1]; ++lesson)
                gLessonFullTitle(unit, lesson) =
                    QStringLiteral("Lesson %1.%2").arg(unit).arg(lesson);
            gLessonFullTitle(unit, counts[unit - 1]) = QStringLiteral("Unit Test");
        }
    }

    QTemporaryDir root_;
};
