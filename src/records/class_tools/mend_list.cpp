// pemberic-class mend-list FOLDER: the one-computer class list STUDENTS.DAT made the folder
// owner's again, every student keeping the number they had.
//
// Records belong to student numbers, not to names: a list written anew in Manage Student Names
// gives the lowest free numbers, so a student added in another order would take over another
// student's records. This mend keeps them, in a few steps:
//
//  1. It walks the folder as the program walks its data folder, to what is at the name, never
//     through a link there. A list of the folder owner's own, with one name, the class's mode
//     and every record a student, needs no mend: that is said, and nothing changes.
//  2. It holds the old list: opened (never a link, a pipe or a file with a second name, which may
//     be another class's), with the readers' lock, which no writer of the list holds beside it,
//     before it is measured and read, and found still at the name with one name once the lock is
//     had. A change that held the lock is in what is read; one that comes later waits until the
//     old list is aside, then finds the new one. A lock nobody lets go of within the one wait
//     stops nothing: the students the list holds then are read, and it goes aside with its lock.
//  3. The new list is born this account's alone (without a name where the file system can make
//     one so, else under a scratch name of its own), locked, given every student with the number
//     they had, flushed, and only then widened to the class, through one replacement
//     (pf::Replacement), which lands whole or is given up whole.
//  4. The two names are swapped in one step, so that the name never stands free; what the swap
//     takes off the name goes aside under a name nobody could make first, still locked, and the
//     message says whether it is the list that was read. An old list of this account's own is
//     closed to the class's writes once it is aside. Where it cannot go aside, the message says
//     where it stays, and the mend ends with a failure.
//
// A list that was not read (one this account may not read, one with a second name, a link) goes
// aside unread, the new list empty. Its names come in once they may be read, with
// `mend-list FOLDER --take-in NAME`: under the writers' lock of the list, each of its students
// whose number is free comes in, in a new list swapped in at the name in one step; a student
// already in the list with that number is not brought in twice, and a number another student has
// is never taken from them, so that a take-in run twice, under any name, adds nothing the second
// time. Where there is no list at all, the take-in makes it, as the mend makes a new list. The
// list taken in is left as it was.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/mend_skeleton.h"
#include "records/class_tools/numbers_with_records.h"
#include "records/class_tools/test_hooks.h"
#include "records/record_files.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace class_tools
{

namespace
{

// One student of a list: the name in its 21 characters, and the number.
struct Student {
    QByteArray name;
    int number = 0;
};

// The students of a list, as the program reads them: each 25-byte record a name and a number
// from 1 to 99; a record whose number is taken already, or that is no student's, is left out.
struct Students {
    std::vector<Student> kept;
    int leftOut = 0;
    qint64 torn = 0; // the bytes of a torn last entry, which is no student and is never taken

    // The list's records, as the program writes them.
    QByteArray records() const
    {
        QByteArray bytes;
        for (const Student &student : kept)
            bytes += student.name + QByteArray::number(student.number).leftJustified(2) + "99";
        return bytes;
    }
    // The student with that number, or null.
    const Student *withNumber(int number) const
    {
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [&](const Student &s) { return s.number == number; });
        return found == kept.end() ? nullptr : &*found;
    }
};

Students StudentsOf(const QByteArray &bytes)
{
    Students students;
    std::array<bool, kMostStudents + 1> taken{};
    for (qsizetype at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const char *record = bytes.constData() + at;
        const int number = FieldNumber(record + 21, 2);
        const QByteArray name(record, 21);
        if (!StudentFault(record, false).isEmpty() || taken[size_t(number)]) {
            ++students.leftOut;
            continue;
        }
        taken[size_t(number)] = true;
        students.kept.push_back({name, number});
    }
    students.torn = bytes.size() % kStudentRecordLength;
    return students;
}

// Reads the open list within the records' bound, one byte past it read to learn that the file is
// longer: what lies past it is no list the program wrote (*longer). False, errno set, when
// reading fails.
bool ReadList(int fd, Students *students, bool *longer)
{
    QByteArray bytes;
    if (!pf::ReadUpTo(fd, pf::kMaxRecordFileBytes + 1, &bytes))
        return false;
    *longer = bytes.size() > pf::kMaxRecordFileBytes;
    bytes.truncate(std::min<qsizetype>(bytes.size(), pf::kMaxRecordFileBytes));
    *students = StudentsOf(bytes);
    // Cut at the bound, the list has no last entry of its own to be torn.
    students->leftOut += *longer ? 1 : 0;
    students->torn = *longer ? 0 : students->torn;
    return true;
}

QString StudentCount(int count)
{
    return count == 1 ? QStringLiteral("the 1 student")
                      : QStringLiteral("the %1 students").arg(count);
}

// The text with its first letter a capital, to begin a sentence.
QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Students as a message names them: each name, quoted, with its number.
QString Named(const std::vector<Student> &students)
{
    QStringList named;
    for (const Student &student : students)
        named.append(QStringLiteral("%1 (%2)").arg(
            pf::ShellWord(QString::fromLatin1(student.name.trimmed())),
            QString::number(student.number)));
    return named.join(QStringLiteral(", "));
}

// The take-in's list: the folder owner's own, of one name, held with the writers' lock (the
// skeleton's HoldForTakeIn, which also finds no interrupted change beside it).
bool SoundForTakeIn(int, const struct stat &list)
{
    return list.st_uid == ::geteuid() && !pf::HasSecondName(list);
}

class ListMend : public MendSkeleton
{
  public:
    ListMend(const QString &folderPath, const QString &command, CommandForOwner ownersCommand,
             pf::TrustedPath folderWalk)
        : MendSkeleton(folderPath, command, std::move(ownersCommand), std::move(folderWalk),
                       {kStudentsDat, kStudentRecordLength, pf::Writers::Owner, true,
                        &SoundForTakeIn, &StudentFault, QStringLiteral("list"),
                        QStringLiteral("students"), QStringLiteral("student"),
                        QStringLiteral("The class list in %1 was not mended"),
                        QStringLiteral("The names of %1 were not taken in"),
                        QStringLiteral("a list of the account %1's own, of one name"),
                        QStringLiteral("class list"), true})
    {
    }

  private:
    // A path in the folder as messages give it: one shell word.
    QString wordOf(const QByteArray &entry) const { return pf::ShellWord(pathOf(entry)); }
    Step say(const QString &text)
    {
        Print(stdout, text);
        return ended(0);
    }
    QString sweepSaid(int list, bool mayMove, bool *judgedAll = nullptr);

    void startTry() override;
    Step walk() override;
    Step beforeHold() override;
    bool holdToWrite() const override { return false; }
    Step anotherCame() override;
    Step afterHold() override;
    bool needsNoMending() override;
    int sayNeedsNoMending() override;
    NewMade::Kind fill() override;
    NewcomerRule newcomerRule() const override { return NewcomerRule::KeepUnread; }
    NewMade::Kind takeInNewcomer(int, const struct stat &) override { return NewMade::Kind::Made; }
    Step asideSaid() override;
    int report() override;
    int refused() override;
    int notMendedAtAll() override { return status(); }

    Step beforeTakeIn() override { return refuseOwnJournal(); }
    int takeInSwept(const QString &text) override { return refuseNow(text); }
    NewMade::Kind mergeLacking(const QByteArray &held) override;
    int takenInSaid(const QByteArray &asideName) override;

    Step refuseOwnJournal();
    QString unnamedSaid(const Students &list) const;
    QString noListSaid();
    void lookAtLink();
    QString unreadSaid(const QString &where) const;
    QString linkSaid() const;
    QString readSaid() const;

    // The old list.
    QString unreadWhy_;            // why it was not read
    QString holder_;               // who held it locked all the while, in words
    bool holderWaitedOut_ = false; // the mend's own lock was not had within the wait
    Students students_;
    LinkLed linked_; // where a link at the name led

    // What the put-aside did.
    QStringList asides_;
    QByteArray oldAsideName_; // the name the old list went aside under
    QString oldAside_;        // that name as messages give it
    QString notAside_;        // why what the swap took off the name could not go aside

    // The take-in: the students of the list taken in, and where each went.
    Students from_;
    Students added_;
    std::vector<Student> already_;
    std::vector<std::pair<Student, Student>> refused_; // each with the student who has the number
};

// A new try forgets what the last one found.
void ListMend::startTry()
{
    unreadWhy_.clear();
    holder_.clear();
    holderWaitedOut_ = false;
    students_ = Students();
    linked_ = LinkLed();
}

// A refusal, as every message, ends with the sweep of the folder.
int ListMend::refused()
{
    return Refuse(refusal() + sweepSaid(old().isOpen()            ? old().get()
                                        : classFile().fd.isOpen() ? classFile().fd.get()
                                                                  : -1,
                                        false));
}

// Step 1: the walk the program takes to its list, ending on what is at the name, never through a
// link there; only the folder's owner mends it.
Step ListMend::walk()
{
    return walkWith(pf::RecordFileSpellingPicker(folderPath()));
}

// The numbers RECORDS.DAT holds records of that no student of `list` has, each with how many,
// and that they stay theirs, said before anything else: a list lost or emptied while its records
// stayed is never "nothing to mend". Empty where every number with records has a name.
QString ListMend::unnamedSaid(const Students &list) const
{
    NamedNumbers named{};
    for (const Student &student : list.kept)
        named[size_t(student.number)] = true;
    RecordsOfNumbers records{};
    QString problem;
    if (!CountFolderRecordsOfNumbers(walked().folder, walked().folderInfo, folderPath(), &records,
                                     &problem))
        return QStringLiteral("RECORDS.DAT could not be read (%1), so whose records it holds is "
                              "not known: a number that holds records stays its student's, and "
                              "the list is written anew only once it can be read.\n")
            .arg(problem);
    const QString unnamed = UnnamedNumbersSaid(records, named);
    return unnamed.isEmpty()
               ? QString()
               : unnamed + QStringLiteral(" Each student of such a number gets it back only from a "
                                          "list that names them, by its take-in.\n");
}

// Where there is no list, what the mend says: the numbers that hold records and no name first;
// every file of the folder that holds or may hold students next, each with its take-in, which makes
// the list again with the numbers they had (a list written anew gives the lowest free numbers, and
// the records of each number would go to another student); only then the names' manager, where none
// of them is the class's list.
QString ListMend::noListSaid()
{
    bool judgedAll = true;
    const QString unnamed = unnamedSaid(Students());
    const QString swept = sweepSaid(-1, true, &judgedAll);
    if (swept.isEmpty() && judgedAll && unnamed.isEmpty())
        return QStringLiteral("There is no %1, and no file in the folder holds students: nothing "
                              "to mend. The teacher writes the list in Manage Student Names.")
            .arg(shown());
    if (swept.isEmpty() && judgedAll)
        return unnamed + QStringLiteral("There is no %1, and no file in the folder holds "
                                        "students. The teacher writes the list in Manage Student "
                                        "Names, which gives each new name the lowest number that "
                                        "holds neither a name nor records.")
                             .arg(shown());
    return unnamed +
           QStringLiteral("There is no %1. The files named below hold or may hold the class's "
                          "students: the take-in of each makes the list again, each student with "
                          "the number they had, for the records of each number are that "
                          "student's.%2\nOnly where none of them holds this class's students does "
                          "the teacher write the list anew in Manage Student Names, which gives "
                          "each name the lowest number free.")
               .arg(shown(), swept);
}

// Where there is no list, nothing is mended; an interrupted change of this account's own list is
// the program's to finish.
Step ListMend::beforeHold()
{
    if (!walked().exists)
        return say(noListSaid());
    return refuseOwnJournal();
}

// The name went to another file between the walk and the hold: the mend starts again from the
// walk, as the records mend does, to read what is at the name under its lock; on its last try it
// says so, and nothing is changed.
Step ListMend::anotherCame()
{
    if (!lastTry())
        return Step::Again;
    return refuse(MendAnotherFileCame(shown(), me(), command()));
}

// An interrupted change of this account's own list is finished by the program's next open of
// it, from its journal: the mend would put the journal aside and keep the list half changed.
// Anything else at the journal's name goes aside with the list.
Step ListMend::refuseOwnJournal()
{
    if (lookForJournal() && journalInfo().st_uid == ::geteuid() &&
        walked().info.st_uid == ::geteuid())
        return refuse(QStringLiteral("A change to %1 was interrupted: its journal %2 is beside "
                                     "it. The account %3 opens Records > Manage Student Names in "
                                     "the program once, which finishes the change, and then runs "
                                     "the mend again:\n\n    %4\n\nNothing was changed.")
                          .arg(shown(), wordOf(journalName()), me(), command()));
    return Step::Done;
}

// Where a link at the name leads, and what is there, for the message: the mend never follows
// it, and says where the names it may have led to are.
void ListMend::lookAtLink()
{
    char target[PATH_MAX];
    const ssize_t length =
        ::readlinkat(walked().folder, walked().name.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return;
    linked_ = JudgeLinkLed(walked().folder, QByteArray(target, length));
}

// Step 2, once the skeleton holds the old list with the readers' lock: it is read only when it
// is the regular file the walk found, with one name, that this account may read.
Step ListMend::afterHold()
{
    const OldHeld &held = decided().held;
    unreadWhy_ = held.kind == OldHeld::Kind::Unread ? held.why : QString();
    if (S_ISLNK(oldInfo().st_mode))
        lookAtLink();
    // The mend holds the readers' lock, beside which a reader's lock is had too; a lock that
    // keeps the class's writers out all the same (a reader that never lets go) is a holder.
    holder_ = held.holder;
    holderWaitedOut_ = !holder_.isEmpty();
    if (!old().isOpen())
        return Step::Done;
    if (holder_.isEmpty() && pf::AnotherHoldsLock(old().get(), true))
        holder_ = pf::DescribeLockHolder(old().get(), true);
    bool longer = false;
    if (!ReadList(old().get(), &students_, &longer))
        return refuse(QStringLiteral("%1 could not be read (%2). Nothing was changed.")
                          .arg(shown(), SystemReason(errno)));
    return Step::Done;
}

// A list of this account's own, with one name, the mode and group the mend would give it, the
// class able to read it, no journal beside it and every record a student, needs no mend.
bool ListMend::needsNoMending()
{
    if (!old().isOpen() || !holder_.isEmpty() || journalGoesAside() ||
        oldInfo().st_uid != ::geteuid() || pf::HasSecondName(oldInfo()) || students_.leftOut > 0 ||
        students_.torn > 0 || pf::ClassShutOutOf(walked().folderInfo, oldInfo()))
        return false;
    const mode_t mode =
        pf::ClassFileMode(walked().folderInfo, walked().folderInfo.st_gid, pf::Writers::Owner);
    return (oldInfo().st_mode & 07777) == mode && (!pf::IsClassFolder(walked().folderInfo) ||
                                                   oldInfo().st_gid == walked().folderInfo.st_gid);
}

int ListMend::sayNeedsNoMending()
{
    bool judgedAll = true;
    const QString unnamed = unnamedSaid(students_);
    const QString swept = sweepSaid(old().get(), true, &judgedAll);
    // Whether the list lacks a student is known only once every file beside it was judged, and
    // it lacks one wherever a number holds records and no name.
    say(unnamed +
        QStringLiteral("%1 is a file of the account %2's own, mode %3, group %4, with one name "
                       "and %5, each a name and a number: %6, and nothing was changed.")
            .arg(shown(), me(), pf::OctalMode(oldInfo().st_mode), pf::GroupWord(oldInfo().st_gid),
                 StudentCount(int(students_.kept.size())),
                 !unnamed.isEmpty() ? QStringLiteral("it lacks the names of the numbers above")
                 : judgedAll        ? QStringLiteral("nothing needs mending")
                                    : QStringLiteral("whether it lacks a student is known only "
                                                            "once the files named below are judged")) +
        swept);
    return status();
}

// Step 3 (the skeleton's makeNew): the new list holds every student of the old one, with the
// number they had.
NewMade::Kind ListMend::fill()
{
    const QByteArray records = students_.records();
    return fresh().append(records.constData(), records.size()) ? NewMade::Kind::Made
                                                               : NewMade::Kind::NotWritten;
}

// What the message says of what went aside (the skeleton's putAside), with the journal beside the
// old list. The old list's lock goes: a change waiting for it finds the name on the new list.
Step ListMend::asideSaid()
{
    const PutAside &aside = decided().aside;
    if (aside.kind == PutAside::Kind::Old) {
        oldAsideName_ = aside.aside;
        oldAside_ = wordOf(aside.aside);
    }
    letGoOfOld();
    const QString journalSaid = aside.journalMoved ? JournalAsideSaid(aside.journal, journalName(),
                                                                      journalInfo(), folderPath())
                                                   : QString();
    asides_.clear();
    switch (aside.kind) {
    case PutAside::Kind::NameWasFree:
        asides_.append(
            QStringLiteral("The old list was gone from its name when the new one took it"));
        break;
    case PutAside::Kind::NotMoved:
        notAside_ = QStringLiteral("%1 could not be moved aside from %2 (%3): it stays under that "
                                   "name")
                        .arg(aside.old ? QStringLiteral("The old list")
                                       : QStringLiteral("What came to the name while it was "
                                                        "mended (%1)")
                                             .arg(pf::DescribeWhatIsAt(aside.there)),
                             wordOf(fresh().scratchName()), SystemReason(aside.error));
        asides_.append(notAside_);
        break;
    case PutAside::Kind::Old:
        asides_.append(S_ISREG(oldInfo().st_mode)
                           ? QStringLiteral("The old list is kept aside as %1").arg(oldAside_)
                           : QStringLiteral("What was at the name (%1) is kept aside as %2")
                                 .arg(pf::DescribeWhatIsAt(oldInfo()), oldAside_));
        break;
    case PutAside::Kind::Newcomer:
    case PutAside::Kind::PutInPlace:
    case PutAside::Kind::Vanished:
        asides_.append(QStringLiteral("What came to the name while it was mended (%1) is kept "
                                      "aside, unread, as %2")
                           .arg(pf::DescribeWhatIsAt(aside.there), wordOf(aside.aside)));
        break;
    }
    const QString notClosed = aside.notClosed.isEmpty() ? aside.oldNotClosed : aside.notClosed;
    if (!notClosed.isEmpty())
        asides_.append(
            QStringLiteral("The class may still write what went aside (%1)").arg(notClosed));
    if (!journalSaid.isEmpty())
        asides_.append(journalSaid);
    return Step::Done;
}

// What the message says of a list that was read, kept aside.
QString ListMend::readSaid() const
{
    QString text =
        QStringLiteral("with %1 of the old list, each with the number they had, so "
                       "that the records of each number stay that student's. %2.")
            .arg(StudentCount(int(students_.kept.size())), asides_.join(QStringLiteral(". ")));
    if (students_.leftOut > 0)
        text +=
            QStringLiteral(" %1 of it that %2 no student of the list (a name and a number "
                           "from 1 to 99 that no record before it has) %3 left out; %4 only "
                           "in the list kept aside.")
                .arg(
                    CountOf(students_.leftOut, QStringLiteral("record"), QStringLiteral("records")),
                    students_.leftOut == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                    students_.leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                    students_.leftOut == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
    text += TornTailSaid(students_.torn,
                         oldAside_.isEmpty() ? QStringLiteral("The old list") : oldAside_);
    if (!oldAside_.isEmpty() && !holder_.isEmpty())
        text += MendLockedAllTheWhile(QStringLiteral("list"), QStringLiteral("students"), holder_,
                                      oldAside_, holderWaitedOut_);
    // A list aside may go only where everything in it is in the new list.
    if (!oldAside_.isEmpty() && students_.leftOut == 0 && students_.torn == 0)
        text += QStringLiteral(" The list kept aside may be deleted once the teacher has checked "
                               "the names in Records > Manage Student Names.");
    return text;
}

// Where a link at the name led and what is there (JudgeLinkLed), in words: what it led to is left
// where it is, and a list in a folder another account made in the class folder is named by the
// sweep, with its take-in.
QString ListMend::linkSaid() const
{
    if (linked_.kind == LinkLed::Kind::Unread)
        return QString();
    return QStringLiteral(" The link led to ") +
           LinkLedSaid(linked_, QLatin1String(kStudentsDat), QStringLiteral("names"));
}

// What the message says of an old list that was not read, once it is aside at `where`: why, and
// the commands that bring its names in, each with the account that runs it. Root is given none:
// a file in a folder others may change may be a second name of any file.
QString ListMend::unreadSaid(const QString &where) const
{
    const QString renumber = QStringLiteral(
        " Each student must be given the number they had, for their records are kept under it.");
    if (S_ISLNK(oldInfo().st_mode))
        return renumber + linkSaid();
    if (!S_ISREG(oldInfo().st_mode) || where.isEmpty())
        return renumber;
    const QString takeIn = takeInCommand(oldAsideName_);
    if (pf::HasSecondName(oldInfo()))
        return renumber + MendOtherNamesSaid(walked().folder, folderPath(), oldInfo(),
                                             oldAsideName_, me(), takeIn,
                                             QLatin1String(kStudentsDat), QStringLiteral("names"),
                                             QStringLiteral("takes its names in, each with "
                                                            "their number, once"));
    if (decided().held.error == EWOULDBLOCK)
        return renumber + OldLeasedSaid(pf::AccountName(oldInfo().st_uid), QStringLiteral("names"),
                                        where, me(), takeIn);
    if (oldInfo().st_uid == 0)
        return renumber + QStringLiteral(" It belongs to the system's own account, and its "
                                         "names are kept in %1, unread.")
                              .arg(where);
    const QString open = MendOpenToReadCommand(oldInfo(), folderPath(), oldAsideName_);
    return renumber + QStringLiteral(" Its owner, the account %1, alone can let this account "
                                     "read it: the account %1 runs\n\n    %2\n\nand then the "
                                     "account %3 takes its names in, each with their number, "
                                     "once:\n\n    %4\n")
                          .arg(pf::AccountName(oldInfo().st_uid), open, me(), takeIn);
}

// The sweep of the folder (SweepFolder) that ends every message: each file of the folder, by
// what it holds, whatever its name, that holds or may hold students the list (open as `list`, -1
// where there is none) lacks, a student whose number the list gives nobody, whoever owns it,
// readable or not, of one name or several, named from the folder as it is now with its owner's
// command and its take-in, so that whatever a stopped run left is named by the next.
QString ListMend::sweepSaid(int list, bool mayMove, bool *judgedAll)
{
    if (judgedAll)
        *judgedAll = true;
    if (walked().folder < 0 || walked().folderInfo.st_uid != ::geteuid())
        return QString();
    Students in;
    bool longer = false;
    if (!readForSweep(list, [&](const struct stat &) { return ReadList(list, &in, &longer); }))
        in = Students();
    const auto look = [&](int fd, const struct stat &seen) {
        SweepLook found;
        Students there;
        bool past = false;
        found.judged = JudgeEntries(fd, seen, kStudentRecordLength, StudentFault);
        if (found.judged.kind == EntriesJudged::Kind::NotRead) {
            found.read = false;
            errno = found.judged.error;
            return found;
        }
        if (found.judged.kind == EntriesJudged::Kind::Program ||
            found.judged.kind == EntriesJudged::Kind::NoneWritten)
            return found;
        if (!ReadList(fd, &there, &past)) {
            found.read = false;
            return found;
        }
        const int lacking =
            int(std::count_if(there.kept.begin(), there.kept.end(), [&](const Student &student) {
                return !in.withNumber(student.number);
            }));
        if (lacking > 0)
            found.lacks = StudentCount(lacking).mid(4);
        return found;
    };
    const SweepWords words{walked().name, QLatin1String(kStudentsDat), QStringLiteral("students"),
                           me(), command()};
    return SweepFolder(walked().folder, folderPath(), walked().folderInfo, words, saidNames(),
                       kStudentRecordLength, mayMove, look, nullptr, judgedAll);
}

// The names on disk, and the message.
int ListMend::report()
{
    const Landed &landed = land();
    if (landed.kind != Landed::Kind::AtName)
        return refuseNow(LandedSaid(landed, QStringLiteral("students"), kind().made, shown(),
                                    folderPath(), asides_.join(QStringLiteral(". ")), me(),
                                    command()));
    const struct stat &made = landed.made;
    const int flushed = landed.flushed;
    QString text = unnamedSaid(unreadWhy_.isEmpty() ? students_ : Students()) +
                   QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, ")
                       .arg(shown(), pf::AccountName(made.st_uid), pf::OctalMode(made.st_mode),
                            pf::GroupWord(made.st_gid));
    if (unreadWhy_.isEmpty()) {
        text += readSaid();
        // The class's own list of several names, read and carried (ClassesOwnOfSeveralNames).
        if (pf::HasSecondName(oldInfo()) && !oldAsideName_.isEmpty())
            text += QStringLiteral(" It had %1 names (hard links), which keep the program from "
                                   "changing it.")
                        .arg(qint64(oldInfo().st_nlink)) +
                    MendOtherNamesSaid(walked().folder, folderPath(), oldInfo(), oldAsideName_,
                                       me(), QString(), QLatin1String(kStudentsDat),
                                       QStringLiteral("students"), QString(), true);
    } else
        text += QStringLiteral("and empty: what was at the name, the account %1's, was not read: "
                               "%2. %3.")
                    .arg(pf::AccountName(oldInfo().st_uid), unreadWhy_,
                         asides_.join(QStringLiteral(". "))) +
                unreadSaid(oldAside_);
    // The class reads it through the folder's group: an owner outside that group cannot give the
    // new list the group.
    if (pf::ClassShutOutOf(walked().folderInfo, made))
        text += MendNotInClassGroup(QStringLiteral("read"), me(), walked().folderInfo.st_gid,
                                    command());
    if (!notAside_.isEmpty())
        return refuseNow(text);
    Print(stdout, text + sweepSaid(fresh().fd(), true));
    if (flushed != 0)
        return refuseNow(MendNotFlushed(folderPath(), flushed, shown(), me(), command()));
    return 0;
}

// A take-in (the skeleton's takeInto): the list as it is (`held`), then each student of the list
// taken in whose number it does not give yet; one already in the list with that number is not
// added twice, and a number another student has is never taken from them, so that a take-in run
// twice, under any name, adds nothing the second time. Where it adds nobody to a list there is,
// no new list.
NewMade::Kind ListMend::mergeLacking(const QByteArray &held)
{
    bool longer = false;
    if (!ReadList(takenIn().fd.get(), &from_, &longer))
        return NewMade::Kind::NotRead;
    const Students in = StudentsOf(held);
    added_ = Students();
    already_.clear();
    refused_.clear();
    for (const Student &student : from_.kept) {
        const Student *holder = in.withNumber(student.number);
        if (!holder)
            added_.kept.push_back(student);
        else if (holder->name.trimmed() == student.name.trimmed())
            already_.push_back(student);
        else
            refused_.push_back({student, *holder});
    }
    if (added_.kept.empty() && classFile().fd.isOpen())
        return NewMade::Kind::NothingNew;
    const QByteArray records = added_.records();
    return fresh().append(records.constData(), records.size()) ? NewMade::Kind::Made
                                                               : NewMade::Kind::NotWritten;
}

// What the take-in did, each student named.
int ListMend::takenInSaid(const QByteArray &asideName)
{
    const TakenIn &taken = decided().takenIn;
    const QString asideShown = wordOf(asideName);
    QString text = added_.kept.empty()
                       ? QStringLiteral("No name of %1 went into %2.").arg(asideShown, shown())
                       : QStringLiteral("%1 of %2 went into %3, each with the number they had: %4.")
                             .arg(Capitalised(StudentCount(int(added_.kept.size()))), asideShown,
                                  shown(), Named(added_.kept));
    if (!walked().exists)
        text = QStringLiteral("There was no %1: it is now a list of the account %2's own. ")
                   .arg(shown(), me()) +
               text;
    if (!already_.empty())
        text += QStringLiteral(" Already in the list with their numbers, and not added again: "
                               "%1.")
                    .arg(Named(already_));
    for (const auto &[student, holder] : refused_)
        text += QStringLiteral(" %1 was not taken in: the number %2 is %3's in the list, and "
                               "stays theirs; the records of the number %2 are %3's.")
                    .arg(pf::ShellWord(QString::fromLatin1(student.name.trimmed())),
                         QString::number(student.number),
                         pf::ShellWord(QString::fromLatin1(holder.name.trimmed())));
    if (from_.leftOut > 0)
        text +=
            QStringLiteral(" %1 of it that %2 no student of a list %3 left out.")
                .arg(CountOf(from_.leftOut, QStringLiteral("record"), QStringLiteral("records")),
                     from_.leftOut == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     from_.leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    text += tornSaid();
    if (!takenIn().lockHad)
        text += QStringLiteral(" Another program held %1 locked all the while; its names as "
                               "they stood were taken in.")
                    .arg(asideShown);
    const QByteArray outAside = taken.swappedOut.aside;
    text += QStringLiteral(" %1 is left as it was: a take-in of it again adds nothing%2.")
                .arg(asideShown, added_.kept.empty() ? QStringLiteral(", and nothing was changed")
                                                     : QString()) +
            SwappedOutSaid(taken.swappedOut, kind(), shown(), wordOf(fresh().scratchName()),
                           wordOf(outAside), me(), takeInCommand(outAside)) +
            ScratchLeft(pathOf(fresh().scratchName()), taken.scratchLeft);
    // The list taken in is said whole above; the sweep names what else holds students the list
    // lacks.
    Print(stdout, text + sweepSaid(fresh().hasName() ? fresh().fd() : classFile().fd.get(), true));
    return 0;
}

} // namespace

int MendList(const QStringList &arguments, MendDecisions *decided)
{
    return StartMendOf<ListMend>({"mend-list", FolderUse::OneComputerList, kStudentsDat, "students",
                                  &MendListCommand, "class list", "list"},
                                 arguments, decided);
}

} // namespace class_tools
