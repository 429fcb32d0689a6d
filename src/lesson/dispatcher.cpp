/*
 * Runs one visit to the lesson window as a loop of passes over a table from upper-cased titles to
 * procedures. DispatchLesson takes a title from the menu or a mode flag and resets the visit's
 * state; each pass then clears the window, lets a running unit or diagnostic test replace
 * gLessonName, and calls the procedure found under it. Control between passes goes through shared
 * globals: gRunLessonAgain asks for another pass, and the test status and problem number select
 * what it runs. RegisterVisitHost must have been called before the first visit.
 */
#include "lesson/dispatcher.h"
#include "lesson/lesson_pass.h"

#include "engine/graphics/arrows.h"
#include "engine/text/text_state.h"
#include "lesson/chapter_test.h"
#include "lesson/diagnostic_test.h"
#include "lesson/frm_pr.h"
#include "lesson/kit/random.h"
#include "lesson/lesson_records.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "records/record_writers.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <map>

namespace
{

struct DispatchEntry {
    void (*procedure)() = nullptr;
    SectionBar sectionBar = SectionBar::Unchanged;
};

// The dispatch table: full titles upper-cased and their procedures. The unit test is the
// dispatcher's own; every lesson puts itself in with a LessonRegistration. A title that is in
// the table of no one (a lesson not written yet) calls nothing.
std::map<QString, DispatchEntry> &dispatchTable()
{
    // A function-local static is built on first use, so registrations that run before main find a
    // ready table in whatever order the source files are initialized.
    static std::map<QString, DispatchEntry> table{
        {QStringLiteral("UNIT TEST"), {Chapter_Test::RunUnitTest, SectionBar::UnitTest}}};
    return table;
}

const DispatchEntry *findEntry(const QString &key)
{
    const auto entry = dispatchTable().find(key);
    return entry != dispatchTable().end() ? &entry->second : nullptr;
}

std::map<QString, std::function<void()>> &registeredProcedures()
{
    static std::map<QString, std::function<void()>> procedures;
    return procedures;
}

VisitHost &visitHostSlot()
{
    static VisitHost host;
    return host;
}

const VisitHost &visitHost()
{
    // A host counts as registered once its choice callback is set; calling an empty std::function
    // would throw.
    if (!visitHostSlot().choice)
        pf::EndWithMessage(QStringLiteral("A lesson was started without a main menu"));
    return visitHostSlot();
}

QString chooseLessonName()
{
    // The documentation flag outranks the diagnostic one: at -1 it gives OurDocumentation even
    // while gInDiagTest is 1.
    if (gOurDocumentation == 0 && gInDiagTest != 1) {
        return visitHost().choice().title;
    }
    if (gOurDocumentation == -1)
        return QStringLiteral("OurDocumentation");
    if (gInDiagTest == 1)
        return QStringLiteral("DIAGNOSTIC TEST");
    pf::EndProgram();
}

// Runs once per visit, not per pass, so the attempt counts add up over all passes. It needs
// gLessonName already chosen, because the title decides which test status is reset.
void setLessonContext()
{
    gLessonPart = 0;
    gSmallArrowheads = 0;
    gActivityStartTime = pf::CLng(pf::Timer());
    gPrevLessonPart = QString();
    gRetriedProblem = 0;
    gProbsAttempted = 0;
    gProbsCorrect = 0;
    const LessonChoice chosen = visitHost().choice();
    gChapter = chosen.unit;
    gLesson = chosen.lesson;
    gScreenNum = 0;
    gNPSetupDone = 0;
    gRulesAvailable = 0;
    gShowRules = 0;
    const QString title = pf::UCase(gLessonName);
    if (title == QLatin1String("UNIT TEST")) {
        gInChapterTest = 1;
        gChapterTestStatus = 0;
    }
    if (title == QLatin1String("DIAGNOSTIC TEST"))
        gDiagTestStatus = 0;
}

// The unit test's problems, lesson by lesson of the unit, each with a seed of its own.
void buildUnitTestList()
{
    pf::RandomizeFromClock();
    const int unit = gChapter;
    int row = 0;
    for (int lesson = 1; lesson <= gChapterTestNumLessons; ++lesson) {
        // Excluded lessons do not advance row, so the list has no gaps: four lessons with one
        // excluded and three problems each fill rows 1 to 9.
        if (gNotInChapterTest(unit, lesson) == 1)
            continue;
        for (int k = 0; k < gChapterTestProbsPerLesson; ++k) {
            ++row;
            gChapterTestProbs(row, 1) = gLessonFullTitle(unit, lesson);
            gChapterTestProbs(row, 2) = QString::number(kit::DrawSeed());
            gChapterTestProbs(row, 5) = gLessonShortTitle(unit, lesson);
        }
    }
    // Status, problem number and title are set together, so the pass that builds the list goes on
    // to run the first problem.
    gChapterTestStatus = 2;
    gChapterTestProbNum = 1;
    gLessonName = gChapterTestProbs(1, 1);
}

// The unit-test branch of a pass. Returns true when a review is running, which skips the
// diagnostic branch.
bool chooseUnitTestTitle()
{
    if (gChapterTestReviewNum > 0) {
        gLessonName = gChapterTestProbs(gChapterTestReviewNum, 1);
        return true;
    }
    switch (gChapterTestStatus) {
    case 0:
    case 3:
        gLessonName = QStringLiteral("UNIT TEST");
        break;
    case 1:
        buildUnitTestList();
        break;
    case 2:
        gLessonName = gChapterTestProbs(gChapterTestProbNum, 1);
        break;
    default:
        pf::EndProgram();
    }
    return false;
}

// The diagnostic branch of a pass. Returns false when the test has ended and the pass calls
// nothing.
bool chooseDiagnosticTitle()
{
    switch (gDiagTestStatus) {
    case 0:
        LoadDiagTestList();
        [[fallthrough]];
    case 1:
        gLessonName = gDiagTestProbs(gDiagTestProbNum, 1);
        // Set again on every pass, so each question starts in section 6 whatever the previous
        // procedure left here.
        gLessonPart = 6;
        return true;
    case 2:
        return false;
    default:
        pf::EndProgram();
    }
}

void callProcedure(const QString &title)
{
    std::function<void()> procedure;
    SectionBar sectionBar = SectionBar::Unchanged;
    const DispatchEntry *entry = findEntry(title);
    if (entry) {
        procedure = entry->procedure;
        sectionBar = entry->sectionBar;
    }
    // A stand-in registered by a test runs in place of the program's own procedure.
    const auto registered = registeredProcedures().find(title);
    // Only the procedure is replaced; the section bar setting still comes from the table entry, if
    // there is one.
    if (registered != registeredProcedures().end())
        procedure = registered->second;
    if (!entry && !procedure)
        return; // a title that matches nothing calls nothing

    if (sectionBar != SectionBar::Unchanged)
        gHideNav = -1;
    if (procedure)
        procedure();
    // After the set-up form gInChapterTest is still 1, so the bar stays hidden through the
    // problems, whose Unchanged entries leave it alone. It returns after the UNIT TEST call that
    // finds the flag at 0.
    if (sectionBar == SectionBar::HiddenDuring ||
        (sectionBar == SectionBar::UnitTest && gInChapterTest == 0))
        gHideNav = 0;
}

} // namespace

