#pragma once
// The student numbers of a one-computer class that hold records: a record belongs to its class
// and student number, whoever has the number in the list, so a number that holds records is never
// given to a new name, and a list lost while its records stayed names those numbers first.

#include <QString>
#include <array>
#include <sys/stat.h>

namespace class_tools
{

// How many records each student number (1 to 99) of the one computer's class (99) holds.
using RecordsOfNumbers = std::array<qint64, 100>;
// Which numbers the class list gives a name.
using NamedNumbers = std::array<bool, 100>;

// The class and student number a record of a network class folder's RECORDS.DAT belongs to, as
// RecordsStudentIn gives it to a student of the class its class field names (1 to 98); both 0
// where it is no student's of any network class.
struct RecordsOwner {
    int classNumber = 0;
    int student = 0;
};
RecordsOwner NetworkRecordsOwner(const char *record);

// What the whole 25-byte records `records` of one student number are, so that the teacher can
// tell whose they are: how many, of which class (`classNumber`; the one computer's said so), the
// lessons and tests they are of (at most a few named, the rest counted) and the dates of the first
// and the last: "3 records of class 12: unit 1 lesson 2, the lesson test of unit 1 lesson 2; from
// 12/14/2025 to 12/16/2025".
QString RecordsDescribed(const QByteArray &records, int classNumber);

// Counts the records of each number in a run of whole 25-byte records, as RecordsStudentIn gives
// them to the numbers of the one computer's class.
void CountRecordsOfNumbers(const char *records, qint64 count, RecordsOfNumbers *counts);

// The numbers that hold records and no name (`named`), each with how many, and that they stay
// theirs, in one sentence; empty where there are none. The one wording of the program's add, its
// welcome box and the list mend.
QString UnnamedNumbersSaid(const RecordsOfNumbers &records, const NamedNumbers &named);

// Counts the records of each number in RECORDS.DAT of the open class folder `folder`
// (`folderInfo`, shown as `folderPath`), in the spelling the program uses, every whole piece within
// the bound as the login reads it (CountRecordsOfNumbers). Never waits. False, with why in
// *problem, where what is at the name could not be read; a folder without it holds none.
bool CountFolderRecordsOfNumbers(int folder, const struct stat &folderInfo,
                                 const QString &folderPath, RecordsOfNumbers *counts,
                                 QString *problem);

} // namespace class_tools
