/*
 * Holds the login and record-keeping state as globals with their start values, and gives checked
 * access to the session list.
 */
#include "records/records_state.h"

int16_t gversion = 2;
bool gRecordsFileUsable = true;
int16_t gRecordKeepingEnabled = 0;
QString gDataPath;
QString gClassName;
int16_t gClassNum = 0;
QString gStudentName;
int16_t gStudentNum = 0;
double gTestPassingPercent = 60;
pf::FixedArray2<QString, 1, 20, 0, 20> gLessonStatus;

SessionList gSessionRecords;

const QString &SessionList::operator()(int i) const
{
    // Checked before the subtraction, since 0 would wrap to a huge index.
    if (i < 1 || i > count())
        pf::SubscriptOutOfRange();
    return entries_[static_cast<std::size_t>(i - 1)];
}
