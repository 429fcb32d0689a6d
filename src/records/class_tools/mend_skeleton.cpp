// The steps every mend of a class file takes, in one place (mend_skeleton.h).

#include "records/class_tools/mend_skeleton.h"

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/test_hooks.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace class_tools
{

namespace
{
// How often a mend starts again when the name went to another file while it looked.
constexpr int kMostTries = 8;
} // namespace

bool ClassesOwnOfSeveralNames(const struct stat &info, const struct stat &folder)
{
    return S_ISREG(info.st_mode) && pf::HasSecondName(info) &&
           (info.st_uid == folder.st_uid || info.st_uid == 0) && info.st_gid == folder.st_gid;
}

OldHeld HoldOld(const pf::TrustedPath &walk, bool write, bool waitedBefore, pf::HeldFd *pin,
                pf::HeldFd *old, struct stat *info)
{
    OldHeld held;
    old->reset();
    pin->reset();
    if (!walk.exists)
        return held;
    const auto ended = [&](OldHeld::Kind kind, int error = 0) {
        held.kind = kind;
        held.error = error;
        return held;
    };
    pin->reset(pf::OpenInFolder(walk.folder, walk.name, O_PATH));
    if (!pin->isOpen() || !pf::IsWhatTheWalkFound(pin->get(), walk.info, info))
        return ended(OldHeld::Kind::AnotherCame);
    if (!S_ISREG(info->st_mode)) {
        held.why = S_ISLNK(info->st_mode)
                       ? QStringLiteral("it is a symbolic link, which the mend never follows")
                       : pf::DescribeNotRegular(info->st_mode);
        return ended(OldHeld::Kind::Unread);
    }
    // The class's own file of several names (ClassesOwnOfSeveralNames) is read as it stands, and
    // never written: its records are the class's, whoever holds another name.
    const bool carried = ClassesOwnOfSeveralNames(*info, walk.folderInfo);
    bool writable = write && !carried;
    old->reset(carried ? pf::OpenWhatWasSeen(walk.folder, walk.name, *info, O_RDONLY, &held.why)
                       : pf::OpenOneNamed(walk.folder, walk.name, *info,
                                          writable ? O_RDWR : O_RDONLY, &held.why));
    if (writable && !old->isOpen() && (errno == EACCES || errno == EROFS)) {
        writable = false;
        old->reset(pf::OpenOneNamed(walk.folder, walk.name, *info, O_RDONLY, &held.why));
    }
    if (!old->isOpen()) {
        const int error = errno;
        if (error == ESTALE || error == ENOENT || error == ELOOP)
            return ended(OldHeld::Kind::AnotherCame);
        if (error == EACCES)
            held.why = QStringLiteral("this account may not read it");
        // A lease (or any such lock) of another account's keeps the open from going on without a
        // wait, and its holder may take it again each time it is broken: the file is judged as
        // one this account may not read, never waited for.
        if (error == EWOULDBLOCK)
            held.why = QStringLiteral("a program of its owner's holds a lease on it, which keeps "
                                      "any other program from opening it without waiting");
        return ended(error == EMLINK || error == EACCES || error == EWOULDBLOCK
                         ? OldHeld::Kind::Unread
                         : OldHeld::Kind::NotOpened,
                     error);
    }
    held.why.clear();
    // The lock first, then the measure: a change that holds the lock now is in what is read. The
    // mend waits for a lock once: once a wait ran out, a lock held is not waited for again.
    bool locked = false;
    if (!waitedBefore) {
        locked = MendWaitOutLock(old->get(), writable, &held.holder);
    } else if (!(locked = pf::TryRecordFileLock(old->get(), writable)) &&
               pf::IsLockHeldElsewhere(errno)) {
        held.holder = pf::DescribeLockHolder(old->get(), writable);
        locked = true;
    }
    if (!locked)
        return ended(OldHeld::Kind::NotLocked, errno);
    held.kind = !held.holder.isEmpty() ? OldHeld::Kind::LockedElsewhere
                : writable             ? OldHeld::Kind::Writers
                                       : OldHeld::Kind::Readers;
    if (!pf::NameLeadsTo(walk.folder, walk.name, old->get()))
        return ended(OldHeld::Kind::AnotherCame);
    if (::fstat(old->get(), info) != 0)
        return ended(OldHeld::Kind::NotMeasured, errno);
    // Given its second name while the lock was waited for, and no file of the class's own.
    if (pf::HasSecondName(*info) && !ClassesOwnOfSeveralNames(*info, walk.folderInfo)) {
        held.why = pf::SecondNameReason(*info);
        old->reset();
        return ended(OldHeld::Kind::Unread);
    }
    return held;
}

QString OldHeldSaid(const OldHeld &held, const QString &shown)
{
    switch (held.kind) {
    case OldHeld::Kind::NotOpened:
        return QStringLiteral("%1 could not be opened (%2). Nothing was changed.")
            .arg(shown, held.why);
    case OldHeld::Kind::NotLocked:
        return QStringLiteral("%1 could not be locked (%2). Nothing was changed.")
            .arg(shown, SystemReason(held.error));
    case OldHeld::Kind::NotMeasured:
        return QStringLiteral("%1 could not be measured (%2). Nothing was changed.")
            .arg(shown, SystemReason(held.error));
    default:
        return QString();
    }
}

QString OldLeasedSaid(const QString &owner, const QString &held, const QString &where,
                      const QString &me, const QString &takeIn)
{
    return QStringLiteral(" A program of its owner's, the account %1, holds a lease on it, which "
                          "keeps any other program from opening it without waiting, so none of its "
                          "%2 is in the new file: they are kept in %3, unread, and the class saves "
                          "to the new file. Once that program has let go of it (the account %1 "
                          "ends it, or logs out), the account %4 takes its %2 in, once:\n\n    "
                          "%5\n")
        .arg(owner, held, where, me, takeIn);
}

NewMade MakeNew(pf::Replacement &fresh, const pf::TrustedPath &walk, pf::Writers writers,
                const std::function<NewMade::Kind()> &fill)
{
    NewMade made;
    if (const int error = fresh.make(walk.folder, walk.name))
        return {fresh.stage() == pf::Replacement::Stage::Lock ? NewMade::Kind::NotLocked
                                                              : NewMade::Kind::NotMade,
                error};
    if (const NewMade::Kind filled = fill(); filled != NewMade::Kind::Made)
        return {filled, errno};
    if (const int error = fresh.seal(writers))
        return {fresh.stage() == pf::Replacement::Stage::Widen ? NewMade::Kind::NotWidened
                                                               : NewMade::Kind::NotWritten,
                error};
    return made;
}

QString NewMadeSaid(const NewMade &made, const QString &what, const QString &shown,
                    const QString &folderPath)
{
    const QString reason = SystemReason(made.error);
    switch (made.kind) {
    case NewMade::Kind::Made:
    case NewMade::Kind::NothingNew:
        return QString();
    case NewMade::Kind::NotLocked:
        return QStringLiteral("the new %1 could not be locked (%2)").arg(what, reason);
    case NewMade::Kind::NotMade:
        return QStringLiteral("no new %1 could be made in %2 (%3)")
            .arg(what, pf::ShellWord(folderPath), reason);
    case NewMade::Kind::NotRead:
        return QStringLiteral("%1 could not be read (%2)").arg(shown, reason);
    case NewMade::Kind::NotCopied:
        return QStringLiteral("the new %1 could not be written in %2 (%3)")
            .arg(what, pf::ShellWord(folderPath), reason);
    case NewMade::Kind::NotWritten:
        return QStringLiteral("the new %1 could not be written (%2)").arg(what, reason);
    case NewMade::Kind::NotWidened:
        return QStringLiteral("the new %1 could not be given the class's mode (%2)")
            .arg(what, reason);
    }
    return QString();
}

QString NewcomerWhy(const Newcomer &newcomer)
{
    switch (newcomer.read) {
    case Newcomer::Read::NotOpened:
        return newcomer.problem;
    case Newcomer::Read::NotLocked:
        return SystemReason(newcomer.error);
    case Newcomer::Read::NotCopied: {
        QString why = QStringLiteral("%1 failed: %2")
                          .arg(newcomer.readFailed ? QStringLiteral("reading it")
                                                   : QStringLiteral("writing the new file"),
                               SystemReason(newcomer.error));
        if (newcomer.cutBackError != 0)
            why += QStringLiteral(", and the new file could not be cut back to what it held "
                                  "before (%1), so some of its records may be in the new file "
                                  "too")
                       .arg(SystemReason(newcomer.cutBackError));
        return why;
    }
    default:
        return QString();
    }
}

QString SwapInSaid(int error, const QString &made, const QString &shown, const QString &me,
                   const QString &command)
{
    if (error == EOPNOTSUPP)
        return QStringLiteral(
                   "the file system that holds it cannot swap two names in one step (a "
                   "network file system such as NFS cannot), and without that the name "
                   "would stand free for a moment, for another account to take; nothing "
                   "was changed. The account %1 runs the mend on the computer whose disk "
                   "holds the folder, naming the folder as that computer does:\n\n    %2")
            .arg(me, command);
    if (error != 0)
        return QStringLiteral("the new %1 could not take the name %2 (%3); nothing was changed")
            .arg(made, shown, SystemReason(error));
    return QString();
}

QString LandedSaid(const Landed &landed, const QString &held, const QString &what,
                   const QString &shown, const QString &folderPath, const QString &asides,
                   const QString &me, const QString &command)
{
    switch (landed.kind) {
    case Landed::Kind::AtName:
        break;
    case Landed::Kind::NotMeasured:
        return QStringLiteral("The new %1 could not be measured (%2).")
                   .arg(shown, SystemReason(landed.error)) +
               (asides.isEmpty() ? QString() : QStringLiteral(" %1.").arg(asides));
    case Landed::Kind::NameTaken:
        return QStringLiteral("The %1 of %2 were copied into a new %3, but another account put "
                              "something else at its name meanwhile: the folder %4 was opened to "
                              "another account while the mend ran. %5. The account %6 closes it "
                              "to everyone else, as a class folder is, and runs the mend "
                              "again:\n\n    chmod 2750 %7\n    %8")
            .arg(held, shown, what, folderPath, asides, me, pf::ShellWord(folderPath), command);
    }
    return QString();
}

ClassFileHeld HoldForTakeIn(const pf::TrustedPath &walk,
                            const std::function<bool(int fd, const struct stat &)> &sound)
{
    using HeldUp = ClassFileHeld::HeldUp;
    ClassFileHeld held;
    if (!walk.exists) {
        held.why = HeldUp::Missing;
        return held;
    }
    held.fd.reset(pf::OpenOneNamed(walk.folder, walk.name, walk.info, O_RDWR, &held.problem));
    if (!held.fd.isOpen()) {
        held.why = HeldUp::NotOpened;
        held.info = walk.info;
    } else if (!pf::WaitForRecordFileLock(held.fd.get(), true)) {
        held.why = HeldUp::Locked;
        held.holder = pf::DescribeLockHolder(held.fd.get(), true);
        // A lock of the kind the program takes is named by its process where this account may
        // see it: a tool's message may take the time to look.
        if (const QString seen = pf::OpenFileLockHoldersSaid(held.fd.get()); !seen.isEmpty())
            held.holder += QStringLiteral("; this account sees such a lock held by ") + seen;
        held.readersOnly = !pf::AnotherHoldsLock(held.fd.get(), false);
        ::fstat(held.fd.get(), &held.info);
    } else if (!pf::NameLeadsTo(walk.folder, walk.name, held.fd.get(), &held.info)) {
        held.why = HeldUp::AnotherCame;
    } else if (!sound(held.fd.get(), held.info)) {
        held.why = HeldUp::NotSound;
    } else if (::fstatat(walk.folder, pf::JournalNameOf(walk.name).constData(), &held.journal,
                         AT_SYMLINK_NOFOLLOW) == 0) {
        held.why = HeldUp::Journal;
    }
    return held;
}

TakenInHeld HoldTakenIn(int folder, const QByteArray &name)
{
    TakenInHeld held;
    const auto ended = [&](TakenInHeld::Kind kind) {
        held.kind = kind;
        held.error = errno;
        return std::move(held);
    };
    // A name in a folder directly in the class folder is taken only through that folder itself,
    // never through a link at its name.
    if (const qsizetype slash = name.indexOf('/'); slash > 0) {
        struct stat holder;
        const bool there =
            ::fstatat(folder, name.left(slash).constData(), &holder, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there || !S_ISDIR(holder.st_mode)) {
            if (there)
                errno = ENOTDIR;
            return ended(TakenInHeld::Kind::NothingThere);
        }
    }
    if (::fstatat(folder, name.constData(), &held.seen, AT_SYMLINK_NOFOLLOW) != 0)
        return ended(TakenInHeld::Kind::NothingThere);
    held.fd.reset(pf::OpenOneNamed(folder, name, held.seen, O_RDONLY, &held.problem, &held.info));
    if (!held.fd.isOpen())
        return ended(TakenInHeld::Kind::NotOpened);
    held.lockHad = pf::WaitForRecordFileLock(held.fd.get(), false);
    if (::fstat(held.fd.get(), &held.info) != 0)
        return ended(TakenInHeld::Kind::NotMeasured);
    return held;
}

QString TakenInHeldSaid(const TakenInHeld &held)
{
    const QString unchanged = QStringLiteral(" Nothing was changed.");
    switch (held.kind) {
    case TakenInHeld::Kind::Held:
        break;
    case TakenInHeld::Kind::NothingThere:
        return QStringLiteral("there is nothing at that name (%1).").arg(SystemReason(held.error)) +
               unchanged;
    case TakenInHeld::Kind::NotOpened:
        if (held.error == EWOULDBLOCK)
            return QStringLiteral("a program of its owner's, the account %1, holds a lease on it "
                                  "(%2), which keeps any other program from opening it without "
                                  "waiting.%3 Once that program has let go of it, this command "
                                  "takes it in.")
                .arg(pf::AccountName(held.seen.st_uid), pf::DescribeWhatIsAt(held.seen), unchanged);
        return QStringLiteral("%1 (%2).").arg(held.problem, pf::DescribeWhatIsAt(held.seen)) +
               unchanged;
    case TakenInHeld::Kind::NotMeasured:
        return QStringLiteral("it could not be measured (%1).").arg(SystemReason(held.error)) +
               unchanged;
    }
    return QString();
}

QString HeldUpSaid(const ClassFileHeld &held, const MendKind &kind, const QString &shown,
                   const QString &journalShown, const QString &me, const QString &command,
                   const QString &takeIn)
{
    using HeldUp = ClassFileHeld::HeldUp;
    const QString again = QStringLiteral("The account %1 mends it first, then runs this command "
                                         "again:\n\n    %2\n    %3\n")
                              .arg(me, command, takeIn);
    const QString unchanged = QStringLiteral(" Nothing was changed. ");
    switch (held.why) {
    case HeldUp::None:
        break;
    case HeldUp::Missing:
        return QStringLiteral("there is no %1 (%2).").arg(shown, SystemReason(ENOENT)) + unchanged +
               again;
    case HeldUp::NotOpened:
        return QStringLiteral("%1 (%2) could not be opened to write: %3.")
                   .arg(shown, Described(held.info), held.problem) +
               unchanged + again;
    case HeldUp::Locked:
        // Only a reader holds it: no save is under way, and the mend, which reads a file as it
        // stands once one wait for its lock ran out, puts it aside with its lock.
        return QStringLiteral("another program held %1 (%2) locked all the while it waited: %3.")
                   .arg(shown, Described(held.info), held.holder) +
               unchanged +
               (held.readersOnly
                    ? QStringLiteral("It holds a reader's lock alone, so no change is under way: "
                                     "the account %1 runs the mend, which does not stop for such "
                                     "a lock (it reads the %4 as they stand and puts the %5 aside "
                                     "with its lock), then this command again:\n\n    %2\n    "
                                     "%3\n")
                          .arg(me, command, takeIn, kind.held, kind.made)
                    : QStringLiteral("Once it has let go, the account %1 runs this command "
                                     "again:\n\n    %2\n")
                          .arg(me, takeIn));
    case HeldUp::AnotherCame:
        return QStringLiteral("another file came to %1 while it was looked at.").arg(shown) +
               unchanged + again;
    case HeldUp::NotSound:
        return QStringLiteral("%1 (%2) is not %3.")
                   .arg(shown, Described(held.info), kind.soundSaid.arg(me)) +
               unchanged + again;
    case HeldUp::Journal:
        return QStringLiteral("%1 (%2) is beside it, and no take-in goes on while a journal may "
                              "hold a change to it.")
                   .arg(journalShown, Described(held.journal)) +
               unchanged +
               QStringLiteral("The account %1 runs the mend, which puts it aside, then this "
                              "command again:\n\n    %2\n    %3\n")
                   .arg(me, command, takeIn);
    }
    return QString();
}

QString TakenInSaid(const TakenIn &taken, const MendKind &kind, const QString &shown,
                    const QString &takenShown, const QString &scratch, const QString &folderPath,
                    const QString &me, const QString &command)
{
    const QString unchanged = QStringLiteral(" Nothing was changed.");
    const QString left = ScratchLeft(scratch, taken.scratchLeft);
    switch (taken.kind) {
    case TakenIn::Kind::NothingNew:
    case TakenIn::Kind::Done:
        return QString();
    case TakenIn::Kind::NotRead:
        return QStringLiteral("%1 could not be read (%2).").arg(shown, SystemReason(taken.error)) +
               unchanged;
    case TakenIn::Kind::NotMade:
        return NewMadeSaid(taken.made, kind.made, takenShown, folderPath) + u'.' + unchanged + left;
    case TakenIn::Kind::NotSwapped:
        return SwapInSaid(taken.error, kind.made, shown, me, command) + u'.' + unchanged + left;
    case TakenIn::Kind::NameNotTaken:
        return QStringLiteral("the new %1 could not take the name %2 (%3).")
                   .arg(kind.made, shown, SystemReason(taken.error)) +
               unchanged + left;
    }
    return QString();
}

QString SwappedOutSaid(const SwappedOut &out, const MendKind &kind, const QString &shown,
                       const QString &scratch, const QString &asideShown, const QString &me,
                       const QString &takeIn)
{
    switch (out.kind) {
    case SwappedOut::Kind::Nothing:
    case SwappedOut::Kind::Removed:
        break;
    case SwappedOut::Kind::NotRemoved:
        return QStringLiteral(" The old %1, every %2 of which is in the new one, could not be "
                              "removed from %3 (%4): it holds nothing but copies.")
            .arg(shown, kind.one, scratch, SystemReason(out.error));
    case SwappedOut::Kind::NotPutAside:
        return QStringLiteral(" What was at %1 in place of the %2 read could not be moved aside "
                              "from %3 (%4).")
            .arg(shown, kind.made, scratch, SystemReason(out.error));
    case SwappedOut::Kind::PutAside:
        return QStringLiteral(" What was at %1 in place of the %2 read is kept aside as %3; where "
                              "its %4 are the class's, the account %5 takes in those %1 "
                              "lacks:\n\n    %6\n")
            .arg(shown, kind.made, asideShown, kind.held, me, takeIn);
    }
    return QString();
}

MendSkeleton::MendSkeleton(const QString &folderPath, const QString &command,
                           CommandForOwner ownersCommand, pf::TrustedPath folderWalk, MendKind kind)
    : folderPath_(folderPath), command_(command), ownersCommand_(std::move(ownersCommand)),
      me_(pf::AccountName(::geteuid())), kind_(std::move(kind)), folderWalk_(std::move(folderWalk))
{
}

Step MendSkeleton::goOnUnread()
{
    old_.reset();
    pin_.reset();
    decided_.held.kind = OldHeld::Kind::Replaced;
    return Step::Done;
}

QByteArray MendSkeleton::journalName() const
{
    return pf::JournalNameOf(walk_.name);
}

bool MendSkeleton::lookForJournal()
{
    journalGoesAside_ =
        ::fstatat(walk_.folder, journalName().constData(), &journalInfo_, AT_SYMLINK_NOFOLLOW) == 0;
    return journalGoesAside_;
}

bool MendSkeleton::measureOldAgain()
{
    return ::fstat(old_.get(), &oldInfo_) == 0;
}

QString MendSkeleton::pathOf(const QByteArray &entry) const
{
    return QDir(folderPath_).filePath(pf::PathOfNative(entry));
}

QString MendSkeleton::takeInCommand(const QByteArray &aside) const
{
    // A mend given in words (a folder no command can name) gives its take-in in the same words.
    if (IsWithheld(command_))
        return command_;
    return QStringLiteral("%1 %2 %3")
        .arg(command_, QLatin1String(kTakeIn), pf::ShellWord(pf::PathOfNative(aside)));
}

Step MendSkeleton::refuse(const QString &text)
{
    refusal_ = text;
    return Step::Refused;
}

int MendSkeleton::refuseNow(const QString &text)
{
    refuse(text);
    return refused();
}

Step MendSkeleton::ended(int status)
{
    status_ = status;
    return Step::Ended;
}

Step MendSkeleton::giveUp(const QString &why)
{
    const int left = fresh_.giveUp();
    return refuse(kind_.notMended.arg(pf::ShellWord(folderPath_)) +
                  QStringLiteral(": %1.").arg(why) +
                  ScratchLeft(pathOf(fresh_.scratchName()), left));
}

Step MendSkeleton::walkWith(const pf::LastNamePicker &pick)
{
    const QString refused = MendWalk(folderWalk_, folderPath_, kind_.fileName, pick,
                                     kind_.notMended.arg(pf::ShellWord(folderPath_)), kind_.mended,
                                     kind_.made, ownersCommand_, &walk_);
    if (!refused.isEmpty())
        return refuse(refused);
    shown_ = kind_.shownQuoted ? pf::ShellWord(pathOf(walk_.name)) : pathOf(walk_.name);
    return Step::Done;
}

// The old file opened and locked before it is measured, and still at the name once the lock is
// had; where the name went to another file meanwhile, the kind says what follows.
Step MendSkeleton::holdOld()
{
    decided_.held = HoldOld(walk_, holdToWrite(), waited_, &pin_, &old_, &oldInfo_);
    const OldHeld &held = decided_.held;
    waited_ = waited_ || !held.holder.isEmpty();
    if (held.kind == OldHeld::Kind::AnotherCame)
        return anotherCame();
    if (const QString refused = OldHeldSaid(held, shown_); !refused.isEmpty())
        return refuse(refused);
    return Step::Done;
}

// The new file, born this account's alone (0600, without a name where the file system can make
// one so, else under a scratch name of its own), held with the writers' lock before it has a
// name others see, so that a change that finds it at the name waits for the mend; filled, on
// disk, and only then widened to the class.
Step MendSkeleton::makeNew()
{
    decided_.made = MakeNew(fresh_, walk_, kind_.writers, [this] { return fill(); });
    if (decided_.made.kind != NewMade::Kind::Made)
        return giveUp(NewMadeSaid(decided_.made, kind_.made, shown_, folderPath_) +
                      QStringLiteral("; nothing was changed"));
    ReachedMendStep(MendStep::Copied);
    return Step::Done;
}

// The new file and whatever is at the name swap names in one step. What came to the name after
// the old file left it is taken in, kept unread, or swapped back for the mend to start again, as
// the kind's rule says.
Step MendSkeleton::swap()
{
    Swapped &swapped = decided_.swapped;
    swapped = Swapped();
    bool any = false;
    if (const int error = fresh_.swapIn(&any)) {
        swapped.kind = Swapped::Kind::NotSwapped;
        swapped.error = error;
        return giveUp(SwapInSaid(error, kind_.made, shown_, me_, command_));
    }
    if (!any)
        return Step::Done;
    if (pin_.isOpen() && pf::NameLeadsTo(walk_.folder, fresh_.scratchName(), pin_.get())) {
        swapped.kind = Swapped::Kind::Old;
        return Step::Done;
    }
    Newcomer &newcomer = swapped.newcomer;
    if (::fstatat(walk_.folder, fresh_.scratchName().constData(), &newcomer.info,
                  AT_SYMLINK_NOFOLLOW) != 0) {
        swapped.kind = Swapped::Kind::Gone;
        return Step::Done;
    }
    swapped.kind = Swapped::Kind::Newcomer;
    newcomer.read = Newcomer::Read::Unread;
    const NewcomerRule rule = newcomerRule();
    if (rule == NewcomerRule::SwapBack) {
        bool back = false;
        if (fresh_.swapBack(&back) == 0 && back) {
            swapped.kind = Swapped::Kind::SwappedBack;
            swapped.scratchLeft = fresh_.giveUp();
            if (swapped.scratchLeft != 0)
                return refuse(kind_.notMended.arg(pf::ShellWord(folderPath_)) +
                              QStringLiteral(": another file came to the name meanwhile; nothing "
                                             "was changed.") +
                              ScratchLeft(pathOf(fresh_.scratchName()), swapped.scratchLeft));
            return Step::Again;
        }
    }
    if (rule != NewcomerRule::TakeIn)
        return Step::Done;
    // A newcomer: what of it the new file lacks is taken in, under its lock.
    const pf::HeldFd fd(pf::OpenOneNamed(walk_.folder, fresh_.scratchName(), newcomer.info,
                                         O_RDONLY, &newcomer.problem, &newcomer.info));
    const qint64 before = fresh_.size();
    if (!fd.isOpen()) {
        newcomer.read = Newcomer::Read::NotOpened;
        return Step::Done;
    }
    if (!pf::WaitForRecordFileLock(fd.get(), false) || ::fstat(fd.get(), &newcomer.info) != 0) {
        newcomer.read = Newcomer::Read::NotLocked;
        newcomer.error = errno;
        return Step::Done;
    }
    const NewMade::Kind taken = takeInNewcomer(fd.get(), newcomer.info);
    if (taken == NewMade::Kind::Made && fresh_.flush() == 0) {
        newcomer.read = Newcomer::Read::Read;
        return Step::Done;
    }
    newcomer.read = Newcomer::Read::NotCopied;
    newcomer.error = errno;
    newcomer.readFailed = taken == NewMade::Kind::NotRead;
    // What a copy stopped part-way, or a flush that failed, left in the new file goes again, so
    // that the message says truly what is in it.
    if (!fresh_.cutBack(before) || fresh_.flush() != 0)
        newcomer.cutBackError = errno;
    return Step::Done;
}

// The names on disk, and the new file still at its name: where the class may rename any name (a
// folder without the sticky bit), another account may have moved it off the name by now, which
// is said, not a mend.
const Landed &MendSkeleton::land()
{
    Landed &landed = decided_.landed;
    landed = Landed();
    landed.flushed = pf::FlushFolder(walk_.folder);
    if (::fstat(fresh_.fd(), &landed.made) != 0) {
        landed.kind = Landed::Kind::NotMeasured;
        landed.error = errno;
    } else if (!pf::NameLeadsTo(walk_.folder, walk_.name, fresh_.fd())) {
        landed.kind = Landed::Kind::NameTaken;
    }
    letGo(); // the change is on disk: no save waits for the words or the sweep
    ReachedMendStep(MendStep::Landed);
    return landed;
}

void MendSkeleton::letGo()
{
    for (const int held : {old_.get(), classFile_.fd.get(), fresh_.fd(), aside_.fd.get()})
        pf::LetGoOfRecordFileLock(held);
}

bool MendSkeleton::readForSweep(int fd, const std::function<bool(const struct stat &now)> &read)
{
    letGo(); // where the run made no change, it lets go here, before the sweep
    bool done = true;
    if (fd >= 0) {
        // The run waits for a lock once: once a wait ran out, a lock held is not waited for again.
        if (waited_)
            pf::TryRecordFileLock(fd, false);
        else
            pf::WaitForRecordFileLock(fd, false);
        struct stat now;
        done = ::fstat(fd, &now) == 0 && read(now);
        const int error = errno;
        pf::LetGoOfRecordFileLock(fd);
        errno = error;
    }
    ReachedMendStep(MendStep::Sweeping);
    return done;
}

bool MendSkeleton::swappedOut() const
{
    const Swapped::Kind kind = decided_.swapped.kind;
    return kind == Swapped::Kind::Old || kind == Swapped::Kind::Gone ||
           kind == Swapped::Kind::Newcomer;
}

// The journal's name goes first, so that what is said of the old file's other names is what is
// at them then: a student may have given the old file the journal's name. What the swap put on
// the scratch name then goes aside under a name nobody could make first; the old file's owner may
// have taken it off the scratch name and put another file there in the moment between: what is
// said is what the mend finds at the name it put aside, never more. What goes aside is closed to
// the class's writes where it is this account's own: the old file, held open, through its
// descriptor.
PutAside MendSkeleton::moveAside()
{
    PutAside out;
    out.held = decided_.held.kind != OldHeld::Kind::Nothing;
    if (journalGoesAside_) {
        out.journalMoved = true;
        out.journal = MendPutJournalAside(walk_.folder, journalName());
    }
    if (!swappedOut())
        return out;
    out.aside = fresh_.putAside(walk_.name);
    out.error = out.aside.isEmpty() ? errno : 0;
    // What is at the name it went aside under (or, where it could not go, at the scratch name)
    // is what the message names: the old file, held pinned, or whatever else is there now.
    const QByteArray &at = out.aside.isEmpty() ? fresh_.scratchName() : out.aside;
    const bool newcomer = decided_.swapped.kind == Swapped::Kind::Newcomer;
    out.old = !newcomer && pin_.isOpen() && pf::NameLeadsTo(walk_.folder, at, pin_.get());
    const bool there =
        out.old || ::fstatat(walk_.folder, at.constData(), &out.there, AT_SYMLINK_NOFOLLOW) == 0;
    if (out.aside.isEmpty())
        out.kind = PutAside::Kind::NotMoved;
    else if (out.old)
        out.kind = PutAside::Kind::Old;
    else if (!there)
        out.kind = PutAside::Kind::Vanished;
    else
        out.kind = newcomer ? PutAside::Kind::Newcomer : PutAside::Kind::PutInPlace;
    using Kind = PutAside::Kind;
    if ((out.kind == Kind::Old && !old_.isOpen()) || out.kind == Kind::Newcomer ||
        out.kind == Kind::PutInPlace)
        out.notClosed = CloseToClassWrites(walk_.folder, out.aside,
                                           out.kind == Kind::Old ? oldInfo_ : out.there,
                                           walk_.folderInfo.st_gid);
    if (out.kind != Kind::NotMoved && !newcomer && old_.isOpen() &&
        oldInfo_.st_uid == ::geteuid() && !pf::HasSecondName(oldInfo_) &&
        ::fchmod(old_.get(), oldInfo_.st_mode & kAsideKeeps) != 0)
        out.oldNotClosed = SystemReason(errno);
    return out;
}

// What the swap put on the scratch name goes aside, with the journal beside the old file, and
// what is aside is named by the run's own message, not by the sweep again.
Step MendSkeleton::putAside()
{
    PutAside &aside = decided_.aside;
    aside = moveAside();
    if (aside.kind == PutAside::Kind::Old)
        saidNames_.push_back(oldInfo_);
    if (aside.kind == PutAside::Kind::Newcomer || aside.kind == PutAside::Kind::PutInPlace)
        saidNames_.push_back(aside.there);
    return asideSaid();
}

int MendSkeleton::mend()
{
    for (int tries = 0; tries < kMostTries; ++tries) {
        lastTry_ = tries == kMostTries - 1;
        decided_ = MendDecisions();
        decided_.tries = tries + 1;
        saidNames_.clear();
        oldInfo_ = {};
        journalGoesAside_ = false;
        startTry();
        Step step = walk();
        if (step == Step::Done) {
            ReachedMendStep(MendStep::Walked);
            step = beforeHold();
        }
        if (step == Step::Done)
            step = holdOld();
        if (step == Step::Done)
            step = afterHold();
        if (step == Step::Done && (decided_.needsNoMending = needsNoMending()))
            return sayNeedsNoMending();
        if (step == Step::Done)
            step = makeNew();
        if (step == Step::Done)
            step = swap();
        if (step == Step::Done && swappedOut())
            ReachedMendStep(MendStep::Swapped);
        if (step == Step::Done)
            step = putAside();
        if (step == Step::Again)
            continue;
        if (step == Step::Refused)
            return refused();
        if (step == Step::Ended)
            return status_;
        ReachedMendStep(MendStep::Aside);
        return report();
    }
    return notMendedAtAll(); // the last try goes on whatever is at the name
}

// A take-in: the walk, the name judged, the class's file held with the writers' lock from its
// measure to the swap (a kind may take in where there is none, and make it), and the file taken
// in held to read; then the take-in's own steps (takeInto), each said by one function.
int MendSkeleton::takeIn(const QByteArray &asideName)
{
    if (walkTo() != Step::Done)
        return refused();
    ReachedMendStep(MendStep::Walked);
    const QString takenShown = pf::ShellWord(pathOf(asideName));
    const QString notTaken = kind_.notTaken.arg(takenShown) + QStringLiteral(": ");
    const QString wrongName =
        TakeInNameRefusal(asideName, walk_.name, QByteArray(kind_.fileName), folderPath_);
    if (!wrongName.isEmpty())
        return Refuse(notTaken + wrongName);
    if (walk_.exists || !kind_.takesInWithoutFile) {
        if (beforeTakeIn() != Step::Done)
            return refused();
        classFile_ = HoldForTakeIn(walk_, kind_.sound);
        decided_.heldUp = classFile_.why;
        if (classFile_.why != ClassFileHeld::HeldUp::None)
            return takeInSwept(notTaken + HeldUpSaid(classFile_, kind_, shown_,
                                                     pf::ShellWord(pathOf(journalName())), me_,
                                                     command_, takeInCommand(asideName)));
        if (const QString beside = heldUpBeside(); !beside.isEmpty())
            return takeInSwept(notTaken + beside);
    }
    aside_ = HoldTakenIn(walk_.folder, asideName);
    decided_.takenInHeld = aside_.kind;
    if (aside_.kind != TakenInHeld::Kind::Held)
        return takeInSwept(notTaken + TakenInHeldSaid(aside_));
    // Nothing the program could not have written is taken in, however the take-in was typed.
    if (const QString why = TakeInRefusal(aside_.fd.get(), aside_.info, takenShown, kind_.held,
                                          int(kind_.recordLength), kind_.entryFault, &tornSaid_);
        !why.isEmpty())
        return takeInSwept(notTaken + why);
    const TakenIn &taken = takeInto();
    const QString gaveUp = TakenInSaid(taken, kind_, shown_, takenShown,
                                       pathOf(fresh_.scratchName()), folderPath_, me_, command_);
    if (!gaveUp.isEmpty())
        return takeInSwept(notTaken + gaveUp);
    // The message says all there is to say of the file taken in: the sweep does not name it.
    saidNames_.push_back(aside_.info);
    const int status = takenInSaid(asideName);
    if (taken.flushed != 0)
        return takeInSwept(MendNotFlushed(folderPath_, taken.flushed, shown_, me_, command_));
    return status;
}

// The take-in's steps once both files are held: the class's file read, whole records within the
// bound; a new file born this account's alone holding them and then what they lack of the file
// taken in (where they lack nothing, given up before it is sealed); swapped in at the name in
// one step, as the mend's is (or, where there was no file, given the name where it is still
// free); what the swap took off the name settled; and the folder flushed once the name is the new
// file's, before anything is said.
const TakenIn &MendSkeleton::takeInto()
{
    TakenIn &taken = decided_.takenIn;
    taken = TakenIn();
    const auto ended = [&](TakenIn::Kind kind, int error) -> const TakenIn & {
        taken.kind = kind;
        taken.error = error;
        return taken;
    };
    const auto givenUp = [&](TakenIn::Kind kind, int error) -> const TakenIn & {
        taken.scratchLeft = fresh_.giveUp();
        return ended(kind, error);
    };
    QByteArray held;
    if (classFile_.fd.isOpen()) {
        held.resize(std::min<qint64>(classFile_.info.st_size, pf::kMaxRecordFileBytes) /
                    kind_.recordLength * kind_.recordLength);
        if (!pf::ReadAll(classFile_.fd.get(), held.data(), held.size(), 0))
            return ended(TakenIn::Kind::NotRead, errno);
    }
    taken.made = MakeNew(fresh_, walk_, kind_.writers, [&] {
        if (!fresh_.append(held.constData(), held.size()))
            return NewMade::Kind::NotWritten;
        return mergeLacking(held);
    });
    if (taken.made.kind == NewMade::Kind::NothingNew)
        return givenUp(TakenIn::Kind::NothingNew, 0);
    if (taken.made.kind != NewMade::Kind::Made)
        return givenUp(TakenIn::Kind::NotMade, taken.made.error);
    ReachedMendStep(MendStep::Copied);
    if (classFile_.fd.isOpen()) {
        bool swapped = false;
        if (const int error = fresh_.swapIn(&swapped))
            return givenUp(TakenIn::Kind::NotSwapped, error);
        ReachedMendStep(MendStep::Swapped);
        taken.swappedOut = settleSwappedOut(swapped);
    } else if (const int error = fresh_.takeFreeName()) {
        return givenUp(TakenIn::Kind::NameNotTaken, error);
    }
    taken.flushed = pf::FlushFolder(walk_.folder);
    letGo(); // the take-in is on disk: no save waits for its words or the sweep
    ReachedMendStep(MendStep::Landed);
    return ended(TakenIn::Kind::Done, 0);
}

namespace
{

} // namespace

LinkLed JudgeLinkLed(int folder, const QByteArray &text)
{
    LinkLed led;
    led.text = text;
    const QString classFolder = pf::RealPathOf(folder);
    if (text.isEmpty() || classFolder.isEmpty())
        return led;
    const QString given = pf::PathOfNative(text);
    led.path = QDir::cleanPath(given.startsWith(u'/') ? given : classFolder + u'/' + given);
    if (::fstatat(folder, text.constData(), &led.there, AT_SYMLINK_NOFOLLOW) != 0) {
        led.error = errno;
        led.kind = LinkLed::Kind::Nothing;
        return led;
    }
    // Where the system would take the text, by the trust code's walk: a link of another account's
    // on the way stops it, and may lead anywhere by the time a command runs.
    const pf::WalkedWay way = pf::WhereTheWalkLeads(led.path);
    const QString inside = classFolder == QLatin1String("/") ? classFolder : classFolder + u'/';
    led.kind = LinkLed::Kind::Outside;
    if (way.stopped)
        led.throughLink = way.path;
    if (way.stopped || !way.path.startsWith(inside) || way.path.size() == inside.size())
        return led;
    led.path = way.path;
    const qsizetype slash = way.path.lastIndexOf(u'/');
    if (slash < inside.size()) {
        led.kind = LinkLed::Kind::Beside;
        return led;
    }
    led.kind = LinkLed::Kind::Below;
    // A file in a folder another account made directly in the class folder (before it was
    // closed), which nobody but the class folder's owner changes: the sweep judges it as it
    // judges the class folder's own files, and its take-in reaches it by that name.
    const QByteArray within = pf::NativePath(way.path.mid(inside.size()));
    struct stat holder;
    struct stat folderInfo;
    if (within.count('/') == 1 && S_ISREG(led.there.st_mode) && ::fstat(folder, &folderInfo) == 0 &&
        ::fstatat(folder, within.left(within.indexOf('/')).constData(), &holder,
                  AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(holder.st_mode) && holder.st_uid != folderInfo.st_uid && holder.st_uid != 0)
        led.kind = LinkLed::Kind::InAnothersFolder;
    return led;
}

QString LinkLedSaid(const LinkLed &led, const QString &fileName, const QString &held)
{
    const QString where = pf::ShellWord(led.path);
    switch (led.kind) {
    case LinkLed::Kind::Unread:
        return QString();
    case LinkLed::Kind::InAnothersFolder:
        return QStringLiteral("%1 (%2), in a folder another account made in the class folder "
                              "(before only its owner made names there): the mend leaves it "
                              "where it is, and the look at the class folder below names it "
                              "with its take-in where it holds %3 %4 lacks.")
            .arg(where, Described(led.there), held, fileName);
    case LinkLed::Kind::Nothing:
        return led.error == ENOENT
                   ? QStringLiteral("%1, where there is nothing.").arg(where)
                   : QStringLiteral("%1, where this account cannot see what there is (%2).")
                         .arg(where, SystemReason(led.error));
    case LinkLed::Kind::Beside:
        return QStringLiteral("%1 (%2), in the class folder itself: the mend leaves it where it "
                              "is, and the look at the folder below names it with its take-in "
                              "where it holds %3 %4 lacks.")
            .arg(where, Described(led.there), held, fileName);
    case LinkLed::Kind::Outside:
    case LinkLed::Kind::Below:
        break;
    }
    const QString owner = pf::AccountName(led.there.st_uid);
    QString why;
    if (!led.throughLink.isEmpty())
        why = QStringLiteral("reached through the link %1, of another account's, which may lead "
                             "anywhere by the time a command runs")
                  .arg(pf::ShellWord(led.throughLink));
    else if (led.kind == LinkLed::Kind::Outside)
        why = QStringLiteral("outside the class folder, and may be another class's %1 or any "
                             "file of its owner's")
                  .arg(fileName);
    else if (led.there.st_uid == ::geteuid() || led.there.st_uid == 0)
        why = QStringLiteral("below the class folder, a file of this account's or the system's "
                             "own, which may be one of the class's own files (its program, say)");
    else
        why = QStringLiteral("below the class folder, deeper than a folder in it, or no file of "
                             "one name of its owner's, who alone may change the way to it");
    return QStringLiteral("%1 (%2): the mend leaves it where it is, and no command here acts on "
                          "it, for it is %3. It may hold this class's %4, saved through the link: "
                          "a take-in reads only a file in the class folder or in a folder directly "
                          "in it, and its owner, the account %5, alone decides where its copy "
                          "goes.")
        .arg(where, Described(led.there), why, held, owner);
}

// What the take-in's swap took off the name (`swapped`: something was there to take the scratch
// name): the class's file the take-in held with the writers' lock, every byte of which the new
// file holds, is removed; anything else (the folder's group may rename any file where the folder
// is not sticky) goes aside.
SwappedOut MendSkeleton::settleSwappedOut(bool swapped)
{
    SwappedOut out;
    const int held = classFile_.fd.get();
    if (swapped && pf::NameLeadsTo(walk_.folder, fresh_.scratchName(), held)) {
        out.error = fresh_.removeSwappedOut(held);
        out.kind = out.error == 0 ? SwappedOut::Kind::Removed : SwappedOut::Kind::NotRemoved;
    } else if (swapped) {
        out.aside = fresh_.putAside(walk_.name);
        out.error = out.aside.isEmpty() ? errno : 0;
        out.kind = out.aside.isEmpty() ? SwappedOut::Kind::NotPutAside : SwappedOut::Kind::PutAside;
    }
    return out;
}

} // namespace class_tools
