#pragma once
// The one sequence of steps every mend of a class file takes (mend-records, mend-list), and its
// take-in's, and the decision each step returns as a value, worded apart by one function each, so
// that a test can assert what a step decided and another the words it is said in.
//
// A mend walks to the class's file, holds the old file (opened, locked before it is measured,
// still at the name once the lock is had), makes the new one (born this account's alone, filled,
// flushed, then widened), swaps the two names in one step, puts what the swap took off the name
// aside (the journal beside it first) closed to the class's writes, and says what it did. A
// take-in walks to it too, holds it with the writers' lock and the file it takes in to read, makes
// a new file of the class's file and what it lacks, swaps it in, settles what the swap took off
// the name, flushes the folder, and says what it did. Both let go of every lock they hold once
// the change is on disk (or, where they make none, before the sweep), before a word is said or
// the folder swept, so that a save waits for neither. The skeleton takes every step and keeps
// every decision; a kind (MendKind, and a few steps of its own) says only what is read and
// written: the records mend copies records and takes in what came to the name under its lock; the
// list mend copies students with their numbers.

#include "records/class_tools/class_tools.h"
#include "records/class_tools/program_entries.h"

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
        Unread,          // not read (`why`): no regular file, a second name, not readable, or
                         // leased by its owner (`error` EWOULDBLOCK)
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
// Whether the file at a class file's own name that `info` describes, in the class folder
// `folder`, is the class's own file though it has several names, by the class's layout: a
// regular file of the folder owner's (or root's) of the folder's group, as the folder (setgid)
// gives the files made in it. Its mend reads it, never writes it, and carries what it holds into
// the new file: another name (a student's in a home on the same disk, or one made in the folder
// before it was closed) keeps the old file for whoever holds it, and never the class's saves.
// Another class's file linked in keeps that class's group, and goes aside unread.
bool ClassesOwnOfSeveralNames(const struct stat &info, const struct stat &folder);
// Holds what the walk found at its name: pinned (`pin`, O_PATH), opened into `old` (to write where
// `write` and this account may, else to read), locked before it is measured into `info` (the
// writers' lock where it was opened to write), and found still at the name, of one name (or the
// class's own of several names, read alone: ClassesOwnOfSeveralNames), once the lock is had. The
// one wait for a lock is taken unless `waitedBefore`: a lock held then is not waited for again, and
// the file is read as it stands. `old` is open only where it is to be read.
OldHeld HoldOld(const pf::TrustedPath &walk, bool write, bool waitedBefore, pf::HeldFd *pin,
                pf::HeldFd *old, struct stat *info);
// Why a mend could not hold the old file `shown`, for its refusal; empty where it held it (or
// found it unreadable, or another file came: the mend's own to say).
QString OldHeldSaid(const OldHeld &held, const QString &shown);

// What a mend says of an old file it did not read because a program of its owner's `owner` holds
// a lease on it (OldHeld Unread, EWOULDBLOCK), once it is aside at `where` (a shell word): what
// it holds (`held`: "records", "names") is there unread, and the account `me` takes it in with
// `takeIn` once that program has let go of it.
QString OldLeasedSaid(const QString &owner, const QString &held, const QString &where,
                      const QString &me, const QString &takeIn);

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
    struct stat there = {};    // what is aside, where it is not the old file
    QString notClosed;         // why what went aside could not be closed to the class's writes
    QString oldNotClosed;      // why the old file, held open, could not be
    bool journalMoved = false; // the journal beside the old file was moved (`journal`) first
    JournalAside journal;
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
                            const std::function<bool(int fd, const struct stat &)> &sound);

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

// Where a symbolic link found at a class file's name led, judged for what a mend may print about
// it: a command acts only on names inside the class folder, never on a file a link leads to
// elsewhere (another class's file, the teacher's program or home files, all the teacher's own),
// nor on a file of this account's or root's below it (the class's program is one). A file in a
// folder another account made directly in the class folder (a student's `sub/`, from before the
// class folder was closed) is left to the mend's look at the folder, which names it with its
// take-in where it holds what the class lacks; anything else is named in words with its owner and
// left where it is.
struct LinkLed {
    enum class Kind {
        Unread,  // the link's text could not be read
        Nothing, // nothing there, or nothing this account may see (`error`)
        Outside, // outside the class folder, or reached through a link the trust code does not
                 // follow (another account's), so that it may lead anywhere by the time it is used
        Beside,  // a name in the class folder itself, which the mend's look at the folder judges
        Below,   // below the class folder, but no classmate's file in a folder of theirs directly
                 // in it: left where it is
        InAnothersFolder, // a regular file in a folder another account made directly in the
                          // class folder, which the mend's look at the folder judges
    };
    Kind kind = Kind::Unread;
    QByteArray text;        // the link's own text
    QString path;           // where it led, as a message names it
    struct stat there = {}; // what is there (not Unread, not Nothing)
    int error = 0;
    QString throughLink; // Outside: the link of another account's on the way, where it stopped
};
// Judges where the link whose text is `text`, in the open class folder `folder`, leads: looked at
// without following any link at its end, and the way to it walked by the trust code; nothing
// there is opened.
LinkLed JudgeLinkLed(int folder, const QByteArray &text);
// What a mend says of a link's target, which it leaves where it is, after "It led to": where it
// is, what is there and whose, and why no command acts on it; the `held` it may hold ("records",
// "names") of the class's file `fileName`.
QString LinkLedSaid(const LinkLed &led, const QString &fileName, const QString &held);

