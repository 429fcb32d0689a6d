#pragma once
// The class list of a test's one-computer class naming the student the test has logged in: every
// save writes only while the list gives the student's number to the name the login read.

#include "platform/cp1252.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QFile>

namespace pf::test
{

// Writes STUDENTS.DAT in the data folder (gDataPath) with the one entry of the logged-in student
// (gStudentName, gStudentNum), as Manage Student Names writes it.
inline bool NameTheLoggedInStudent()
{
    QFile list(gDataPath + QString::fromUtf16(kStudentsFileName));
    const QByteArray entry = pf::EncodeCp1252(MakeStudentRecord(gStudentName, gStudentNum));
    return list.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           list.write(entry) == entry.size();
}

} // namespace pf::test
