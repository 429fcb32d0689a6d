/*
 * Runs a fixed 30-question test by handing the ordinary lesson loop a list of titles and seeds.
 * RunDiagnosticTest first puts its questions to the student, and a refusal returns before any test
 * flag is set. It then sets the flags and calls DispatchLesson, which returns only when the visit
 * is over; during that call the dispatcher comes back to LoadDiagTestList for the list. The
 * outcome is read afterwards from the shared globals gDiagTestAborted and gDiagTestStatus, and the
 * flags are put back so that the next visit is an ordinary one.
 */
#include "lesson/diagnostic_test.h"

#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "resources/product.h"

#include <QPushButton>
#include <algorithm>

// Here this number feeds only the introduction's text. The question table, the loop in
// LoadDiagTestList and the clamp in RunDiagnosticTest each carry their own 30, so a change to the
// length of the test has to reach all of them.
int16_t gDiagTestNumProbs = 30;

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

struct DiagnosticQuestion {
    // Must equal the upper-cased title under which the lesson is registered with the dispatcher; a
    // title that matches nothing ends the test early.
    const char *title;
    const char *seed;
};

// One question per lesson that has problems, in course order, and a second one from four core
// lessons; a lesson asked twice is asked from two different seeds.
const DiagnosticQuestion kQuestions[30] = {
    {"REVIEW OF POWERS AND EXPONENTS", "18757"},
    {"EVALUATING FUNCTIONS", "1"},
    {"THE COORDINATE SYSTEM", "1"},
    {"THE SLOPE OF A LINE", "1"},
    {"DERIVATIVE OF MONOMIALS", "1"},
    {"DERIVATIVE OF SUM OF MONOMIALS", "1"},
    {"PRODUCT RULE", "1"},
    {"QUOTIENT RULE", "1"},
    {"DERIVATIVE OF MONOMIALS", "12447"},
    {"THE CHAIN RULE", "1"},
    {"PRODUCT RULE", "4042"},
    {"HIGHER ORDER DIFFERENTIATION", "1"},
    {"IMPLICIT DIFFERENTIATION", "1"},
    {"MIN/MAX OF QUADRATIC FUNCTIONS", "1"},
    {"MIN/MAX WORD PROBLEMS", "1"},
    {"INTEGRATION OF MONOMIALS I", "1"},
    {"THE CHAIN RULE", "32258"},
    {"INTEGRATION OF MONOMIALS II", "1"},
    {"INTEGRATION OF SUM OF MONOMIALS", "1"},
    {"INTEGRATION OF DU/U", "1"},
    {"AREA UNDER A CURVE", "1"},
    {"INTEGRATION BY PARTS", "1"},
    {"DERIVATIVE OF TRIG FUNCTIONS:PROBLEMS", "1"},
    {"INTEGRATION OF TRIG FUNCTIONS", "1"},
    {"DIFFERENTIATION/INTEGRATION OF E^U", "1"},
    {"DERIVATIVE OF A^NX", "1"},
    {"SOLIDS OF REVOLUTION", "1"},
    {"L'HOSPITAL'S RULE", "1"},
    {"INTEGRATION OF MONOMIALS I", "2950"},
    {"CONVERGENCE/DIVERGENCE OF SEQUENCES", "24029"},
};

// Names the lesson window's Return to Menu button; loading the window when `load` is set.
void SetReturnButtonCaption(const QString &caption, bool load)
{
    // Without load the window may be absent, and then nothing is done: restoring the caption must
    // not bring back a window the dispatcher has unloaded.
    FrmPR *window = load ? LoadFrmPR() : frmPR;
    if (window)
        window->cmdNavigate(3)->setText(caption);
}

// The results are kept only for a student whose records this run writes.
bool StudentLoggedIn()
{
    return gRecordKeepingEnabled == 1 && gClassNum > 0 && gStudentNum > 0;
}

} // namespace

void LoadDiagTestList()
{
    for (int row = 1; row <= 30; ++row) {
        // Rows count from 1 and the table from 0: row 9 takes kQuestions[8], which is DERIVATIVE
        // OF MONOMIALS with seed 12447, while row 5 holds the same lesson with seed 1.
        gDiagTestProbs(row, 1) = QString::fromLatin1(kQuestions[row - 1].title);
        gDiagTestProbs(row, 2) = QString::fromLatin1(kQuestions[row - 1].seed);
        gDiagTestProbs(row, 3) = QStringLiteral(" ");
        gDiagTestProbs(row, 4) = QStringLiteral(" ");
    }
    // Status 1 makes the dispatcher's later passes skip the loading, so letters already stored in
    // columns 3 and 4 are not blanked between questions.
    gDiagTestStatus = 1;
}

QString DiagnosticIntroText(int16_t recordKeepingMode)
{
    // The last sentence is left open after the product title: mode 3 closes it with a full stop,
    // the other modes carry on with a comma and a further clause.
    QString text = QStringLiteral("The ") + kProductTitle +
                   QStringLiteral(" Diagnostic Test contains ") +
                   QString::number(gDiagTestNumProbs) + QStringLiteral(" questions.") + kCrLf +
                   QStringLiteral("It measures your skill level in areas covered by a course") +
                   kCrLf + QStringLiteral("in ") + kProductTitle.toLower();
    if (recordKeepingMode == 3) {
        text += QStringLiteral(".") + kCrLf + kCrLf +
                QStringLiteral("Your teacher will be able to print out the results") + kCrLf +
                QStringLiteral("and review them with you.");
    } else {
        text += QStringLiteral(", and provides a suggested study plan") + kCrLf +
                QStringLiteral("based on your performance.") + kCrLf + kCrLf +
                QStringLiteral("After the test you will be able to view or print") + kCrLf +
                QStringLiteral("the results using the Diagnostics Menu.");
    }
    return text + kCrLf + kCrLf + QStringLiteral("Would you like to begin the test?");
}

