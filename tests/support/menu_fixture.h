#pragma once
// The main menu as Start Lesson finds it, for tests that run lessons through the real
// dispatcher: a fresh menu on a screen that passes its screen checks (the offscreen screen is
// only 800 pixels wide), the lesson state cleared, and the unit list filled.

#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/screen.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"

#include <QListWidget>

namespace pf::test
{

inline void OpenMenuForLessons()
{
    SetPackageData();
    pf::SetScreenFactsForTest(96, 1024, pf::OsVersion{6, 1, pf::kPlatformWindowsNt});
    frmMenu = new FrmMenu();
    gOurDocumentation = 0;
    gInDiagTest = 0;
    gHideNav = 0;
    ClearTestState();
    frmMenu->show();
}

// Selects unit `unit` and, in the lesson list, `title`: the unit's own lessons are listed, and
// a title that is not one of them (a test lesson) is listed after them.
inline void SelectLesson(const QString &title, int unit = 1)
{
    frmMenu->lstChapter->clear();
    for (int u = 1; u <= gNumChapters; ++u)
        frmMenu->lstChapter->addItem(gChapterName(u));
    frmMenu->lstChapter->setCurrentRow(unit - 1);
    frmMenu->lstLesson->clear();
    for (int l = 1; l <= gNumLessons(unit); ++l)
        frmMenu->lstLesson->addItem(gLessonFullTitle(unit, l));
    auto found = frmMenu->lstLesson->findItems(title, Qt::MatchExactly);
    if (found.isEmpty()) {
        frmMenu->lstLesson->addItem(title);
        found = frmMenu->lstLesson->findItems(title, Qt::MatchExactly);
    }
    frmMenu->lstLesson->setCurrentItem(found.front());
}

inline void CloseMenu()
{
    delete frmMenu;
    frmMenu = nullptr;
    pf::ClearScreenFactsForTest();
}

} // namespace pf::test
