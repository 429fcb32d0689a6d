#include "records/passing_percent.h"

#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QLabel>

namespace
{

// The status cells the activities of this run have earned, for a run whose records reach no file.
void loadStatusFromSession()
{
    ClearLessonStatusCells();
    for (int i = 1; i <= gSessionRecords.count(); ++i) {
        const QStringView record = QStringView(gSessionRecords(i)).left(kActivityRecordLength);
        MarkLessonStatus(FieldNumber(record.mid(12, 2)), FieldNumber(record.mid(14, 2)),
                         FieldNumber(record.mid(16, 3)), FieldNumber(record.mid(19, 3)));
    }
    UpdateUnitStatus();
}

} // namespace

void RecomputeLessonStatus()
{
    // A records file that cannot be read now shows this run's work, as one that the login
    // found unusable does.
    if (gRecordKeepingEnabled != 1 || gStudentName.isEmpty() || !gRecordsFileUsable ||
        !LoadLessonStatus(gClassNum, gStudentNum))
        loadStatusFromSession();
}

void SetTestPassingPercent(int16_t percent)
{
    gTestPassingPercent = percent;
    RecomputeLessonStatus();
    LessonStatusChanged();
}