// What became of one spelling of the class's file's name (RECORDS.DAT, records.dat) beside the one
// the class saves to, where the folder holds several (the records mend's SetSpellingsAside).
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

// What a take-in's swap took off the name, and what became of it (the skeleton's take-in): the
// class's file the take-in held, every byte of which the new file holds, is removed; anything
// else (the folder's group may rename any file where the folder is not sticky) goes aside.
struct SwappedOut {
    enum class Kind { Nothing, Removed, NotRemoved, PutAside, NotPutAside };
    Kind kind = Kind::Nothing;
    int error = 0;    // why it could not be removed or put aside
    QByteArray aside; // where it went aside
};

// What a take-in did once the class's file and the file taken in were held (the skeleton's
// takeInto): the class's file read, the new file made of it and what it lacks, swapped in at the
// name (or given the name where there was no file), what the swap took off the name settled, and
// the folder flushed.
struct TakenIn {
    enum class Kind {
        NotRead,      // the class's file could not be read (`error`)
        NotMade,      // the new file was not made (`made`)
        NothingNew,   // the class's file lacks nothing the file taken in holds: no new file
        NotSwapped,   // the new file could not take the name from the class's file (`error`)
        NameNotTaken, // with no class's file, the new one could not take the free name (`error`)
        Done,         // the new file is at the name (`swappedOut`, `flushed`)
    };
    Kind kind = Kind::Done;
    int error = 0;
    NewMade made;
    int scratchLeft = 0; // why the new file given up could not be removed, or 0
    SwappedOut swappedOut;
    int flushed = 0; // why the folder could not be flushed, or 0
};

// What a mend decided on its last try, step by step, and a take-in, for a test to assert.
struct MendDecisions {
    int tries = 0;
    std::vector<SpellingAside> spellings;
    OldHeld held;
    bool needsNoMending = false;
    NewMade made;
    Swapped swapped;
    PutAside aside;
    Landed landed;
    // A take-in's.
    ClassFileHeld::HeldUp heldUp = ClassFileHeld::HeldUp::None;
    TakenInHeld::Kind takenInHeld = TakenInHeld::Kind::Held;
    TakenIn takenIn;
};

// What tells one kind of mend apart: its file, what that holds, the judgement a take-in makes of
// it, and the nouns and sentences it is said in.
struct MendKind {
    const char *fileName;    // the class's file: "RECORDS.DAT"
    qint64 recordLength;     // the length of one of its records
    pf::Writers writers;     // who writes the new file: the class, or its owner alone
    bool takesInWithoutFile; // where there is no file at the name, a take-in makes it
    // Whether the class's file, open as `fd` and measured as `info`, is one a take-in adds to as
    // it is: this account's own, and sound as the kind judges it.
    bool (*sound)(int fd, const struct stat &info);
    // Why an entry of a file taken in is none the program writes (RecordFault, StudentFault): a
    // take-in takes each entry that is one, and refuses a file with none.
    EntryFault entryFault;
    QString made;      // what the mend makes: "file", "list"
    QString held;      // what the file holds: "records", "students"
    QString one;       // one of them: "record", "student"
    QString notMended; // the lead of a mend that gave up: "The records in %1 were not mended"
    QString notTaken;  // the lead of a take-in that gave up: "The records of %1 were not taken in"
    QString soundSaid; // what `sound` asks, for the account %1: "a file of the account %1's own…"
    QString mended;    // what only the folder's owner mends: "records", "class list"
    bool shownQuoted;  // the class's file is named as a shell word
};

// Why a take-in did not add to the class's file (ClassFileHeld), and what mends it, with who runs
// it: the class's file `shown`, its journal `journalShown`, the account `me`, the mend `command`
// and this take-in `takeIn`. Empty where it was held.
QString HeldUpSaid(const ClassFileHeld &held, const MendKind &kind, const QString &shown,
                   const QString &journalShown, const QString &me, const QString &command,
                   const QString &takeIn);
