#pragma once
// The fixed-length record formats of the record files. A record is a run of single-byte
// characters (Windows-1252 codes, one QChar per code) with no separator and no line end; the
// numeric fields are decimal digits. These routines build and take apart records without
// touching a file.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <sys/types.h>

namespace pf
{
class RecordFile;
enum class FileError;
struct RecordFileFound;
} // namespace pf

// Record lengths in characters.
inline constexpr int kStudentRecordLength = 25;        // STUDENTS.DAT
inline constexpr int kNetworkStudentRecordLength = 31; // students.dat (network, read only)
inline constexpr int kClassRecordLength = 32;          // classes.dat (network, read only)
inline constexpr int kActivityRecordLength = 25;       // RECORDS.DAT
inline constexpr int kDiagnosticRecordLength = 72;     // Diag.dat
inline constexpr int kSessionEntryLength = 31;         // an activity record + kind + time stamp

// A one-computer class list holds at most this many students, numbered 1 to 99.
inline constexpr int kMostStudents = 99;

// This program's product code, the first two characters of its activity records.
inline constexpr char16_t kProductCode[] = u"K6";

// The text followed by blanks, cut to `width` characters ("abc", 2 -> "ab"; "", 3 -> "   ").
QString PadField(const QString &text, int16_t width);

// The 25-character roster record: the name in 21 characters, the number as plain decimal text
// in 2, and the single-computer class "99".
QString MakeStudentRecord(const QString &name, int16_t number);

// The name of a roster record with its padding (its first 21 characters).
QString NameFromRecord(const QString &record);

// The leading-number reading of a numeric field: leading blanks are skipped and the digits up
// to the first other character count; a field without digits reads as 0.
int FieldNumber(QStringView field);
int FieldNumber(const char *bytes, int length);

// The one computer's class: its list STUDENTS.DAT gives every student this class number.
inline constexpr int kOneComputerClass = 99;

// Which student of the class `classNumber` the activity record at `record` (25 bytes of
// RECORDS.DAT) belongs to: its student field read as a number (0 where it holds none), or -1 where
// it is no record of that class. In the one computer's class every record is its student number's,
// whatever its product code and class field (the one computer's file holds one class); in a network
// class (1 to 98) only a record of this program's product code whose class field reads as the
// class's number is. The one rule of a number's records: the login shows a student the records of
// its number, a new name never takes a number that holds any, and the tools count and carry them by
// it.
inline int RecordsStudentIn(const char *record, int classNumber)
{
    // The leading-number reading of a two-character field (FieldNumber), cheap enough to run on
    // every record of the largest file.
    const auto field = [](const char *at) {
        const unsigned first = static_cast<unsigned char>(at[0]) - unsigned('0');
        const unsigned second = static_cast<unsigned char>(at[1]) - unsigned('0');
        if (first < 10)
            return static_cast<int>(second < 10 ? first * 10 + second : first);
        return at[0] == ' ' && second < 10 ? static_cast<int>(second) : 0;
    };
    if (classNumber != kOneComputerClass &&
        (record[0] != 'K' || record[1] != '6' || classNumber < 1 || classNumber > 98 ||
         field(record + 2) != classNumber))
        return -1;
    return field(record + 4);
}

// --- The record files -------------------------------------------------------------------------
// Every name is relative to the data folder gDataPath and matched without regard to case.

// The class's files, as the program writes their names: its records, the one-computer class's
// list, and the network lists the program only reads. The program and the class tools alike match
// each without regard to case (class_tools::OwnFileNamed), so the one-computer list and the
// network list of students are one name: the folder that holds a list tells which it is.
inline constexpr char kRecordsDat[] = "RECORDS.DAT";
inline constexpr char kStudentsDat[] = "STUDENTS.DAT";
inline constexpr char kNetworkStudentsDat[] = "students.dat";
inline constexpr char kClassesDat[] = "classes.dat";
// The records the teacher erased (Delete, Clear, Erase), each kept as it stood in RECORDS.DAT, in
// the same format, beside it: the class tools' take-ins subtract them from any file they take in,
// so that an erase is never undone by a copy of the records made before it. Only its owner (the
// teacher, who alone erases) writes it; nobody else's file at its name counts.
inline constexpr char kErasedDat[] = "ERASED.DAT";

