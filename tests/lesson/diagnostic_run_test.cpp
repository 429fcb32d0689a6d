/*
 * Checks the diagnostic test at two levels: the question list and introduction text on their own,
 * then whole visits started from the main menu. For the visits, the fixture registers its own
 * procedures under the lesson titles, and these play a student by moving the shared gDiagTest
 * globals from question to question. Message boxes are answered by a script or by a Return key,
 * and the outcome is read back from Diag.dat, the globals and the state of the windows. The
 * procedures and any earlier results must be in place before the menu item is clicked, because the
 * whole visit happens inside that call.
 */
#include "lesson/diagnostic_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_records.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/recordfile.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "records/record_files.h"
#include "records/record_writers.h"
#include "records/records_state.h"
#include "resources/catalogue.h"
#include "shell/frm_menu.h"
#include "support/named_student.h"
#include "support/return_on_next_box.h"
#include "support/scripted_questions.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace
{

// Seeds are kept as text because the list stores them that way. Entry n - 1 belongs to question n,
// so question 9 has "12447".
const QStringList kSeeds = {"18757", "1", "1", "1", "1", "1", "1",     "1", "12447", "1",
                            "4042",  "1", "1", "1", "1", "1", "32258", "1", "1",     "1",
                            "1",     "1", "1", "1", "1", "1", "1",     "1", "2950",  "24029"};

TEST(DiagnosticListTest, ThirtyQuestionsFromTheCourseWithTheirFixedSeeds)
{
    SetPackageData();
    std::set<QString> lessonsWithProblems;
    // The expected titles are built from the catalogue, so a lesson added there without a
    // diagnostic question makes this test fail.
    for (int unit = 1; unit <= gNumChapters; ++unit)
        for (int lesson = 1; lesson <= gNumLessons(unit); ++lesson)
            if (gNotInChapterTest(unit, lesson) != 1)
                lessonsWithProblems.insert(pf::UCase(gLessonFullTitle(unit, lesson)));
    // The unit tests are entries in the lesson lists too, but have no question of their own here.
    lessonsWithProblems.erase(QStringLiteral("UNIT TEST"));

    // Starting from 0 proves that the 1 checked below was set by LoadDiagTestList.
    gDiagTestStatus = 0;
    LoadDiagTestList();
    EXPECT_EQ(gDiagTestStatus, 1);
    EXPECT_EQ(gDiagTestNumProbs, 30);
    std::set<std::pair<QString, QString>> questions;
    std::set<QString> lessonsAsked;
    for (int row = 1; row <= 30; ++row) {
        const QString title = gDiagTestProbs(row, 1);
        EXPECT_EQ(gDiagTestProbs(row, 2), kSeeds[row - 1]) << row;
        // Columns 3 and 4 receive the chosen and the correct letter during a run. Until then they
        // hold one blank, not an empty string.
        EXPECT_EQ(gDiagTestProbs(row, 3), QStringLiteral(" "));
        EXPECT_EQ(gDiagTestProbs(row, 4), QStringLiteral(" "));
        EXPECT_EQ(title, pf::UCase(title));
        EXPECT_TRUE(lessonsWithProblems.count(title)) << title.toStdString();
        lessonsAsked.insert(title);
        questions.insert({title, gDiagTestProbs(row, 2)});
    }
    // Every lesson with problems is asked, and no question is asked twice.
    EXPECT_EQ(lessonsAsked, lessonsWithProblems);
    // Four titles occur twice, so uniqueness rests on title and seed together: DERIVATIVE OF
    // MONOMIALS is question 5 with seed 1 and question 9 with seed 12447.
    EXPECT_EQ(questions.size(), 30u);
}

TEST(DiagnosticListTest, TheIntroductionEndsByTheRecordKeepingMode)
{
    // With 3 the results are left to the teacher, so no study plan and no Diagnostics Menu is
    // mentioned.
    EXPECT_EQ(DiagnosticIntroText(3),
              QStringLiteral("The Pemberic Diagnostic Test contains 30 questions.\r\n"
                             "It measures your skill level in areas covered by a course\r\n"
                             "in pemberic.\r\n\r\n"
                             "Your teacher will be able to print out the results\r\n"
                             "and review them with you.\r\n\r\n"
                             "Would you like to begin the test?"));
    // With 2 the student sees the results alone, so the text promises a study plan and names the
    // menu that shows it.
    EXPECT_EQ(DiagnosticIntroText(2),
              QStringLiteral("The Pemberic Diagnostic Test contains 30 questions.\r\n"
                             "It measures your skill level in areas covered by a course\r\n"
                             "in pemberic, and provides a suggested study plan\r\n"
                             "based on your performance.\r\n\r\n"
                             "After the test you will be able to view or print\r\n"
                             "the results using the Diagnostics Menu.\r\n\r\n"
                             "Would you like to begin the test?"));
}

// The main menu of a logged-in student (class 99, student 7) with an empty data folder.
class DiagnosticRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // The date is fixed because it is written into the saved record: 14 December 2025 becomes
        // the "121425" that Record expects.
        clock_ =
            std::make_unique<pf::VirtualClock>(QDateTime(QDate(2025, 12, 14), QTime(10, 0, 0)));
        pf::SetScreenFactsForTest(96, 1024, pf::OsVersion{6, 1, pf::kPlatformWindowsNt});
        gDataPath = folder_.path() + u'/';
        gversion = 2;
        gRecordKeepingEnabled = 1;
        // Class 99 and student 7 appear in the file as "9907", the key by which a retake finds the
        // earlier record.
        gClassNum = 99;
        gStudentNum = 7;
        gStudentName = QStringLiteral("Ann");
        ASSERT_TRUE(pf::test::NameTheLoggedInStudent());
        // These globals outlive a single test, so they are reset here rather than trusted to be at
        // their starting values.
        gInDiagTest = 0;
        gDiagRecordIndex = -1;
        ClearTestState();
        SetPackageData();
        frmMenu = new FrmMenu();
        frmMenu->FillUnitList();
        frmMenu->show();
        pf::DoEvents();
    }
    void TearDown() override
    {
        // The procedures capture this fixture, so they must be out of the dispatch table before it
        // is destroyed.
        for (const QString &title : registered_)
            RegisterLessonProcedure(title, nullptr);
        delete frmMenu;
        frmMenu = nullptr;
        pf::ClearScreenFactsForTest();
        clock_.reset();
        gRecordKeepingEnabled = 0;
        gClassNum = 0;
        gStudentNum = 0;
        gStudentName.clear();
    }

    // Every question's lesson answers as the answer cycle does in the diagnostic test: the
    // chosen and the correct letter go into the list, the last answer finishes the test and
    // saves the record, and the lesson asks to be run again.
    void AnswerEveryQuestion(const std::function<QChar(int)> &chosen,
                             const std::function<QChar(int)> &correct)
    {
        for (int row = 1; row <= 30; ++row) {
            const QString title = QString::fromLatin1(QByteArray(kTitles[row - 1]));
            // The 30 questions share 26 titles. One procedure can serve both questions of a
            // repeated title because it looks up the question number when it is called.
            if (registered_.contains(title))
                continue;
            registered_ << title;
            // The two letter functions are captured by value, since the procedure runs long after
            // this method has returned.
            RegisterLessonProcedure(title, [this, chosen, correct] {
                // The number is copied first because gDiagTestProbNum moves on before the
                // procedure ends.
                const int n = gDiagTestProbNum;
                // One line per question records what the lesson would see: number, lesson part,
                // seed, gHideNav and the caption of button 3. The second question gives "2 6 1 -1
                // End Diagnostic Test".
                seen_ << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(n)
                             .arg(gLessonPart)
                             .arg(gDiagTestProbs(n, 2))
                             .arg(gHideNav)
                             .arg(frmPR ? frmPR->cmdNavigate(3)->text() : QString());
                gDiagTestProbs(n, 3) = QString(chosen(n));
                gDiagTestProbs(n, 4) = QString(correct(n));
                // The last question does not advance the number. It marks the test as finished
                // with status 2 and saves, so the record holds all 30 pairs of letters.
                if (n == gDiagTestNumProbs) {
                    gDiagTestStatus = 2;
                    SaveDiagnosticRecord(gDiagRecordIndex);
                } else {
                    ++gDiagTestProbNum;
                }
                // This is set after the last question as well; the dispatcher then ends the visit
                // because of status 2.
                gRunLessonAgain = 1;
            });
        }
    }

    QByteArray ReadDiag() const
    {
        // A file that is missing or cannot be opened gives an empty array, so callers cannot tell
        // that apart from an empty file.
        QFile file(pf::ResolvePathCaseInsensitive(folder_.filePath(QStringLiteral("Diag.dat"))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteDiag(const QByteArray &bytes) const
    {
        // Replaces the whole file, so a test states the complete earlier content in one call. A
        // failed ASSERT here leaves this helper only, and the calling test carries on with the
        // failure recorded.
        QFile file(folder_.filePath(QStringLiteral("Diag.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray Record(const char *classStudent, QChar (*chosen)(int), QChar (*correct)(int))
    {
        // Builds the expected bytes independently of the code that saves them: 2 for the prefix, 4
        // for class and student, 6 for the date, then 30 chosen and 30 correct letters, 72 in all.
        QByteArray record = QByteArray("K6") + classStudent + "121425";
        for (int n = 1; n <= 30; ++n)
            record += char(chosen(n).unicode());
        for (int n = 1; n <= 30; ++n)
            record += char(correct(n).unicode());
        return record;
    }

    // Titles in question order, in the upper case used by the list. Registration does not depend
    // on the order, but the first entry is also quoted as question 1 in the test of a lesson that
    // does not run.
    static constexpr const char *kTitles[30] = {"REVIEW OF POWERS AND EXPONENTS",
                                                "EVALUATING FUNCTIONS",
                                                "THE COORDINATE SYSTEM",
                                                "THE SLOPE OF A LINE",
                                                "DERIVATIVE OF MONOMIALS",
                                                "DERIVATIVE OF SUM OF MONOMIALS",
                                                "PRODUCT RULE",
                                                "QUOTIENT RULE",
                                                "DERIVATIVE OF MONOMIALS",
                                                "THE CHAIN RULE",
                                                "PRODUCT RULE",
                                                "HIGHER ORDER DIFFERENTIATION",
                                                "IMPLICIT DIFFERENTIATION",
                                                "MIN/MAX OF QUADRATIC FUNCTIONS",
                                                "MIN/MAX WORD PROBLEMS",
                                                "INTEGRATION OF MONOMIALS I",
                                                "THE CHAIN RULE",
                                                "INTEGRATION OF MONOMIALS II",
                                                "INTEGRATION OF SUM OF MONOMIALS",
                                                "INTEGRATION OF DU/U",
                                                "AREA UNDER A CURVE",
                                                "INTEGRATION BY PARTS",
                                                "DERIVATIVE OF TRIG FUNCTIONS:PROBLEMS",
                                                "INTEGRATION OF TRIG FUNCTIONS",
                                                "DIFFERENTIATION/INTEGRATION OF E^U",
                                                "DERIVATIVE OF A^NX",
                                                "SOLIDS OF REVOLUTION",
                                                "L'HOSPITAL'S RULE",
                                                "INTEGRATION OF MONOMIALS I",
                                                "CONVERGENCE/DIVERGENCE OF SEQUENCES"};

    // Runs B, C, D, E, A and repeats: question 1 gives 1 % 5 = 1, which is B, and question 5 gives
    // 0, which is A.
    static QChar Cycle(int n) { return QChar(u'A' + n % 5); }
    // Runs C, E, B, D, A and repeats. It agrees with Cycle only at multiples of 5, so swapping the
    // chosen and the correct letters in the record would be noticed.
    static QChar Twice(int n) { return QChar(u'A' + (2 * n) % 5); }
    static QChar AllE(int) { return QChar(u'E'); }

    QTemporaryDir folder_;
    std::unique_ptr<pf::VirtualClock> clock_;
    // Titles that TearDown has to release. AnswerEveryQuestion also skips whatever is listed here.
    QStringList registered_;
    // One line for each question run, in order; it stays empty when the test did not start.
    QStringList seen_;
};

// A fragment that both forms of the introduction contain, so the scripts do not depend on how the
// text ends.
const QString kIntro = QStringLiteral("Diagnostic Test contains 30 questions.");
const QString kCompleted = QStringLiteral("You have completed the Pemberic Diagnostic Test.\r\n\r\n"
                                          "Your teacher will be able to print out the results\r\n"
                                          "and review them with you.");
const QString kAgain = QStringLiteral("You have already taken a Pemberic Diagnostic Test.\r\n"
                                      "If you take the test again it will erase the previous\r\n"
                                      "results.\r\n\r\nWould you like to take the test again "
                                      "(and erase the previous results)?");

TEST_F(DiagnosticRunTest, AScriptedRunWritesTheRecordAndARetakeReplacesIt)
{
    // Another student's result comes first; this student has none yet.
    const QByteArray other = Record("9908", Twice, Cycle);
    // With student 8 already in the file, the run has to append after a foreign record and leave
    // it untouched.
    WriteDiag(other);
    AnswerEveryQuestion(Cycle, Twice);
    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(kIntro, pf::vbYes).expectMessage(kCompleted, pf::vbOK);
        // Triggering the action also covers its connection to the handler, which the direct calls
        // to mnuDiagnosticsTest_Click bypass.
        frmMenu->mnuDiagnosticsTest->trigger();
        ASSERT_EQ(questions.asked().size(), 2u);
        EXPECT_EQ(questions.asked()[0].buttons, pf::vbYesNo + pf::vbInformation);
        EXPECT_EQ(questions.asked()[1].buttons, pf::vbOKOnly + pf::vbInformation);
    }
    const QByteArray mine = Record("9907", Cycle, Twice);
    ASSERT_EQ(mine.size(), 72);
    // Comparing the whole file shows both that the new record follows the old one and that nothing
    // else was written.
    EXPECT_EQ(ReadDiag(), other + mine);
    ASSERT_EQ(seen_.size(), 30);
    // For question 1 the expected line is "1 6 18757 -1 End Diagnostic Test": part 6, the seed
    // from the list and the section bar hidden.
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(seen_[n - 1],
                  QStringLiteral("%1 6 %2 -1 End Diagnostic Test").arg(n).arg(kSeeds[n - 1]));
    // The visit must undo its own flags and close the lesson window, or the next ordinary lesson
    // would run as part of a test.
    EXPECT_EQ(gInDiagTest, 0);
    EXPECT_EQ(gHideNav, 0);
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(frmMenu->isVisible());

    // Taking it again replaces this student's record where it stands.
    registered_.clear();
    // Emptying the list first lets every title be registered again, this time with the new
    // letters; TearDown still finds them all, as the same titles are listed anew.
    AnswerEveryQuestion(AllE, Cycle);
    {
        pf::test::ScriptedQuestions questions;
        // The retake question follows the introduction and comes before the first question is run.
        questions.expectMessage(kIntro, pf::vbYes)
            .expectMessage(kAgain, pf::vbYes)
            .expectMessage(kCompleted, pf::vbOK);
        frmMenu->mnuDiagnosticsTest_Click();
        // Yes erases the results kept: Return presses No.
        EXPECT_EQ(questions.asked()[1].buttons,
                  pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2);
    }
    // Records are counted from 1, so this student's record after the foreign one is number 2.
    EXPECT_EQ(gDiagRecordIndex, 2);
    // The file is still two records long, so the retake overwrote the old result and did not
    // append a third.
    EXPECT_EQ(ReadDiag(), other + Record("9907", AllE, Cycle));
}

TEST_F(DiagnosticRunTest, NoToEitherQuestionChangesNothing)
{
    const QByteArray mine = Record("9907", Cycle, Twice);
    WriteDiag(mine);
    // Letters that differ from the stored record are registered, so a run started by mistake would
    // show in both seen_ and the file.
    AnswerEveryQuestion(AllE, AllE);
    {
        pf::test::ScriptedQuestions questions;
        // After No to the introduction the script holds no further answer, as the question about
        // earlier results should not be reached.
        questions.expectMessage(kIntro, pf::vbNo);
        frmMenu->mnuDiagnosticsTest_Click();
    }
    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(kIntro, pf::vbYes).expectMessage(kAgain, pf::vbNo);
        frmMenu->mnuDiagnosticsTest_Click();
    }
    EXPECT_TRUE(seen_.isEmpty());
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_EQ(gInDiagTest, 0);
    EXPECT_EQ(ReadDiag(), mine);
}

// On the real boxes: Yes to begin, then a stray Return on the question whose Yes erases the
// results kept presses No, and the results stay.
TEST_F(DiagnosticRunTest, AStrayReturnOnTheRetakeQuestionErasesNothing)
{
    const QByteArray mine = Record("9907", Cycle, Twice);
    WriteDiag(mine);
    AnswerEveryQuestion(AllE, AllE);
    pf::test::AnsweredByReturn answered;
    // The hook is set before the menu call because the box is modal: the call does not return
    // while it waits for an answer.
    pf::test::OnTheNextBox([&](QMessageBox &intro) {
        EXPECT_TRUE(intro.text().contains(kIntro)) << intro.text().toStdString();
        // The second hook must be in place before Yes is clicked, since that click lets the
        // program go on to the retake question.
        pf::test::PressReturnOnTheNextBox(answered);
        intro.button(QMessageBox::Yes)->click();
    });
    // The current handler is kept and put back after the call, so later tests do not meet real
    // boxes.
    pf::QuestionHandler *const unexpected = pf::CurrentQuestionHandler();
    pf::SetQuestionHandler(nullptr); // the real boxes
    frmMenu->mnuDiagnosticsTest_Click();
    pf::SetQuestionHandler(unexpected);

    EXPECT_TRUE(answered.prompt.contains(QStringLiteral("erase the previous results")))
        << answered.prompt.toStdString();
    // Return presses the default button, so naming No here is what ties the keystroke to the kept
    // results.
    EXPECT_EQ(answered.defaultButton, QStringLiteral("No"));
    EXPECT_TRUE(seen_.isEmpty());
    EXPECT_EQ(gInDiagTest, 0);
    EXPECT_EQ(ReadDiag(), mine);
}

TEST_F(DiagnosticRunTest, WithoutALoggedInStudentTheTestDoesNotStart)
{
    AnswerEveryQuestion(AllE, AllE);
    // Both cases expect the same exchange: the introduction is answered with Yes first, and only
    // then is the missing login reported.
    const auto refuse = [this] {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(kIntro, pf::vbYes)
            .expectMessage(QStringLiteral("Please log in before you take the test."), pf::vbOK);
        frmMenu->mnuDiagnosticsTest_Click();
        EXPECT_EQ(questions.asked().back().buttons, pf::vbOKOnly + pf::vbExclamation);
    };
    gStudentNum = 0;
    refuse();
    // The student number is restored so that the second refusal can come from the record keeping
    // switch alone.
    gStudentNum = 7;
    gRecordKeepingEnabled = 0; // "Skip Login"
    refuse();
    EXPECT_TRUE(seen_.isEmpty());
    EXPECT_EQ(frmPR, nullptr);
    EXPECT_TRUE(ReadDiag().isEmpty());
    EXPECT_TRUE(frmMenu->isVisible());
}

// A question whose lesson the program cannot run ends the visit early: no record, and the
// student is told the test was not completed.
TEST_F(DiagnosticRunTest, AQuestionNoLessonRunsIsReportedAsAnError)
{
    // The lesson of question 1 returns without showing its question.
    const QString first = QString::fromLatin1(QByteArray(kTitles[0]));
    // Registered by hand, so the title has to be listed here for TearDown to release it.
    registered_ << first;
    // The empty procedure leaves gRunLessonAgain at 0 and does not finish the test, so the visit
    // ends at question 1 with the status short of 2.
    RegisterLessonProcedure(first, [] {});
    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(kIntro, pf::vbYes)
            .expectMessage(QStringLiteral("The Pemberic Diagnostic Test could not be completed."
                                          "\r\n\r\nQuestion 1 (REVIEW OF POWERS AND EXPONENTS) "
                                          "could not be shown, and no results were saved."),
                           pf::vbOK);
        frmMenu->mnuDiagnosticsTest_Click();
        EXPECT_EQ(questions.asked().back().buttons, pf::vbOKOnly + pf::vbCritical);
    }
    // Existence is checked directly because ReadDiag would also return nothing for a file that had
    // been created empty.
    EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("Diag.dat"))));
    EXPECT_EQ(gInDiagTest, 0);
    EXPECT_EQ(gHideNav, 0);
}