bool FindDiagnosticRecord(int32_t &recordIndex)
{
    // Set before reading, so that a true return with -1 means the file holds no match, and a
    // repeated call does not start from an old result.
    recordIndex = -1;
    int32_t number = 0;
    return ReadRecordBlocks(QString::fromUtf16(kDiagnosticFileName), kDiagnosticRecordLength,
                            [&](const char *records, qsizetype count) {
                                // The count runs on across blocks: with 50 records in the first
                                // block, a match on the fourth of the second gives 54. Once a
                                // match is found the loop does nothing for later blocks, so the
                                // first match wins.
                                for (qsizetype i = 0; i < count && recordIndex == -1; ++i) {
                                    ++number;
                                    const char *record = records + i * kDiagnosticRecordLength;
                                    // A record starts with the mark K6, then two characters of
                                    // class number and two of student number: "K60312" belongs to
                                    // class 3, student 12.
                                    if (QLatin1String(record, 2) == QLatin1String("K6") &&
                                        pf::Val(QString::fromLatin1(record + 2, 2)) == gClassNum &&
                                        pf::Val(QString::fromLatin1(record + 4, 2)) == gStudentNum)
                                        recordIndex = number;
                                }
                            });
}

void RunDiagnosticTest()
{
    if (pf::MsgBox(DiagnosticIntroText(gversion), pf::vbYesNo + pf::vbInformation) == pf::vbNo)
        return;

    // The result belongs to a student: without one there is nowhere to keep it.
    if (!StudentLoggedIn()) {
        pf::MsgBox(QStringLiteral("The ") + kProductTitle +
                       QStringLiteral(" Diagnostic Test keeps its results for the student who "
                                      "has logged in.") +
                       kCrLf + QStringLiteral("Please log in before you take the test."),
                   pf::vbOKOnly + pf::vbExclamation);
        return;
    }

    // Another copy may hold Diag.dat for a moment; after the wait the student may try again.
    while (!FindDiagnosticRecord(gDiagRecordIndex)) {
        const QString prompt =
            QStringLiteral("We have tried to read the diagnostic test results, ") + kCrLf +
            QStringLiteral("but after 45 seconds it is still not possible.") + kCrLf + kCrLf +
            QStringLiteral("Do you want to try again?");
        if (pf::MsgBox(prompt, pf::vbYesNo + pf::vbExclamation) != pf::vbYes)
            return;
    }

    if (gDiagRecordIndex != -1) {
        const QString prompt =
            QStringLiteral("You have already taken a ") + kProductTitle +
            QStringLiteral(" Diagnostic Test.") + kCrLf +
            QStringLiteral("If you take the test again it will erase the previous") + kCrLf +
            QStringLiteral("results.") + kCrLf + kCrLf +
            QStringLiteral(
                "Would you like to take the test again (and erase the previous results)?");
        // Yes erases the results kept: Return presses No.
        if (pf::MsgBox(prompt, pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2) == pf::vbNo)
            return;
    }

    // All of this must be in place before DispatchLesson: gInDiagTest makes it choose the
    // diagnostic title, and gDiagTestProbNum picks the row of the first question, which the
    // dispatcher does not reset itself.
    gDiagTestAborted = 0;
    gDiagTestStatus = 0;
    gInDiagTest = 1;
    gDiagTestProbNum = 1;
    gHideNav = -1;
    SetReturnButtonCaption(QStringLiteral("End Diagnostic Test"), true);

    DispatchLesson();

    // An aborted test gets no closing message. Otherwise status 2 means the test ran to its end,
    // and a status still at 1 means a pass returned without asking for another one.
    if (gDiagTestAborted != 1) {
        if (gDiagTestStatus == 2) {
            pf::MsgBox(QStringLiteral("You have completed the ") + kProductTitle +
                           QStringLiteral(" Diagnostic Test.") + kCrLf + kCrLf +
                           QStringLiteral("Your teacher will be able to print out the results") +
                           kCrLf + QStringLiteral("and review them with you."),
                       pf::vbOKOnly + pf::vbInformation);
        } else {
            // The dispatcher ended before the last answer: a question named no lesson it runs.
            const int question = std::clamp<int>(gDiagTestProbNum, 1, 30);
            const QString title = gDiagTestProbs(question, 1);
            pf::MsgBox(QStringLiteral("The ") + kProductTitle +
                           QStringLiteral(" Diagnostic Test could not be completed.") + kCrLf +
                           kCrLf + QStringLiteral("Question ") + QString::number(question) +
                           (title.isEmpty() ? QString() : QStringLiteral(" (") + title + u')') +
                           QStringLiteral(" could not be shown, and no results were saved."),
                       pf::vbOKOnly + pf::vbCritical);
        }
    }

    // Reached after every outcome of the visit; if gInDiagTest stayed 1, the next choice from the
    // menu would start the diagnostic test instead of the chosen lesson.
    gInDiagTest = 0;
    gHideNav = 0;
    SetReturnButtonCaption(QStringLiteral("Return to Menu"), false);
}