// A name above as the program's paths take it: the same characters, widened.
template <std::size_t N> struct WideFileName {
    char16_t text[N] = {};
    constexpr explicit WideFileName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = static_cast<unsigned char>(name[i]);
    }
};
inline constexpr WideFileName kWideStudents{kStudentsDat};
inline constexpr WideFileName kWideRecords{kRecordsDat};
inline constexpr WideFileName kWideNetworkStudents{kNetworkStudentsDat};
inline constexpr WideFileName kWideClasses{kClassesDat};
inline constexpr const char16_t *kStudentsFileName = kWideStudents.text;
inline constexpr const char16_t *kRecordsFileName = kWideRecords.text;
inline constexpr const char16_t *kNetworkStudentsFileName = kWideNetworkStudents.text;
inline constexpr const char16_t *kClassesFileName = kWideClasses.text;
inline constexpr char16_t kDiagnosticFileName[] = u"Diag.dat";
inline constexpr WideFileName kWideErased{kErasedDat};
inline constexpr const char16_t *kErasedFileName = kWideErased.text;

// How long a locked file is tried before the user is asked, in seconds.
inline constexpr double kLockRetrySeconds = 45.0;

// Tries `attempt` until it succeeds or `seconds` (45 unless told) have passed (timed on the
// monotonic clock, which no change of the time of day moves), the last try at the end of that
// time. The waits between tries start at a few milliseconds and grow to a tenth of a second, in
// the event loop. From the first failed try until it returns, the busy pointer and a note naming
// `waitingFor` (the file) show, and input made meanwhile is dropped. Returns whether an attempt
// succeeded.
bool RetryForLockWindow(const std::function<bool()> &attempt, double seconds = kLockRetrySeconds,
                        const QString &waitingFor = QString());
// True during the short wait between two tries: the event loop runs then, and the lesson window
// ignores input meanwhile, as it does during the engine's own waits.
bool WaitingForLockedFile();

// Whether the class's lists still give the logged-in student's number to the student who logged
// in, as the login read them (gStudentName, gStudentNum, gClassNum; Named where nobody logged in,
// gRecordKeepingEnabled not 1 or no name, when the program saves nothing): on one computer
// STUDENTS.DAT, where every entry of that number bears that name and one does; in network mode
// students.dat the same within the class, and classes.dat still lists the class. A record's student
// is its number alone, so a save whose number now names another student (the teacher deleted this
// one and gave the number to a new name, cleared the list, or wrote a new list) would give this
// work to that student. Every save asks it while it holds the lock of its write, which every change
// of the lists holds too (Delete, and make-files, hold RECORDS.DAT's), so that no change lands
// between the answer and the record.
enum class LoginNamed {
    Named,     // the save goes on
    NotNamed,  // nothing is saved, and the student is told (LoginNotNamedMessage)
    ListUnread // the list could not be read (`problem`): nothing is saved unless tried again
};
struct LoginCheck {
    LoginNamed named = LoginNamed::Named;
    QString list;           // the list that decided, as messages name it
    bool classGone = false; // network: classes.dat no longer lists the class
    QString problem;        // ListUnread: why
};
LoginCheck CheckLoginStillNamed();
// What the student is told of a save CheckLoginStillNamed refused, in words: the teacher has
// removed the name (or the class) from the list, and this work was not saved; for a list that
// could not be read, why, and that the save may be tried again.
QString LoginNotNamedMessage(const LoginCheck &check);

// Appends one activity record to the records file under an exclusive lock. A file that stays
// locked for 45 seconds is reported and the user may try again; declining goes on without it.
// Any other failure (whatever sits at the path is no file, the file is read-only, the disk is
// full) is reported at once with its reason; the user may try again or go on without the
// record. A record that would take the file past the bound every open judges
// (pf::RoomToAppend, decided under the lock) is not written: the student is told that the class's
// records file is full, whose it is, and the teacher's mend that makes room, and may try again
// once it has run. Under the lock, before anything is written, CheckLoginStillNamed: where the
// list no longer names the student, nothing is written, the student is told, and nothing more of
// this run is saved (gRecordsFileUsable false); a list that could not be read is told, and the
// student may try again. True when the record was saved.
bool AppendRecord(const QString &record);

