// pemberic-class mend-records FOLDER: the class's RECORDS.DAT made the folder owner's again,
// every record kept.
//
// A RECORDS.DAT that a student made (a classmate's login found it before the teacher's), one with
// a second name, one a student made unreadable to the class, a link or a pipe at the name: the
// program refuses to write such a file, and removing it would lose the class's records. The
// folder's owner runs this instead. It walks the folder as the program walks a class folder,
// opens what it finds at the name without following a link (a link or a pipe there is read from
// not at all), takes the lock the program's writers take so that no save lands in the old file
// while it works, copies every whole record into a new file of its own, born closed and then
// widened to the class as the program widens its own, moves the old file aside under a name it
// prints, and gives the new one the name. Nothing is deleted.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"
#include "platform/journal.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace class_tools
{

namespace
{

constexpr char kRecordsName[] = "RECORDS.DAT";
constexpr int kRecordLength = 25;
// How long a lock another program holds is waited out: a save holds it for a moment.
constexpr double kLockWaitSeconds = 5.0;
// How many times a file a classmate's save makes at the name meanwhile is taken in.
constexpr int kMostNewcomers = 8;

int Refuse(const QString &text)
{
    Print(stderr, text);
    return 1;
}

void Pause(double seconds)
{
    struct timespec wait = {time_t(seconds), long((seconds - time_t(seconds)) * 1e9)};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// Takes the shared lock on the open file, which keeps every writer out; a conflict is tried again
// for a few seconds at most.
bool LockWithin(int fd, double seconds)
{
    for (double waited = 0;; waited += 0.05) {
        if (pf::TryRecordFileLock(fd, false))
            return true;
        if ((errno != EAGAIN && errno != EACCES) || waited >= seconds)
            return false;
        Pause(0.05);
    }
}

// "1 record", "3 records".
QString Records(qint64 count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the scratch name `scratch` in `folder` (where there is one) while it is still the new
// file `fresh`: nothing another account put at that name meanwhile is removed.
void RemoveScratch(int folder, const QByteArray &scratch, int fresh)
{
    struct stat there;
    struct stat mine;
    if (!scratch.isEmpty() &&
        ::fstatat(folder, scratch.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(fresh, &mine) == 0 && SameFile(there, mine))
        ::unlinkat(folder, scratch.constData(), 0);
}

// What sits at a name, for a message: "a regular file of the account jo (1002)", "a link of ...".
QString Described(const struct stat &info)
{
    const QString kind = S_ISREG(info.st_mode)    ? QStringLiteral("a file")
                         : S_ISLNK(info.st_mode)  ? QStringLiteral("a symbolic link")
                         : S_ISDIR(info.st_mode)  ? QStringLiteral("a folder")
                         : S_ISFIFO(info.st_mode) ? QStringLiteral("a pipe")
                                                  : QStringLiteral("something other than a file");
    return QStringLiteral("%1 of the account %2").arg(kind, pf::AccountName(info.st_uid));
}

// The mend in progress: the walked folder and the new file.
struct Mend {
    int folder = -1;
    struct stat folderInfo = {};
    QString folderPath;
    QByteArray name; // the records file's name there, in the spelling the folder holds it
    int fresh = -1;  // the new file
    qint64 written = 0;
    QStringList asides; // what was moved aside, in words
    QString problem;

    QString pathOf(const QByteArray &entry) const
    {
        return QDir(folderPath).filePath(QFile::decodeName(entry));
    }

    // Copies the whole records of the open file (at most the bound's worth) to the new file's
    // end. False, with `problem` said, when reading or writing fails.
    bool copyFrom(int from, const struct stat &info, const QString &shown)
    {
        const qint64 bytes =
            std::min<qint64>(info.st_size, pf::kMaxRecordFileBytes) / kRecordLength * kRecordLength;
        QByteArray buffer;
        constexpr qint64 kBlock = qint64(1) << 20;
        for (qint64 at = 0; at < bytes; at += kBlock) {
            const qint64 size = std::min(kBlock, bytes - at);
            buffer.resize(size);
            if (!pf::ReadAll(from, buffer.data(), size, at)) {
                problem = QStringLiteral("%1 could not be read (%2); nothing was changed")
                              .arg(shown, SystemReason(errno));
                return false;
            }
            if (!pf::WriteAll(fresh, buffer.constData(), size, written)) {
                problem = QStringLiteral("the new file could not be written in %1 (%2); nothing "
                                         "was changed")
                              .arg(folderPath, SystemReason(errno));
                return false;
            }
            written += size;
        }
        return true;
    }

    // Moves what is at `entry` aside under a new name, never replacing anything there: the
    // name given, or false with `problem` said.
    bool moveAside(const QByteArray &entry, const struct stat &was)
    {
        const QByteArray stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
        for (int n = 1; n < 100; ++n) {
            QByteArray aside = entry + ".old-" + stamp;
            if (n > 1)
                aside += '-' + QByteArray::number(n);
            int done =
                ::renameat2(folder, entry.constData(), folder, aside.constData(), RENAME_NOREPLACE);
            if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // A file system without the flag: the name is looked at first.
                struct stat taken;
                if (::fstatat(folder, aside.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
                    errno = EEXIST;
                } else {
                    done = ::renameat(folder, entry.constData(), folder, aside.constData());
                }
            }
            if (done == 0) {
                struct stat now;
                const bool same =
                    ::fstatat(folder, aside.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                    SameFile(now, was);
                asides.append(
                    same ? QStringLiteral("%1 (%2) is kept aside as %3")
                               .arg(pathOf(entry), Described(was), pathOf(aside))
                         : QStringLiteral("what another account put at %1 while it was mended "
                                          "is kept aside as %2")
                               .arg(pathOf(entry), pathOf(aside)));
                return true;
            }
            if (errno != EEXIST) {
                problem = QStringLiteral("%1 could not be moved aside (%2)")
                              .arg(pathOf(entry), SystemReason(errno));
                return false;
            }
        }
        problem = QStringLiteral("%1 could not be moved aside: every name tried is taken")
                      .arg(pathOf(entry));
        return false;
    }
};

// Makes the new file in the folder, with no name where the file system allows (it takes its
// name only once whole), else under a name of its own that nothing is at.
int MakeFresh(int folder, QByteArray *scratch)
{
    int fd = pf::OpenInFolder(folder, ".", O_TMPFILE | O_RDWR, 0644);
    if (fd >= 0)
        return fd;
    for (int n = 0; n < 100; ++n) {
        *scratch = QByteArray(".RECORDS.DAT.mend-") + QByteArray::number(::getpid()) + '-' +
                   QByteArray::number(n);
        fd = pf::OpenInFolder(folder, *scratch, O_RDWR | O_CREAT | O_EXCL, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the open file the name in the folder, never replacing anything there: EEXIST when
// something is at the name.
bool LinkInto(int fd, int folder, const QByteArray &name)
{
    // The open file itself, found by the system through its descriptor: not a name someone may
    // have swapped meanwhile.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

int MendRecords(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.front().isEmpty()) {
        Print(stderr, QStringLiteral("Usage: %1 mend-records FOLDER").arg(kToolName));
        return 2;
    }
    const QString toolFolder = pf::ProgramFolder();
    const QString folderPath = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.front()));
    const QString command = MendRecordsCommand(toolFolder, folderPath);
    const QString given = QDir(folderPath).filePath(QLatin1String(kRecordsName));

    // The walk the program takes to its records, ending on what is at the name, never through a
    // link there.
    pf::TrustedPath walk = pf::WalkTrustedPath(given, pf::kNoOtherOwner, pf::MissingFolders::Leave,
                                               false, pf::WalkRule::LinksInSharedFolders,
                                               pf::RecordFileSpellingPicker(folderPath));
    if (walk.folder < 0) {
        QString why = walk.refused.isEmpty() ? SystemReason(walk.error) : walk.refused;
        if (!walk.refusedPart.isEmpty() && walk.refusedPart != folderPath)
            why = QStringLiteral("%1: %2").arg(walk.refusedPart, why);
        return Refuse(QStringLiteral("The records in %1 were not mended: %2.%3 Nothing was "
                                     "changed.")
                          .arg(folderPath, why,
                               walk.mend.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" The mend: %1.").arg(walk.mend)));
    }
    Mend mend;
    mend.folder = walk.folder;
    mend.folderInfo = walk.folderInfo;
    mend.folderPath = folderPath;
    mend.name = walk.name;
    const QString shown = mend.pathOf(walk.name);
    const uid_t self = ::geteuid();
    if (walk.folderInfo.st_uid != self) {
        return Refuse(QStringLiteral("The folder %1 belongs to the account %2, and only its owner "
                                     "mends its records (the new file must be the folder "
                                     "owner's): the account %2 runs\n\n    %3\n\nNothing was "
                                     "changed.")
                          .arg(folderPath, pf::AccountName(walk.folderInfo.st_uid), command));
    }
    if (!walk.exists) {
        Print(stdout, QStringLiteral("There is no %1: nothing to mend. The program makes a new "
                                     "one at the first save.")
                          .arg(shown));
        return 0;
    }

    // The old file: read only when it is a regular file reached without following a link.
    int old = -1;
    struct stat oldInfo = walk.info;
    if (S_ISREG(walk.info.st_mode)) {
        old = pf::OpenInFolder(walk.folder, walk.name, O_RDONLY);
        const int error = errno;
        if (old < 0 && error == EACCES) {
            return Refuse(
                QStringLiteral(
                    "The file %1 belongs to the account %2, and this account, %3, cannot read "
                    "it (%4), so its records cannot be kept. Nothing was changed. Its owner %2 "
                    "lets the account %3 read it, or root gives it to the account %3 with a "
                    "command that acts on the name itself and never follows a link:\n\n    "
                    "chown -h %5 %6\n\nThen the account %3 runs the mend again:\n\n    %7")
                    .arg(shown, pf::AccountName(walk.info.st_uid), pf::AccountName(self),
                         SystemReason(error), pf::AccountWord(self), pf::ShellWord(shown),
                         command));
        }
        if (old < 0 && error != ELOOP && error != ENXIO)
            return Refuse(QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
                              .arg(shown, SystemReason(error)));
        if (old >= 0 && !pf::IsWhatTheWalkFound(old, walk.info, &oldInfo)) {
            ::close(old);
            return Refuse(QStringLiteral("Another file was put at %1 while it was looked at. "
                                         "Nothing was changed; run the mend again:\n\n    %2")
                              .arg(shown, command));
        }
    }
    if (old >= 0) {
        if (!LockWithin(old, kLockWaitSeconds)) {
            ::close(old);
            return Refuse(QStringLiteral("Another program has held %1 locked for %2 seconds. "
                                         "Nothing was changed. Root sees which programs hold it, "
                                         "and as which accounts, with\n\n    fuser -v %3\n\nand "
                                         "that account (or root) ends the one that holds it; "
                                         "then the account %4 runs the mend again:\n\n    %5")
                              .arg(shown)
                              .arg(kLockWaitSeconds)
                              .arg(pf::ShellWord(shown), pf::AccountName(self), command));
        }
        QString detail;
        const pf::JournalFound journal =
            pf::InspectJournal(old, walk.folder, shown + QStringLiteral("-journal"), &detail);
        if (journal == pf::JournalFound::Sealed || journal == pf::JournalFound::Unreadable ||
            journal == pf::JournalFound::Older) {
            ::close(old);
            return Refuse(
                QStringLiteral("A change to %1 was interrupted, and its journal %2-journal "
                               "is still beside it%3. Nothing was changed. Its owner "
                               "%4 opens the teacher's records in the program "
                               "(Manage Student Records), which finishes the change; "
                               "then the account %5 runs the mend again:\n\n    %6")
                    .arg(shown, shown,
                         detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail),
                         pf::AccountName(oldInfo.st_uid), pf::AccountName(self), command));
        }
    }

    // The new file: born the owner's alone, the records in it, on disk, then widened.
    QByteArray scratch;
    mend.fresh = MakeFresh(walk.folder, &scratch);
    if (mend.fresh < 0) {
        const int error = errno;
        if (old >= 0)
            ::close(old);
        return Refuse(QStringLiteral("No new file could be made in %1 (%2). Nothing was changed.")
                          .arg(folderPath, SystemReason(error)));
    }
    const auto giveUp = [&](const QString &why) {
        RemoveScratch(walk.folder, scratch, mend.fresh);
        ::close(mend.fresh);
        if (old >= 0)
            ::close(old);
        return Refuse(
            QStringLiteral("The records in %1 were not mended: %2.").arg(folderPath, why));
    };
    if (old >= 0 && !mend.copyFrom(old, oldInfo, shown))
        return giveUp(mend.problem);
    if (::fsync(mend.fresh) != 0)
        return giveUp(QStringLiteral("the new file could not be written (%1); nothing was changed")
                          .arg(SystemReason(errno)));
    pf::WidenRecordFileToClass(mend.fresh, walk.folder);
    const qint64 keptFromOld = mend.written / kRecordLength;

    // The old file aside, then the new one in its place. Whatever a classmate's save makes at
    // the name in between is taken in the same way: its records added, the file moved aside.
    if (!mend.moveAside(walk.name, oldInfo))
        return giveUp(mend.problem + QStringLiteral("; nothing was changed"));
    qint64 keptFromNewcomers = 0;
    bool placed = false;
    for (int tries = 0; tries < kMostNewcomers && !placed; ++tries) {
        if (LinkInto(mend.fresh, walk.folder, walk.name)) {
            placed = true;
            break;
        }
        if (errno != EEXIST)
            break;
        struct stat newcomerInfo;
        if (::fstatat(walk.folder, walk.name.constData(), &newcomerInfo, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone again meanwhile
        const int newcomer =
            S_ISREG(newcomerInfo.st_mode) ? pf::OpenInFolder(walk.folder, walk.name, O_RDONLY) : -1;
        struct stat opened = newcomerInfo;
        if (newcomer >= 0 && (!pf::IsWhatTheWalkFound(newcomer, newcomerInfo, &opened) ||
                              !LockWithin(newcomer, kLockWaitSeconds))) {
            ::close(newcomer);
            continue;
        }
        const qint64 before = mend.written;
        const bool copied =
            newcomer < 0 ||
            (mend.copyFrom(newcomer, opened, mend.pathOf(walk.name)) && ::fsync(mend.fresh) == 0);
        const bool aside = copied && mend.moveAside(walk.name, opened);
        if (newcomer >= 0)
            ::close(newcomer);
        if (!copied || !aside) {
            mend.written = before;
            (void)::ftruncate(mend.fresh, before);
            break;
        }
        keptFromNewcomers += (mend.written - before) / kRecordLength;
    }
    if (old >= 0)
        ::close(old); // its lock goes: a save waiting for it finds the name on another file
    RemoveScratch(walk.folder, scratch, mend.fresh);
    (void)::fsync(walk.folder);
    if (!placed) {
        const int error = errno;
        const QString why = mend.problem.isEmpty() ? SystemReason(error) : mend.problem;
        ::close(mend.fresh);
        return Refuse(QStringLiteral("The records of %1 were copied, but the copy could not take "
                                     "its name (%2): %3. No record is lost; the account %4 runs "
                                     "the mend again:\n\n    %5")
                          .arg(shown, why, mend.asides.join(QStringLiteral("; ")),
                               pf::AccountName(self), command));
    }
    struct stat made;
    (void)::fstat(mend.fresh, &made);
    ::close(mend.fresh);
    (void)::fsync(walk.folder);
    QString text =
        QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, with %5 kept "
                       "from the old one")
            .arg(shown, pf::AccountName(made.st_uid))
            .arg(QString::number(made.st_mode & 07777, 8))
            .arg(pf::GroupWord(made.st_gid))
            .arg(Records(keptFromOld));
    if (keptFromNewcomers > 0)
        text += QStringLiteral(" and %1 saved while it was mended").arg(Records(keptFromNewcomers));
    text += QStringLiteral(". ") + mend.asides.join(QStringLiteral("; ")) + u'.';
    if (oldInfo.st_size > pf::kMaxRecordFileBytes)
        text += QStringLiteral(" The old file was %1 bytes long; the records past %2 bytes are "
                               "only in the file kept aside.")
                    .arg(oldInfo.st_size)
                    .arg(pf::kMaxRecordFileBytes);
    // The class writes it where the folder's group does: an owner outside that group cannot give
    // the file the group, and is told how to join it.
    const bool classFolder = walk.folderInfo.st_mode & (S_IWGRP | S_ISGID);
    if (classFolder && !(made.st_gid == walk.folderInfo.st_gid && (made.st_mode & S_IWGRP))) {
        const QString groupWord = pf::GroupWord(walk.folderInfo.st_gid);
        text += QStringLiteral(" The class cannot write it yet: the account %1 is not in the "
                               "folder's group %2. Root puts it there:\n\n    usermod -a -G %2 "
                               "%3\n\nand, logged in again, the account %1 runs the mend once "
                               "more:\n\n    %4")
                    .arg(pf::AccountName(self), groupWord, pf::AccountWord(self), command);
    }
    Print(stdout, text);
    return 0;
}

} // namespace class_tools
