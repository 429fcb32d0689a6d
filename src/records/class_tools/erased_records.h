#pragma once
// What the teacher erased, as the class tools read it: ERASED.DAT beside RECORDS.DAT, where the
// program's Delete, Clear and Erase keep each record they remove (records/record_files.h). A
// take-in or a sweep takes away from what a file holds every record the teacher erased, as many
// times as it was erased, before it counts what RECORDS.DAT lacks: a file a mend put aside, a
// copy, or the scratch file of a stopped run may hold records made before an erase, and taking
// them in would give the student the number now has the records of the one deleted.

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace class_tools
{

struct ErasedRead {
    QByteArray records; // the whole records it holds, within the bound of a record file
    bool found = false; // a file of the teacher's was read, which `info` describes
    struct stat info = {};
    QString problem; // why it could not be read, for a message; empty where it was or is none
};

// Reads ERASED.DAT in the open class folder `folder` (`folderInfo`, shown as `folderPath`), in the
// spelling the program would use. Only a regular file of one name that is this account's (the
// folder's owner, who alone erases) or root's holds what the teacher erased: the program never
// keeps an erase in anyone else's file, nor in a file of several names, so such a file at the
// name holds none, under any of its names (and is judged as any other file is). Where what is at
// the name cannot be read, or the name is in several spellings that count, *problem says so:
// nothing that may hold an erase is taken for empty. Never waits.
ErasedRead ReadErasedRecords(int folder, const struct stat &folderInfo, const QString &folderPath);

// What a take-in or a sweep says where ERASED.DAT could not be read (`read.problem`): nothing is
// taken in, for what the teacher erased would come back.
QString ErasedUnreadSaid(const ErasedRead &read, const QString &folderPath);

} // namespace class_tools