// Writes a diagnostic record over record `recordNumber` of Diag.dat, or after its last record
// when the number is -1; locked, retried and reported as AppendRecord.
void WriteDiagnosticRecord(const QString &record, int32_t recordNumber);

// Erase case 1 removes every record of that student number (whatever its product code and
// class) from the records file; case 2 empties it; any other case touches no file. Then the
// logged-in student's progress codes are reloaded and redrawn. The file is changed whole or
// not at all: on a failure it is left as it was, the user is told why, and the result is false.
bool EraseStudentRecords(int16_t studentNumber, int16_t eraseCase);

// Removes a student from the roster together with every record of that student number: both
// files or neither (DropRecordsTogether). A failure is told to the user with the file and the
// reason, and the result is false.
bool EraseStudentAndName(int16_t studentNumber);

// Removes from a record file of the data folder every record for which `drop` is true, under
// an exclusive lock. The file is rewritten in place through a journal beside it (see
// pf::JournalledRewrite), streamed block by block, so that it keeps its owner, group,
// permissions, ACLs and links, and memory does not grow with the file. A missing file counts as
// empty; a file without records to drop is left untouched. On a failure before the new content
// is safe the file is left as it was and no journal remains (NotChanged). A failure after it is
// safe, while the file itself is overwritten, is tried once more at once by opening the file
// again, which finishes the rewrite from the journal; should that fail too, the complete journal
// stays and the next open of the file finishes it (FinishedAtNextOpen). *problem says why.
enum class DropOutcome { Done, NotChanged, FinishedAtNextOpen };
DropOutcome DropRecords(const QString &fileName, int recordLength,
                        const std::function<bool(const char *record)> &drop, QString *problem,
                        pf::FileError *failure = nullptr);

// The records to drop from one file of the data folder; where `keepErased`, the records dropped
// are added to ERASED.DAT, flushed, before any file changes (the records file's drops).
struct DropRequest {
    QString fileName;
    int recordLength;
    std::function<bool(const char *record)> drop;
    bool keepErased = false;
};
// Drops records from several files as DropRecords does, together: every file is held and every
// journal written and sealed before any file is changed, so that when one file cannot be
// changed none is (NotChanged). *failedFile names the file a failure concerns. The records a
// request that keeps them drops are in ERASED.DAT, on disk, before the first journal is sealed:
// a stop before the seal leaves them in both files (an erase done again adds them once more,
// which only keeps them erased), never erased and forgotten. ERASED.DAT must be this account's
// own (or root's), as the files it erases from are; a failure to add to it (no room below the
// bound, say) changes no file, and what was added is cut off again.
DropOutcome DropRecordsTogether(std::initializer_list<DropRequest> requests, QString *problem,
                                QString *failedFile = nullptr, pf::FileError *failure = nullptr);

// What the user is told after a failed DropRecords of the named file: why, and whether the file
// is as it was or the change will be finished the next time the file is opened.
QString ChangeFailedMessage(const QString &attempt, DropOutcome outcome, const QString &problem,
                            const QString &unchanged = QStringLiteral("The file has not been "
                                                                      "changed."));

// Opens a file of the data folder exclusively for reading and writing (creating it when it is
// missing), waiting out other copies' locks for the lock window.
pf::FileError OpenDataFileExclusive(pf::RecordFile &file, const QString &fileName,
                                    int recordLength);

// Whether a file of the data folder could be changed now: a regular file (or a link to one that
// may be followed) that this user may write, or no file at all in a folder this user may write;
// for a rewrite (records dropped or emptied), also that this user is the file's owner or root,
// and the real file's folder, which takes the journal. Otherwise *problem says why ("it is
// read-only", "it is not a regular file but a pipe", whose the file is), and *mend, when asked
// for, what would let this account write it (each command with the account that runs it: root's
// usermod for an account outside the class's group, then DataFileMend), or nothing; *where, when
// asked for, the file's path and owner in a sentence, when something is at its name. Decided
// from one walk to the file; nothing is created.
bool DataFileChangeable(const QString &fileName, QString *problem, bool rewrite = false,
                        QString *mend = nullptr, QString *where = nullptr);

