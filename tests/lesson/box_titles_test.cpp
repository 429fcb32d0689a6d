// Every box shows its title whole: at the width it opens with, the title in the title bar's font
// and the title bar's icon and close button fit across it, and its controls stand inside it.

#include "lesson/frm_correct.h"
#include "lesson/frm_rules_and_hints.h"
#include "lesson/frm_session_results.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "records/frm_network_login.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/catalogue.h"
#include "resources/small_forms.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QListWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// What a title bar needs beside its title: the window's icon, its close button and their room,
// and the borders.
constexpr int kTitleBarButtonsAndBorders = 72;

// A title bar sets its title in the desktop's font, in bold.
int TitleBarWidthFor(const QString &title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtonsAndBorders;
}

// The longest full title of a lesson of the course, which a review box takes as its title.
QString LongestLessonTitle()
{
    SetPackageData();
    QString longest;
    for (int unit = 1; unit <= gNumChapters; ++unit)
        for (int lesson = 1; lesson <= gNumLessons(unit); ++lesson)
            if (gLessonFullTitle(unit, lesson).size() > longest.size())
                longest = gLessonFullTitle(unit, lesson);
    return longest;
}

TEST(BoxTitles, EveryTitleShowsWholeAtTheBoxsWidth)
{
    QListWidget names;
    const QString longestLesson = LongestLessonTitle();
    const struct {
        const char *name;
        QString lessonName; // the title of a review box
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"review of powers and exponents", QStringLiteral("Review of Powers and Exponents"),
         [] { return std::make_unique<FrmTestProbReview>(); }},
        {"review of the longest lesson title", longestLesson,
         [] { return std::make_unique<FrmTestProbReview>(); }},
        {"lesson test results", {}, [] { return std::make_unique<FrmLessonTestResults>(); }},
        {"session results", {}, [] { return std::make_unique<FrmSessionResults>(); }},
        {"answer choices", {}, [] { return std::make_unique<FrmCorrect>(); }},
        {"hints", {}, [] { return std::make_unique<FrmRulesAndHints>(); }},
        {"about", {}, [] { return std::make_unique<FrmAbout>(); }},
        {"technical support", {}, [] { return std::make_unique<FrmTechSupport>(); }},
        {"program overview", {}, [] { return std::make_unique<FrmHelp>(); }},
        {"welcome", {}, [] { return std::make_unique<FrmWelcome>(); }},
        {"student's password",
         {},
         [] { return std::make_unique<FrmPassword>(QStringLiteral("DEF"), 3); }},
        {"teacher password",
         {},
         [] { return std::make_unique<FrmTeacherPassword>(FrmTeacherPassword::Purpose::Enter); }},
        {"add student", {}, [&] { return std::make_unique<FrmAddStudent>(&names); }},
        {"edit student name",
         {},
         [&] {
             auto form = std::make_unique<FrmAddStudent>(&names);
             form->setWindowTitle(QStringLiteral("Edit Student Name"));
             return form;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gInLessonTest = 1;
        gLessonTestReviewNum = 1;
        gLessonName = c.lessonName;
        std::unique_ptr<QDialog> form = c.make();
        form->show();
        QApplication::processEvents();
        const QString title = form->windowTitle();
        EXPECT_GE(form->width(), TitleBarWidthFor(title))
            << "\"" << title.toStdString() << "\" is cut in a box " << form->width() << " wide";
        for (const QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow() && control->isVisible()) {
                EXPECT_TRUE(form->rect().contains(control->geometry()))
                    << control->objectName().toStdString() << " stands outside the box";
            }
        if (c.lessonName == QStringLiteral("Review of Powers and Exponents"))
            form->grab().save(
                QDir(pf::test::OutputDir()).filePath(QStringLiteral("review-box-title.png")));
        form->hide();
    }
    gInLessonTest = 0;
    gLessonTestReviewNum = 0;
    gLessonName.clear();
}

} // namespace
