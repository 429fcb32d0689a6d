#pragma once
// Files of fixed-length records, shared between running copies of the program (also across a
// network share). Record n (from 1) starts at byte (n - 1) x L; the number of records is the file
// length divided by L, a trailing fragment not counted.
//
// Sharing is enforced with byte-range locks over the whole file (open-file-description locks:
// two opens conflict even inside one process, and closing one never drops the other's lock).
// A lock is never waited for: a conflict comes back at once as FileError::LockConflict, and the
// caller decides how long to retry. The retry costs no walk: the file the walk found stays open
// (unlocked) in the RecordFile until the next open() of the same path in the same modes, which
// only tries the lock again, or until close(). No exception leaves this file.
//
// File names are matched without regard to ASCII case in the last part of a path: records.dat and
// RECORDS.DAT are one file. Where a folder holds a name in more than one spelling, only the
// spellings that belong to root, to the account running the program or to the folder's owner
// count (whoever else may write the folder could have put theirs beside the right one): exactly
// one such spelling is used and the others are ignored; none, or more than one, and none is used
// (TwoSpellings).

#include "platform/file_trust.h"
#include "platform/message_words.h" // ShellWord: the commands its messages give

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace pf
{

class JournalledRewrite;

enum class FileError {
    None,
    LockConflict,  // another open holds a lock that this one's sharing does not allow
    NotFound,      // the file (for reading) or its folder does not exist
    NotRegular,    // a folder, a pipe, a device or a link that leads nowhere sits at the path
    ReadOnly,      // the file may be read but not changed by this user
    Unfinished,    // an interrupted rewrite of the file waits for a user who may finish it
    Untrusted,     // only the file's owner or root may rewrite it
    UntrustedLink, // a link or folder another account made in a folder others may write, or a
                   // file with a second name (HasSecondName), wherever it is
    TooLarge,      // longer than any class writes (kMaxRecordFileBytes), or an append would
                   // make it so (RoomToAppend)
    TwoSpellings,  // the folder holds the name in spellings of which none, or several, count
    Io,            // anything else the system refused
};

// No class writes a record file longer than this: 64 MiB is over two and a half million
// activity records, where a whole school writes a few megabytes a year. A longer one is damage
// or a prank, and is refused before anything is read from it or sized by it. Anyone who may
// write a shared folder can make a file this long, so every window that reads a record file
// opens one of this length within a gigabyte of memory and a few seconds (docs/performance.md).
inline constexpr qint64 kMaxRecordFileBytes = qint64(64) << 20;

// The room a mend of the class's records leaves below kMaxRecordFileBytes for the class to save
// in: 4 MiB is some 167,000 records.
inline constexpr qint64 kRoomForSavesBytes = qint64(4) << 20;

// Whether `bytes` more bytes of whole records, written after the last whole record of a file now
// `size` bytes long of records of `recordLength` bytes (over a trailing fragment, as
// RecordFile::append writes them), leave the file within kMaxRecordFileBytes: past it, every
// later open refuses the file (TooLarge), and with it every record it holds.
enum class AppendRoom { Fits, PastBound };
AppendRoom RoomToAppend(qint64 size, qint64 recordLength, qint64 bytes);

// The name of the journal of the record file `name` (JournalledRewrite), beside it: every part of
// the program that looks for one composes it here.
QByteArray JournalNameOf(const QByteArray &name);
QString JournalNameOf(const QString &name);

// What keeps a record file from being used as it stands, judged from its measure alone: the one
// judgement of a record file's soundness, with one bound, which the program's open, the class
// tools' mends and their take-ins all make. A file that is no regular file, that has a second
// name (HasSecondName) or that is longer than kMaxRecordFileBytes is never used; given a
// `recordLength`, a file that ends in part of a record is not sound either (a tool that writes
// the file whole never leaves one; the program, which reads such a part as no record, gives 0).
enum class RecordFileFault { None, NotRegular, SecondName, TooLarge, PartRecord };
RecordFileFault JudgeRecordFile(const struct stat &info, qint64 recordLength = 0);

enum class OpenMode {
    ForReading,
    ForWriting,
    ForReadWrite, // the default access; a file this user may only read is refused (ReadOnly)
    Append,       // as ForWriting; the caller adds records with append()
};

// Whether the program rewrites the file through a journal (see platform/journal.h). Only such a
// file is finished from a journal found beside it when it is opened; for any other file whatever
// sits at the journal's name is ignored.
enum class Rewrites {
    None,
    Journalled,
};

// Who writes a file that an open makes: its owner alone, or also the accounts of the class that
// share its folder (the records students add to).
enum class Writers {
    Owner,
    Class,
};

enum class Sharing {
    Shared,        // others may read and write; only an exclusive open conflicts
    LockRead,      // these three hold the whole file exclusively: nobody else may open it
    LockWrite,     // (stricter than denying only reads or only writes, never looser)
    LockReadWrite, // exclusive
};

class RecordFile
{
  public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens the file for records of recordLength bytes. Every mode but ForReading creates a
    // missing file. Only a regular file (or a link to one) is opened: whatever else sits at the
    // path is refused at once, without waiting on it. Every part of the path, and of what each
    // link on the way says, is opened without the system following links: in a folder that
    // other accounts may write, a link is followed only when it belongs to root, to this account
    // or to the folder's owner and has no second name; once the walk is in a data folder that
    // other accounts may write, every folder and link after it must be root's, this account's or
    // that folder's owner's (UntrustedLink otherwise, the link or folder and its owner named in
    // reason()). A file with a second name is refused wherever it is, whoever owns it
    // (UntrustedLink), and so is a file longer than kMaxRecordFileBytes (TooLarge, its length in
    // reason()) and a name whose spellings in the folder leave none or several that count
    // (TwoSpellings, the files and their owners named in reason()). An open file is closed when
    // the program ends through EndProgram.
    //
    // After a LockConflict, the file the walk found is kept (open, unlocked): the next open of the
    // same path with the same modes tries only the lock on it again, while the name in its folder
    // still leads to it (one that left the name meanwhile is forgotten and the path walked
    // afresh, for no save reaches it, however long another holds it). Once the lock is taken, the
    // name in its folder must still lead to that file, with its one name and within the length
    // bound; otherwise the open gives LockConflict and forgets the file, so that the next one
    // walks the path afresh. close() forgets it too.
    //
    // A file this open creates is born its owner's alone, whatever the umask (rw-------), so
    // that no other account ever holds it open before its mode is set; it then takes the mode
    // ClassFileMode gives it (WidenToClass). A file the class writes (Writers::Class) made in a
    // folder its group shares (the group may write the folder, or it is setgid, so that its
    // files take its group) is then widened to its group's reading and writing, with the
    // folder's group (where this user may give it); in a folder anyone may write, anyone's. The
    // file opened is the one the walk found (its device and inode): one put at the name after
    // the walk is walked to again, or refused.
    FileError open(const QString &path, int recordLength, OpenMode mode = OpenMode::ForReadWrite,
                   Sharing sharing = Sharing::Shared, Rewrites rewrites = Rewrites::None,
                   Writers writers = Writers::Owner);
    bool isOpen() const { return fd_ >= 0; }
    // The path as found on disk.
    const QString &path() const { return path_; }
    // When the last open found other spellings of the name beside the file and did not use them
    // (see the file's comment): which it used and which it ignored, with whose each is, in words
    // for a message; empty when there were none.
    const QString &ignoredSpellings() const { return ignored_; }
    // The journal of the open file: beside the real file it is open on, its name followed by
    // "-journal".
    QString journalPath() const;
    int recordLength() const { return length_; }
    // The open file's descriptor, the folder it was found in and its name there; after a
    // LockConflict, those of the file kept for the next try (-1, empty: none). For a caller that
    // asks about the file without reading or writing through them: who holds its lock, what lies
    // beside it.
    int descriptor() const { return fd_ >= 0 ? fd_ : waiting_.fd; }
    int folderDescriptor() const { return fd_ >= 0 ? folderFd_ : waiting_.folderFd; }
    QByteArray nameInFolder() const { return fd_ >= 0 ? name_ : waiting_.name; }

    // The file's length in bytes now, measured on the open file; -1 on an error.
    qint64 size();
    // Whole records in the file now (others may have appended since the open); -1 on an error.
    qint64 count();
    // Record n, counted from 1; always recordLength bytes, bytes past the end of the file read as
    // NUL. A record number below 1 ends the program.
    QByteArray readRecord(qint64 n);
    // Reads record n into `into`, which holds recordLength bytes: the number of bytes read,
    // fewer only past the end of the file (the rest of `into` is left as it was), or -1 on an
    // error. A record number below 1 ends the program.
    qsizetype readRecordInto(qint64 n, char *into);
    // Reads `count` records from record n on into `into`, which holds count * recordLength
    // bytes, in one pass: the bytes read, fewer only past the end of the file, or -1 on an error.
    qint64 readRecordsInto(qint64 n, qint64 count, char *into);
    // Writes record n, the bytes blank-padded or cut to the record length.
    FileError writeRecord(qint64 n, const QByteArray &bytes);
    // Writes the record after the last whole one (over a trailing fragment). A write that
    // fails part-way leaves the file as it was: its old length and its old bytes. A record that
    // would take the file past kMaxRecordFileBytes (RoomToAppend, measured on the open file
    // under the lock the open took) is not written: TooLarge, the file as it was, its length
    // and the bound in reason().
    FileError append(const QByteArray &bytes);
    // Writes whole records (`records` holds a multiple of the record length) after the last
    // whole one, in one write; a write that fails part-way, or that would pass the bound, leaves
    // the file as it was, as append does.
    FileError appendRecords(const QByteArray &records);
    // Keeps the first count records and drops the rest.
    FileError truncate(qint64 count);
    // Makes what was written to the open file reach the disk.
    FileError flush();
    // Whether this account may rewrite the open file (erase records from it, empty it): only the
    // file's owner or root may, so that a journal that counts is always the owner's. Otherwise
    // Untrusted, with the owner named in reason().
    FileError checkMayRewrite();
    // The open file's description and its folder's (the folder the walk found it in), as the
    // system gives them now, for a message about it; false, errno set, when either is unknown.
    bool describe(struct stat *file, struct stat *folder) const;
    // Releases the lock; a file that is not open closes without an error.
    FileError close();

    // The outcome of the last operation.
    FileError error() const { return error_; }
    // The system's reason for the last failure, in words ("No space left on device"), or an
    // empty text after a success.
    QString reason() const;

  private:
    friend class JournalledRewrite;
    FileError fail(FileError error, int systemError, const QString &detail = QString());
    FileError setError(FileError error, int systemError = 0, const QString &detail = QString());
    void requireOpen(bool forWriting) const;
    // Finishes or removes a journal left beside the file by an interrupted rewrite; a shared
    // open takes the file exclusively meanwhile.
    FileError finishInterruptedRewrite(bool exclusive);

    void closeFolder();
    // Forgets the file kept after a lock conflict.
    void forgetWaiting();
    // Whether the name the kept file was found by still leads to the open file, unchanged in
    // what the walk judged (its names, its length).
    bool stillAtItsName() const;
    // Whether this account may rewrite the open file, described by `file` (see MayRewrite).
    bool mayRewrite(const struct stat &file, QString *refusal) const;

    int fd_ = -1;
    int folderFd_ = -1; // the folder the file was found in, for its journal
    int length_ = 0;
    bool canRead_ = false;
    bool canWrite_ = false;
    Rewrites rewrites_ = Rewrites::None;
    int exitHook_ = 0;
    QString path_;
    QString realPath_;
    QString ignored_;
    FileError error_ = FileError::None;
    int systemError_ = 0;
    QString detail_; // a reason more precise than the error's own description

    // The file kept after a lock conflict, and what it was opened for.
    struct Waiting {
        int fd = -1;
        int folderFd = -1;
        QByteArray name; // its name in folderFd
        QString given;   // the path open() was given
        OpenMode mode = OpenMode::ForReadWrite;
        Sharing sharing = Sharing::Shared;
        Rewrites rewrites = Rewrites::None;
        Writers writers = Writers::Owner;
        bool readOnly = false;
        QString path;
        QString realPath;
        QString ignored;
    };
    Waiting waiting_;
    QByteArray name_; // the open file's name in folderFd_
};

// A short plain description of a failure for the user: the system's reason when there is
// one, else what the error means ("it is not a regular file").
QString DescribeFileError(FileError error, int systemError = 0);

// Whether this account may rewrite a file (erase from it, empty it): its owner or root only.
// Everyone else is told whose the file is, in *refusal, and, where the file is not the owner's of
// its folder (`folder`, when known; a student's records in the teacher's class folder), whose the
// folder is: the mend that gives it back depends on the file, and the caller names it.
bool MayRewrite(const struct stat &file, QString *refusal, const struct stat *folder = nullptr);

// An account as a command names it: its name, or its number when it has none.
QString AccountWord(uid_t uid);

// A group as a command names it: its name, or its number when it has none.
QString GroupWord(gid_t gid);

// The path of the file or folder an open descriptor is on, as the system resolved it; empty when
// unknown.
QString RealPathOf(int fd);

// The path with its last name in the spelling the folder holds it in, as RecordFile::open would
// choose it (the path as given when there is none, or none may be used).
QString ResolvePathCaseInsensitive(const QString &path);

// The spelling of a name among the names in the open folder `folder` (described by `info`) that
// equal `name` without regard to ASCII case, chosen as RecordFile::open chooses it (see the file's
// comment), for a tool that works in a folder it walked itself. `shownFolder` is the folder as
// messages name it.
struct SpellingChoice {
    QByteArray name; // the name to use (`name` itself when the folder holds none); empty: none
    QString refusal; // why none may be used
    QString ignored; // the spellings beside it that do not count, with whose each is
};
SpellingChoice ChooseSpelling(int folder, const struct stat &info, const QByteArray &name,
                              const QString &shownFolder);

// What the walk to a record file finds, as RecordFile::open reaches it (the same links and
// folders followed, the same spellings chosen, the same lengths and kinds refused), without
// opening it for records or taking a lock: one walk, whose result serves the decision and every
// message about it.
struct RecordFileFound {
    FileError error = FileError::None; // NotFound: nothing at the name, or no such folder
    int systemError = 0;
    QString detail;      // a more precise reason than the error's own, when there is one (what
                         // sits at the name, when it is no regular file)
    bool exists = false; // something is at the name, which `info` describes (also when
                         // it was refused for its kind or its length)
    struct stat info = {};
    bool readOnly = false;       // a regular file this account may read but not write
    QString path;                // the path with the name as the folder holds it
    bool folderKnown = false;    // the walk reached the folder it is (or would be) in:
    struct stat folderInfo = {}; // that folder, as the walk reached it
    bool folderShared = false;   // another account may change the folder it is (or would be) in
    QString ignored;             // other spellings beside it that were not used (see above)
};

// What is looked for: whether the file may be read, or could be changed now.
enum class LookFor {
    Reading,
    // None for a regular file (or a link to one that may be followed) this user may write, or
    // for no file at all in a folder this user may write (the folder the walk reached);
    // NotRegular, ReadOnly (also `readOnly`), UntrustedLink, TooLarge, TwoSpellings, NotFound (no
    // such folder) or Io otherwise.
    Change,
    // As Change, and this user must also be the file's owner or root (Untrusted), and the real
    // file's folder must take its journal.
    Rewrite,
};
RecordFileFound LookAtRecordFile(const QString &path, LookFor look = LookFor::Reading);

// The name to look a record file up by in an open folder a walk reached, chosen among its
// spellings there as RecordFile::open chooses it (see the file's comment): for a walk of a record
// file's path that does not open it for records (pickLast of WalkTrustedPath). `shownFolder` is
// the folder as messages name it; the spellings beside the one chosen that do not count, in
// words for a message, go to *ignored when it is given (emptied when there are none).
LastNamePicker RecordFileSpellingPicker(const QString &shownFolder, QString *ignored = nullptr);

// Takes the lock a record file's readers (shared) or writers (exclusive) take on the open file,
// without waiting: false, errno EAGAIN or EACCES, while another open holds a conflicting one.
bool TryRecordFileLock(int fd, bool exclusive);

// Lets go of the lock the open record file holds (readers' or writers'), keeping it open: a save
// waiting for it goes on. Asking for none where none is held changes nothing.
void LetGoOfRecordFileLock(int fd);

// Whether a lock that could not be taken without waiting was refused because another holds a
// conflicting one (`error`, the errno the try left), rather than for a failure of its own, which
// no wait mends.
bool IsLockHeldElsewhere(int error);

// How long a teacher's tool waits out a lock another program holds on a record file: a save holds
// it for a moment.
inline constexpr double kToolLockWaitSeconds = 10.0;

// The one wait for a lock: tries `attempt` (which takes a lock without waiting, false with errno
// EAGAIN or EACCES while another holds it) until it succeeds or `seconds` have passed, the last
// try at the end of that time. The pauses between tries start at 2 ms, as another program's save
// holds a lock for a moment only, and double up to a tenth of a second, so that a lock held all
// the while costs a few hundred tries. True once it succeeded; false, errno set, when it failed
// otherwise or the time passed (EAGAIN). `pause`, when given, makes each pause in place of a
// plain sleep (the program's runs its event loop); the time is then the program's counter
// (HighResCounterSeconds), which the pause moves, else the system's monotonic clock.
bool WaitForLock(const std::function<bool()> &attempt, double seconds = kToolLockWaitSeconds,
                 const std::function<void(double seconds)> &pause = {});

// Who holds the lock that keeps the readers' (shared) or writers' (exclusive) lock from being
// taken on the open record file, in words for a message: the process and its account where the
// system names them ("another program, not a copy of this one, holds it locked: process 4242
// ("sh"), run by the account jo (1002)"); the process's name, its own to choose, is shown as
// ShownName shows it.
QString DescribeLockHolder(int fd, bool exclusive);

// The processes other than this one that hold a lock per open file (the kind this program takes,
// for which the system names no process) on the open record file, in words for a message
// ("process 4242 ("sh"), run by the account jo (1002)"), as far as this account may look at
// them: each process's list of its open files and their locks, /proc/PID/fdinfo, which only
// its own account (and root) may read. Empty where none is seen. It reads every process's list
// it may, so a tool asks it once, for a message, never in a wait.
QString OpenFileLockHoldersSaid(int fd);

// The processes of this account's own, other than this one, that hold the writers' lock per open
// file (the lock this program takes to change a file) on the open record file: a program of this
// account's that is changing it now (an erase, say). As far as this account may look at them
// (OpenFileLockHoldersSaid); empty where none is seen. It reads every process's list it may, so a
// tool asks it once a wait has run out, never in a wait.
std::vector<pid_t> OwnWritersOf(int fd);
// Processes, for a message: "process 4242 ("pemberic"), run by the account jo (1002)", each so,
// joined by "; ".
QString ProcessesSaid(const std::vector<pid_t> &processes);

// Whether another open of the record file (another program, or another open in this one) holds a
// lock that keeps the readers' (shared) or writers' (exclusive) lock from being taken on it now.
// Asking takes no lock and never waits; the open file's own locks count for nothing. A file whose
// locks cannot be asked about counts as held.
bool AnotherHoldsLock(int fd, bool exclusive);

// Takes the readers' (shared) or writers' (exclusive) lock on the open record file through
// WaitForLock.
bool WaitForRecordFileLock(int fd, bool exclusive, double seconds = kToolLockWaitSeconds);

// Whether the folder is a class's: one its group shares (the group may write it, or it is setgid,
// so that the files made in it take its group). The class is then the folder's group.
bool IsClassFolder(const struct stat &folder);

// The mode a file of the class's gets in the folder `folder` describes, given the group it has
// (`fileGroup`): nothing for accounts outside the class, whatever the umask. In a class folder, a
// file of the folder's group is the group's to read (0640), or also to write when the class
// writes it (0660); in a folder everyone may write, everyone is the class (0644, 0666); anywhere
// else, and for a file that could not be given the folder's group, its owner's alone (0600).
mode_t ClassFileMode(const struct stat &folder, gid_t fileGroup, Writers writers);

// Whether the class writes the file in the folder `folder` describes as the program gives it the
// files the class writes (the bits ClassFileMode gives, with the folder's group): true in a folder
// no class shares, where its owner alone writes.
bool ClassMayWrite(const struct stat &folder, const struct stat &file);

// Whether the class reads the file in the folder `folder` describes as the program gives it the
// files only their owner writes (the read bits ClassFileMode gives, with the folder's group):
// false in a folder no class shares, and for a file not of the folder's group, which no class
// reads.
bool ClassMayRead(const struct stat &folder, const struct stat &file);
// Whether a class shares the folder `folder` describes and cannot read the file: what a file the
// class must read lacks (false in a folder no class shares, where no class reads anything).
bool ClassShutOutOf(const struct stat &folder, const struct stat &file);

// Gives a file just made, born its owner's alone and open as `fd` in the open folder `folder`,
// the folder's group in a class folder (where this account may give it) and then the mode
// ClassFileMode gives it: the mode given, or mode_t(-1) with errno set when it could not be
// given. Widening is safe: until now nobody but its owner could open it.
mode_t WidenToClass(int fd, int folder, Writers writers);

// Whether the account `account` may read a file of the description `file` by its mode (root
// always may): as its owner, through any of the account's groups, or as anyone. An account the
// system does not know is taken to be in `unknownAccountGroup` alone.
bool AccountMayRead(uid_t account, const struct stat &file, gid_t unknownAccountGroup);

} // namespace pf