// Why a take-in gave up once both files were held (TakenIn), after its lead: the class's file
// `shown`, the file taken in `takenShown`, the path of the new file's scratch name `scratch` in
// the folder `folderPath`. Empty where it did not give up (NothingNew, Done).
QString TakenInSaid(const TakenIn &taken, const MendKind &kind, const QString &shown,
                    const QString &takenShown, const QString &scratch, const QString &folderPath,
                    const QString &me, const QString &command);
// What a take-in says of what its swap took off the class's file's name `shown` (from the scratch
// name `scratch`), with the take-in `takeIn` of what went aside; empty where it was the file read
// and is gone.
QString SwappedOutSaid(const SwappedOut &out, const MendKind &kind, const QString &shown,
                       const QString &scratch, const QString &asideShown, const QString &me,
                       const QString &takeIn);

// The mend of a class file: one run of the steps, in one place. A kind (the records, the list)
// says what is read and written at each.
class MendSkeleton
{
  public:
    // `folderWalk`: the start's walk to the folder (StartFolderRun), which every try goes on from.
    MendSkeleton(const QString &folderPath, const QString &command, CommandForOwner ownersCommand,
                 pf::TrustedPath folderWalk, MendKind kind);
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
    // The name went to another file while the mend held it: start again (Step::Again), go on
    // with the name as it is (goOnUnread), or refuse.
    virtual Step anotherCame() = 0;
    virtual Step afterHold() = 0; // what is read or finished once the old file is held
    virtual bool needsNoMending() = 0;
    virtual int sayNeedsNoMending() = 0;
    virtual NewMade::Kind fill() = 0; // the new file's content, from the old file
    // What becomes of a file that came to the name while it was mended.
    enum class NewcomerRule { TakeIn, SwapBack, KeepUnread };
    virtual NewcomerRule newcomerRule() const = 0;
    // Appends to the new file what the newcomer open as `fd` (`info`) holds that it lacks.
    virtual NewMade::Kind takeInNewcomer(int fd, const struct stat &info) = 0;
    // What went aside (the skeleton's moveAside, in decided().aside), said.
    virtual Step asideSaid() = 0;
    virtual int report() = 0;
    virtual int refused() = 0; // says refusal(), and what the run did before it
    virtual int notMendedAtAll() = 0;

    // The take-in's own steps and words.
    virtual Step walkTo() { return walk(); } // the walk alone, which moves nothing
    virtual Step beforeTakeIn() { return Step::Done; }
    // Why a take-in adds nothing though it holds the class's file (what lies beside it), said
    // after the take-in's lead; empty where it goes on.
    virtual QString heldUpBeside() const { return QString(); }
    virtual int takeInSwept(const QString &text) = 0; // a take-in's refusal, with the sweep
    // Appends to the new file, which holds the class's file's whole records `held` already, what
    // of the file taken in (takenIn()) it lacks: Made, NothingNew where it lacks nothing, NotRead
    // or NotWritten (errno set).
    virtual NewMade::Kind mergeLacking(const QByteArray &held) = 0;
    // What a take-in that added to the class's file, or found it lacked nothing, did (in
    // decided().takenIn), said with the sweep: the exit status.
    virtual int takenInSaid(const QByteArray &asideName) = 0;

    // The steps the skeleton takes itself.
    // The walk on from the start's, in the folder it opened, to what is at the name, the name's
    // spellings chosen there by `pick` (MendWalk): a try after another walks on from there too.
    Step walkWith(const pf::LastNamePicker &pick);
    // The name went to another file while the mend held the old one: the mend goes on, and what
    // the swap takes off the name goes aside unread.
    Step goOnUnread();
    // Whether a journal is beside the class's file, looked at now, for the put-aside to move.
    bool lookForJournal();
    // The journal goes aside with the old file: none is left to move.
    void keepJournal() { journalGoesAside_ = false; }
    bool journalGoesAside() const { return journalGoesAside_; }
    const struct stat &journalInfo() const { return journalInfo_; }
    QByteArray journalName() const;
    // The old file measured again (once a change to it was finished): false, errno set.
    bool measureOldAgain();
    // The old file's lock let go: a change waiting for it finds the name on the new file.
    void letGoOfOld() { old_.reset(); }
    // The sweep's one read of the class's file open as `fd` (-1: none): every lock of the run's
    // let go first (letGo), then `read` called with the file measured afresh under a readers'
    // lock taken for the read alone (one held by another all the while it is waited for: read as
    // it stands). What `read` returned, errno as it left it.
    bool readForSweep(int fd, const std::function<bool(const struct stat &now)> &read);
    Step refuse(const QString &text);
    // Refuses, as the kind says a refusal, at once: the exit status.
    int refuseNow(const QString &text);
    Step ended(int status);
    // The spellings of the name the kind put aside, as it decided them.
    void noteSpellings(std::vector<SpellingAside> spellings)
    {
        decided_.spellings = std::move(spellings);
    }
    // The torn last entry of the file taken in, in a sentence (TornSaid), never taken; empty
    // where there is none.
    const QString &tornSaid() const { return tornSaid_; }
    // A file this run's message names itself, which the sweep does not name again.
    void sayNamed(const struct stat &info) { saidNames_.push_back(info); }
    // Something went to the scratch name when the new file took the name.
    bool swappedOut() const;
    // Flushes the folder and looks at the new file at its name.
    const Landed &land();