std::function<void()> FindLessonProcedure(const QString &title)
{
    const QString key = pf::UCase(title);
    if (const DispatchEntry *entry = findEntry(key))
        return entry->procedure;
    const auto registered = registeredProcedures().find(key);
    return registered != registeredProcedures().end() ? registered->second : nullptr;
}

LessonRegistration::LessonRegistration(const QString &title, void (*procedure)(),
                                       SectionBar sectionBar)
{
    const QString key = pf::UCase(title);
    // Keys are compared upper-cased, so two titles that differ only in case collide, and UNIT TEST
    // is taken from the start.
    if (procedure == nullptr || findEntry(key) != nullptr)
        pf::EndWithMessage(QStringLiteral("The lesson \"%1\" is registered twice or without a "
                                          "procedure")
                               .arg(title));
    dispatchTable()[key] = {procedure, sectionBar};
}

void RegisterLessonProcedure(const QString &title, std::function<void()> procedure)
{
    if (procedure)
        registeredProcedures()[pf::UCase(title)] = std::move(procedure);
    else
        registeredProcedures().erase(pf::UCase(title));
}

void RegisterVisitHost(VisitHost host)
{
    visitHostSlot() = std::move(host);
}

void BeginLessonPass()
{
    frmPR->pnlLesson->Cls();
    for (int i = 0; i <= 4; ++i)
        frmPR->cmdAnswer(i)->hide();
    for (int i = 1; i <= 5; ++i)
        frmPR->picAnswer(i)->hide();
    frmPR->lblSelect->hide();
    gChoiceCount = 0;
    // Cleared before each call, so a procedure has to set it again every time it wants another
    // pass; a title that calls nothing therefore ends the loop.
    gRunLessonAgain = 0;
    gDelayActive = 0;
}

void DispatchLesson()
{
    gLessonName = chooseLessonName();
    LoadFrmPR()->show();
    visitHost().hide();
    setLessonContext();

    do {
        BeginLessonPass();
        bool reviewing = false;
        if (gInChapterTest == 1)
            reviewing = chooseUnitTestTitle();
        // A running review skips the diagnostic choice, which would overwrite the title just taken
        // from the unit test's list. A finished diagnostic test leaves the loop here without
        // calling a procedure.
        if (gInDiagTest == 1 && !reviewing && !chooseDiagnosticTitle())
            break;
        callProcedure(pf::UCase(gLessonName));
    } while (gRunLessonAgain == 1);

    // The record is saved before the host is told, because the menu redraws its progress marks in
    // visitEnded.
    SavePracticeRecord();
    visitHost().visitEnded();
    UnloadFrmPR();
}
