#include "lesson/dispatcher.h"

#include "engine/graphics/arrows.h"
#include "engine/text/text_state.h"
#include "lesson/chapter_test.h"
#include "lesson/diagnostic_test.h"
#include "lesson/frm_pr.h"
#include "lesson/kit/random.h"
#include "lesson/lesson_state.h"
#include "lessons/unit1/Evaluating_Functions.h"
#include "lessons/unit1/Review_of_Powers_and_Exponents.h"
#include "lessons/unit1/The_Coordinate_System.h"
#include "lessons/unit1/The_Slope_of_a_Line.h"
#include "lessons/unit2/Derivative_of_Monomials.h"
#include "lessons/unit2/Derivative_of_Sum_of_Monomials.h"
#include "lessons/unit2/Product_Rule.h"
#include "lessons/unit2/Quotient_Rule.h"
#include "lessons/unit2/The_Derivative.h"
#include "lessons/unit3/Higher_Order_Differentiation.h"
#include "lessons/unit3/Min_Max_of_Quadratic_Functions.h"
#include "lessons/unit3/The_Chain_Rule.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "records/lesson_status.h"
#include "records/record_writers.h"
#include "shell/frm_menu.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <map>

namespace
{

// What the dispatcher does with the section bar around a procedure.
enum class SectionBar {
    Unchanged,
    HiddenDuring, // concept-only lessons: hidden for the call, shown again after it
    UnitTest,     // hidden for the call, shown again only when the unit test has ended
};

struct DispatchEntry {
    const char *key; // the full title upper-cased
    void (*procedure)();
    SectionBar sectionBar;
};

// Titles and their procedures, compared in this order. A procedure that is not part of the
// program yet is null: its title calls nothing.
const DispatchEntry kDispatchTable[] = {
    {"UNIT TEST", Chapter_Test::RunUnitTest, SectionBar::UnitTest},
    {"REVIEW OF POWERS AND EXPONENTS", Review_of_Powers_and_Exponents::RunLesson,
     SectionBar::Unchanged},
    {"EVALUATING FUNCTIONS", &Evaluating_Functions::RunLesson, SectionBar::Unchanged},
    {"THE COORDINATE SYSTEM", &The_Coordinate_System::RunLesson, SectionBar::Unchanged},
    {"THE SLOPE OF A LINE", &The_Slope_of_a_Line::RunLesson, SectionBar::Unchanged},
    {"THE DERIVATIVE", &The_Derivative::RunLesson, SectionBar::HiddenDuring},
    {"DERIVATIVE OF MONOMIALS", &Derivative_of_Monomials::RunLesson, SectionBar::Unchanged},
    {"DERIVATIVE OF SUM OF MONOMIALS", &Derivative_of_Sum_of_Monomials::RunLesson,
     SectionBar::Unchanged},
    {"PRODUCT RULE", &Product_Rule::RunLesson, SectionBar::Unchanged},
    {"QUOTIENT RULE", &Quotient_Rule::RunLesson, SectionBar::Unchanged},
    {"THE CHAIN RULE", &The_Chain_Rule::RunLesson, SectionBar::Unchanged},
    {"HIGHER ORDER DIFFERENTIATION", &Higher_Order_Differentiation::RunLesson,
     SectionBar::Unchanged},
    {"IMPLICIT DIFFERENTIATION", nullptr, SectionBar::Unchanged},
    {"MIN/MAX OF QUADRATIC FUNCTIONS", &Min_Max_of_Quadratic_Functions::RunLesson,
     SectionBar::Unchanged},
    {"MIN/MAX WORD PROBLEMS", nullptr, SectionBar::Unchanged},
    {"THE INTEGRAL", nullptr, SectionBar::HiddenDuring},
    {"INTEGRATION OF MONOMIALS I", nullptr, SectionBar::Unchanged},
    {"INTEGRATION OF MONOMIALS II", nullptr, SectionBar::Unchanged},
    {"INTEGRATION OF SUM OF MONOMIALS", nullptr, SectionBar::Unchanged},
    {"INTEGRATION OF DU/U", nullptr, SectionBar::Unchanged},
    {"AREA UNDER A CURVE", nullptr, SectionBar::Unchanged},
    {"INTEGRATION BY PARTS", nullptr, SectionBar::Unchanged},
    {"DERIVATIVE OF TRIG FUNCTIONS:PROOFS", nullptr, SectionBar::HiddenDuring},
    {"DERIVATIVE OF TRIG FUNCTIONS:PROBLEMS", nullptr, SectionBar::Unchanged},
    {"INTEGRATION OF TRIG FUNCTIONS", nullptr, SectionBar::Unchanged},
    {"DIFFERENTIATION/INTEGRATION OF E^U", nullptr, SectionBar::Unchanged},
    {"DERIVATIVE OF A^NX", nullptr, SectionBar::Unchanged},
    {"SOLIDS OF REVOLUTION", nullptr, SectionBar::Unchanged},
    {"L'HOSPITAL'S RULE", nullptr, SectionBar::Unchanged},
    {"CONVERGENCE/DIVERGENCE OF SEQUENCES", nullptr, SectionBar::Unchanged},
    {"OURDOCUMENTATION", nullptr, SectionBar::Unchanged},
};

std::map<QString, std::function<void()>> &registeredProcedures()
{
    static std::map<QString, std::function<void()>> procedures;
    return procedures;
}

QString chooseLessonName()
{
    if (gOurDocumentation == 0 && gInDiagTest != 1) {
        const QListWidgetItem *item = frmMenu->lstLesson->currentItem();
        return item ? item->text() : QString();
    }
    if (gOurDocumentation == -1)
        return QStringLiteral("OurDocumentation");
    if (gInDiagTest == 1)
        return QStringLiteral("DIAGNOSTIC TEST");
    pf::EndProgram();
}

void setLessonContext()
{
    gLessonPart = 0;
    gSmallArrowheads = 0;
    gActivityStartTime = pf::CLng(pf::Timer());
    gPrevLessonPart = QString();
    gRetriedProblem = 0;
    gProbsAttempted = 0;
    gProbsCorrect = 0;
    gChapter = static_cast<int16_t>(frmMenu->lstChapter->currentRow() + 1);
    gLesson = static_cast<int16_t>(frmMenu->lstLesson->currentRow() + 1);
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

void clearLessonWindowForPass()
{
    frmPR->pnlLesson->Cls();
    for (int i = 0; i <= 4; ++i)
        frmPR->cmdAnswer(i)->hide();
    for (int i = 1; i <= 5; ++i)
        frmPR->picAnswer(i)->hide();
    frmPR->lblSelect->hide();
}

// The unit test's problems, lesson by lesson of the unit, each with a seed of its own.
void buildUnitTestList()
{
    pf::RandomizeFromClock();
    const int unit = gChapter;
    int row = 0;
    for (int lesson = 1; lesson <= gChapterTestNumLessons; ++lesson) {
        if (gNotInChapterTest(unit, lesson) == 1)
            continue;
        for (int k = 0; k < gChapterTestProbsPerLesson; ++k) {
            ++row;
            gChapterTestProbs(row, 1) = gLessonFullTitle(unit, lesson);
            gChapterTestProbs(row, 2) = QString::number(kit::DrawSeed());
            gChapterTestProbs(row, 5) = gLessonShortTitle(unit, lesson);
        }
    }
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
    bool found = false;
    for (const DispatchEntry &entry : kDispatchTable) {
        if (title == QLatin1String(entry.key)) {
            if (entry.procedure)
                procedure = entry.procedure;
            sectionBar = entry.sectionBar;
            found = true;
            break;
        }
    }
    // A stand-in registered by a test runs in place of the program's own procedure.
    const auto registered = registeredProcedures().find(title);
    if (registered != registeredProcedures().end())
        procedure = registered->second;
    if (!found && !procedure)
        return; // a title that matches nothing calls nothing

    if (sectionBar != SectionBar::Unchanged)
        gHideNav = -1;
    if (procedure)
        procedure();
    if (sectionBar == SectionBar::HiddenDuring ||
        (sectionBar == SectionBar::UnitTest && gInChapterTest == 0))
        gHideNav = 0;
}

} // namespace

std::function<void()> FindLessonProcedure(const QString &title)
{
    const QString key = pf::UCase(title);
    for (const DispatchEntry &entry : kDispatchTable)
        if (key == QLatin1String(entry.key) && entry.procedure)
            return entry.procedure;
    const auto registered = registeredProcedures().find(key);
    return registered != registeredProcedures().end() ? registered->second : nullptr;
}

void RegisterLessonProcedure(const QString &title, std::function<void()> procedure)
{
    if (procedure)
        registeredProcedures()[pf::UCase(title)] = std::move(procedure);
    else
        registeredProcedures().erase(pf::UCase(title));
}

void DispatchLesson()
{
    gLessonName = chooseLessonName();
    LoadFrmPR()->show();
    frmMenu->hide();
    setLessonContext();

    do {
        clearLessonWindowForPass();
        gChoiceCount = 0;
        gRunLessonAgain = 0;
        gDelayActive = 0;
        bool reviewing = false;
        if (gInChapterTest == 1)
            reviewing = chooseUnitTestTitle();
        if (gInDiagTest == 1 && !reviewing && !chooseDiagnosticTitle())
            break;
        callProcedure(pf::UCase(gLessonName));
    } while (gRunLessonAgain == 1);

    SavePracticeRecord();
    ShowProgressCodes(gChapter);
    frmMenu->show();
    UnloadFrmPR();
}