    QString pathOf(const QByteArray &entry) const;
    QString takeInCommand(const QByteArray &aside) const;

    // What the kind reads.
    const QString &folderPath() const { return folderPath_; }
    const QString &command() const { return command_; }
    const QString &me() const { return me_; }
    const MendKind &kind() const { return kind_; }
    const QString &refusal() const { return refusal_; }
    int status() const { return status_; }
    bool lastTry() const { return lastTry_; }
    bool waited() const { return waited_; }
    const pf::TrustedPath &walked() const { return walk_; }
    const QString &shown() const { return shown_; } // the class's file as messages name it
    const pf::HeldFd &pin() const { return pin_; }
    const pf::HeldFd &old() const { return old_; }
    const struct stat &oldInfo() const { return oldInfo_; }
    const ClassFileHeld &classFile() const { return classFile_; }
    const TakenInHeld &takenIn() const { return aside_; }
    const std::vector<struct stat> &saidNames() const { return saidNames_; }
    // The new file, which the kind fills.
    pf::Replacement &fresh() { return fresh_; }
    const pf::Replacement &fresh() const { return fresh_; }

  private:
    Step holdOld();
    Step makeNew();
    Step swap();
    Step putAside();
    // Puts what the swap took off the name aside (the journal beside the old file first), closes
    // it to the class's writes, and says what is there then.
    PutAside moveAside();
    Step giveUp(const QString &why);
    // Every lock the run holds on the class's file, old and new, and on the file it took in, let
    // go (each stays open, to be measured and said): once the change is on disk, or where none
    // is made, before the words and the sweep, so that a save waits for neither.
    void letGo();
    const TakenIn &takeInto();
    SwappedOut settleSwappedOut(bool swapped);

    const QString folderPath_;
    const QString command_;
    // This command as the folder's owner runs it, for a refusal of another account's run.
    const CommandForOwner ownersCommand_;
    const QString me_;
    const MendKind kind_;
    QString refusal_;
    int status_ = 0;
    bool lastTry_ = false;
    // A wait for the old file's lock ran out: no lock is waited for again.
    bool waited_ = false;

    pf::TrustedPath folderWalk_; // the start's, to the folder, held open for the run
    pf::TrustedPath walk_;
    QString shown_;

    // The old file.
    pf::HeldFd pin_; // what the walk found at the name (O_PATH), held so that it keeps its identity
    pf::HeldFd old_; // open on it, when it is read
    struct stat oldInfo_ = {};
    // The journal beside it, which goes aside with it.
    bool journalGoesAside_ = false;
    struct stat journalInfo_ = {};

    // The new file.
    pf::Replacement fresh_;

    // A take-in's class file and the file it takes in.
    ClassFileHeld classFile_;
    TakenInHeld aside_;

    std::vector<struct stat> saidNames_;
    QString tornSaid_; // the torn last entry of the file taken in, said
    MendDecisions decided_;
};

// Starts a mend of the kind `Kind` (StartMend): the plain mend, or its take-in; what it decided
// is kept in `decided` where given.
template <typename Kind>
int StartMendOf(const MendOf &of, const QStringList &arguments, MendDecisions *decided)
{
    return StartMend(of, arguments,
                     [decided](const QString &folderPath, const QString &command,
                               const CommandForOwner &ownersCommand, const QByteArray *takeIn,
                               pf::TrustedPath &folderWalk) {
                         Kind mend(folderPath, command, ownersCommand, std::move(folderWalk));
                         const int status = takeIn ? mend.takeIn(*takeIn) : mend.mend();
                         if (decided)
                             *decided = mend.decided();
                         return status;
                     });
}

} // namespace class_tools
