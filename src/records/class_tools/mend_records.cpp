// pemberic-class mend-records FOLDER: the class's RECORDS.DAT made the folder owner's again,
// every record kept.
//
// A RECORDS.DAT that a student made (a classmate's login found it before the teacher's), one with
// a second name, one a student made unreadable to the class, one made too long, a link or a pipe
// at the name, the name in several spellings, or none at all: the program refuses to use such a
// file, and removing it would lose the class's records. The folder's owner runs this instead,
// with no help from root: in the class folder, the teacher's (2750), the folder's owner may
// move any file aside. The mend is a few steps:
//
//  1. It walks the folder as the program walks a class folder, to what is at the name, never
//     through a link there. Where the folder holds the name in several spellings, the class's
//     file is picked (this account's, of one name, before any other) and the others go aside,
//     each said with its owner, length and names.
//  2. It holds the old file: opened (never a link, a pipe or a file with a second name, which may
//     be another class's), locked with the writers' lock (the readers' lock where it may only
//     read it) before anything is measured, and found still at the name, of one name, once the
//     lock is had. A save that held the lock finishes first; a save that comes later waits until
//     the old file is aside, then finds the new one. A lock nobody lets go of within the one
//     wait stops nothing: the records the file holds then are read, and the file goes aside with
//     its lock. A file of this account's, of one name and the class's mode, holding records
//     alone within the room the mend leaves for saves, needs no mending: the mend says so and
//     changes nothing.
//  3. A sealed journal of this account's own beside it is finished first.
//  4. The new file is born this account's alone (without a name where the file system can make
//     one so, else under a scratch name of its own), locked, given every whole record (and
//     nothing that is no record), flushed, and only then widened to the class, all through one
//     replacement (pf::Replacement), which lands whole or is given up whole.
//  5. The two names are swapped in one step, so that the name never stands free. What the swap
//     takes off the name is the old file, or, where the old file left the name while it was
//     held, a file made there meanwhile. The records of it the new file lacks are taken in where
//     the writers' lock kept other mends out; otherwise the names are swapped back and the mend
//     starts again, to read what is at the name under its lock. Where they cannot be swapped
//     back, or on the last try (other files kept taking the name, or one wait for a lock ran out
//     and the name then went to another file), the new file keeps the name and what came is not
//     read: it goes aside, with the take-in that brings in the records the class's file lacks.
//  6. The old file goes aside under a name nobody could make first, and what the message names
//     there is what the mend finds there; a file of this account's that goes aside is closed to
//     the class's writes. A file of several names is said with the other names the mend finds in
//     the folder; a link, with where it led and what is there.
//  7. The folder is flushed, and the message says what was done.
//
// Records kept aside unread (a file the teacher could not read, once its owner has opened it)
// come in with `mend-records FOLDER --take-in NAME`, which adds to RECORDS.DAT only the records
// it lacks, by what they hold: a record held n times in RECORDS.DAT and m times in the file taken
// in is held max(n, m) times after. A take-in run twice, under any name, in any order or after
// any stop, is one take-in. A record carries no time of day, so two identical visits count
// once. It leaves the class the room to save a mend leaves (kMostMendedBytes): the oldest of what
// would not fit stay in the file taken in, said with the take-in that adds them once there is
// room. The take-in replaces RECORDS.DAT in one step as the mend does, the writers' lock held from
// its measure to the swap; the file taken in is left as it was.

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/activity_record.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/erased_records.h"
#include "records/class_tools/held_records.h"
#include "records/class_tools/mend_skeleton.h"
#include "records/class_tools/numbers_with_records.h"
#include "records/class_tools/test_hooks.h"
#include "records/record_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace class_tools
{

namespace
{

// The most a mend or a take-in leaves in RECORDS.DAT, so that the class has room to save. What
// does not fit stays in the file it was in.
constexpr qint64 kMostMendedBytes = pf::kMaxRecordFileBytes - pf::kRoomForSavesBytes;
// The longest sound file a mend leaves as it is: one the class has saved to since a mend made
// room is mended for room again only once half that room is used, not after each save (each mend
// writes the whole file aside).
constexpr qint64 kMostUnmendedBytes = pf::kMaxRecordFileBytes - pf::kRoomForSavesBytes / 2;
constexpr qint64 kBlock = qint64(1) << 20;

// "1 record", "3 records".
QString Records(qint64 count)
{
    return CountOf(count, QStringLiteral("record"), QStringLiteral("records"));
}

// "1 piece of 25 bytes", "3 pieces of 25 bytes".
QString Pieces(qint64 count)
{
    return CountOf(count, QStringLiteral("piece"), QStringLiteral("pieces")) +
           QStringLiteral(" of 25 bytes");
}

// That `count` 25-byte pieces (of the file shown as `of`, where given) were no record and were
// left out: " 1 piece of 25 bytes that is no record (the program never writes it) was left out."
QString PiecesLeftOutSaid(qint64 count, const QString &of = QString())
{
    const bool one = count == 1;
    return QStringLiteral(" %1%2 that %3 no record (the program never writes %4) %5 left out.")
        .arg(Pieces(count), of.isEmpty() ? QString() : QStringLiteral(" of ") + of,
             one ? QStringLiteral("is") : QStringLiteral("are"),
             one ? QStringLiteral("it") : QStringLiteral("them"),
             one ? QStringLiteral("was") : QStringLiteral("were"));
}

// That `count` records of the file shown as `of` that RECORDS.DAT lacks were left out as ones the
// teacher erased; empty where there were none.
QString ErasedLeftOutSaid(qint64 count, const QString &of)
{
    if (count == 0)
        return QString();
    return QStringLiteral(" %1 of %2 that %3 lacks %4 erased by the teacher (Delete or Clear in "
                          "Manage Student Names, Erase in Manage Student Records, kept in %5), "
                          "and no take-in brings %6 back.")
        .arg(Records(count), of, QLatin1String(kRecordsDat),
             count == 1 ? QStringLiteral("was") : QStringLiteral("were"),
             QString::fromUtf16(kErasedFileName),
             count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

// What a file of `lacking` records RECORDS.DAT lacks leaves out once RECORDS.DAT has room for only
// `room` more below the bound, so that the class can save: what its take-in brings in, and where
// the rest stays.
QString RoomSaid(qint64 lacking, qint64 room)
{
    if (room == 0)
        return QStringLiteral(" %1 has no room for any of them: what lies between it and the "
                              "bound is kept for the class to save in, so a take-in brings none "
                              "of them in, and they stay in that file alone: keep it with the "
                              "class's backups (docs/teachers.md, Backup and restore).")
            .arg(QLatin1String(kRecordsDat));
    return QStringLiteral(" %1 has room for %2 more below the bound, so that the class can save: "
                          "its take-in brings in the newest of them and leaves the oldest %3 "
                          "out, which stay in that file alone (a take-in leaves it as it is): "
                          "keep it with the class's backups (docs/teachers.md, Backup and "
                          "restore).")
        .arg(QLatin1String(kRecordsDat), Records(room), Records(lacking - room));
}

// A name in a folder others may write, as a message shows it: one shell word, quoted where it
// needs to be.
QString Quoted(const QString &text)
{
    return pf::ShellWord(text);
}

// Calls `each` with the name and description of every entry of the open folder `folder`, never
// following a link, until it returns false: the number looked at, or -1 (errno set) when the folder
// could not be listed.
template <typename Each> int EachEntry(int folder, const Each &each)
{
    return pf::EachEntryIn(folder, [&](const QByteArray &name) {
        struct stat info;
        return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
               each(name, info);
    });
}

// One spelling of RECORDS.DAT in the class folder.
struct Spelling {
    QByteArray name;
    struct stat info;
};

// The spellings of `name` in the open folder `folder` (names equal to it without regard to ASCII
// case), the class's file first: a regular file of this account's (or root's) with one name
// before any other, then the spelling the program makes, then the longer file. Every one: a name
// of n letters has at most 2^n spellings, so the name itself bounds how many a student can make,
// and none of them goes unsaid.
std::vector<Spelling> SpellingsIn(int folder, const QByteArray &name)
{
    std::vector<Spelling> found;
    EachEntry(folder, [&](const QByteArray &entry, const struct stat &info) {
        if (entry.size() != name.size() || entry.compare(name, Qt::CaseInsensitive) != 0)
            return true;
        found.push_back({entry, info});
        return true;
    });
    const auto rank = [&](const Spelling &s) {
        const bool ours = s.info.st_uid == ::geteuid() || s.info.st_uid == 0;
        const bool plain = S_ISREG(s.info.st_mode) && !pf::HasSecondName(s.info);
        return std::make_tuple(ours && plain, plain, s.name == name, qint64(s.info.st_size));
    };
    std::sort(found.begin(), found.end(), [&](const Spelling &a, const Spelling &b) {
        return rank(a) != rank(b) ? rank(a) > rank(b) : a.name < b.name;
    });
    return found;
}

// Calls `each` on every 25-byte piece of the open file within the bound (the program never
// writes past it) until it returns false; from the piece at `start` on, where given. False, errno
// set, when reading fails.
template <typename Each>
bool ScanPieces(int from, qint64 size, const Each &each, qint64 start = 0,
                qint64 bound = pf::kMaxRecordFileBytes)
{
    const qint64 bytes =
        std::min<qint64>(size, bound) / kActivityRecordLength * kActivityRecordLength;
    const qint64 block = kBlock / kActivityRecordLength * kActivityRecordLength;
    QByteArray buffer;
    for (qint64 at = start / kActivityRecordLength * kActivityRecordLength; at < bytes;
         at += block) {
        const qint64 length = std::min(block, bytes - at);
        buffer.resize(length);
        if (!pf::ReadAll(from, buffer.data(), length, at))
            return false;
        for (qint64 i = 0; i < length; i += kActivityRecordLength)
            if (!each(buffer.constData() + i))
                return true;
    }
    return true;
}

// What one copy took from a file.
struct Copied {
    qint64 records = 0;       // records copied
    qint64 already = 0;       // records the new file held already, not copied again
    qint64 notRecords = 0;    // 25-byte pieces that are no record, left out
    qint64 oldest = 0;        // records left out, the oldest, for want of room
    qint64 erased = 0;        // records the new file lacked that the teacher erased, left out
    QByteArray erasedRecords; // those records, where the caller asked for them
};

// Appends to the new file `to` the whole records of the open file `from` (of `size` bytes) that
// it lacks (HeldRecords): what is no record is left out, and so are the oldest lacking records
// where they would not all fit below `most` bytes, and, where `erased` is given, those the
// teacher erased (each as often as it was erased). False, errno set, when reading (*readFailed)
// or writing fails; `to` may then hold some of them (Replacement::cutBack).
bool AppendLacking(int from, qint64 size, pf::Replacement &to, qint64 most, Copied *copied,
                   bool *readFailed, HeldRecords *erased = nullptr, bool keepErased = false)
{
    *readFailed = false;
    QByteArray held(to.size(), Qt::Uninitialized);
    if (!pf::ReadAll(to.fd(), held.data(), held.size(), 0))
        return false;
    HeldRecords records(std::move(held));
    qint64 pieces = 0;
    qint64 found = 0;
    qint64 lacking = 0;
    qint64 wasErased = 0;
    // A record `to` lacks is one the teacher erased while ERASED.DAT holds a copy of it not yet
    // matched: of m copies here, n in `to` and e erased, max(0, m - n - e) are lacking.
    const auto lacks = [&](const char *piece) {
        if (!records.lacks(piece))
            return false;
        if (erased && !erased->lacks(piece)) {
            ++wasErased;
            return false;
        }
        return true;
    };
    *readFailed = true;
    if (!ScanPieces(from, size, [&](const char *piece) {
            ++pieces;
            if (IsActivityRecord(piece)) {
                ++found;
                lacking += lacks(piece);
            }
            return true;
        }))
        return false;
    const qint64 erasedFound = wasErased;
    // Which they were, for the message (the second scan below matches the same ones again).
    if (keepErased && erasedFound > 0) {
        records.restart();
        erased->restart();
        if (!ScanPieces(from, size, [&](const char *piece) {
                if (IsActivityRecord(piece) && records.lacks(piece) && !erased->lacks(piece))
                    copied->erasedRecords.append(piece, kActivityRecordLength);
                return true;
            }))
            return false;
    }
    const qint64 room = std::max<qint64>(0, most - to.size()) / kActivityRecordLength;
    const qint64 skip = std::max<qint64>(0, lacking - room);
    records.restart();
    if (erased)
        erased->restart();
    qint64 seen = 0;
    QByteArray out;
    bool wrote = true;
    const auto flush = [&] {
        wrote = to.append(out.constData(), out.size());
        out.clear();
        return wrote;
    };
    if (!ScanPieces(from, size, [&](const char *piece) {
            if (!IsActivityRecord(piece) || !lacks(piece) || seen++ < skip)
                return true;
            out.append(piece, kActivityRecordLength);
            return out.size() < kBlock || flush();
        }))
        return false;
    *readFailed = false;
    if (!wrote || !flush())
        return false;
    copied->records += lacking - skip;
    copied->already += found - lacking - erasedFound;
    copied->erased += erasedFound;
    copied->notRecords += pieces - found;
    copied->oldest += skip;
    return true;
}

// RECORDS.DAT as a take-in adds to it: the folder owner's own, sound (pf::JudgeRecordFile, whole
// records within the bound).
bool SoundForTakeIn(int, const struct stat &info)
{
    return info.st_uid == ::geteuid() &&
           pf::JudgeRecordFile(info, kActivityRecordLength) == pf::RecordFileFault::None;
}

class Mend : public MendSkeleton
{
  public:
    Mend(const QString &folderPath, const QString &command, CommandForOwner ownersCommand,
         pf::TrustedPath folderWalk)
        : MendSkeleton(folderPath, command, std::move(ownersCommand), std::move(folderWalk),
                       {kRecordsDat, kActivityRecordLength, pf::Writers::Class, false,
                        &SoundForTakeIn, &RecordFault, QStringLiteral("file"),
                        QStringLiteral("records"), QStringLiteral("record"),
                        QStringLiteral("The records in %1 were not mended"),
                        QStringLiteral("The records of %1 were not taken in"),
                        QStringLiteral("a file of the account %1's own, of one name, whole "
                                       "records alone within %2 bytes")
                            .arg(QStringLiteral("%1"), QString::number(pf::kMaxRecordFileBytes)),
                        QStringLiteral("records"), false})
    {
    }

  private:
    OldHeld::Kind held() const { return decided().held.kind; }
    const Newcomer &newcomer() const { return decided().swapped.newcomer; }

    void startTry() override;
    int takeInSwept(const QString &text) override;
    NewMade::Kind mergeLacking(const QByteArray &held) override;
    int takenInSaid(const QByteArray &asideName) override;

    // The walk, and the spellings of the name beside the class's file aside.
    Step walk() override
    {
        const Step walked = walkTo();
        return walked == Step::Done ? spellingsAside() : walked;
    }
    Step walkTo() override;
    QString heldUpBeside() const override;
    Step beforeHold() override { return Step::Done; }
    bool holdToWrite() const override { return true; }
    Step anotherCame() override;
    Step afterHold() override
    {
        const Step settled = settleJournal();
        // What the teacher erased, read while the old file is held: every erase holds its
        // writers' lock while it keeps what it erases.
        erased_ = ReadErasedRecords(walked().folder, walked().folderInfo, folderPath());
        return settled;
    }
    bool needsNoMending() override { return healthy(); }
    int sayNeedsNoMending() override { return reportHealthy(); }
    NewMade::Kind fill() override;
    NewcomerRule newcomerRule() const override;
    NewMade::Kind takeInNewcomer(int fd, const struct stat &info) override;
    Step asideSaid() override;
    int report() override;
    int refused() override;
    int notMendedAtAll() override;

    Step spellingsAside();
    QString spellingHoldsNone(const SpellingAside &spelling) const;
    Step settleJournal();
    bool healthy();
    int reportHealthy();
    QString unreadSaid(const QString &where) const;
    QString secondNameSaid(const struct stat &info, const QByteArray &aside) const;
    QString carriedSaid(const QByteArray &aside) const;
    QString linkSaid(const QByteArray &led) const;
    QByteArray linkTarget(int folder, const QByteArray &name) const;
    QString newcomerSaid(const struct stat &info, const QString &where) const;
    QString closedSaid(const QByteArray &aside, const QString &problem) const;
    QString sweepSaid(int records, bool mayMove, bool *moved = nullptr, bool *judgedAll = nullptr);
    // Whether the old file holds a record the teacher erased (ERASED.DAT), which the mend leaves
    // out of the new file.
    bool holdsErased() const;
    // What the message says of the records the teacher erased that the old file held again (a
    // copy put back from before the erase): how many, and whose.
    QString erasedTakenOutSaid() const;
    // The spellings of RECORDS.DAT the folder held, the class's first, where it held several, and
    // what the mend said of those it put aside.
    std::vector<Spelling> spellings_;
    QString spellingsSaid_;
    // The new file takes the name from whatever is there then, unread where the mend did not
    // read it, with no swap back: on the last try, or once one wait for a lock ran out (a
    // student's program that keeps its lock while it keeps putting new files at the name would
    // otherwise cost a wait each try).
    bool takeNameAsItIs_ = false;

    // The old file's journal, where this account's interrupted change in it was finished.
    QString finished_;
    // A change of this account's to the old file is unfinished: the mend refused before reading.
    bool unfinished_ = false;

    // What the new file holds.
    Copied fromOld_;
    Copied fromNewcomer_;
    // What a take-in added, and what of the file taken in lies past the bound, not read.
    Copied takenIn_;
    qint64 past_ = 0;
    // What the teacher erased, read under the take-in's writers' lock on RECORDS.DAT, which every
    // erase holds while it keeps what it erases: no erase is half kept while it is read.
    mutable ErasedRead erased_;

    // What the put-aside said.
    QStringList asides_;
    QString unreadAside_;
    QString oldAsideWhere_; // where the old file went aside, as messages give it
    // The spellings this run put aside (said with their take-ins).
    QList<QByteArray> spellingAsides_;
};

// A new try forgets what the last one found. The last try, or one after a wait for a lock ran
// out, takes the name from whatever is there.
void Mend::startTry()
{
    unfinished_ = false;
    unreadAside_.clear();
    oldAsideWhere_.clear();
    spellingAsides_.clear();
    fromOld_ = Copied();
    fromNewcomer_ = Copied();
    takeNameAsItIs_ = waited() || lastTry();
}

// Step 1: the walk the program takes to its records, ending on what is at the name, never
// through a link there.
Step Mend::walkTo()
{
    // Where the folder holds the name in several spellings, the class's file is picked, and the
    // others go aside (spellingsAside); one spelling is the program's own pick.
    spellings_.clear();
    const auto pick = [this](int folder, const struct stat &, const QByteArray &name,
                             QString *refusal) {
        std::vector<Spelling> found = SpellingsIn(folder, name);
        refusal->clear();
        if (found.size() < 2)
            return found.empty() ? name : found.front().name;
        spellings_ = std::move(found);
        return spellings_.front().name;
    };
    return walkWith(pick);
}

// A take-in into a folder that holds RECORDS.DAT in several spellings adds nothing: the program
// refuses a name it finds in several spellings it trusts (the teacher's own `records.dat` beside
// RECORDS.DAT stops every save), and a spelling of another account's may hold records the class
// lacks. Each is named, and the way on is the mend, which keeps the class's file, puts the others
// aside and names each with its take-in.
QString Mend::heldUpBeside() const
{
    // The take-in holds RECORDS.DAT now: what the teacher erased is read here, and a take-in that
    // cannot know it takes nothing in.
    erased_ = ReadErasedRecords(walked().folder, walked().folderInfo, folderPath());
    if (!erased_.problem.isEmpty())
        return ErasedUnreadSaid(erased_, folderPath()) + QStringLiteral(" Nothing was changed.");
    if (spellings_.size() <= 1)
        return QString();
    QStringList each;
    for (const Spelling &one : spellings_)
        each.append(QStringLiteral("%1 (%2)").arg(Quoted(pathOf(one.name)), Described(one.info)));
    return QStringLiteral("the folder holds %1 in %2 spellings, %3. The class saves to one file "
                          "only once the others are aside, and those may hold records it lacks. "
                          "The account %4 runs the mend, which keeps the class's file, puts the "
                          "others aside and names each that holds records it lacks with its "
                          "take-in:\n\n    %5\n\nNothing was changed.")
        .arg(QLatin1String(kRecordsDat), QString::number(spellings_.size()),
             each.join(QStringLiteral(", ")), me(), command());
}

// Step 2 (the skeleton's holdOld): the name went to another file while it was looked at. The mend
// starts again, but on its last try it goes on, and what the swap takes off the name then goes
// aside unread.
Step Mend::anotherCame()
{
    if (!takeNameAsItIs_)
        return Step::Again;
    return goOnUnread();
}

// Step 3: no change of this account's own to the old file is unfinished (SettleUnfinishedChange):
// one sealed in its journal is finished here first, under the writers' lock, as the program's next
// open would finish it; one a program of this account's is making now, or whose journal is sealed
// while another holds the lock, stops the mend before anything is read. Anything else at the
// journal's name (another account's, one for another file, one never sealed) is no unfinished
// change of this account's, and goes aside with the file.
Step Mend::settleJournal()
{
    finished_.clear();
    lookForJournal();
    if (!old().isOpen())
        return Step::Done;
    const HeldAs as = held() == OldHeld::Kind::Writers   ? HeldAs::Writers
                      : held() == OldHeld::Kind::Readers ? HeldAs::Readers
                                                         : HeldAs::LockedElsewhere;
    const UnfinishedChange change =
        SettleUnfinishedChange(walked().folder, walked().name, folderPath(), old().get(), as);
    const QString said = UnfinishedChangeSaid(change, shown(), me(), command(), me(), command());
    if (change.kind == UnfinishedChange::Kind::None)
        return Step::Done;
    if (change.kind != UnfinishedChange::Kind::Finished) {
        // Nothing else is read either: the sweep would judge the folder by a file half changed.
        unfinished_ = true;
        return refuse(said);
    }
    if (!measureOldAgain())
        return refuse(QStringLiteral("%1 could not be measured (%2). Nothing was changed.")
                          .arg(shown(), SystemReason(errno)));
    finished_ = u' ' + said;
    keepJournal();
    return Step::Done;
}

// Step 4 (the skeleton's makeNew): the new file is given every whole record of the old one,
// within the room the mend leaves.
NewMade::Kind Mend::fill()
{
    bool readFailed = false;
    // What the teacher erased stays erased: a record ERASED.DAT holds is left out of the new file
    // as often as it was erased (a copy put back from before the erase holds it again).
    HeldRecords erased(erased_.problem.isEmpty() ? erased_.records : QByteArray());
    if (old().isOpen() && !AppendLacking(old().get(), oldInfo().st_size, fresh(), kMostMendedBytes,
                                         &fromOld_, &readFailed, &erased, true))
        return readFailed ? NewMade::Kind::NotRead : NewMade::Kind::NotCopied;
    return NewMade::Kind::Made;
}

bool Mend::holdsErased() const
{
    if (!erased_.problem.isEmpty() || erased_.records.isEmpty())
        return false;
    HeldRecords erased(erased_.records);
    bool holds = false;
    ScanPieces(old().get(), oldInfo().st_size, [&](const char *piece) {
        holds = !erased.lacks(piece);
        return !holds;
    });
    return holds;
}

QString Mend::erasedTakenOutSaid() const
{
    const QByteArray &records = fromOld_.erasedRecords;
    if (records.isEmpty())
        return QString();
    // Whose: the class and student each belongs to, by the one rule of a number's records, as
    // the folder's kind reads it.
    const bool oneComputer = KindOfFolder(walked().folder) != FolderKind::NetworkClass;
    QMap<int, qint64> byStudent;
    for (qsizetype at = 0; at < records.size(); at += kActivityRecordLength) {
        const char *record = records.constData() + at;
        const RecordsOwner owner =
            oneComputer
                ? RecordsOwner{kOneComputerClass, RecordsStudentIn(record, kOneComputerClass)}
                : NetworkRecordsOwner(record);
        ++byStudent[owner.classNumber * 100 + owner.student];
    }
    QStringList whose;
    for (auto it = byStudent.cbegin(); it != byStudent.cend(); ++it)
        whose.append(QStringLiteral("%1 of student %2 of %3")
                         .arg(Records(it.value()), QString::number(it.key() % 100),
                              it.key() / 100 == kOneComputerClass
                                  ? QStringLiteral("the one computer's class")
                                  : QStringLiteral("class %1").arg(it.key() / 100)));
    const qint64 count = records.size() / kActivityRecordLength;
    return QStringLiteral(" %1 held %2 the teacher erased (Delete or Clear in Manage Student "
                          "Names, Erase in Manage Student Records, kept in %3), as a copy put "
                          "back from before the erase does: %4. What the teacher erased stays "
                          "erased, so %5 left out of the new file, and no student is shown %6; "
                          "the old file kept aside still holds %6.")
        .arg(shown(), Records(count), QString::fromUtf16(kErasedFileName),
             whose.join(QStringLiteral(", ")),
             count == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
             count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

// Step 5 (the skeleton's swap): what came to the name after the old file left it is taken in,
// the records the new file lacks, where the writers' lock kept every other mend out; otherwise
// the names are swapped back and the mend starts again, to read the file at the name under the
// lock. On the last try, or where the names could not be swapped back, it is not read: it goes
// aside, and its take-in brings in the records the class's file lacks.
Mend::NewcomerRule Mend::newcomerRule() const
{
    if (held() == OldHeld::Kind::Writers)
        return NewcomerRule::TakeIn;
    return takeNameAsItIs_ ? NewcomerRule::KeepUnread : NewcomerRule::SwapBack;
}

NewMade::Kind Mend::takeInNewcomer(int fd, const struct stat &info)
{
    bool readFailed = false;
    if (AppendLacking(fd, info.st_size, fresh(), kMostMendedBytes, &fromNewcomer_, &readFailed))
        return NewMade::Kind::Made;
    return readFailed ? NewMade::Kind::NotRead : NewMade::Kind::NotCopied;
}

// What the message says of an old file that was not read, once it is aside at `where`: why, and
// the commands that bring its records in, each with the account that runs it. Root is given
// none: a file in a folder others may change may be a second name of any file.
QString Mend::unreadSaid(const QString &where) const
{
    const QString word = Quoted(where);
    const QByteArray asideName = pf::NativePath(QFileInfo(where).fileName());
    const QString takeIn = takeInCommand(asideName);
    const QString owner = pf::AccountName(oldInfo().st_uid);
    if (S_ISLNK(oldInfo().st_mode))
        return linkSaid(linkTarget(pin().isOpen() ? pin().get() : -1, QByteArray()));
    if (!S_ISREG(oldInfo().st_mode))
        return QString();
    if (pf::HasSecondName(oldInfo()))
        return QStringLiteral(" It has %1 names (hard links), so none of its records were read.")
                   .arg(qint64(oldInfo().st_nlink)) +
               secondNameSaid(oldInfo(), asideName);
    if (decided().held.error == EWOULDBLOCK)
        return OldLeasedSaid(owner, QStringLiteral("records"), word, me(), takeIn);
    if (oldInfo().st_uid == 0)
        return QStringLiteral(" The account %1 may not read it, and it belongs to the system's "
                              "own account, so none of its records is in the new file: they "
                              "are kept in %2, unread.")
            .arg(me(), word);
    const QString open = MendOpenToReadCommand(oldInfo(), folderPath(), asideName);
    return QStringLiteral(" This account, %1, may not read it, so none of its records is in the "
                          "new file: they are kept in %2, unread. Its owner, the account %3, "
                          "alone can let this account read them: the account %3 runs\n\n    "
                          "%4\n\nand then the account %1 takes its records in, once:\n\n    %5\n")
        .arg(me(), word, owner, open, takeIn);
}

// What the message says of a file of several names kept aside as `aside` in the folder.
QString Mend::secondNameSaid(const struct stat &info, const QByteArray &aside) const
{
    return MendOtherNamesSaid(walked().folder, folderPath(), info, aside, me(),
                              takeInCommand(aside), QLatin1String(kRecordsDat),
                              QStringLiteral("records"),
                              QStringLiteral("takes in those of its records RECORDS.DAT lacks"));
}

// What the message says of the class's own file of several names that the mend read and carried
// into the new file (ClassesOwnOfSeveralNames), aside as `aside`: the class saves to one name
// again, and its other names, where they are.
QString Mend::carriedSaid(const QByteArray &aside) const
{
    return QStringLiteral(" It has %1 names (hard links): the program saves to no file of several "
                          "names, so the class now saves to the new one.")
               .arg(qint64(oldInfo().st_nlink)) +
           MendOtherNamesSaid(walked().folder, folderPath(), oldInfo(), aside, me(), QString(),
                              QLatin1String(kRecordsDat), QStringLiteral("records"), QString(),
                              true);
}

// Where the symbolic link `name` in the open folder `folder` leads (an empty name: the link
// `folder` itself is, opened with O_PATH), never followed; empty where it cannot be read.
QByteArray Mend::linkTarget(int folder, const QByteArray &name) const
{
    char target[4096];
    const ssize_t length =
        folder >= 0 ? ::readlinkat(folder, name.constData(), target, sizeof target) : -1;
    if (length <= 0 || size_t(length) == sizeof target)
        return QByteArray();
    return QByteArray(target, int(length));
}

// What the message says of a symbolic link kept aside: where it led and what is there, looked at
// and never opened (JudgeLinkLed), in words: what it led to is left where it is, and a file in a
// folder another account made in the class folder is named by the sweep, with its take-in.
QString Mend::linkSaid(const QByteArray &led) const
{
    const LinkLed judged = JudgeLinkLed(walked().folder, led);
    if (judged.kind == LinkLed::Kind::Unread)
        return QString();
    return QStringLiteral(" It led to ") +
           LinkLedSaid(judged, QLatin1String(kRecordsDat), QStringLiteral("records"));
}

// What the message says of a file that came to the name while it was mended and was not read,
// now aside at `where`: whose it is, and the take-in that brings its records in once.
QString Mend::newcomerSaid(const struct stat &info, const QString &where) const
{
    const QString why = NewcomerWhy(newcomer());
    QString text = why.isEmpty() ? QStringLiteral(" None of the records of %1 (%2) were read")
                                       .arg(Quoted(where), Described(info))
                                 : QStringLiteral(" None of the records of %1 (%2) were taken "
                                                  "into the new file (%3)")
                                       .arg(Quoted(where), Described(info), why);
    if (why.isEmpty() && (held() == OldHeld::Kind::Replaced || takeNameAsItIs_))
        text += QStringLiteral(": other files took the name each time the mend looked, so the new "
                               "file took it from whatever was there, a file of the account %1")
                    .arg(Quoted(pf::AccountName(info.st_uid)));
    const QByteArray aside = pf::NativePath(QFileInfo(where).fileName());
    // A link put at the name leads to where the class's saves went meanwhile: said as a link
    // found at the start is, with its owner's move and the take-in.
    if (S_ISLNK(info.st_mode))
        return text + u'.' + linkSaid(linkTarget(walked().folder, aside));
    if (!S_ISREG(info.st_mode) || pf::HasSecondName(info))
        return text + u'.';
    return text + QStringLiteral(". Where its records are the class's, the account %1 takes in "
                                 "those %3 lacks, each once:\n\n    %2\n")
                      .arg(me(), takeInCommand(aside), shown());
}

// Step 6 (the skeleton's putAside): what the swap put on the scratch name went aside, with the
// journal beside the old file; what is said of it goes in asides_, and what is said of a file
// aside unread in unreadAside_; the refusal where it could not go aside.
Step Mend::asideSaid()
{
    const PutAside &aside = decided().aside;
    const QString journalSaid = aside.journalMoved ? JournalAsideSaid(aside.journal, journalName(),
                                                                      journalInfo(), folderPath())
                                                   : QString();
    asides_.clear();
    const QString where = pathOf(aside.aside);
    switch (aside.kind) {
    case PutAside::Kind::NameWasFree:
        if (aside.held)
            asides_.append(
                QStringLiteral("The old %1 was gone from its name when the new file took it")
                    .arg(shown()));
        break;
    case PutAside::Kind::NotMoved:
        return refuse(QStringLiteral("The new %1 has its name, but what was at it could not be "
                                     "moved aside from %2 (%3): it stays under that name, and no "
                                     "record is lost.%4")
                          .arg(shown(), pathOf(fresh().scratchName()), SystemReason(aside.error),
                               journalSaid.isEmpty() ? QString() : u' ' + journalSaid + u'.'));
    case PutAside::Kind::Old:
        asides_.append(QStringLiteral("The old %1 (%2) is kept aside as %3")
                           .arg(shown(), pf::DescribeWhatIsAt(oldInfo()), where));
        oldAsideWhere_ = where;
        if (held() == OldHeld::Kind::Unread)
            unreadAside_ = unreadSaid(where) + closedSaid(aside.aside, aside.notClosed);
        else if (pf::HasSecondName(oldInfo()))
            unreadAside_ = carriedSaid(aside.aside);
        if (held() == OldHeld::Kind::LockedElsewhere)
            unreadAside_ = MendLockedAllTheWhile(QStringLiteral("file"), QStringLiteral("records"),
                                                 decided().held.holder, where);
        break;
    case PutAside::Kind::Newcomer:
    case PutAside::Kind::PutInPlace:
        asides_.append(
            QStringLiteral("%1 (%2) is now at %3")
                .arg(aside.kind == PutAside::Kind::Newcomer
                         ? QStringLiteral("What came to %1 while it was mended").arg(shown())
                         : QStringLiteral("What its owner put in the old %1's place once it was "
                                          "off the name")
                               .arg(shown()),
                     pf::DescribeWhatIsAt(aside.there), where));
        if (aside.kind == PutAside::Kind::Newcomer && newcomer().read != Newcomer::Read::Read)
            unreadAside_ = newcomerSaid(aside.there, where);
        unreadAside_ += closedSaid(aside.aside, aside.notClosed);
        break;
    case PutAside::Kind::Vanished:
        asides_.append(QStringLiteral("What was at %1 went aside as %2 and is no longer there")
                           .arg(shown(), where));
        break;
    }
    if (!aside.oldNotClosed.isEmpty())
        unreadAside_ += QStringLiteral(" The class may still write the old file aside: it could "
                                       "not be closed to the class (%1).")
                            .arg(aside.oldNotClosed);
    if (!journalSaid.isEmpty())
        asides_.append(journalSaid);
    return Step::Done;
}

// The spellings of RECORDS.DAT beside the class's file (`spellings`, the class's first, as
// SpellingsIn orders them) go aside, so that the class's saves find one file (the program refuses
// a name it finds in several spellings it trusts): each moved under a name nobody could make
// first, and one of this account's own, of one name, closed to the class's writes there. A
// spelling that is the class's own file under another name is not moved, nor is any after it.
std::vector<SpellingAside> SetSpellingsAside(int folder, gid_t classGroup,
                                             const std::vector<Spelling> &spellings)
{
    std::vector<SpellingAside> done;
    for (size_t i = 1; i < spellings.size(); ++i) {
        const Spelling &other = spellings[i];
        SpellingAside one;
        one.name = other.name;
        one.info = other.info;
        struct stat now;
        if (pf::SameFile(other.info, spellings.front().info)) {
            one.kind = SpellingAside::Kind::SameFile;
            done.push_back(one);
            break;
        }
        if (::fstatat(folder, other.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !pf::SameFile(now, other.info)) {
            one.kind = SpellingAside::Kind::Changed;
        } else if ((one.aside = pf::MoveAside(folder, other.name, other.name)).isEmpty()) {
            one.kind = SpellingAside::Kind::NotMoved;
            one.error = errno;
        } else if (S_ISREG(other.info.st_mode) && !pf::HasSecondName(other.info)) {
            one.notClosed = CloseToClassWrites(folder, one.aside, other.info, classGroup);
        }
        done.push_back(one);
    }
    return done;
}

// The spellings of RECORDS.DAT beside the class's file go aside (SetSpellingsAside), each said
// with its owner, length and names; the one the class saves to is said. A spelling that is the
// class's own file under another name is not moved: its name goes, by the command given, which
// leaves the file under the class's name.
Step Mend::spellingsAside()
{
    if (spellings_.size() < 2)
        return Step::Done;
    const Spelling &kept = spellings_.front();
    QStringList said;
    said.append(QStringLiteral("The folder held %1 in %2 spellings. %3 (%4) is the class's "
                               "file, the one the class saves to.")
                    .arg(QLatin1String(kRecordsDat), QString::number(spellings_.size()),
                         Quoted(pathOf(kept.name)), Described(kept.info)));
    noteSpellings(SetSpellingsAside(walked().folder, walked().folderInfo.st_gid, spellings_));
    for (const SpellingAside &other : decided().spellings) {
        const QString shown = Quoted(pathOf(other.name));
        switch (other.kind) {
        case SpellingAside::Kind::SameFile:
            return refuse(
                QStringLiteral("%1 %2 is another name of that very file: the account "
                               "%3 removes that name, which leaves the file and its "
                               "records under %4, and runs the mend again:\n\n    rm -- "
                               "%2\n    %5\n\nNothing was changed.")
                    .arg(said.front(), shown, me(), Quoted(pathOf(kept.name)), command()));
        case SpellingAside::Kind::Changed:
            said.append(
                QStringLiteral("%1 changed while the mend looked, and was left.").arg(shown));
            continue;
        case SpellingAside::Kind::NotMoved:
            said.append(QStringLiteral("%1 (%2) could not be moved aside (%3).")
                            .arg(shown, Described(other.info), SystemReason(other.error)));
            continue;
        case SpellingAside::Kind::Aside:
            break;
        }
        spellingAsides_.append(other.aside);
        sayNamed(other.info);
        QString text = QStringLiteral("%1 (%2) is not, and is kept aside as %3.")
                           .arg(shown, Described(other.info), Quoted(pathOf(other.aside)));
        if (!other.notClosed.isEmpty())
            text += QStringLiteral(" The class may still write it: it could not be closed to "
                                   "the class (%1).")
                        .arg(other.notClosed);
        if (S_ISREG(other.info.st_mode) && pf::HasSecondName(other.info))
            text += secondNameSaid(other.info, other.aside);
        else if (const QString none = spellingHoldsNone(other); !none.isEmpty())
            text += u' ' + none;
        else if (S_ISREG(other.info.st_mode))
            text += QStringLiteral(" Where its records are the class's, the account %1 takes "
                                   "them in, once:\n\n    %2\n")
                        .arg(me(), takeInCommand(other.aside));
        said.append(text);
    }
    spellingsSaid_ = u' ' + said.join(u' ');
    spellings_.clear();
    return Step::Done;
}

// Why a spelling put aside holds no records, judged entry by entry where this account may read
// it: a program, or a file with no entry the program writes, is offered no take-in, which would
// refuse it. Empty where it holds some, or may (it could not be read).
QString Mend::spellingHoldsNone(const SpellingAside &spelling) const
{
    if (!S_ISREG(spelling.info.st_mode) || pf::HasSecondName(spelling.info))
        return QString();
    QString problem;
    struct stat seen;
    const pf::HeldFd fd(pf::OpenOneNamed(walked().folder, spelling.aside, spelling.info,
                                         O_RDONLY | O_NONBLOCK, &problem, &seen));
    if (!fd.isOpen())
        return QString();
    return HoldsNoneSaid(JudgeEntries(fd.get(), seen, kActivityRecordLength, RecordFault),
                         Quoted(pathOf(spelling.aside)), QStringLiteral("records"));
}

// Whether the old file needs no mending: this account's, of one name, the class's to write as the
// program makes it, every piece of it a record, with half the room a mend leaves, and no change of
// its own in a journal beside it. A journal of another account's, or one never sealed, is no
// reason to replace a healthy file: it goes aside alone (reportHealthy).
bool Mend::healthy()
{
    if (held() != OldHeld::Kind::Writers || !old().isOpen() || !finished_.isEmpty() ||
        oldInfo().st_uid != ::geteuid() ||
        pf::JudgeRecordFile(oldInfo(), kActivityRecordLength) != pf::RecordFileFault::None ||
        oldInfo().st_size > kMostUnmendedBytes ||
        !pf::ClassMayWrite(walked().folderInfo, oldInfo()) ||
        (oldInfo().st_mode & 07777) !=
            pf::ClassFileMode(walked().folderInfo, oldInfo().st_gid, pf::Writers::Class))
        return false;
    bool records = true;
    return ScanPieces(old().get(), oldInfo().st_size,
                      [&](const char *piece) { return records = IsActivityRecord(piece); }) &&
           records && !holdsErased();
}

// What the message says of a file of this account's own that went aside as `aside` unread and
// could not be closed to the class's writes (`problem`, CloseToClassWrites's): empty where it was.
QString Mend::closedSaid(const QByteArray &aside, const QString &problem) const
{
    if (problem.isEmpty())
        return QString();
    return QStringLiteral(" The class may still write %1: it could not be closed to the class "
                          "(%2).")
        .arg(Quoted(pathOf(aside)), problem);
}

// The sweep that ends every message of the mend and the take-in (SweepFolder): every file of the
// folder, by what it holds, whatever its name, that holds or may hold records RECORDS.DAT (open as
// `records`, -1 where there is none, read afresh once the run's locks are let go) lacks, whoever
// owns it and however many names it has, named from the folder as it is now, so that whatever an
// earlier run left when it was stopped (Ctrl+C, SIGTERM or kill -9, at any moment) is named by the
// next. A file this run's message named already (saidNames_) is not named twice.
QString Mend::sweepSaid(int records, bool mayMove, bool *moved, bool *judgedAll)
{
    if (moved)
        *moved = false;
    if (judgedAll)
        *judgedAll = true;
    if (walked().folder < 0 || walked().folderInfo.st_uid != ::geteuid())
        return QString();
    QString text;
    QByteArray held;
    const auto read = [&](const struct stat &now) {
        held.resize(std::min<qint64>(now.st_size, pf::kMaxRecordFileBytes) / kActivityRecordLength *
                    kActivityRecordLength);
        return pf::ReadAll(records, held.data(), held.size(), 0);
    };
    if (!readForSweep(records, read)) {
        text += QStringLiteral(" %1 could not be read again (%2), so the files beside it are "
                               "said as if it held no record.")
                    .arg(shown(), SystemReason(errno));
        held.clear();
    }
    const qint64 room = std::max<qint64>(0, kMostMendedBytes - held.size()) / kActivityRecordLength;
    HeldRecords have(std::move(held));
    // What the teacher erased is no record the class lacks: a file that holds nothing else is said
    // as one that may go. ERASED.DAT itself is not swept: it holds nothing but what was erased.
    const ErasedRead erasedRead =
        ReadErasedRecords(walked().folder, walked().folderInfo, folderPath());
    if (!erasedRead.problem.isEmpty())
        text += u' ' + ErasedUnreadSaid(erasedRead, folderPath());
    HeldRecords erased(erasedRead.records);
    std::vector<struct stat> said = saidNames();
    if (erasedRead.found)
        said.push_back(erasedRead.info);
    const auto look = [&](int fd, const struct stat &seen) {
        SweepLook found;
        qint64 lacking = 0;
        qint64 wasErased = 0;
        have.restart();
        erased.restart();
        const auto count = [&](const char *piece) {
            if (!have.lacks(piece))
                return;
            if (erased.lacks(piece))
                ++lacking;
            else
                ++wasErased;
        };
        found.judged = JudgeEntriesWith(fd, seen, kActivityRecordLength, RecordFault, count);
        if (found.judged.kind == EntriesJudged::Kind::NotRead) {
            found.read = false;
            errno = found.judged.error;
            return found;
        }
        if (lacking > 0)
            found.lacks = Records(lacking);
        if (wasErased > 0)
            found.erased = Records(wasErased);
        // What lies past the bound is looked at, though no tool takes it in: a record there is
        // only in that file and said, while padding (a file lengthened past the bound, the aside
        // of a mend of one) leaves the file named no more once its records are in.
        bool recordPastTheBound = false;
        if (seen.st_size > pf::kMaxRecordFileBytes &&
            !ScanPieces(
                fd, seen.st_size,
                [&](const char *piece) { return !(recordPastTheBound = IsActivityRecord(piece)); },
                pf::kMaxRecordFileBytes, std::numeric_limits<qint64>::max()))
            recordPastTheBound = true; // unread, so it may hold one
        if (recordPastTheBound)
            found.more += QStringLiteral(" What lies past its first %1 bytes, %2 bytes, is past "
                                         "the bound of a records file, which the program never "
                                         "writes: no tool reads it, and it is only in that file.")
                              .arg(QString::number(pf::kMaxRecordFileBytes),
                                   QString::number(qint64(seen.st_size) - pf::kMaxRecordFileBytes));
        if (lacking > room)
            found.more += RoomSaid(lacking, room);
        found.noRoom = lacking > 0 && room == 0;
        return found;
    };
    const SweepWords words{walked().name, QLatin1String(kRecordsDat), QStringLiteral("records"),
                           me(), command()};
    return text + SweepFolder(walked().folder, folderPath(), walked().folderInfo, words, said,
                              kActivityRecordLength, mayMove, look, moved, judgedAll);
}

// Step 7: the names on disk, the new file still at its name, and the message.
int Mend::report()
{
    // A copy from what came to the name that failed part-way left nothing in the new file.
    if (newcomer().read != Newcomer::Read::Read)
        fromNewcomer_ = Copied();
    const Landed &landed = land();
    if (landed.kind != Landed::Kind::AtName)
        return Refuse(LandedSaid(landed, QStringLiteral("records"), kind().made, shown(),
                                 folderPath(), asides_.join(QStringLiteral(". ")), me(),
                                 command()));
    const struct stat &made = landed.made;
    const int flushed = landed.flushed;
    QString text =
        QStringLiteral("%1 is now a file of the account %2, mode %3, group %4, with %5 kept "
                       "from the old one")
            .arg(shown(), pf::AccountName(made.st_uid), pf::OctalMode(made.st_mode),
                 pf::GroupWord(made.st_gid), Records(fromOld_.records));
    if (held() == OldHeld::Kind::Replaced)
        text = QStringLiteral("%1 is now a file of the account %2, mode %3, group %4")
                   .arg(shown(), pf::AccountName(made.st_uid), pf::OctalMode(made.st_mode),
                        pf::GroupWord(made.st_gid));
    if (held() == OldHeld::Kind::Nothing && !swappedOut())
        text = QStringLiteral("There was no %1: it is now an empty file of the account %2, mode "
                              "%3, group %4, where the class's records go")
                   .arg(shown(), pf::AccountName(made.st_uid), pf::OctalMode(made.st_mode),
                        pf::GroupWord(made.st_gid));
    if (fromNewcomer_.records > 0)
        text +=
            QStringLiteral(" and %1 saved while it was mended").arg(Records(fromNewcomer_.records));
    text += QStringLiteral(".") + finished_ + spellingsSaid_;
    // The last try went on whatever was at the name: whose it was is said.
    if (takeNameAsItIs_ && held() != OldHeld::Kind::Nothing && held() != OldHeld::Kind::Replaced)
        text += QStringLiteral(" Other files took the name while the mend looked, so the new file "
                               "took it from what was there then, a file of the account %1.")
                    .arg(Quoted(pf::AccountName(oldInfo().st_uid)));
    if (!asides_.isEmpty())
        text += u' ' + asides_.join(QStringLiteral(". ")) + u'.';
    text += erasedTakenOutSaid();
    const qint64 notRecords = fromOld_.notRecords + fromNewcomer_.notRecords;
    if (notRecords > 0)
        text += PiecesLeftOutSaid(notRecords);
    // The part of a record that ends the old file is no record: it stays in the old file alone,
    // said as every message says one.
    if (old().isOpen() && oldInfo().st_size <= pf::kMaxRecordFileBytes)
        text += TornTailSaid(oldInfo().st_size % kActivityRecordLength,
                             oldAsideWhere_.isEmpty() ? QStringLiteral("The old file")
                                                      : oldAsideWhere_);
    const qint64 oldest = fromOld_.oldest + fromNewcomer_.oldest;
    if (oldest > 0)
        text += QStringLiteral(" The oldest %1 were left out, so that the class has room to "
                               "save; they are only in the file kept aside.")
                    .arg(Records(oldest));
    if (old().isOpen() && oldInfo().st_size > pf::kMaxRecordFileBytes)
        text +=
            QStringLiteral(" The old file was %1 bytes long; what lies past %2 bytes, "
                           "which the program never writes, is only in the file kept aside.")
                .arg(QString::number(oldInfo().st_size), QString::number(pf::kMaxRecordFileBytes));
    text += unreadAside_;
    text += sweepSaid(fresh().fd(), true);
    // An owner outside the class folder's group cannot give the file the group.
    if (!pf::ClassMayWrite(walked().folderInfo, made))
        text += MendNotInClassGroup(QStringLiteral("write"), me(), walked().folderInfo.st_gid,
                                    command());
    if (flushed != 0) {
        Print(stdout, text);
        return Refuse(MendNotFlushed(folderPath(), flushed, shown(), me(), command()));
    }
    Print(stdout, text);
    return 0;
}

// Says that the old file needs no mending, and what else was done.
int Mend::reportHealthy()
{
    bool moved = journalGoesAside();
    const QString journal =
        journalGoesAside()
            ? u' ' +
                  JournalAsideSaid(MendPutJournalAside(walked().folder, journalName()),
                                   journalName(), journalInfo(), folderPath()) +
                  u'.'
            : QString();
    bool judgedAll = true;
    const QString stranded = sweepSaid(old().get(), true, &moved, &judgedAll);
    moved = moved || journalGoesAside();
    // Whether the class's records are whole is known only once every file beside it was judged.
    Print(stdout,
          (judgedAll ? QStringLiteral("%1 needs no mending: it is a file of the account %2 of one "
                                      "name, mode %3, group %4, holding %5, which the class saves "
                                      "to.%6%7%8")
                     : QStringLiteral("%1 is a file of the account %2 of one name, mode %3, group "
                                      "%4, holding %5, which the class saves to; whether it lacks "
                                      "records is known only once the files named below are "
                                      "judged.%6%7%8"))
              .arg(shown(), pf::AccountName(oldInfo().st_uid), pf::OctalMode(oldInfo().st_mode),
                   pf::GroupWord(oldInfo().st_gid),
                   Records(oldInfo().st_size / kActivityRecordLength), spellingsSaid_ + journal,
                   moved                      ? QString()
                   : spellingsSaid_.isEmpty() ? QStringLiteral(" Nothing was changed.")
                                              : QStringLiteral(" Nothing else was changed."),
                   stranded));
    return 0;
}

// A refusal says first what was put aside before it, and ends with the sweep of the folder.
int Mend::refused()
{
    if (!spellingsSaid_.isEmpty())
        Print(stdout, spellingsSaid_.trimmed());
    if (unfinished_)
        return Refuse(refusal());
    return Refuse(refusal() + sweepSaid(old().isOpen() ? old().get() : -1, false));
}

int Mend::notMendedAtAll()
{
    return Refuse(QStringLiteral("The records in %1 were not mended. Nothing was changed.")
                      .arg(pf::ShellWord(folderPath())));
}

int Mend::takeInSwept(const QString &text)
{
    // A class's file another held locked all the while the take-in waited is said as holding no
    // record, never waited for again.
    const ClassFileHeld &records = classFile();
    return Refuse(text +
                  sweepSaid(records.fd.isOpen() && records.why != ClassFileHeld::HeldUp::Locked
                                ? records.fd.get()
                                : -1,
                            false));
}

// A take-in (the skeleton's takeInto): RECORDS.DAT as it is, then each record of the file taken
// in that it lacks (a record held n times in RECORDS.DAT and m times there ends up max(n, m)
// times), within the room a mend leaves for the class's saves; where it lacks none, no new file.
NewMade::Kind Mend::mergeLacking(const QByteArray &)
{
    const TakenInHeld &aside = takenIn();
    takenIn_ = Copied();
    bool readFailed = false;
    HeldRecords erased(erased_.records);
    if (!AppendLacking(aside.fd.get(), aside.info.st_size, fresh(), kMostMendedBytes, &takenIn_,
                       &readFailed, &erased))
        return readFailed ? NewMade::Kind::NotRead : NewMade::Kind::NotWritten;
    // What lies past the bound of a records file is never read: said, never taken for nothing.
    past_ = std::max<qint64>(0, qint64(aside.info.st_size) - pf::kMaxRecordFileBytes);
    // Where there is no room for any record it lacks, nothing is added: no new file.
    return takenIn_.records == 0 ? NewMade::Kind::NothingNew : NewMade::Kind::Made;
}

// What a take-in says of what it did (decided().takenIn: Done, or NothingNew), ending, as every
// message does, with the sweep of the folder: the exit status.
int Mend::takenInSaid(const QByteArray &asideName)
{
    const TakenIn &taken = decided().takenIn;
    const TakenInHeld &aside = takenIn();
    const QString asideShown = Quoted(pathOf(asideName));
    const QString scratchLeft = ScratchLeft(pathOf(fresh().scratchName()), taken.scratchLeft);
    const QString pastSaid =
        tornSaid() +
        (past_ == 0 ? QString()
                    : QStringLiteral(" %1 is %2 bytes long: what lies past its first %3 bytes, %4 "
                                     "bytes (%5 length), is past the bound of a records file, "
                                     "which the program never writes, and was not read; it is "
                                     "only in %1.")
                          .arg(asideShown, QString::number(qint64(aside.info.st_size)),
                               QString::number(pf::kMaxRecordFileBytes), QString::number(past_),
                               CountOf(past_ / kActivityRecordLength, QStringLiteral("record's"),
                                       QStringLiteral("records'"))));
    const Copied &copied = takenIn_;
    if (taken.kind == TakenIn::Kind::NothingNew) {
        const QString within =
            past_ == 0 ? QString()
                       : QStringLiteral(" within its first %1 bytes").arg(pf::kMaxRecordFileBytes);
        QString text =
            copied.oldest == 0 && copied.erased > 0
                ? QStringLiteral("%1 lacks no record of %2%3 but those the teacher erased. "
                                 "Nothing was changed.")
                          .arg(shown(), asideShown, within) +
                      ErasedLeftOutSaid(copied.erased, asideShown)
            : copied.oldest == 0
                ? QStringLiteral("%1 lacks none of the records of %2%3: it holds every one of "
                                 "them already, as often as %2 does. Nothing was changed.")
                      .arg(shown(), asideShown, within)
                : QStringLiteral("%1 lacks %2 of %3%4, and has no room for any of them: what "
                                 "lies between it and the bound is kept for the class to save "
                                 "in. Nothing was changed: they stay in %3 alone, which is left "
                                 "as it was; keep it with the class's backups (docs/teachers.md, "
                                 "Backup and restore).")
                      .arg(shown(), Records(copied.oldest), asideShown, within);
        if (copied.oldest > 0)
            text += ErasedLeftOutSaid(copied.erased, asideShown);
        if (copied.notRecords > 0)
            text += PiecesLeftOutSaid(copied.notRecords, asideShown);
        Print(stdout, text + pastSaid + scratchLeft + sweepSaid(classFile().fd.get(), true));
        return 0;
    }
    const QByteArray outAside = taken.swappedOut.aside;
    const QString out =
        SwappedOutSaid(taken.swappedOut, kind(), shown(), Quoted(pathOf(fresh().scratchName())),
                       Quoted(pathOf(outAside)), me(), takeInCommand(outAside));
    QString text = QStringLiteral("%1 of %2 went into %3, those it lacked; it now holds %4.")
                       .arg(Records(copied.records), asideShown, shown(),
                            Records(fresh().size() / kActivityRecordLength));
    if (copied.already > 0)
        text += QStringLiteral(" %1 of %2 %3 in it already, and %4 not added again: a record "
                               "carries no time of day, so two identical records count once.")
                    .arg(Records(copied.already), asideShown,
                         copied.already == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                         copied.already == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    text += ErasedLeftOutSaid(copied.erased, asideShown);
    if (copied.notRecords > 0)
        text += PiecesLeftOutSaid(copied.notRecords);
    if (copied.oldest > 0)
        text += QStringLiteral(" The oldest %1 it lacked were left out, so that the class has room "
                               "to save (%2 holds at most %3 bytes, %4 below the bound the program "
                               "opens); they are only in %5, which is kept as it was. Once %2 has "
                               "room for them, the account %6 takes them in with the same "
                               "command, which adds only what %2 lacks:\n\n    %7\n")
                    .arg(Records(copied.oldest), shown(), QString::number(kMostMendedBytes),
                         QString::number(pf::kMaxRecordFileBytes - kMostMendedBytes), asideShown,
                         me(), takeInCommand(asideName));
    if (!aside.lockHad)
        text += QStringLiteral(" Another program held %1 locked all the while; its records as "
                               "they stood were taken in.")
                    .arg(asideShown);
    text +=
        pastSaid + QStringLiteral(" %1 is left as it was.").arg(asideShown) +
        (copied.oldest > 0 ? QString() : QStringLiteral(" A take-in of it again adds nothing.")) +
        out;
    Print(stdout, text + sweepSaid(fresh().fd(), true));
    return 0;
}

} // namespace

int MendRecords(const QStringList &arguments, MendDecisions *decided)
{
    return StartMendOf<Mend>({"mend-records", FolderUse::Records, kRecordsDat, "records",
                              &MendRecordsCommand, "records", "file"},
                             arguments, decided);
}

} // namespace class_tools
