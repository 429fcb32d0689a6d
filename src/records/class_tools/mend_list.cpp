// pemberic-class mend-list FOLDER: the one-computer class list STUDENTS.DAT made the folder
// owner's again, every student keeping the number they had.
//
// Records belong to student numbers, not to names: a list written anew in Manage Student Names
// gives the lowest free numbers, so a student added in another order would take over another
// student's records. This mend keeps them: it reads the old list (the class's group may read it),
// writes a new list of the folder owner's own with every student and the number they had, and
// swaps the two names in one step, the old list going aside under a name nobody could make
// first. The folder is walked as the program walks its data folder, and the old list is read
// through what the walk opened, never through a link, under the lock that keeps every writer of
// the list out from before it is read until the new list has its name. A list with a second name
// (it may be another class's file) and one this account may not read go aside unread, and the
// new list is empty: the message says that each student must get the number they had back, and
// who can show those numbers. Nothing is deleted.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace class_tools
{

namespace
{

constexpr char kListName[] = "STUDENTS.DAT";
// How long a lock another program holds on the list is waited out: a change holds it for a
// moment.
constexpr int kLockWaitMs = 5000;
constexpr int kMostStudents = 99;

int Refuse(const QString &text)
{
    Print(stderr, text);
    return 1;
}

// Takes the readers' lock on the open list, which no writer of the list can hold beside it,
// waiting out another program's lock for a few seconds at most.
bool LockAgainstWriters(int fd)
{
    QElapsedTimer waited;
    waited.start();
    while (!pf::TryRecordFileLock(fd, false)) {
        if ((errno != EAGAIN && errno != EACCES) || waited.elapsed() >= kLockWaitMs)
            return false;
        ::usleep(50 * 1000);
    }
    return true;
}

// The old list's students, as the program reads them: each 25-byte record a name and a number
// from 1 to 99; a record whose number is taken already, or that is no student's, is left out.
struct Students {
    QByteArray records; // the new list's records
    int kept = 0;
    int leftOut = 0;
};

Students StudentsOf(const QByteArray &bytes)
{
    Students students;
    std::array<bool, kMostStudents + 1> taken{};
    for (qsizetype at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const char *record = bytes.constData() + at;
        const int number = FieldNumber(record + 21, 2);
        const QByteArray name(record, 21);
        const bool text = std::all_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 32 && c != 127;
        });
        if (number < 1 || number > kMostStudents || taken[size_t(number)] || !text ||
            name.trimmed().isEmpty()) {
            ++students.leftOut;
            continue;
        }
        taken[size_t(number)] = true;
        students.records += name + QByteArray::number(number).leftJustified(2) + "99";
        ++students.kept;
    }
    students.leftOut += bytes.size() % kStudentRecordLength != 0 ? 1 : 0;
    return students;
}

QString StudentCount(int count)
{
    return count == 1 ? QStringLiteral("the 1 student")
                      : QStringLiteral("the %1 students").arg(count);
}

} // namespace