TEST_F(DiagnosticRunTest, ALockedResultsFileIsWaitedForThenTheStudentMayTryAgain)
{
    // The file must be filled before it is locked, as the lock below shuts out other readers and
    // writers.
    WriteDiag(Record("9908", Cycle, Cycle));
    pf::RecordFile foreignLock;
    // A second handle with a read and write lock plays another running copy of the program.
    ASSERT_EQ(foreignLock.open(folder_.filePath(QStringLiteral("Diag.dat")),
                               kDiagnosticRecordLength, pf::OpenMode::ForWriting,
                               pf::Sharing::LockReadWrite),
              pf::FileError::None);
    AnswerEveryQuestion(Cycle, Cycle);
    const QString stillLocked =
        QStringLiteral("We have tried to read the diagnostic test results, \r\n"
                       "but after 45 seconds it is still not possible.\r\n\r\n"
                       "Do you want to try again?");
    {
        // No: the test does not start.
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(kIntro, pf::vbYes).expectMessage(stillLocked, pf::vbNo);
        frmMenu->mnuDiagnosticsTest_Click();
        // The 45 seconds pass on the virtual clock, so the wait can be measured without the test
        // taking that long.
        EXPECT_NEAR(pf::VirtualClock::Elapsed(), 45.0, 0.1);
    }
    EXPECT_TRUE(seen_.isEmpty());

    // Yes, and the other copy lets go meanwhile: the test runs and appends the result.
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(kIntro, pf::vbYes)
        .expectMessage(stillLocked, pf::vbYes)
        .expectMessage(kCompleted, pf::vbOK);
    QTimer watcher;
    watcher.setInterval(0);
    // The lock is released once the second question has been asked. Letting go earlier would allow
    // the first attempt to succeed, and the question about trying again would not appear. The
    // isOpen check makes the close happen once.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (questions.asked().size() == 2 && foreignLock.isOpen())
            foreignLock.close();
    });
    // With interval 0 the timer fires whenever events are processed, which is how it gets its turn
    // while the menu call below is still running.
    watcher.start();
    frmMenu->mnuDiagnosticsTest_Click();
    EXPECT_EQ(seen_.size(), 30);
    // The stored record belongs to student 8, so there is no retake question and the result is
    // appended.
    EXPECT_EQ(ReadDiag(), Record("9908", Cycle, Cycle) + Record("9907", Cycle, Cycle));
}

} // namespace
