// Every lesson form's buttons show their whole captions.
#include "lesson/chapter_test.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/frm_rules_and_hints.h"
#include "lesson/frm_session_results.h"
#include "lesson/lesson_state.h"
#include "lesson/test_forms.h"
#include "resources/catalogue.h"
#include "support/button_captions.h"
#include "support/test_paths.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

TEST(LessonButtonCaptions, EveryFormShowsItsWholeCaptions)
{
    // The state is filled in before the forms are built, so that a form which reads it while being
    // constructed finds it ready.
    SetPackageData();
    gChapter = 1;
    gInLessonTest = 1; // the review form is only ever opened in a test
    gChapterTestNumProbs = 10;
    for (int i = 1; i <= 10; ++i) {
        // Column 3 holds the right letter and column 4 the student's, so A against B makes all ten
        // rows wrong answers.
        gChapterTestProbs(i, 3) = QStringLiteral("A");
        gChapterTestProbs(i, 4) = QStringLiteral("B");
        gChapterTestProbs(i, 5) = QStringLiteral("Evaluating Functions");
    }
    // The vector owns the forms until the test ends, which keeps the first one alive for the
    // screenshot after the checks.
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.emplace_back(new FrmCorrect);
    forms.emplace_back(new FrmSessionResults);
    forms.emplace_back(new FrmRulesAndHints);
    forms.emplace_back(new FrmChapterTestStart);
    forms.emplace_back(new FrmChapterTestResults);
    forms.emplace_back(new FrmLessonTestResults);
    gLessonTestReviewNum = 1;
    forms.emplace_back(new FrmTestProbReview);
    for (const auto &form : forms)
        pf::test::ExpectCaptionsFit(*form);
    // The lesson window is reached through the global frmPR and released by UnloadFrmPR, so it
    // stays out of the owning vector.
    pf::test::ExpectCaptionsFit(*LoadFrmPR());
    UnloadFrmPR();
    gInLessonTest = 0;
    // The feedback dialog's long captions, wrapped.
    QDir().mkpath(pf::test::OutputDir());
    // The front form is FrmCorrect because it was added first; a form put ahead of it would change
    // the picture.
    EXPECT_TRUE(forms.front()->grab().save(pf::test::OutputDir(u"/feedback_dialog_captions.png")));
}

} // namespace