int MendList(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.front().isEmpty()) {
        Print(stderr, QStringLiteral("Usage: %1 mend-list FOLDER").arg(kToolName));
        return 2;
    }
    const QString folderPath = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.front()));
    const QString command = MendListCommand(pf::ProgramFolder(), folderPath);
    pf::TrustedPath walk =
        pf::WalkTrustedPath(QDir(folderPath).filePath(QLatin1String(kListName)), pf::kNoOtherOwner,
                            pf::MissingFolders::Leave, false, pf::WalkRule::LinksInSharedFolders,
                            pf::RecordFileSpellingPicker(folderPath));
    if (walk.folder < 0)
        return Refuse(
            MendWalkRefusal(QStringLiteral("The class list in %1 was not mended").arg(folderPath),
                            walk, folderPath));
    const QString shown = QDir(folderPath).filePath(QFile::decodeName(walk.name));
    const auto pathOf = [&](const QByteArray &entry) {
        return QDir(folderPath).filePath(QFile::decodeName(entry));
    };
    const uid_t self = ::geteuid();
    const QString me = pf::AccountName(self);
    if (walk.folderInfo.st_uid != self)
        return Refuse(QStringLiteral("The folder %1 belongs to the account %2, and only its owner "
                                     "mends its class list (the new list must be the folder "
                                     "owner's): the account %2 runs\n\n    %3\n\nNothing was "
                                     "changed.")
                          .arg(folderPath, pf::AccountName(walk.folderInfo.st_uid), command));
    if (!walk.exists) {
        Print(stdout, QStringLiteral("There is no %1: nothing to mend. The teacher writes the list "
                                     "in Manage Student Names.")
                          .arg(shown));
        return 0;
    }

    // An interrupted change of this account's own list is finished by the program's next open of
    // it, from its journal; anything else at the journal's name goes aside with the list.
    const QByteArray journalName = walk.name + "-journal";
    struct stat journalInfo;
    const bool journal =
        ::fstatat(walk.folder, journalName.constData(), &journalInfo, AT_SYMLINK_NOFOLLOW) == 0;
    if (journal && journalInfo.st_uid == self && walk.info.st_uid == self)
        return Refuse(QStringLiteral("A change to %1 was interrupted: its journal %2 is beside "
                                     "it. The account %3 opens Records > Manage Student Names in "
                                     "the program once, which finishes the change, and then runs "
                                     "the mend again:\n\n    %4\n\nNothing was changed.")
                          .arg(shown, pathOf(journalName), me, command));

    // The old list is read only when it is the regular file the walk found, with one name, that
    // this account may read.
    const QString owner = pf::AccountName(walk.info.st_uid);
    QString unreadWhy;
    int old = -1;
    if (S_ISLNK(walk.info.st_mode)) {
        unreadWhy = QStringLiteral("it is a symbolic link, which the mend never follows");
    } else if (!S_ISREG(walk.info.st_mode)) {
        unreadWhy = pf::DescribeNotRegular(walk.info.st_mode);
    } else if (walk.info.st_nlink > 1) {
        unreadWhy = QStringLiteral("it has %1 names, so it may be another class's file, which is "
                                   "never read into this class's list")
                        .arg(walk.info.st_nlink);
    } else {
        QString problem;
        old = pf::OpenWhatTheWalkFound(walk, O_RDONLY, &problem);
        const int error = errno;
        struct stat info;
        if (old < 0 && error == EACCES)
            unreadWhy = QStringLiteral("this account may not read it");
        else if (old < 0 && error == ESTALE)
            return Refuse(MendAnotherFileCame(shown, me, command));
        else if (old < 0)
            return Refuse(QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
                              .arg(shown, problem));
        else if (::fstat(old, &info) != 0 || info.st_nlink > 1) {
            ::close(old);
            old = -1;
            unreadWhy = QStringLiteral("it has a second name, so it may be another class's "
                                       "file, which is never read into this class's list");
        }
    }
    if (old >= 0 && !LockAgainstWriters(old)) {
        ::close(old);
        return Refuse(MendHeldLocked(shown, kLockWaitMs / 1000, me, command));
    }
    Students students;
    if (old >= 0) {
        // Within the records' bound: what lies past it is no list the program wrote.
        struct stat info;
        bool read = ::fstat(old, &info) == 0;
        QByteArray bytes;
        if (read) {
            bytes.resize(qsizetype(std::min<qint64>(info.st_size, pf::kMaxRecordFileBytes)));
            read = pf::ReadAll(old, bytes.data(), bytes.size(), 0);
        }
        if (!read) {
            const int error = errno;
            ::close(old);
            return Refuse(QStringLiteral("%1 could not be read (%2). Nothing was changed.")
                              .arg(shown, SystemReason(error)));
        }
        students = StudentsOf(bytes);
        students.leftOut += info.st_size > bytes.size() ? 1 : 0;
    }

    // The new list: born this account's alone under a scratch name, the students in it, on disk,
    // then the class's to read, and held with the writers' lock until it has the name.
    const pf::ScratchFile scratch = pf::MakeScratchFile(walk.folder, walk.name, O_RDWR, 0600);
    if (scratch.fd < 0) {
        if (old >= 0)
            ::close(old);
        return Refuse(QStringLiteral("No new list could be made in %1 (%2). Nothing was changed.")
                          .arg(folderPath, SystemReason(scratch.error)));
    }
    const auto giveUp = [&](const QString &why) {
        pf::RemoveScratch(walk.folder, scratch.name, scratch.fd);
        ::close(scratch.fd);
        if (old >= 0)
            ::close(old);
        return Refuse(
            QStringLiteral("The class list in %1 was not mended: %2.").arg(folderPath, why));
    };
    if (!pf::WriteAll(scratch.fd, students.records.constData(), students.records.size(), 0) ||
        ::fsync(scratch.fd) != 0)
        return giveUp(QStringLiteral("the new list could not be written (%1); nothing was changed")
                          .arg(SystemReason(errno)));
    (void)pf::WidenToClass(scratch.fd, walk.folder, pf::Writers::Owner);
    (void)pf::TryRecordFileLock(scratch.fd, true);
    bool swapped = false;
    const int put =
        pf::PutInPlace(walk.folder, scratch.name, walk.name, pf::PutRule::Exchange, &swapped);
    if (put == EOPNOTSUPP)
        return giveUp(MendCannotSwap(me, command));
    if (put != 0)
        return giveUp(QStringLiteral("the new list could not take the name %1 (%2); nothing was "
                                     "changed")
                          .arg(shown, SystemReason(put)));
    if (old >= 0)
        ::close(old); // its lock goes: a change waiting for it finds the name on the new list

    // What the swap put on the scratch name goes aside: the old list, or what came to the name
    // after it was read.
    QStringList asides;
    QString oldAside;
    if (swapped) {
        struct stat there = {};
        const bool same =
            ::fstatat(walk.folder, scratch.name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            there.st_dev == walk.info.st_dev && there.st_ino == walk.info.st_ino;
        const QByteArray aside = pf::MoveAside(walk.folder, scratch.name, walk.name);
        const QString where = aside.isEmpty() ? pathOf(scratch.name) : pathOf(aside);
        if (same)
            oldAside = where;
        asides.append(same ? QStringLiteral("The old list is kept aside as %1").arg(where)
                           : QStringLiteral("What came to the name while it was mended (a file "
                                            "of the account %1) is kept aside, unread, as %2")
                                 .arg(pf::AccountName(there.st_uid), where));
    } else {
        asides.append(
            QStringLiteral("The old list was gone from its name when the new one took it"));
    }
    if (journal) {
        const QByteArray aside = pf::MoveAside(walk.folder, journalName, journalName);
        asides.append(
            aside.isEmpty()
                ? QStringLiteral("%1 could not be moved aside (%2)")
                      .arg(pathOf(journalName), SystemReason(errno))
                : QStringLiteral("%1, which is no unfinished change of this account's to this "
                                 "list, is kept aside as %2")
                      .arg(pathOf(journalName), pathOf(aside)));
    }
    (void)::fsync(walk.folder);
    struct stat made = {};
    (void)::fstat(scratch.fd, &made);
    ::close(scratch.fd);

    QString text = QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, ")
                       .arg(shown, pf::AccountName(made.st_uid))
                       .arg(pf::OctalMode(made.st_mode))
                       .arg(pf::GroupWord(made.st_gid));
    if (unreadWhy.isEmpty()) {
        text += QStringLiteral("with %1 of the old list, each with the number they had, so that "
                               "the records of each number stay that student's. %2.")
                    .arg(StudentCount(students.kept), asides.join(QStringLiteral(". ")));
        if (students.leftOut > 0)
            text += QStringLiteral(" %1 records of it that are no student of the list (a name "
                                   "and a number from 1 to 99 that no record before it has) "
                                   "were left out; they are only in the list kept aside.")
                        .arg(students.leftOut);
        if (!oldAside.isEmpty())
            text += QStringLiteral(" The list kept aside may be deleted once the teacher has "
                                   "checked the names in Records > Manage Student Names.");
    } else {
        text += QStringLiteral("and empty: what was at the name, the account %1's, was not read: "
                               "%2. %3.")
                    .arg(owner, unreadWhy, asides.join(QStringLiteral(". ")));
        text += QStringLiteral(" Each student must be given the number they had, for their "
                               "records are kept under it: Records > Manage Student Names gives "
                               "each name added the lowest number free, so the teacher adds the "
                               "names in the order of their numbers (a stand-in name for a "
                               "number nobody had, deleted afterwards).");
        if (!oldAside.isEmpty() && S_ISREG(walk.info.st_mode))
            text += QStringLiteral(" The names and their numbers are in the list kept aside, one "
                                   "student in each 25 characters (the name, the number, 99); "
                                   "its owner, the account %1, shows them a student a line "
                                   "with:\n\n    fold -w 25 %2\n\nIt may be deleted once every "
                                   "student has their number back.")
                        .arg(owner, pf::ShellWord(oldAside));
    }
    // The class reads it through the folder's group: an owner outside that group cannot give the
    // new list the group, and is told how to join it.
    if (pf::IsClassFolder(walk.folderInfo) &&
        !(made.st_gid == walk.folderInfo.st_gid && (made.st_mode & S_IRGRP))) {
        const QString group = pf::GroupWord(walk.folderInfo.st_gid);
        text += QStringLiteral(" The class cannot read it yet: the account %1 is not in the "
                               "folder's group %2. Root puts it there:\n\n    usermod -a -G %2 "
                               "%3\n\nand, logged in again, the account %1 runs the mend once "
                               "more:\n\n    %4")
                    .arg(me, group, pf::AccountWord(self), command);
    }
    Print(stdout, text);
    return 0;
}

} // namespace class_tools
