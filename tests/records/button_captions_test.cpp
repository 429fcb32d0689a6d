// Every records form's buttons show their whole captions.
#include "record_lines_fixture.h"
#include "records/frm_display.h"
#include "records/frm_display_session.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/frm_records.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"
#include "support/button_captions.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <memory>

using namespace records_test;

namespace
{

using RecordsButtonCaptions = RecordLinesTest;

TEST_F(RecordsButtonCaptions, EveryFormShowsItsWholeCaptions)
{
    // The login forms open the splash first.
    pf::test::ScriptedQuestions splash;
    const auto closeSplash = [](QDialog &logo) { static_cast<FrmLogo &>(logo).Command1->click(); };
    splash.expectForm(QStringLiteral("frmLogo"), closeSplash)
        .expectForm(QStringLiteral("frmLogo"), closeSplash);
    QListWidget names;
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.emplace_back(new FrmRecords);
    forms.emplace_back(new FrmDisplay);
    forms.emplace_back(new FrmDisplaySession);
    forms.emplace_back(new FrmLogin);
    forms.emplace_back(new FrmNetworkLogin);
    forms.emplace_back(new FrmPassword(QString(), 0));
    forms.emplace_back(new FrmStudents);
    forms.emplace_back(new FrmAddStudent(&names));
    forms.emplace_back(new FrmTeacherPassword(FrmTeacherPassword::Purpose::Choose));
    forms.emplace_back(new FrmTeacherPassword(FrmTeacherPassword::Purpose::Enter));
    for (const auto &form : forms)
        pf::test::ExpectCaptionsFit(*form);
    QDir().mkpath(QStringLiteral(PEMBERIC_TEST_OUTPUT_DIR));
    EXPECT_TRUE(
        forms.front()->grab().save(PEMBERIC_TEST_OUTPUT_DIR "/records_window_captions.png"));
}

} // namespace
