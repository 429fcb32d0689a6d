#include "records/passing_percent.h"

#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "shell/frm_menu.h"

#include <QLabel>

bool TestPassed(int attempted, int correct)
{
    return 100.0 * correct >= gTestPassingPercent * attempted;
}

namespace
{

// The status cells the activities of this run have earned, for a run whose records reach no file.
void loadStatusFromSession()
{
    for (int unit = 1; unit <= 20; ++unit)
        for (int lesson = 1; lesson <= 20; ++lesson)
            gLessonStatus(unit, lesson).clear();
    for (int i = 1; i <= gSessionRecords.count(); ++i) {
        const QStringView record = QStringView(gSessionRecords(i)).left(kActivityRecordLength);
        int unit = FieldNumber(record.mid(12, 2));
        int lesson = FieldNumber(record.mid(14, 2));
        bool test = false;
        if (lesson > 50) {
            lesson -= 50;
            test = true;
        }
        if (unit > 50) {
            unit -= 50;
            test = true;
        }
        if (unit < 1 || unit > 20 || lesson < 1 || lesson > 20)
            continue;
        QString &cell = gLessonStatus(unit, lesson);
        if (!test) {
            if (cell.isEmpty())
                cell = QString::fromUtf16(kWorkInProgress);
            continue;
        }
        const int attempted = FieldNumber(record.mid(16, 3));
        const int correct = FieldNumber(record.mid(19, 3));
        cell = QString::fromUtf16(TestPassed(attempted, correct) ? kTestPassed : kTestNotPassed);
    }
    UpdateUnitStatus();
}

} // namespace

void RecomputeLessonStatus()
{
    if (gRecordKeepingEnabled == 1 && !gStudentName.isEmpty())
        LoadLessonStatus(gClassNum, gStudentNum);
    else
        loadStatusFromSession();
}

void SetTestPassingPercent(int16_t percent)
{
    gTestPassingPercent = percent;
    ShowTestPassPercentOnMenu();
    RecomputeLessonStatus();
    ShowSelectedUnitProgressCodes();
}

void ShowTestPassPercentOnMenu()
{
    if (frmMenu && frmMenu->lblTestPassPercent)
        frmMenu->lblTestPassPercent->setText(QStringLiteral("Test Passing Percent: ") +
                                             QString::number(gTestPassingPercent) + u'%');
}
