#pragma once
// What the program itself writes into its files, entry by entry. A file the class tools would
// take records or students from (a file kept aside, a copy a student made, anything else in the
// class folder) is judged entry by entry, as the class's own file is: every entry the program
// could have written counts, and the rest are left out and said, counted, so that one entry a
// student appended strands none of the real ones beside it. Only a file that begins as a program
// does, or holds no entry the program writes, is refused whole: the program, a copy of a system
// binary, notes or random bytes read in 25-byte pieces would otherwise bring in "students" named
// with fragments of machine code. One judgement a kind, used wherever the tools read such a
// file: the mends' reading of the class's own file, the sweep of the folder and the take-ins.

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace class_tools
{

// Why the 25 bytes at `record` are no activity record of RECORDS.DAT as the program's record
// writers write it (docs/record-files.md): the product code K6, then the class and the student
// (01 to 99), the date (mmddyy), the unit (1 to 7, plus 50 for a unit test), the lesson (its row,
// up to 20, plus 50 for a lesson test), the problems attempted (1 to 999), right (0 to 999) and
// the minutes (1 to 999), each zero-padded to its width; the date one the calendar has, and never
// more right than attempted. Empty where they are one; where `say` is false, a fixed sentence
// in place of the field's words, for a judgement that counts and never says them.
QString RecordFault(const char *record, bool say = true);

// Why the 25 bytes at `entry` are no student of STUDENTS.DAT as Manage Student Names writes them:
// the name (characters a name is typed with, no control character, neither starting nor made of
// blanks) blank-padded to 21, the number (1 to 99) as the program reads it ("7 " as the names'
// manager writes it, " 7" and "07" read as 7 alike), and "99". Empty where they are one; `say`
// as RecordFault's.
QString StudentFault(const char *entry, bool say = true);

// Which of the class's own files a name in a folder names: its records (RECORDS.DAT), what the
// teacher erased (ERASED.DAT), a list of
// its students (STUDENTS.DAT of a one-computer class, students.dat of a network class: one name
// without regard to case, told apart by the folder that holds it, never by its spelling), the
// network list of classes (classes.dat), each matched as the program matches them, without regard
// to case; and the program and its tool (pemberic, pemberic-class), by the exact names that are
// run. The one rule by which every tool and both layouts know a class's file by its name.
enum class OwnFile { None, Records, Students, Classes, Erased, Program, Tool };
OwnFile OwnFileNamed(const QByteArray &name);

// Whether `name` is the name of one of the class's own files (OwnFileNamed). The routine by
// which both mends and every sweep know them: no command a mend prints removes or moves a file
// from such a name (but for another name of an old file whose every record the mend carried into
// the class's new one); of a file that has such a name and another, the other is the name the
// advice removes.
bool IsClassFileName(const QByteArray &name);

// Whether the file at `name` in the open folder `folder`, described by `info`, is a program: a
// regular file of one name that begins as a program does (ELF, #!), as far as this account may
// read it. Never known by its name nor by its mode: a share that shows every file as one that may
// be run (a CIFS mount with file_mode=0777) would otherwise hide every file that holds records,
// and a student's file named as the program is judged by what it holds like any other.
bool IsProgramAt(int folder, const QByteArray &name, const struct stat &info);

// A file judged entry by entry (JudgeEntries).
struct EntriesJudged {
    enum class Kind {
        Whole,       // every whole entry within the bound is one the program writes
        Partly,      // some are, `bad` are not: those are left out
        NoneWritten, // not one entry is (every one of them `bad`): it holds nothing
        Program,     // a program: it begins as a program does (ELF, #!)
        NotRead,     // reading failed (`error`)
    };
    Kind kind = Kind::Whole;
    int length = 0;      // the bytes of an entry
    qint64 entries = 0;  // the whole entries judged
    qint64 bad = 0;      // the entries the program could not have written
    qint64 firstBad = 0; // the first of them, from 1
    QString why;         // why the first is none
    qint64 torn = 0;     // the bytes of a torn last entry, never taken
    int error = 0;
};
using EntryFault = QString (*)(const char *entry, bool say);
using EachEntry = void (*)(void *context, const char *entry);

// Judges the open file `fd` (`info`) in entries of `length` bytes by `fault`, within the bound of
// a record file (what lies past it is never read), calling `each` (with `context`) on every
// entry the program could have written. What the caller counted is what the file holds where it
// is Whole or Partly.
EntriesJudged JudgeEntries(int fd, const struct stat &info, int length, EntryFault fault,
                           EachEntry each = nullptr, void *context = nullptr);
template <typename Each>
EntriesJudged JudgeEntriesWith(int fd, const struct stat &info, int length, EntryFault fault,
                               const Each &each)
{
    return JudgeEntries(
        fd, info, length, fault,
        [](void *context, const char *entry) { (*static_cast<const Each *>(context))(entry); },
        const_cast<Each *>(&each));
}

// Why the file `shown` holds no `held` ("records", "students") as it was judged (a program, not
// one entry the program writes, or not one whole entry: empty, or shorter than one), in a
// sentence; empty where it holds some, or was not read.
QString HoldsNoneSaid(const EntriesJudged &judged, const QString &shown, const QString &held);
// What a Partly file's entries the program could not have written are, in a sentence: how many,
// and the first with why; they are left out. Empty for any other.
QString LeftOutSaid(const EntriesJudged &judged);
// Why a take-in takes nothing of the file open as `fd` (`info`), named `shown`, judged entry by
// entry as a file of `held` ("records", "students"): it could not be read, is a program, or holds
// no entry the program writes; said after the take-in's lead, ending "Nothing was changed.".
// Empty where it may be taken in (each entry the program writes, the rest left out), with *torn
// then saying its torn last entry, which is never taken (empty where there is none).
QString TakeInRefusal(int fd, const struct stat &info, const QString &shown, const QString &held,
                      int length, EntryFault fault, QString *torn);

// What a Whole or Partly file's torn last entry is, in a sentence: empty where there is none.
QString TornSaid(const EntriesJudged &judged, const QString &shown);
// The same sentence for the `torn` bytes that end the file `shown` (the part of an entry past its
// last whole one), wherever they were measured: empty where there are none.
QString TornTailSaid(qint64 torn, const QString &shown);

} // namespace class_tools
