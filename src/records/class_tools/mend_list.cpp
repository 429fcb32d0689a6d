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

constexpr char kListName[] = "STUDENTS.DAT";
constexpr int kMostStudents = 99;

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
        if (!StudentFault(record).isEmpty() || taken[size_t(number)]) {
            ++students.leftOut;
            continue;
        }
        taken[size_t(number)] = true;
        students.kept.push_back({name, number});
    }
    students.leftOut += bytes.size() % kStudentRecordLength != 0 ? 1 : 0;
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
    students->leftOut += *longer ? 1 : 0;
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
        named.append(QStringLiteral("%1 (%2)")
                         .arg(pf::ShellWord(QString::fromLatin1(student.name.trimmed())))
                         .arg(student.number));
    return named.join(QStringLiteral(", "));
}

class ListMend : public MendSkeleton
{
  public:
    ListMend(const QString &folderPath, const QString &command, CommandForOwner ownersCommand)
        : MendSkeleton(folderPath, command, std::move(ownersCommand),
                       {kListName, QStringLiteral("list"),
                        QStringLiteral("The class list in %1 was not mended"),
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
    pf::Writers newWriters() const override { return pf::Writers::Owner; }
    NewMade::Kind fill() override;
    NewcomerRule newcomerRule() const override { return NewcomerRule::KeepUnread; }
    NewMade::Kind takeInNewcomer(int, const struct stat &) override { return NewMade::Kind::Made; }
    Step putAside() override;
    Step asideSaid(const PutAside &aside, const QString &journalSaid);
    int report() override;
    int refused() override;
    int notMendedAtAll() override { return status_; }

    QString notTakenLead(const QByteArray &asideName) const override;
    bool soundForTakeIn(const struct stat &list) const override;
    bool takesInWithoutFile() const override { return true; }
    Step beforeTakeIn() override { return refuseOwnJournal(); }
    QString heldUpSaid(const ClassFileHeld &held, const QByteArray &asideName) const override;
    int takeInSwept(const QString &text) override { return refuseNow(text); }
    int mergeIn(const QByteArray &asideName) override;

    Step refuseOwnJournal();
    void lookAtLink();
    Step makeList(const QByteArray &records, const std::function<Step(const QString &)> &fail);
    Step sortStudents();
    Step replaceList();
    Step reportTakeIn();
    QString unreadSaid(const QString &where) const;
    QString linkSaid() const;
    QString readSaid() const;
    QString swappedOutSaid() const;

    // Its journal.
    QByteArray journalName_;
    bool journal_ = false;
    struct stat journalInfo_ = {};

    // The old list.
    QString unreadWhy_;            // why it was not read
    QString holder_;               // who held it locked all the while, in words
    bool holderWaitedOut_ = false; // the mend's own lock was not had within the wait
    Students students_;
    QByteArray linkTarget_; // where a link at the name led
    bool linkLedSomewhere_ = false;
    int linkError_ = 0; // why nothing could be seen there
    struct stat linkThere_ = {};

    // What the put-aside did.
    QStringList asides_;
    QByteArray oldAsideName_; // the name the old list went aside under
    QString oldAside_;        // that name as messages give it
    QString notAside_;        // why what the swap took off the name could not go aside

    // The take-in: the list, held with the writers' lock, and the list taken in.
    QByteArray asideName_;
    QString notTaken_;
    SwappedOut swappedOut_; // what the take-in's swap took off the name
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
    linkTarget_.clear();
    linkLedSomewhere_ = false;
    linkError_ = 0;
    saidNames_.clear();
    oldInfo_ = {};
}

// A refusal, as every message, ends with the sweep of the folder.
int ListMend::refused()
{
    return Refuse(refusal_ + sweepSaid(old_.isOpen()            ? old_.get()
                                       : classFile_.fd.isOpen() ? classFile_.fd.get()
                                                                : -1,
                                       false));
}

// Step 1: the walk the program takes to its list, ending on what is at the name, never through a
// link there; only the folder's owner mends it.
Step ListMend::walk()
{
    return walkWith(pf::RecordFileSpellingPicker(folderPath_));
}

// Where there is no list, nothing is mended; an interrupted change of this account's own list is
// the program's to finish.
Step ListMend::beforeHold()
{
    if (!walk_.exists)
        return say(QStringLiteral("There is no %1: nothing to mend. The teacher writes the list in "
                                  "Manage Student Names.")
                       .arg(shown_));
    return refuseOwnJournal();
}

// The name went to another file between the walk and the hold: the mend starts again from the
// walk, as the records mend does, to read what is at the name under its lock; on its last try it
// says so, and nothing is changed.
Step ListMend::anotherCame()
{
    if (!lastTry_)
        return Step::Again;
    return refuse(MendAnotherFileCame(shown_, me_, command_));
}

// An interrupted change of this account's own list is finished by the program's next open of
// it, from its journal: the mend would put the journal aside and keep the list half changed.
// Anything else at the journal's name goes aside with the list.
Step ListMend::refuseOwnJournal()
{
    journalName_ = walk_.name + "-journal";
    journal_ =
        ::fstatat(walk_.folder, journalName_.constData(), &journalInfo_, AT_SYMLINK_NOFOLLOW) == 0;
    if (journal_ && journalInfo_.st_uid == ::geteuid() && walk_.info.st_uid == ::geteuid())
        return refuse(QStringLiteral("A change to %1 was interrupted: its journal %2 is beside "
                                     "it. The account %3 opens Records > Manage Student Names in "
                                     "the program once, which finishes the change, and then runs "
                                     "the mend again:\n\n    %4\n\nNothing was changed.")
                          .arg(shown_, wordOf(journalName_), me_, command_));
    return Step::Done;
}

// Where a link at the name leads, and what is there, for the message: the mend never follows
// it, and says where the names it may have led to are.
void ListMend::lookAtLink()
{
    char target[PATH_MAX];
    const ssize_t length =
        ::readlinkat(walk_.folder, walk_.name.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return;
    linkTarget_ = QByteArray(target, length);
    linkLedSomewhere_ =
        ::fstatat(walk_.folder, linkTarget_.constData(), &linkThere_, AT_SYMLINK_NOFOLLOW) == 0;
    linkError_ = linkLedSomewhere_ ? 0 : errno;
}

// Step 2, once the skeleton holds the old list with the readers' lock: it is read only when it
// is the regular file the walk found, with one name, that this account may read.
Step ListMend::afterHold()
{
    const OldHeld &held = decided_.held;
    unreadWhy_ = held.kind == OldHeld::Kind::Unread ? held.why : QString();
    if (S_ISLNK(oldInfo_.st_mode))
        lookAtLink();
    // The mend holds the readers' lock, beside which a reader's lock is had too; a lock that
    // keeps the class's writers out all the same (a reader that never lets go) is a holder.
    holder_ = held.holder;
    holderWaitedOut_ = !holder_.isEmpty();
    if (!old_.isOpen())
        return Step::Done;
    if (holder_.isEmpty() && pf::AnotherHoldsLock(old_.get(), true))
        holder_ = pf::DescribeLockHolder(old_.get(), true);
    bool longer = false;
    if (!ReadList(old_.get(), &students_, &longer))
        return refuse(QStringLiteral("%1 could not be read (%2). Nothing was changed.")
                          .arg(shown_, SystemReason(errno)));
    return Step::Done;
}

// A list of this account's own, with one name, the mode and group the mend would give it, the
// class able to read it, no journal beside it and every record a student, needs no mend.
bool ListMend::needsNoMending()
{
    if (!old_.isOpen() || !holder_.isEmpty() || journal_ || oldInfo_.st_uid != ::geteuid() ||
        students_.leftOut > 0 || pf::ClassShutOutOf(walk_.folderInfo, oldInfo_))
        return false;
    const mode_t mode =
        pf::ClassFileMode(walk_.folderInfo, walk_.folderInfo.st_gid, pf::Writers::Owner);
    return (oldInfo_.st_mode & 07777) == mode &&
           (!pf::IsClassFolder(walk_.folderInfo) || oldInfo_.st_gid == walk_.folderInfo.st_gid);
}

int ListMend::sayNeedsNoMending()
{
    bool judgedAll = true;
    const QString swept = sweepSaid(old_.get(), true, &judgedAll);
    // Whether the list lacks a student is known only once every file beside it was judged.
    say(QStringLiteral("%1 is a file of the account %2's own, mode %3, group %4, with one name "
                       "and %5, each a name and a number: %6, and nothing was changed.")
            .arg(shown_, me_)
            .arg(pf::OctalMode(oldInfo_.st_mode))
            .arg(pf::GroupWord(oldInfo_.st_gid))
            .arg(StudentCount(int(students_.kept.size())),
                 judgedAll ? QStringLiteral("nothing needs mending")
                           : QStringLiteral("whether it lacks a student is known only once the "
                                            "files named below are judged")) +
        swept);
    return status_;
}

// Step 3 (the skeleton's makeNew): the new list holds every student of the old one, with the
// number they had.
NewMade::Kind ListMend::fill()
{
    const QByteArray records = students_.records();
    return fresh_.append(records.constData(), records.size()) ? NewMade::Kind::Made
                                                              : NewMade::Kind::NotWritten;
}

// The take-in's new list, born this account's alone as the mend's is, holding `records`; `fail`
// says why it failed, with the new list given up.
Step ListMend::makeList(const QByteArray &records, const std::function<Step(const QString &)> &fail)
{
    const NewMade made = MakeNew(fresh_, walk_, pf::Writers::Owner, [&] {
        return fresh_.append(records.constData(), records.size()) ? NewMade::Kind::Made
                                                                  : NewMade::Kind::NotWritten;
    });
    if (made.kind != NewMade::Kind::Made)
        return fail(NewMadeSaid(made, nouns_.made, shown_, folderPath_));
    return Step::Done;
}

// What the swap put on the scratch name goes aside (the skeleton's moveAside): the old list, or
// what came to the name after it was looked at. The old list keeps its lock until it is aside,
// and a list of this account's own that goes aside is closed to the class's writes.
Step ListMend::putAside()
{
    PutAside &aside = decided_.aside;
    aside = moveAside();
    if (aside.kind == PutAside::Kind::Old && old_.isOpen() && oldInfo_.st_uid == ::geteuid()) {
        if (::fchmod(old_.get(), oldInfo_.st_mode & 0755) != 0)
            aside.oldNotClosed = SystemReason(errno);
    } else if (!aside.aside.isEmpty()) {
        aside.notClosed =
            CloseToClassWrites(walk_.folder, aside.aside, aside.old ? oldInfo_ : aside.there,
                               walk_.folderInfo.st_gid, 0755);
    }
    if (aside.kind == PutAside::Kind::Old) {
        saidNames_.push_back(oldInfo_);
        oldAsideName_ = aside.aside;
        oldAside_ = wordOf(aside.aside);
    }
    old_.reset(); // its lock goes: a change waiting for it finds the name on the new list
    const QString journalSaid =
        journal_ ? JournalAsideSaid(MendPutJournalAside(walk_.folder, journalName_), journalName_,
                                    journalInfo_, folderPath_)
                 : QString();
    return asideSaid(aside, journalSaid);
}

// What the message says of what went aside (PutAside), and of the journal (`journalSaid`).
Step ListMend::asideSaid(const PutAside &aside, const QString &journalSaid)
{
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
                             wordOf(fresh_.scratchName()), SystemReason(aside.error));
        asides_.append(notAside_);
        break;
    case PutAside::Kind::Old:
        asides_.append(S_ISREG(oldInfo_.st_mode)
                           ? QStringLiteral("The old list is kept aside as %1").arg(oldAside_)
                           : QStringLiteral("What was at the name (%1) is kept aside as %2")
                                 .arg(pf::DescribeWhatIsAt(oldInfo_), oldAside_));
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
        text += QStringLiteral(" %1 records of it that are no student of the list (a name and a "
                               "number from 1 to 99 that no record before it has) were left out; "
                               "they are only in the list kept aside.")
                    .arg(students_.leftOut);
    if (!oldAside_.isEmpty() && !holder_.isEmpty())
        text += MendLockedAllTheWhile(QStringLiteral("list"), QStringLiteral("students"), holder_,
                                      oldAside_, holderWaitedOut_);
    if (!oldAside_.isEmpty())
        text += QStringLiteral(" The list kept aside may be deleted once the teacher has checked "
                               "the names in Records > Manage Student Names.");
    return text;
}

// Where a link at the name led and what is there, and how the names there come in.
QString ListMend::linkSaid() const
{
    if (linkTarget_.isEmpty())
        return QString();
    const QString target = pf::PathOfNative(linkTarget_);
    const QString full = target.startsWith(u'/') ? target : folderPath_ + u'/' + target;
    if (!linkLedSomewhere_ && linkError_ == ENOENT)
        return QStringLiteral(" The link led to %1, where nothing is.").arg(pf::ShellWord(target));
    if (!linkLedSomewhere_)
        return QStringLiteral(" The link led to %1, where this account cannot see what there is "
                              "(%2).")
            .arg(pf::ShellWord(target), SystemReason(linkError_));
    QString text = QStringLiteral(" The link led to %1, where there is %2")
                       .arg(pf::ShellWord(target), pf::DescribeWhatIsAt(linkThere_));
    if (!S_ISREG(linkThere_.st_mode))
        return text + u'.';
    text += QStringLiteral(" of %1 bytes. ").arg(linkThere_.st_size);
    const QString owner = pf::AccountName(linkThere_.st_uid);
    // Its names come in through the take-in once the file is in this folder under a name of its
    // own; only an account that may write the folder can put it there.
    if ((walk_.folderInfo.st_mode & (S_IWGRP | S_IWOTH)) || linkThere_.st_uid == ::geteuid()) {
        const QByteArray in = walk_.name + ".from-link-" + pf::RandomNamePart(6);
        return text + QStringLiteral("Where it is this class's list, its names come in once it "
                                     "is in this folder: its owner, the account %1, runs\n\n    "
                                     "mv -n -T -- %2 %3\n\nand then the account %4 takes its "
                                     "names in, each with their number, once:\n\n    %5\n")
                          .arg(owner, pf::ShellWord(full), wordOf(in), me_, takeInCommand(in));
    }
    return text + QStringLiteral("Where it is this class's list, its owner, the account %1, "
                                 "shows its names and numbers a student a line with:\n\n    fold "
                                 "-w 25 %2\n\nand the teacher adds the names in the order of "
                                 "their numbers in Records > Manage Student Names (a stand-in "
                                 "name for a number nobody had, deleted afterwards).")
                      .arg(owner, pf::ShellWord(full));
}

// What the message says of an old list that was not read, once it is aside at `where`: why, and
// the commands that bring its names in, each with the account that runs it. Root is given none:
// a file in a folder others may change may be a second name of any file.
QString ListMend::unreadSaid(const QString &where) const
{
    const QString renumber = QStringLiteral(
        " Each student must be given the number they had, for their records are kept under it.");
    if (S_ISLNK(oldInfo_.st_mode))
        return renumber + linkSaid();
    if (!S_ISREG(oldInfo_.st_mode) || where.isEmpty())
        return renumber;
    const QString takeIn = takeInCommand(oldAsideName_);
    if (pf::HasSecondName(oldInfo_))
        return renumber + MendOtherNamesSaid(walk_.folder, folderPath_, oldInfo_, oldAsideName_,
                                             me_, takeIn, QStringLiteral("STUDENTS.DAT"),
                                             QStringLiteral("names"),
                                             QStringLiteral("takes its names in, each with "
                                                            "their number, once"));
    if (oldInfo_.st_uid == 0)
        return renumber + QStringLiteral(" It belongs to the system's own account, and its "
                                         "names are kept in %1, unread.")
                              .arg(where);
    const QString open = MendOpenToReadCommand(oldInfo_, walk_.folderInfo, where);
    return renumber + QStringLiteral(" Its owner, the account %1, alone can let this account "
                                     "read it: the account %1 runs\n\n    %2\n\nand then the "
                                     "account %3 takes its names in, each with their number, "
                                     "once:\n\n    %4\n")
                          .arg(pf::AccountName(oldInfo_.st_uid), open, me_, takeIn);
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
    if (walk_.folder < 0 || walk_.folderInfo.st_uid != ::geteuid())
        return QString();
    Students in;
    bool longer = false;
    if (list >= 0 && !ReadList(list, &in, &longer))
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
        if (found.judged.kind != EntriesJudged::Kind::Whole)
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
    const SweepWords words{walk_.name, QLatin1String(kListName), QStringLiteral("students"), me_,
                           command_};
    return SweepFolder(walk_.folder, folderPath_, walk_.folderInfo, words, saidNames_,
                       kStudentRecordLength, mayMove, look, nullptr, judgedAll);
}

// The names on disk, and the message.
int ListMend::report()
{
    const Landed &landed = land();
    if (landed.kind != Landed::Kind::AtName)
        return refuseNow(LandedSaid(landed, QStringLiteral("students"), nouns_.made, shown_,
                                    folderPath_, asides_.join(QStringLiteral(". ")), me_,
                                    command_));
    const struct stat &made = landed.made;
    const int flushed = landed.flushed;
    QString text = QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, ")
                       .arg(shown_, pf::AccountName(made.st_uid))
                       .arg(pf::OctalMode(made.st_mode))
                       .arg(pf::GroupWord(made.st_gid));
    if (unreadWhy_.isEmpty())
        text += readSaid();
    else
        text += QStringLiteral("and empty: what was at the name, the account %1's, was not read: "
                               "%2. %3.")
                    .arg(pf::AccountName(oldInfo_.st_uid), unreadWhy_,
                         asides_.join(QStringLiteral(". "))) +
                unreadSaid(oldAside_);
    // The class reads it through the folder's group: an owner outside that group cannot give the
    // new list the group.
    if (pf::ClassShutOutOf(walk_.folderInfo, made))
        text += MendNotInClassGroup(QStringLiteral("read"), me_, walk_.folderInfo.st_gid, command_);
    if (!notAside_.isEmpty())
        return refuseNow(text);
    Print(stdout, text + sweepSaid(fresh_.fd(), true));
    if (flushed != 0)
        return refuseNow(MendNotFlushed(folderPath_, flushed, shown_, me_, command_));
    return 0;
}

// The take-in's list: the folder owner's own, one name, no interrupted change beside it, held
// with the writers' lock (the skeleton's HoldForTakeIn).
bool ListMend::soundForTakeIn(const struct stat &list) const
{
    return list.st_uid == ::geteuid() && !pf::HasSecondName(list);
}

QString ListMend::heldUpSaid(const ClassFileHeld &, const QByteArray &) const
{
    return QStringLiteral("%1 is not a list of the account %2's own that it may lock now. Nothing "
                          "was changed. The account %2 mends it first, then runs this command "
                          "again:\n\n    %3")
        .arg(shown_, me_, command_);
}

QString ListMend::notTakenLead(const QByteArray &asideName) const
{
    return QStringLiteral("The names of %1 were not taken in: ").arg(wordOf(asideName));
}

// Each student of the list taken in is added where the list does not give that number yet; one
// already in the list with that number is not added twice, and a number another student has is
// never taken from them.
Step ListMend::sortStudents()
{
    Students in;
    bool longer = false;
    if (!ReadList(aside_.fd.get(), &from_, &longer))
        return refuse(notTaken_ + QStringLiteral("it could not be read (%1). Nothing was changed.")
                                      .arg(SystemReason(errno)));
    if (classFile_.fd.isOpen() && !ReadList(classFile_.fd.get(), &in, &longer))
        return refuse(notTaken_ + QStringLiteral("%1 could not be read (%2). Nothing was changed.")
                                      .arg(shown_, SystemReason(errno)));
    for (const Student &student : from_.kept) {
        const Student *holder = in.withNumber(student.number);
        if (!holder)
            added_.kept.push_back(student);
        else if (holder->name.trimmed() == student.name.trimmed())
            already_.push_back(student);
        else
            refused_.push_back({student, *holder});
    }
    return Step::Done;
}

// The new list, the list as it is and then the students added, replaces it in one step, as the
// mend's does: a stop leaves the list as it was or with every one of them. With no list at the
// name, the new list takes the name where it is still free.
Step ListMend::replaceList()
{
    if (added_.kept.empty() && classFile_.fd.isOpen())
        return Step::Done;
    QByteArray bytes;
    if (classFile_.fd.isOpen() &&
        !pf::ReadUpTo(classFile_.fd.get(),
                      classFile_.info.st_size / kStudentRecordLength * kStudentRecordLength,
                      &bytes))
        return refuse(notTaken_ + QStringLiteral("%1 could not be read (%2). Nothing was changed.")
                                      .arg(shown_, SystemReason(errno)));
    const auto fail = [this](const QString &why) {
        const int left = fresh_.giveUp();
        return refuse(notTaken_ + why + QStringLiteral(". Nothing was changed.") +
                      ScratchLeft(wordOf(fresh_.scratchName()), left));
    };
    if (makeList(bytes + added_.records(), fail) != Step::Done)
        return Step::Refused;
    if (!classFile_.fd.isOpen()) {
        if (const int error = fresh_.takeFreeName())
            return fail(QStringLiteral("the new list could not take the name %1 (%2)")
                            .arg(shown_, SystemReason(error)));
        return Step::Done;
    }
    bool swapped = false;
    if (const int error = fresh_.swapIn(&swapped))
        return fail(SwapInSaid(error, nouns_.made, shown_, me_, command_));
    swappedOut_ = SettleSwappedOut(fresh_, swapped, walk_.folder, walk_.name, classFile_.fd.get());
    return Step::Done;
}

// What the take-in's swap took off the name, where it is not simply gone: for its message.
QString ListMend::swappedOutSaid() const
{
    switch (swappedOut_.kind) {
    case SwappedOut::Kind::Nothing:
    case SwappedOut::Kind::Removed:
        break;
    case SwappedOut::Kind::NotRemoved:
        return QStringLiteral(" The old list, every student of which is in the new one, could not "
                              "be removed from %1 (%2): it holds nothing but copies.")
            .arg(wordOf(fresh_.scratchName()), SystemReason(swappedOut_.error));
    case SwappedOut::Kind::NotPutAside:
        return QStringLiteral(" What was at %1 in place of the list read could not be moved aside "
                              "from %2 (%3).")
            .arg(shown_, wordOf(fresh_.scratchName()), SystemReason(swappedOut_.error));
    case SwappedOut::Kind::PutAside:
        return QStringLiteral(" What was at %1 in place of the list read is kept aside as %2; "
                              "where it is the class's list, the account %3 takes in the "
                              "students the list lacks:\n\n    %4\n")
            .arg(shown_, wordOf(swappedOut_.aside), me_, takeInCommand(swappedOut_.aside));
    }
    return QString();
}

// What the take-in did, each student named.
Step ListMend::reportTakeIn()
{
    const int flushed = pf::FlushFolder(walk_.folder);
    const QString asideShown = wordOf(asideName_);
    QString text = added_.kept.empty()
                       ? QStringLiteral("No name of %1 went into %2.").arg(asideShown, shown_)
                       : QStringLiteral("%1 of %2 went into %3, each with the number they had: %4.")
                             .arg(Capitalised(StudentCount(int(added_.kept.size()))), asideShown,
                                  shown_, Named(added_.kept));
    if (!walk_.exists)
        text = QStringLiteral("There was no %1: it is now a list of the account %2's own. ")
                   .arg(shown_, me_) +
               text;
    if (!already_.empty())
        text += QStringLiteral(" Already in the list with their numbers, and not added again: "
                               "%1.")
                    .arg(Named(already_));
    for (const auto &[student, holder] : refused_)
        text += QStringLiteral(" %1 was not taken in: the number %2 is %3's in the list, and "
                               "stays theirs; the records of the number %2 are %3's.")
                    .arg(pf::ShellWord(QString::fromLatin1(student.name.trimmed())))
                    .arg(student.number)
                    .arg(pf::ShellWord(QString::fromLatin1(holder.name.trimmed())));
    if (from_.leftOut > 0)
        text += QStringLiteral(" %1 records of it that are no student of a list were left out.")
                    .arg(from_.leftOut);
    if (!aside_.lockHad)
        text += QStringLiteral(" Another program held %1 locked all the while; its names as "
                               "they stood were taken in.")
                    .arg(asideShown);
    text += QStringLiteral(" %1 is left as it was: a take-in of it again adds nothing%2.")
                .arg(asideShown, added_.kept.empty() ? QStringLiteral(", and nothing was changed")
                                                     : QString()) +
            swappedOutSaid();
    // The list taken in is said whole above; the sweep names what else holds students the list
    // lacks.
    saidNames_.push_back(aside_.info);
    Print(stdout, text + sweepSaid(fresh_.hasName() ? fresh_.fd() : classFile_.fd.get(), true));
    if (flushed != 0)
        return refuse(MendNotFlushed(folderPath_, flushed, shown_, me_, command_));
    return ended(0);
}

// Takes into the list the students of a list in the folder that it lacks, in one step: under the
// writers' lock of the list, a new list holding the list as it is and each student of the list
// taken in whose number is free is swapped in at the name. A student already in the list with
// that number is not added twice, and no number is taken from the student who has it, so that a
// take-in run twice, under any name, adds nothing the second time. The list taken in is left as
// it was.
int ListMend::mergeIn(const QByteArray &asideName)
{
    asideName_ = asideName;
    notTaken_ = notTakenLead(asideName);
    QString torn; // said among the records left out
    if (const QString why =
            TakeInRefusal(aside_.fd.get(), aside_.info, wordOf(asideName),
                          QStringLiteral("students"), kStudentRecordLength, StudentFault, &torn);
        !why.isEmpty())
        return takeInSwept(notTaken_ + why);
    Step step = Step::Done;
    for (Step (ListMend::*next)() :
         {&ListMend::sortStudents, &ListMend::replaceList, &ListMend::reportTakeIn})
        if (step == Step::Done)
            step = (this->*next)();
    return step == Step::Refused ? refused() : status_;
}

} // namespace

int MendList(const QStringList &arguments, MendDecisions *decided)
{
    return StartMendOf<ListMend>(
        {"mend-list", FolderUse::OneComputerList, kListName, "students", &MendListCommand},
        arguments, decided);
}

} // namespace class_tools
