#include "records/records_state.h"

int16_t gversion = 2;
int16_t gRecordKeepingEnabled = 0;
QString gDataPath;
QString gClassName;
int16_t gClassNum = 0;
QString gStudentName;
int16_t gStudentNum = 0;
double gTestPassingPercent = 60;
pf::FixedArray2<QString, 1, 20, 0, 20> gLessonStatus;
