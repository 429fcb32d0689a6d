#pragma once
// The one sequence of steps every mend of a class file takes (mend-records, mend-list), and the
// decision each step returns as a value, worded apart by one function each, so that a test can
// assert what a step decided and another the words it is said in.
//
// A mend walks to the class's file, holds the old file (opened, locked before it is measured,
// still at the name once the lock is had), makes the new one (born this account's alone, filled,
// flushed, then widened), swaps the two names in one step, puts what the swap took off the name
// aside, and says what it did. A take-in walks to it too, holds it with the writers' lock and the
// file it takes in to read, and then merges into a new file what the class's file lacks. The
// kinds differ only in what they read and write: the records mend copies records and takes in
// what came to the name under its lock; the list mend copies students with their numbers.

#include "records/class_tools/class_tools.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace class_tools
{

// How a step ended: go on to the next step, start again from the walk (the name went to another
// file while the mend looked), refused (the refusal in the mend's words), or the run has ended
// with its status.
enum class Step { Done, Again, Refused, Ended };

// How a mend holds the old file at the name (HoldOld).
struct OldHeld {
    enum class Kind {
        Nothing,         // nothing at the name
        Writers,         // the writers' lock: no save and no other mend beside it
        Readers,         // the readers' lock: no change beside it
        LockedElsewhere, // another held its lock all the while the mend waited: read as it stood
        Unread,          // not read (`why`): no regular file, a second name, not readable
        Replaced,        // not read: on the last try, the name went to another file meanwhile
        AnotherCame,     // the name went to another file while it was looked at
        NotOpened,       // it could not be opened (`why`, the open's own words)
        NotLocked,       // it could not be locked (`error`)
        NotMeasured,     // it could not be measured once locked (`error`)
    };
    Kind kind = Kind::Nothing;
    int error = 0;
    QString why;    // why it was not read, or not opened
    QString holder; // who held it locked all the while, in words (empty: nobody)
};
// Holds what the walk found at its name: pinned (`pin`, O_PATH), opened into `old` (to write where
// `write` and this account may, else to read), locked before it is measured into `info` (the
// writers' lock where it was opened to write), and found still at the name, of one name, once the
// lock is had. The one wait for a lock is taken unless `waitedBefore`: a lock held then is not
// waited for again, and the file is read as it stands. `old` is open only where it is to be read.
OldHeld HoldOld(const pf::TrustedPath &walk, bool write, bool waitedBefore, pf::HeldFd *pin,
                pf::HeldFd *old, struct stat *info);
// Why a mend could not hold the old file `shown`, for its refusal; empty where it held it (or
// found it unreadable, or another file came: the mend's own to say).
QString OldHeldSaid(const OldHeld &held, const QString &shown);

// How the new file was made (MakeNew).
struct NewMade {
    enum class Kind {
        Made,       // born, filled, flushed and widened: ready to take the name
        NotLocked,  // it could not be locked (`error`)
        NotMade,    // no new file could be made in the folder (`error`)
        NotRead,    // the old file could not be read (`error`)
        NotCopied,  // the new file could not be written while copying into it (`error`)
        NotWritten, // the new file could not be written or flushed (`error`)
        NotWidened, // the new file could not be given the class's mode (`error`)
        NothingNew, // a take-in's new file would hold nothing new: given up before it was sealed
    };
    Kind kind = Kind::Made;
    int error = 0;
};
// Makes the new file of `fresh` beside the walk's name, filled by `fill` (which says how it ended:
// Made, NothingNew, NotRead, NotCopied or NotWritten, errno set), and sealed for `writers`.
NewMade MakeNew(pf::Replacement &fresh, const pf::TrustedPath &walk, pf::Writers writers,
                const std::function<NewMade::Kind()> &fill);
// Why the new `what` ("file", "list") was not made, as a mend or take-in that gives up says it
// after its lead: the old file `shown`, in the folder `folderPath`. Empty where it was made.
QString NewMadeSaid(const NewMade &made, const QString &what, const QString &shown,
                    const QString &folderPath);

// What a file that came to the name while it was mended became (the swap's newcomer).
struct Newcomer {
    enum class Read {
        None,      // no newcomer
        Read,      // the records of it the new file lacked are in the new file
        Unread,    // not read: no lock kept the other mends out, or the names stayed swapped
        NotOpened, // not read: it could not be opened (`problem`)
        NotLocked, // not read: its lock or measure failed (`error`)
        NotCopied, // not read: reading it (`readFailed`) or writing the new file failed (`error`)
    };
    Read read = Read::None;
    int error = 0;
    bool readFailed = false;
    int cutBackError = 0; // the new file could not be cut back to what it held before (errno)
    QString problem;
    struct stat info = {}; // what came
};
// Why the records of a newcomer are not in the new file, where it was read and failed; empty
// where it was not read for want of a lock or read whole.
QString NewcomerWhy(const Newcomer &newcomer);

// What the swap of the new file with what is at the name did (the skeleton's swap).
struct Swapped {
    enum class Kind {
        NotSwapped,  // the new file could not take the name (`error`): nothing was changed
        NameWasFree, // nothing was at the name to take the scratch name
        Old,         // the old file, the one the mend held, went to the scratch name
        Gone,        // what went to the scratch name is gone already (its owner took it away)
        Newcomer,    // another file had come to the name (`newcomer`)
        SwappedBack, // another file had come, and the names were swapped back: the mend starts
                     // again (`scratchLeft`: why the new file could not be removed, or 0)
    };
    Kind kind = Kind::NameWasFree;
    int error = 0;
    int scratchLeft = 0;
    Newcomer newcomer;
};
// Why the new `made` could not take the name `shown` (a Swapped of the kind NotSwapped), with
// where the mend runs instead, for the account `me` running `command`; empty otherwise.
QString SwapInSaid(int error, const QString &made, const QString &shown, const QString &me,
                   const QString &command);

// What became of what the swap took off the name (a kind's putAside).
struct PutAside {
    enum class Kind {
        NameWasFree, // nothing went to the scratch name: the old file was gone when the new took
                     // the name (`held`: there was one)
        NotMoved,    // what the swap took off the name could not go aside (`error`)
        Old,         // the old file is aside, at `aside`
        Newcomer,    // what came to the name while it was mended is aside, at `aside` (`there`)
        PutInPlace,  // what the old file's owner put in its place once it was off the name is
                     // aside, at `aside` (`there`)
        Vanished,    // it went aside and is no longer there
    };
    Kind kind = Kind::NameWasFree;
    bool held = false; // the mend held an old file
    bool old = false;  // what the swap took off the name is the old file
    int error = 0;
    QByteArray aside;
    struct stat there = {}; // what is aside, where it is not the old file
    QString notClosed;      // why what went aside could not be closed to the class's writes
    QString oldNotClosed;   // why the old file, held open, could not be
};

// How the new file stands once what the swap took off the name is aside (the skeleton's land).
struct Landed {
    enum class Kind {
        AtName,      // at the name, as `made` describes it
        NotMeasured, // it could not be measured (`error`)
        NameTaken,   // another account put something else at its name meanwhile
    };
    Kind kind = Kind::AtName;
    int error = 0;
    int flushed = 0; // why the folder could not be flushed, or 0
    struct stat made = {};
};
// What a mend that could not end with its new file at the name says, where `held` ("records",
// "students") were copied into the new `what` ("file", "list") for `shown` in the folder
// `folderPath`, and what went aside (`asides`, said already in sentences); the account `me` runs
// `command` again. Empty where it is at the name.
QString LandedSaid(const Landed &landed, const QString &held, const QString &what,
                   const QString &shown, const QString &folderPath, const QString &asides,
                   const QString &me, const QString &command);

// The class's file as a take-in adds to it (HoldForTakeIn), and what keeps the take-in from adding
// to it as it is.
struct ClassFileHeld {
    enum class HeldUp {
        None,        // held with the writers' lock: the take-in goes on
        Missing,     // there is no file at the name
        NotOpened,   // it could not be opened to write (`problem`)
        Locked,      // another program held its lock all the while the take-in waited (`holder`)
        AnotherCame, // another file came to the name once it was locked
        NotSound,    // not this account's own, or not sound, as the kind judges it
        Journal,     // a journal beside it (`journal`)
    };
    HeldUp why = HeldUp::None;
    pf::HeldFd fd;
    struct stat info = {};
    QString problem;
    QString holder;
    bool readersOnly = false; // the lock held all the while is a reader's: no change is under way
    struct stat journal = {};
};
// Holds the class's file at the walk's name for a take-in: opened to write, held with the writers'
// lock from its measure to the swap, still at the name once locked, `sound` as the kind judges
// it (the folder owner's own, of one name, ...), and with no journal beside it (as the mend leaves
// it).
ClassFileHeld HoldForTakeIn(const pf::TrustedPath &walk,
                            const std::function<bool(const struct stat &)> &sound);

// The file a take-in takes in, held (HoldTakenIn).
struct TakenInHeld {
    enum class Kind {
        Held,         // open to read, measured
        NothingThere, // nothing at its name (`error`)
        NotOpened,    // it could not be opened (`problem`, the open's own words; `seen`)
        NotMeasured,  // it could not be measured (`error`)
    };
    Kind kind = Kind::Held;
    int error = 0;
    QString problem;
    struct stat seen = {}; // what was at the name
    struct stat info = {}; // the file, once opened and measured
    bool lockHad = true;   // its readers' lock was had within the wait
    pf::HeldFd fd;
};
// Holds the file at `name` in the open folder `folder` for a take-in: opened to read, never a
// link, a file of several names or one of another folder; a lock held on it all the while stops
// nothing, for nothing the class saves goes to a file aside.
TakenInHeld HoldTakenIn(int folder, const QByteArray &name);
// Why the file to take in could not be held, as a take-in says it after its lead; empty where it
// was.
QString TakenInHeldSaid(const TakenInHeld &held);

// What became of one spelling of the class's file's name (RECORDS.DAT, records.dat) beside the one
// the class saves to, where the folder holds several.
struct SpellingAside {
    enum class Kind {
        SameFile, // another name of the class's file itself: not moved, the mend refused
        Changed,  // it changed while the mend looked: left where it is
        NotMoved, // it could not be moved aside (`error`)
        Aside,    // kept aside as `aside`
    };
    Kind kind = Kind::Aside;
    QByteArray name;
    struct stat info = {};
    QByteArray aside;
    int error = 0;
    QString notClosed; // why a file of this account's aside could not be closed to the class
};

// What a records mend did with a journal beside the old file (its settleJournal).
struct JournalSettled {
    enum class Kind {
        None,        // no journal at its name
        GoesAside,   // no unfinished change of this account's to finish now: it goes aside
        NotJudged,   // it could not be read, or is older than the file (`detail`): refused
        NotFinished, // a sealed one could not be finished (`detail`; empty: may not write it)
        NotMeasured, // the file could not be measured once it was finished (`error`)
        Finished,    // the interrupted change it held is finished
    };
    Kind kind = Kind::None;
    int error = 0;
    QString detail;
};

// What a mend decided on its last try, step by step, for a test to assert.
struct MendDecisions {
    int tries = 0;
    std::vector<SpellingAside> spellings;
    OldHeld held;
    JournalSettled journal;
    bool needsNoMending = false;
    NewMade made;
    Swapped swapped;
    PutAside aside;
    Landed landed;
};

// The nouns and sentences that tell a mend's kind apart in what it says.
struct MendNouns {
    const char *fileName; // the class's file: "RECORDS.DAT"
    QString made;         // what the mend makes: "file", "list"
    QString notMended;    // the lead of a mend that gave up: "The records in %1 were not mended"
    QString mended;       // what only the folder's owner mends: "records", "class list"
    bool shownQuoted;     // the class's file is named as a shell word
};

// The mend of a class file: one run of the steps, in one place. A kind (the records, the list)
// says what is read and written at each.
class MendSkeleton
{
  public:
    MendSkeleton(const QString &folderPath, const QString &command, CommandForOwner ownersCommand,
                 MendNouns nouns);
    virtual ~MendSkeleton() = default;

    // The mend: the exit status.
    int mend();
    // The take-in of the file `asideName` in the folder: the exit status.
    int takeIn(const QByteArray &asideName);
    const MendDecisions &decided() const { return decided_; }

  protected:
    // The kind's own steps and words.
    virtual void startTry() = 0;   // forgets what a try before this one found
    virtual Step walk() = 0;       // to what is at the name (MendWalk), and what goes with it
    virtual Step beforeHold() = 0; // what is looked at before the old file is held
    virtual bool holdToWrite() const = 0;
    virtual Step anotherCame() = 0; // the name went to another file while the mend held it
    virtual Step afterHold() = 0;   // what is read or finished once the old file is held
    virtual bool needsNoMending() = 0;
    virtual int sayNeedsNoMending() = 0;
    virtual pf::Writers newWriters() const = 0;
    virtual NewMade::Kind fill() = 0; // the new file's content, from the old file
    // What becomes of a file that came to the name while it was mended.
    enum class NewcomerRule { TakeIn, SwapBack, KeepUnread };
    virtual NewcomerRule newcomerRule() const = 0;
    // Appends to the new file what the newcomer open as `fd` (`info`) holds that it lacks.
    virtual NewMade::Kind takeInNewcomer(int fd, const struct stat &info) = 0;
    virtual Step putAside() = 0;
    virtual int report() = 0;
    virtual int refused() = 0; // says refusal_, and what the run did before it
    virtual int notMendedAtAll() = 0;

    // The take-in's own steps and words.
    virtual Step walkTo() { return walk(); } // the walk alone, which moves nothing
    // "The records of NAME were not taken in: ".
    virtual QString notTakenLead(const QByteArray &asideName) const = 0;
    virtual bool soundForTakeIn(const struct stat &info) const = 0;
    virtual bool takesInWithoutFile() const = 0; // where there is none, the take-in makes it
    virtual Step beforeTakeIn() { return Step::Done; }
    virtual QString heldUpSaid(const ClassFileHeld &held, const QByteArray &asideName) const = 0;
    virtual int takeInSwept(const QString &text) = 0; // a take-in's refusal, with the sweep
    // The rest, once both files are held (classFile_, aside_): what the class's file lacks added
    // in a new file swapped in at the name, and what was done said.
    virtual int mergeIn(const QByteArray &asideName) = 0;

    // The steps the skeleton takes itself.
    // The walk to what is at the name, the name's spellings chosen by `pick` (MendWalk).
    Step walkWith(const pf::LastNamePicker &pick);
    Step holdOld();
    Step makeNew();
    Step swap();
    // Puts what the swap took off the name aside, and says what is there then.
    PutAside moveAside();
    // Flushes the folder and looks at the new file at its name.
    const Landed &land();
    // Something went to the scratch name when the new file took the name.
    bool swappedOut() const;
    Step refuse(const QString &text);
    // Refuses, as the kind says a refusal, at once: the exit status.
    int refuseNow(const QString &text);
    Step giveUp(const QString &why);
    Step ended(int status);

    QString pathOf(const QByteArray &entry) const;
    QString takeInCommand(const QByteArray &aside) const;

    const QString folderPath_;
    const QString command_;
    // This command as the folder's owner runs it, for a refusal of another account's run.
    const CommandForOwner ownersCommand_;
    const QString me_;
    const MendNouns nouns_;
    QString refusal_;
    int status_ = 0;
    bool lastTry_ = false;
    // A wait for the old file's lock ran out: no lock is waited for again.
    bool waited_ = false;

    pf::TrustedPath walk_;
    QString shown_; // the class's file as messages name it

    // The old file.
    pf::HeldFd pin_; // what the walk found at the name (O_PATH), held so that it keeps its identity
    pf::HeldFd old_; // open on it, when it is read
    struct stat oldInfo_ = {};

    // The new file.
    pf::Replacement fresh_;

    // A take-in's class file and the file it takes in.
    ClassFileHeld classFile_;
    TakenInHeld aside_;

    // The files this run's message names itself, which the sweep does not name again.
    std::vector<struct stat> saidNames_;
    MendDecisions decided_;
};

// Starts a mend of the kind `Kind` (StartMend): the plain mend, or its take-in; what it decided
// is kept in `decided` where given.
template <typename Kind>
int StartMendOf(const MendOf &of, const QStringList &arguments, MendDecisions *decided)
{
    return StartMend(of, arguments,
                     [decided](const QString &folderPath, const QString &command,
                               const CommandForOwner &ownersCommand, const QByteArray *takeIn) {
                         Kind mend(folderPath, command, ownersCommand);
                         const int status = takeIn ? mend.takeIn(*takeIn) : mend.mend();
                         if (decided)
                             *decided = mend.decided();
                         return status;
                     });
}

} // namespace class_tools
