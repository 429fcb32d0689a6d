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
// the list out from before it is read until the new list has its name. A lock nobody lets go of
// within the one wait stops nothing: the students the list holds then are read, and the old list
// goes aside with its lock. A list with a second name (it may be another class's file) and one
// this account may not read go aside unread, and the new list is empty: the message says that
// each student must get the number they had back, and who can show those numbers. Nothing is
// deleted.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"

#include <QDir>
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
constexpr int kMostStudents = 99;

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
        return Refuse(MendNotFolderOwner(folderPath, walk.folderInfo.st_uid,
                                         QStringLiteral("class list"), QStringLiteral("list"),
                                         command));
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
    } else {
        QString problem;
        old = pf::OpenOneNamed(walk.folder, walk.name, walk.info, O_RDONLY, &problem);
        const int error = errno;
        if (old < 0 && (error == EACCES || error == EMLINK))
            unreadWhy = error == EACCES ? QStringLiteral("this account may not read it") : problem;
        else if (old < 0 && error == ESTALE)
            return Refuse(MendAnotherFileCame(shown, me, command));
        else if (old < 0)
            return Refuse(QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
                              .arg(shown, problem));
    }
    // The readers' lock, which no writer of the list holds beside it, before the list is read;
    // a lock held all the while stops nothing, and the list is read as it stands.
    QString holder;
    Students students;
    if (old >= 0) {
        const auto fail = [&](const QString &what) {
            const int error = errno;
            ::close(old);
            return Refuse(QStringLiteral("%1 could not be %2 (%3). Nothing was changed.")
                              .arg(shown, what, SystemReason(error)));
        };
        if (!MendWaitOutLock(old, false, &holder))
            return fail(QStringLiteral("locked"));
        struct stat info;
        if (::fstat(old, &info) != 0)
            return fail(QStringLiteral("measured"));
        if (pf::HasSecondName(info)) { // given its second name while the lock was waited for
            unreadWhy = pf::SecondNameReason(info);
            ::close(old);
            old = -1;
        }
    }
    if (old >= 0) {
        // Within the records' bound, one byte past it read to learn that the file is longer:
        // what lies past it is no list the program wrote.
        QByteArray bytes;
        if (!pf::ReadUpTo(old, pf::kMaxRecordFileBytes + 1, &bytes)) {
            const int error = errno;
            ::close(old);
            return Refuse(QStringLiteral("%1 could not be read (%2). Nothing was changed.")
                              .arg(shown, SystemReason(error)));
        }
        const bool longer = bytes.size() > pf::kMaxRecordFileBytes;
        bytes.truncate(std::min<qsizetype>(bytes.size(), pf::kMaxRecordFileBytes));
        students = StudentsOf(bytes);
        students.leftOut += longer ? 1 : 0;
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
        const int left = pf::RemoveScratch(walk.folder, scratch.name, scratch.fd);
        ::close(scratch.fd);
        if (old >= 0)
            ::close(old);
        return Refuse(
            QStringLiteral("The class list in %1 was not mended: %2.").arg(folderPath, why) +
            ScratchLeft(pathOf(scratch.name), left));
    };
    if (!pf::WriteAll(scratch.fd, students.records.constData(), students.records.size(), 0) ||
        ::fsync(scratch.fd) != 0)
        return giveUp(QStringLiteral("the new list could not be written (%1); nothing was changed")
                          .arg(SystemReason(errno)));
    if (pf::WidenToClass(scratch.fd, walk.folder, pf::Writers::Owner) == mode_t(-1))
        return giveUp(QStringLiteral("the new list could not be given the class's mode (%1); "
                                     "nothing was changed")
                          .arg(SystemReason(errno)));
    (void)pf::TryRecordFileLock(scratch.fd, true);
    bool swapped = false;
    const QString notSwapped = MendSwapIn(walk.folder, scratch.name, walk.name, &swapped,
                                          QStringLiteral("list"), shown, me, command);
    if (!notSwapped.isEmpty())
        return giveUp(notSwapped);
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
            pf::SameFile(there, walk.info);
        const QByteArray aside = pf::MoveAside(walk.folder, scratch.name, walk.name);
        const QString where = aside.isEmpty() ? pathOf(scratch.name) : pathOf(aside);
        if (same)
            oldAside = where;
        asides.append(same ? QStringLiteral("The old list is kept aside as %1").arg(where)
                           : QStringLiteral("What came to the name while it was mended (%1) is "
                                            "kept aside, unread, as %2")
                                 .arg(pf::DescribeWhatIsAt(there), where));
    } else {
        asides.append(
            QStringLiteral("The old list was gone from its name when the new one took it"));
    }
    if (journal)
        asides.append(MendPutJournalAside(walk.folder, journalName, journalInfo, folderPath));
    const int flushed = pf::FlushFolder(walk.folder);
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
        if (!oldAside.isEmpty() && !holder.isEmpty())
            text += MendLockedAllTheWhile(QStringLiteral("list"), QStringLiteral("students"),
                                          holder, oldAside);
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
    // new list the group.
    if (!pf::ClassMayRead(walk.folderInfo, made))
        text += MendNotInClassGroup(QStringLiteral("read"), me, walk.folderInfo.st_gid, command);
    Print(stdout, text);
    if (flushed != 0)
        return Refuse(MendNotFlushed(folderPath, flushed, shown, me, command));
    return 0;
}

} // namespace class_tools
