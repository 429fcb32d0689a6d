// The lists' part of a run (class_files_run.h): the walk of the class folder, the old lists
// picked and read, the new ones written beside them and put in place both or neither.

#include "records/class_tools/class_files_run.h"

#include "platform/clean_up.h"
#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "records/record_files.h"

#include "platform/cp1252.h"
#include "platform/test_hooks.h"
#include "records/class_tools/access_list.h"
#include "records/class_tools/test_hooks.h"
#include <QDir>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace class_tools
{

namespace
{

void (*gStepHook)(MakeFilesStep, const QByteArray &) = nullptr;

// Each scratch name, the moment before it is made: a new name too.
void ScratchNameTried(const QByteArray &name)
{
    Reached(MakeFilesStep::Making, name);
}

} // namespace

void Reached(MakeFilesStep step, const QByteArray &name)
{
    if (gStepHook)
        gStepHook(step, name);
}

// A file the walk or the folder's listing found at a name of the class folder, opened through
// pf::OpenWhatTheWalkFound: only the very file looked at, never through a link, never waiting.
int OpenLookedAt(int folder, const QByteArray &name, const struct stat &info, int flags,
                 QString *problem)
{
    const int fd = pf::OpenOneNamed(folder, name, info, flags, problem);
    // A link or nothing where the file was looked at a moment ago: it was swapped or taken away.
    if (fd < 0 && (errno == ELOOP || errno == ENOENT))
        *problem = QStringLiteral("another file was put at its name while it was looked at");
    return fd;
}

bool ClassFilesRun::walkFolder(QString *problem)
{
    // Walked as the program walks its data files: to a name in the folder, the name itself not
    // followed (a list there is never reached through a link).
    pf::TrustedPath walk =
        pf::WalkTrustedPath(folder_ + u'/' + QLatin1String(kClassesDat), pf::kNoOtherOwner,
                            pf::MissingFolders::Leave, false, pf::WalkRule::LinksInSharedFolders);
    if (!walk.refused.isEmpty()) {
        // With the walk's own mend and who runs it, where it has one that is not root's.
        *problem = MendWalkRefusal(QStringLiteral("The folder %1 is not used").arg(shownFolder()),
                                   walk, folder_);
        return false;
    }
    if (walk.folder < 0) {
        *problem = walk.error == ENOENT || walk.error == ENOTDIR
                       ? QStringLiteral("No folder at %1.").arg(shownFolder())
                       : QStringLiteral("The folder %1 could not be reached (%2); nothing was "
                                        "written.")
                             .arg(shownFolder(), SystemReason(walk.error));
        return false;
    }
    folderFd_ = std::exchange(walk.folder, -1);
    folderInfo_ = walk.folderInfo;
    realFolder_ = pf::RealPathOf(folderFd_);
    if (realFolder_.isEmpty())
        realFolder_ = pf::ResolvedPath(folder_);
    // The lists already there are found by listing the folder.
    if (::faccessat(folderFd_, ".", R_OK | X_OK, AT_EACCESS) != 0) {
        *problem = QStringLiteral("This account may not list the folder %1; nothing was written.")
                       .arg(shownFolder());
        return false;
    }
    return true;
}

QString ClassFilesRun::oldListMend(const Old &old) const
{
    const uid_t keeper = folderInfo_.st_uid;
    // Root is given nothing for a file in a class folder: whatever is at the name may be a
    // second name of any file a student may reach.
    if (keeper == 0)
        return QStringLiteral("The folder %1 is root's, and root is given no command for a file "
                              "in a folder others may write: the file's owner, %2, moves it out "
                              "of the folder.")
            .arg(shownFolder(), pf::AccountName(old.info.st_uid));
    const QString again =
        moving_ ? QStringLiteral("writes the class lists anew with make-files (from the plain "
                                 "list of every class in the folder), and then runs this "
                                 "command again")
                : QStringLiteral("runs this command again");
    return QStringLiteral("The account %1, who owns the folder, moves it aside with a command "
                          "that moves the name alone (the file, and any other name it has, stay "
                          "as they are) and never replaces a name that is taken (when it is, "
                          "nothing moves: pick another name):\n\n    %2\n\nand then %3.")
        .arg(keeper == ::geteuid()
                 ? QStringLiteral("%1 (this account)").arg(pf::AccountName(keeper))
                 : pf::AccountName(keeper),
             MoveNameAsideCommand(pf::WholePath(folder_ + u'/' + pf::PathOfNative(old.name))),
             again);
}

std::optional<int> ClassFilesRun::pickList(const char *name, const char *what, int length,
                                           int classAt, Old *old)
{
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(folderFd_, folderInfo_, QByteArray(name), folder_);
    if (spelling.name.isEmpty())
        return refuse(QStringLiteral("%1 holds %2 in more than one spelling, and the program "
                                     "reads none of them: %3; nothing was written.")
                          .arg(shownFolder(), QLatin1String(name), spelling.refusal));
    if (!spelling.ignored.isEmpty())
        notes_.append(QStringLiteral("%1: %2.").arg(QLatin1String(name), spelling.ignored));
    old->name = spelling.name;
    const QString shown = shownPath(old->name);
    if (::fstatat(folderFd_, old->name.constData(), &old->info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return notReplaced(
            QStringLiteral("%1 could not be looked at (%2)").arg(shown, SystemReason(errno)));
    }
    old->exists = true;
    old->trusted = pf::IsTrustedAccount(old->info.st_uid, folderInfo_.st_uid);
    // A list already there must be a plain file (a link would be replaced by a file, and another
    // account may have planted it), a network list, this account's to change, and the file's
    // only name, so that nothing else keeps reading the old list.
    if (S_ISLNK(old->info.st_mode))
        return notReplaced(QStringLiteral("%1 is a symbolic link (the account %2's), and the tool "
                                          "reads only the list itself")
                               .arg(shown, pf::AccountName(old->info.st_uid)),
                           oldListMend(*old));
    if (!S_ISREG(old->info.st_mode))
        return notReplaced(QStringLiteral("%1: %2; the tool reads only the files themselves")
                               .arg(shown, pf::DescribeNotRegular(old->info.st_mode)),
                           oldListMend(*old));
    if (old->info.st_size > pf::kMaxRecordFileBytes)
        return notReplaced(QStringLiteral("%1 is longer than any file the program writes (%2 "
                                          "MiB): it is damage or a prank")
                               .arg(shown, QString::number(pf::kMaxRecordFileBytes >> 20)),
                           oldListMend(*old));
    // Never read with a second name: whoever holds the other name keeps the old list, and it may
    // be another class's.
    if (pf::HasSecondName(old->info))
        return notReplaced(QStringLiteral("%1 has %2 names (hard links), which would keep the old "
                                          "list")
                               .arg(shown, QString::number(old->info.st_nlink)),
                           oldListMend(*old));
    Reached(MakeFilesStep::Looked, old->name);
    QString why;
    old->fd = OpenLookedAt(folderFd_, old->name, old->info, O_RDONLY, &why);
    if (old->fd < 0)
        return notReplaced(QStringLiteral("%1 could not be read (%2); it belongs to the account %3")
                               .arg(shown, why, pf::AccountName(old->info.st_uid)),
                           oldListMend(*old));
    QByteArray &bytes = old->bytes;
    struct stat now;
    if (::fstat(old->fd, &now) != 0 || now.st_size > pf::kMaxRecordFileBytes ||
        !pf::ReadUpTo(old->fd, now.st_size, &bytes))
        return notReplaced(QStringLiteral("%1 could not be read whole").arg(shown));
    old->info = now;
    // Records of this length whose class field is a network class, 01 to 98: a single-computer
    // roster (class 99) fails this even where its length is a multiple of the network one.
    bool network = bytes.size() % length == 0;
    for (qsizetype at = 0; network && at < bytes.size(); at += length) {
        const char tens = bytes[at + classAt];
        const char ones = bytes[at + classAt + 1];
        const int number = (tens - '0') * 10 + (ones - '0');
        network =
            tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9' && number >= 1 && number <= 98;
    }
    if (!network)
        return refuse(QStringLiteral("%1 is not a network %2 list (%3-character records), so it "
                                     "was not replaced; nothing was written. Is %4 the shared "
                                     "folder of the network classes? If it is, and the file is "
                                     "damage: %5")
                          .arg(shown, QLatin1String(what), QString::number(length), shownFolder(),
                               oldListMend(*old)));
    if (old->trusted) {
        const QByteArray through = "/proc/self/fd/" + QByteArray::number(old->fd);
        if (::faccessat(AT_FDCWD, through.constData(), W_OK, AT_EACCESS) != 0)
            return notReplaced(QStringLiteral("%1 is read-only for this account").arg(shown),
                               oldListMend(*old));
    } else {
        notes_.append(
            QStringLiteral("The old %1 belonged to the account %2, who could change "
                           "it; the new one is a new file of %3's.")
                .arg(shown, pf::AccountName(old->info.st_uid),
                     pf::AccountName(::geteuid() == 0 ? folderInfo_.st_uid : ::geteuid())));
    }
    return std::nullopt;
}

bool ClassFilesRun::makeScratch(const QByteArray &name, Made *made, int *error)
{
    // Made anew, never through a link at the name, born readable and writable by this account
    // alone whatever the umask.
    const pf::ScratchFile scratch = pf::MakeScratchFile(folderFd_, name, O_RDWR, 0600);
    if (scratch.fd < 0) {
        *error = scratch.error;
        return false;
    }
    made->name = scratch.name;
    made->fd = scratch.fd;
    made_.push_back(*made);
    if (::fchmod(made->fd, 0600) != 0) {
        *error = errno;
        return false;
    }
    Reached(MakeFilesStep::Made, made->name);
    return true;
}

// Gives the old list a second name of this run's own, which it keeps if the lists are not
// replaced, to be put back: only the file that was read, never a link put in its place.
bool ClassFilesRun::linkAside(const Old &old, Made *aside, int *error, QString *stranded)
{
    for (int tries = 0; tries < 20; ++tries) {
        const QByteArray name = "." + old.name + ".old." + pf::RandomNamePart(12);
        Reached(MakeFilesStep::Making, name);
        // Another account's list may not be given a second name (where hard links are
        // protected): it is moved aside instead, the new list taking the free name.
        const bool moved = !old.trusted;
        if (moved
                ? ::renameat(folderFd_, old.name.constData(), folderFd_, name.constData()) != 0
                : ::linkat(folderFd_, old.name.constData(), folderFd_, name.constData(), 0) != 0) {
            if (errno == EEXIST)
                continue;
            *error = errno;
            return false;
        }
        aside->name = name;
        aside->fd = pf::OpenInFolder(folderFd_, name, O_PATH);
        aside->oldList = true;
        struct stat kept;
        if (aside->fd >= 0)
            made_.push_back(*aside);
        if (aside->fd < 0 || !pf::IsWhatTheWalkFound(aside->fd, old.info, &kept)) {
            *error = aside->fd < 0 ? errno : EAGAIN;
            if (moved)
                *stranded = moveBack(old, name);
            return false;
        }
        return true;
    }
    *error = EEXIST;
    return false;
}

QString ClassFilesRun::moveBack(const Old &old, const QByteArray &aside)
{
    Reached(MakeFilesStep::Making, old.name);
    if (::renameat(folderFd_, aside.constData(), folderFd_, old.name.constData()) == 0)
        return QString();
    const pf::CleanUpFailure failure{QStringLiteral("renameat"),
                                     shownPath(aside) + QStringLiteral(", ") + shownPath(old.name),
                                     errno};
    // What stays at the aside name is kept as it is, never removed: it is not this run's.
    for (Made &made : made_)
        if (made.name == aside)
            forget(made, false);
    struct stat there;
    const bool kept = ::fstatat(folderFd_, aside.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    return QStringLiteral("The lists were not replaced: what was at %1, the old student list of "
                          "the account %2, changed while it was moved aside to be replaced, and "
                          "could not be moved back (%3). %4 Nothing else has changed; the "
                          "folder's owner, %5, runs this command again to write both lists.")
        .arg(shownPath(old.name), pf::AccountName(old.info.st_uid), pf::CleanUpFailed(failure),
             kept ? QStringLiteral("It is kept, unread, as %1, the account %2's.")
                        .arg(shownPath(aside), pf::AccountName(there.st_uid))
                  : QStringLiteral("It is no longer at %1 either.").arg(shownPath(aside)),
             pf::AccountName(folderInfo_.st_uid));
}

void ClassFilesRun::forget(Made &made, bool remove)
{
    if (made.fd < 0)
        return;
    const int error = remove ? pf::RemoveScratch(folderFd_, made.name, made.fd) : 0;
    struct stat info;
    if (error != 0 && ::fstat(made.fd, &info) == 0) {
        const pf::CleanUpFailure failure{QStringLiteral("unlinkat"), shownPath(made.name), error};
        // No account is given an rm of an old list's last name.
        left_.append(pf::LeftAfterCleanUp(
            failure,
            made.oldList ? QStringLiteral("An old list this run put aside")
                         : QStringLiteral("A new list this run had begun, which holds nothing but "
                                          "a copy,"),
            info.st_uid,
            made.oldList ? QString() : pf::RemoveCommandFor(info.st_uid, shownPath(made.name)),
            made.oldList ? QStringLiteral("Nothing reads it there; no command removes it, as it "
                                          "is that list's last name: its owner keeps it, or "
                                          "removes it once it is no longer wanted.")
                         : QStringLiteral("Nothing reads it there.")));
    }
    ::close(made.fd);
    made.fd = -1;
}

std::optional<int> ClassFilesRun::writeBeside(const QByteArray &records, const Old &old,
                                              const char *what, Made *made)
{
    int error = 0;
    if (!makeScratch(old.name, made, &error))
        return notReplaced(QStringLiteral("could not make a file in %1 (%2)")
                               .arg(shownFolder(), SystemReason(error)));
    const QString list = QLatin1String(what);
    if (!pf::WriteAll(made->fd, records.constData(), records.size(), 0)) {
        const int failed = errno;
        return notReplaced(QStringLiteral("could not write the new %1 list beside the old one (%2)")
                               .arg(list, SystemReason(failed)),
                           failed == ENOSPC || failed == EDQUOT
                               ? pf::NoRoomWords(shownPath(old.name),
                                                 old.exists ? old.info.st_uid : ::geteuid(),
                                                 folder_, failed)
                               : QString());
    }
    if (::fsync(made->fd) != 0)
        return notReplaced(QStringLiteral("could not flush the new %1 list to disk (%2)")
                               .arg(list, SystemReason(errno)));
    QByteArray back;
    if (!pf::ReadUpTo(made->fd, records.size() + 1, &back) || back != records)
        return notReplaced(
            QStringLiteral("the new %1 list beside the old one did not read back whole").arg(list));
    return takeAttributes(old, what, *made);
}

std::optional<int> ClassFilesRun::takeAttributes(const Old &old, const char *what, Made &made)
{
    const QString list = QLatin1String(what);
    const bool root = ::geteuid() == 0;
    // A list replaced keeps its owner (when root runs this) and group, where they are accounts
    // trusted here; any other new list is this account's, or, as root, the folder owner's:
    // root never gives a list to anyone else.
    if (old.exists && old.trusted) {
        if (::fchown(made.fd, root ? old.info.st_uid : uid_t(-1), old.info.st_gid) != 0)
            return notReplaced(
                QStringLiteral("could not give the new %1 list the old one's %2 (%3)")
                    .arg(list, root ? QStringLiteral("owner and group") : QStringLiteral("group"),
                         SystemReason(errno)));
    } else if (root && folderInfo_.st_uid != 0 &&
               ::fchown(made.fd, folderInfo_.st_uid, gid_t(-1)) != 0) {
        return notReplaced(QStringLiteral("could not give the new %1 list to the folder's owner "
                                          "(%2)")
                               .arg(list, SystemReason(errno)));
    }
    // The class reads the lists, the teacher alone writes them, and no account outside the class
    // reads them, whatever the umask: the old mode without the group's write or anything of
    // others', or a first list given to the class as the program gives its own.
    if (old.exists && old.trusted
            ? ::fchmod(made.fd, old.info.st_mode & 0750) != 0
            : pf::WidenToClass(made.fd, folderFd_, pf::Writers::Owner) == mode_t(-1))
        return notReplaced(QStringLiteral("could not give the new %1 list its mode (%2)")
                               .arg(list, SystemReason(errno)));
    // The old list's access list, closed as the mode is, from the moment it is set.
    if (old.exists && old.trusted && !CopyAccessListClosed(old.fd, made.fd))
        return notReplaced(
            QStringLiteral("could not give the new %1 list the old one's access list (%2)")
                .arg(list, SystemReason(errno)));
    struct stat now;
    // Others may read a list only where everyone may write the folder, and so is the class.
    const mode_t closed = folderInfo_.st_mode & S_IWOTH ? 022 : 027;
    if (::fstat(made.fd, &now) != 0 || (now.st_mode & closed) != 0)
        return notReplaced(QStringLiteral("could not take the group's write and everything of "
                                          "others' off the new %1 list")
                               .arg(list));
    if (old.exists && old.trusted && (old.info.st_mode & 027)) {
        QStringList lost;
        if (old.info.st_mode & 020)
            lost.append(QStringLiteral("its group change it"));
        if (old.info.st_mode & 002)
            lost.append(QStringLiteral("every account change it"));
        if (old.info.st_mode & 005)
            lost.append(QStringLiteral("accounts outside the class read it"));
        notes_.append(QStringLiteral("The old %1 let %2 (mode %3); the new one's mode is %4: the "
                                     "class reads the lists, the teacher alone writes them, and "
                                     "no account outside the class reads them.")
                          .arg(shownPath(old.name), lost.join(QStringLiteral(" and ")),
                               pf::OctalMode(old.info.st_mode), pf::OctalMode(now.st_mode)));
    }
    return std::nullopt;
}

// Puts the two new lists at their names, both or neither: the student list first, and when the
// class list cannot follow, the student list goes back as it was. Where the file system can, each
// new list swaps names with what is at its name in one step, so that the name never stands free
// and what was there, at the new list's scratch name, can go back; the lists a swap put out are
// removed once the run is done. A file system that cannot swap (NFS) renames each list over its
// name instead, the old student list given a second name first, to go back by.
std::optional<int> ClassFilesRun::putInPlace(const Old &classes, Made &newClasses,
                                             const Old &students, Made &newStudents)
{
    // A list's name the folder did not hold is new: whatever was put there meanwhile is put out,
    // never followed.
    if (!students.exists)
        Reached(MakeFilesStep::Making, students.name);
    bool swapped = false;
    int put =
        pf::PutInPlace(folderFd_, newStudents.name, students.name, pf::PutRule::Exchange, &swapped);
    const pf::PutRule rule = put == EOPNOTSUPP ? pf::PutRule::Replace : pf::PutRule::Exchange;
    Made aside;
    if (rule == pf::PutRule::Replace) {
        int error = 0;
        QString stranded;
        if (students.exists && !linkAside(students, &aside, &error, &stranded))
            return stranded.isEmpty()
                       ? notReplaced(
                             QStringLiteral("could not keep the old student list aside (%1)")
                                 .arg(SystemReason(error)))
                       : refuse(stranded);
        put = pf::PutInPlace(folderFd_, newStudents.name, students.name, rule);
    }
    if (put != 0)
        return notReplaced(QStringLiteral("could not put the new student list in place (%1)")
                               .arg(SystemReason(put)));
    // What the swap put out, held until the end, to be removed only while it is still there.
    const auto holdPutOut = [&](bool out, const QByteArray &at) {
        Made held{at, out ? pf::OpenInFolder(folderFd_, at, O_PATH) : -1, true};
        if (held.fd >= 0)
            made_.push_back(held);
    };
    // An old list that holds an entry the new one lacks (a name, a password, a percent that
    // changed) is kept aside once both new ones are in; one whose every entry is in the new list
    // (move-class's, always) goes.
    if (!keepAside_[0])
        holdPutOut(swapped, newStudents.name);

    if (!classes.exists)
        Reached(MakeFilesStep::Making, classes.name);
    bool classesSwapped = false;
    put = pf::PutInPlace(folderFd_, newClasses.name, classes.name, rule, &classesSwapped);
    if (put != 0) {
        const QString said = SystemReason(put);
        // The student list goes back: swapped back, renamed back from its second name, or, where
        // there was none, the new one removed.
        const bool renamedBack = swapped || aside.fd >= 0;
        const int back =
            swapped ? pf::PutInPlace(folderFd_, newStudents.name, students.name, rule)
            : aside.fd >= 0
                ? pf::PutInPlace(folderFd_, aside.name, students.name, pf::PutRule::Replace)
                : pf::RemoveScratch(folderFd_, students.name, newStudents.fd);
        if (back != 0) {
            // The old student list stays where it is now.
            const QByteArray kept = swapped ? newStudents.name : aside.name;
            for (Made &made : made_)
                if (made.name == kept)
                    forget(made, false);
            const pf::CleanUpFailure failure{swapped       ? QStringLiteral("renameat2")
                                             : renamedBack ? QStringLiteral("renameat")
                                                           : QStringLiteral("unlinkat"),
                                             renamedBack ? shownPath(kept) + QStringLiteral(", ") +
                                                               shownPath(students.name)
                                                         : shownPath(students.name),
                                             back};
            return refuse(
                QStringLiteral("The class list was not replaced (%1), and the student list could "
                               "not be put back as it was: %2. %3 %4 holds the new one; the "
                               "folder's owner, %5, runs this command again to write both lists.")
                    .arg(said, pf::CleanUpFailed(failure),
                         students.exists
                             ? QStringLiteral("The old one is kept as %1.").arg(shownPath(kept))
                             : QStringLiteral("There was none before."),
                         shownPath(students.name), pf::AccountName(folderInfo_.st_uid)));
        }
        return notReplaced(
            QStringLiteral("could not put the new class list in place (%1)").arg(said));
    }
    if (keepAside_[0] && (swapped || aside.fd >= 0)) {
        keepAside(swapped ? newStudents.name : aside.name, students.name);
        for (Made &made : made_)
            if (aside.fd >= 0 && made.name == aside.name)
                forget(made, false);
    }
    if (!keepAside_[1])
        holdPutOut(classesSwapped, newClasses.name);
    else if (classesSwapped)
        keepAside(newClasses.name, classes.name);
    // The new lists have their names now: nothing of them is removed.
    for (Made &made : made_)
        if (made.fd == newClasses.fd || made.fd == newStudents.fd)
            forget(made, false);
    return std::nullopt;
}

void ClassFilesRun::keepAside(const QByteArray &scratch, const QByteArray &name)
{
    const QByteArray aside = pf::MoveAside(folderFd_, scratch, name);
    if (!aside.isEmpty()) {
        asides_.append(shownPath(aside));
        return;
    }
    notes_.append(QStringLiteral("The old %1 could not be put aside (%2): it stays as %3, which "
                                 "nothing reads.")
                      .arg(shownPath(name), SystemReason(errno), shownPath(scratch)));
}

std::optional<int> ClassFilesRun::addToOldLists(const Old &classes, const Old &students,
                                                ParsedList *parsed)
{
    // What the lists there say is kept: only a list nobody else could have changed is believed.
    for (const Old *old : {&classes, &students})
        if (old->exists && !old->trusted)
            return notReplaced(QStringLiteral("%1 belongs to the account %2, who could have "
                                              "changed what it says, and its entries would be "
                                              "kept")
                                   .arg(shownPath(old->name), pf::AccountName(old->info.st_uid)),
                               oldListMend(*old));
    const auto classAt = [](const QByteArray &bytes, qsizetype at) {
        return (bytes[at] - '0') * 10 + (bytes[at + 1] - '0');
    };
    for (qsizetype at = 0; at < classes.bytes.size(); at += kClassRecordLength)
        if (classAt(classes.bytes, at + 30) == moving_->number) {
            const QString name =
                pf::CodesToUnicode(pf::DecodeCp1252Bytes(classes.bytes.mid(at, 25)));
            return notReplaced(QStringLiteral("class %1 is already in %2, %3: choose a "
                                              "class number not in use")
                                   .arg(QString::number(moving_->number), shownPath(classes.name),
                                        pf::ShownName(name.trimmed())));
        }
    // Students of the class without the class: where each is one this move adds, as it adds
    // it, they are what a run of this move stopped between its two lists left, and are written
    // once; any other is another class's.
    QByteArray kept;
    for (qsizetype at = 0; at < students.bytes.size(); at += kNetworkStudentRecordLength) {
        const QByteArray student = students.bytes.mid(at, kNetworkStudentRecordLength);
        if (classAt(student, 23) != moving_->number) {
            kept += student;
            continue;
        }
        bool ours = false;
        for (qsizetype i = 0; !ours && i < moving_->students.size();
             i += kNetworkStudentRecordLength)
            ours = moving_->students.mid(i, kNetworkStudentRecordLength) == student;
        if (!ours)
            return notReplaced(
                QStringLiteral("%1 already holds students of class %2: choose a "
                               "class number not in use")
                    .arg(shownPath(students.name), QString::number(moving_->number)));
    }
    parsed->classes = classes.bytes + parsed->classes;
    parsed->students = kept + parsed->students;
    return std::nullopt;
}

namespace
{

// Whether the old list `old` holds an entry (of `length` bytes) the new one `now` lacks, by what
// they hold: of a class, what the login reads (its name, percent and number), not the two
// characters between.
bool OldListHoldsMore(const QByteArray &old, const QByteArray &now, int length)
{
    const auto read = [length](const QByteArray &entry) {
        return length == kClassRecordLength ? entry.left(25) + entry.mid(27) : entry;
    };
    QSet<QByteArray> entries;
    for (qsizetype at = 0; at < now.size(); at += length)
        entries.insert(read(now.mid(at, length)));
    for (qsizetype at = 0; at < old.size(); at += length)
        if (!entries.contains(read(old.mid(at, length))))
            return true;
    return false;
}

} // namespace

int ClassFilesRun::run()
{
    QString problem;
    if (!walkFolder(&problem))
        return refuse(problem);
    if (const QString wrong = wrongRun(); !wrong.isEmpty())
        return refuse(wrong);
    // Who runs judged, a folder others may make names in is refused before anything in it is
    // read or advised on.
    if (const QString open = pf::ClassFolderOpenToOthers(folderInfo_, folderFd_, realFolder_);
        !open.isEmpty())
        return refuse(open);
    if (const QString notFound = moving_ ? QString() : listNotFound(); !notFound.isEmpty())
        return refuse(notFound);
    if (const std::optional<int> refused = refuseTheProgramsFolder())
        return *refused;
    // Only a run that may change this folder takes its lock: a refused one makes no lock file
    // and rewrites none.
    if (const QString held = pf::HoldFolderForRun(folder_, &run_); !held.isEmpty())
        return refuse(held);
    ParsedList parsed;
    if (moving_) {
        parsed.classes = moving_->classRecord;
        parsed.students = moving_->students;
        parsed.classCount = 1;
        parsed.studentCount = moving_->studentCount;
    } else {
        QByteArray bytes;
        if (!readList(&bytes, &problem))
            return refuse(problem);
        parsed = ParseList(bytes, pf::ShellWord(list_), offset_);
        if (!parsed.problem.isEmpty())
            return refuse(parsed.problem);
        warnings_ = parsed.warnings + warnings_;
    }

    Old classes;
    Old students;
    if (const auto refused = pickList(kClassesDat, "class", kClassRecordLength, 30, &classes))
        return *refused;
    if (const auto refused =
            pickList(kNetworkStudentsDat, "student", kNetworkStudentRecordLength, 23, &students))
        return *refused;
    // What RECORDS.DAT holds is read before any number is given out or any list written: a
    // record stays with the class and student it was saved for.
    if (const auto refused = readRecords())
        return *refused;
    if (!moving_)
        if (const auto refused = refuseWhatTheListRenames(students, parsed))
            return *refused;
    if (const auto refused = moving_ ? addToOldLists(classes, students, &parsed)
                                     : refuseWhatTheListDrops(classes, students, parsed))
        return *refused;
    if (moving_)
        if (const auto refused = takeOnlyLacking())
            return *refused;
    keepAside_[0] = OldListHoldsMore(students.bytes, parsed.students, kNetworkStudentRecordLength);
    keepAside_[1] = OldListHoldsMore(classes.bytes, parsed.classes, kClassRecordLength);
    const auto closeOld = [&] {
        for (Old *old : {&classes, &students})
            if (old->fd >= 0)
                ::close(std::exchange(old->fd, -1));
    };
    Made newClasses;
    Made newStudents;
    std::optional<int> failed = writeBeside(parsed.classes, classes, "class", &newClasses);
    if (!failed)
        failed = writeBeside(parsed.students, students, "student", &newStudents);
    closeOld();
    if (failed)
        return *failed;
    // The records go in first, under their lock, which is held until both lists are in place:
    // a list that cannot follow takes them back out.
    if (moving_)
        if (const auto refused = appendRecords())
            return *refused;

    const QString studentsPath = shownPath(students.name);
    const QString classesPath = shownPath(classes.name);
    if (const auto refused = putInPlace(classes, newClasses, students, newStudents))
        return *refused;
    keepRecords_ = true;

    QString recordsMade;
    const int records = moving_ ? 0 : makeRecords(&recordsMade);
    // Both renames reach the disk before the command says they are done.
    const int flushError = pf::FlushFolder(folderFd_);
    const bool flushed = flushError == 0;
    for (Made &made : made_)
        forget(made, true);
    made_.clear();
    records_.reset();
    if (records != 0)
        return records;
    if (!flushed)
        return refuse(QStringLiteral("Both lists were replaced, but %1 could not be flushed to "
                                     "disk (%2): until the system writes it, a power cut may "
                                     "bring back the old lists.")
                          .arg(shownFolder(), SystemReason(flushError)));
    const auto count = [](int n, const char *what) {
        return QStringLiteral("%1 %2 record%3")
            .arg(QString::number(n), QLatin1String(what), n == 1 ? "" : "s");
    };
    if (moving_)
        Print(stdout, QStringLiteral("Added class %1, %2, and its %3 to %4 and %5, and its %6 "
                                     "to %7.")
                          .arg(QString::number(moving_->number), pf::ShownName(moving_->name),
                               count(moving_->studentCount, "student"), classesPath, studentsPath,
                               count(int(toAdd_.size() / kActivityRecordLength), "activity"),
                               recordsPath_));
    else
        Print(stdout, QStringLiteral("Wrote %1 to %2 and %3 to %4.")
                          .arg(count(parsed.classCount, "class"), classesPath,
                               count(parsed.studentCount, "student"), studentsPath));
    if (alreadyHeld_ > 0)
        Print(stdout, QStringLiteral("%1 held %2 of the class already, from an earlier run of "
                                     "this command: each is there once.")
                          .arg(recordsPath_, CountOf(alreadyHeld_, QStringLiteral("record"),
                                                     QStringLiteral("records"))));
    if (!recordsMade.isEmpty())
        Print(stdout, recordsMade);
    if (!asides_.isEmpty())
        Print(stdout, QStringLiteral("The old lists are kept aside, as a mend keeps what it "
                                     "replaces: %1.")
                          .arg(asides_.join(QStringLiteral(" and "))));
    for (const QString &note : notes_)
        Print(stdout, note);
    if (!parsed.passwords.isEmpty()) {
        Print(stdout, QStringLiteral("These students have a password to type at login (a line "
                                     "without \"-\" before a name makes the name's first word the "
                                     "password):"));
        for (const QString &line : parsed.passwords)
            Print(stdout, line);
    }
    std::fflush(stdout);
    for (const QString &warning : warnings_)
        Print(stderr, warning);
    return 0;
}

void SetMakeFilesStepHookForTest(void (*hook)(MakeFilesStep step, const QByteArray &name))
{
    gStepHook = hook;
    pf::SetScratchNameHookForTest(hook ? &ScratchNameTried : nullptr);
}

int AddClassToFolder(const MovingClass &moving, const QString &folder)
{
    ::signal(SIGXFSZ, SIG_IGN);
    return ClassFilesRun(moving, QDir::cleanPath(folder)).run();
}

} // namespace class_tools