// What makes a data file the folder owner's again, the class's to write, where the one the walk
// found (`found`, as pf::LookAtRecordFile reports it) is not, in words for a message that names
// the file, its owner and each command with who runs it; empty when nothing is to be mended or
// nothing is known to mend it. No command goes to root, and none changes the owner or mode of
// what is at the name, which may be a second name of anyone's file. RECORDS.DAT of another
// account, with a second name, that the class may not write, or something else at its name: the
// folder's owner keeps every record it can read in a new file of its own
// (class_tools::MendRecordsCommand), which puts a file it cannot read aside unread, naming its
// owner. The class list STUDENTS.DAT of another account, or with a second name: the folder's
// owner makes a new list of its own, every student keeping their number
// (class_tools::MendListCommand). Any other file of another account, or with a second name: the
// folder's owner moves the name aside (mv -n, which never replaces a name) and the program makes
// the file anew. Nothing for a folder of root's, unless the tool beside the program is root's
// too. In a class folder others may make names in (an old class folder), which the class tools
// refuse, the command that closes it comes first (pf::OpenClassFolderSaid).
QString DataFileMend(const pf::RecordFileFound &found, const QString &fileName);
// The same, from one walk to the data file.
QString DataFileMend(const QString &fileName);

// The command that moves the name `path` aside, to a name beside it with the date: mv -n, which
// moves the name alone (the file and any other name it has stay as they are) and never replaces
// a name that is taken (then nothing moves). For the folder's owner, in a message. (With the class
// tools' other commands, in class_tools.cpp.)
QString MoveNameAsideCommand(const QString &path);

// Checks that every one of the files could be changed (rewritten, when asked), before any of
// them is. When one cannot, the user is told which and why, and the result is false.
bool ConfirmDataFilesChangeable(std::initializer_list<const char16_t *> fileNames,
                                bool rewrite = false);

// The message of a change to a data file that was refused: the file's name in capitals and
// the reason, and that nothing was changed.
QString ChangeRefusedMessage(const QString &fileName, const QString &problem);

// Makes an empty records file when there is none, as a file the program makes (see
// pf::RecordFile::open): the account that writes the first class list owns the records too,
// and only the owner (or root) may erase from them. Whatever keeps it from being made is told
// to the user, and the result is false.
bool CreateRecordsFileIfMissing();

// Where other accounts share the data folder (another account may change its names), the
// teacher's tools open only for root and for the account that owns the class files (the
// roster and the records), whatever teacher password another account chose for itself: each
// account keeps its own. The message for any other account, saying whose the class is, or an
// empty text when the tools may open. A folder without class files yet is open to whoever
// writes the first class list, who then owns it.
QString TeacherToolsRefusal();

// Whether this account may change the roster that `roster` is open on: only its owner or root
// may, as only they erase from it. Otherwise the user is told whose it is, and the result is
// false.
bool MayChangeRoster(pf::RecordFile &roster);

// Reads the whole records of a file in the data folder under a shared lock, in large blocks,
// handing each block (a whole number of records) to `consume`, after `sized`, when given, has
// heard how many whole records the open file holds (never more than a file of
// pf::kMaxRecordFileBytes holds). A file another copy holds locked is retried for
// `lockWaitSeconds`; a missing file has no records. Returns false when the file could not be
// read, with the reason in *problem and what kept it from being read in *failure, each when it
// is given.
bool ReadRecordBlocks(const QString &fileName, int recordLength,
                      const std::function<void(const char *records, qsizetype count)> &consume,
                      QString *problem = nullptr,
                      const std::function<void(qint64 records)> &sized = {},
                      double lockWaitSeconds = kLockRetrySeconds, pf::FileError *failure = nullptr);

// What the teacher is told of a records file of the data folder that could not be read
// (`failure`, as ReadRecordBlocks gives it): where it is, and what mends it and who runs that.
// Empty when there is nothing to add to the reason.
QString UnreadableRecordsMend(const QString &fileName, pf::FileError failure);
// The same for a file of the data folder that could not be changed (`failure`, as the open gave
// it): for a lock held all the while, its path and the mend no lock stops; otherwise
// DataFileMend.
QString FileFailureMend(const QString &fileName, pf::FileError failure);

// The message of a file that could not be read: "Failed in attempt to read file " and the name
// in capitals, then the reason when there is one.
QString ReadFailedMessage(const QString &shownName, const QString &problem);

// What lets this account into the class whose group is `group`, for a message: root's usermod,
// and that the student logs in again; empty when this account is in the group already.
QString JoinClassGroupMend(gid_t group);
