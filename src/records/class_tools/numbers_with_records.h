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

// Counts the records of each number in a run of whole 25-byte records: those of class 99.
void CountRecordsOfNumbers(const char *records, qint64 count, RecordsOfNumbers *counts);

// The numbers that hold records and no name (`named`), each with how many, and that they stay
// theirs, in one sentence; empty where there are none. The one wording of the program's add, its
// welcome box and the list mend.
QString UnnamedNumbersSaid(const RecordsOfNumbers &records, const NamedNumbers &named);

// Counts the records of each number in RECORDS.DAT of the open class folder `folder`
// (`folderInfo`, shown as `folderPath`), in the spelling the program uses, entry by entry as the
// tools judge a record (RecordFault). Never waits. False, with why in *problem, where what is at
// the name could not be read; a folder without it holds none.
bool CountFolderRecordsOfNumbers(int folder, const struct stat &folderInfo,
                                 const QString &folderPath, RecordsOfNumbers *counts,
                                 QString *problem);

} // namespace class_tools
