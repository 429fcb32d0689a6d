#pragma once
// Putting a file in place in a folder: written whole first, without a name or under a scratch
// name of its own, then given the name in one step, so that nobody ever reads it half written and
// the name never stands free; and moving what is at a name aside under a name nobody could have
// made first.
//
// The folder is one a walk opened (file_trust.h): every name here is looked up in it, never by a
// path again. In a sticky folder that others may write, nobody but this account, the folder's
// owner and root may rename or remove an entry this account made, so a scratch file stays this
// account's until it takes the name.
//
// A run stopped part-way leaves no scratch file. Where the file system can, the file is made
// without a name (O_TMPFILE) and named only in the step that puts it in place, so that a run that
// ends any way at all, kill -9 and a power cut too, leaves nothing of it behind (but in the
// instant between its scratch name and a swap or a replace, see PutInPlace). Where it cannot,
// the file is made under its scratch name, and a run that asked for it (CleanUpScratchOnStop)
// removes it when Ctrl+C, SIGTERM or SIGHUP stops it; one a killed run left stays: nothing here
// ever removes a file it cannot prove its own run made, and a name, an owner, one link and no
// lock prove nothing (any classmate can give the class's file a scratch name).

#include <QByteArray>
#include <sys/types.h>
#include <utility>

namespace pf
{

// A file just made for PutInPlace.
struct ScratchFile {
    int fd = -1;     // open with the flags asked for; -1 when none could be made (`error` says why)
    QByteArray name; // its scratch name in the folder, which it may not have (yet)
    int error = 0;
};

// Makes a new file in the open folder `folder`, to take `name` there (PutInPlace) once written,
// with `flags` (O_RDWR or O_WRONLY) and `mode` within kMostCreatedMode. Where the file system
// can, it has no name at all until then; its scratch name, "." and (the first 64 bytes of)
// `name`, ".new-" and a random part, is one nothing was at, which only a swap or a replace gives
// it, for the moment of the step. Where it cannot (EOPNOTSUPP), the file is made exclusively at
// its scratch name, never through a link, tried with a new random part while the name is taken,
// and removed at a stop until it takes its name or is removed. The caller writes and flushes it,
// then gives it the name (PutInPlace); on any failure before that, RemoveScratch. Nothing is
// swept: no other file in the folder is touched.
ScratchFile MakeScratchFile(int folder, const QByteArray &name, int flags, mode_t mode = 0600);

// The one maker of a file without a name: made in the open folder `folder` (O_TMPFILE), with
// `flags` and `mode` within kMostCreatedMode, where nobody else can open it until it is given a
// name through its descriptor's link in /proc (NameUnnamedFile). The open file, or -1 with errno
// set: EOPNOTSUPP where the file system cannot make one, or /proc is not there to name it.
// MakeScratchFile and the run lock make theirs so.
int MakeUnnamedFile(int folder, int flags, mode_t mode = 0600);

// Gives the file MakeUnnamedFile made, open as `fd`, the name `name` in the open folder, never
// over anything there (EEXIST then): 0, or -1 with errno set.
int NameUnnamedFile(int fd, int folder, const QByteArray &name);

// Whether `entry` is a scratch name MakeScratchFile gives a file for `name`.
bool IsScratchNameOf(const QByteArray &entry, const QByteArray &name);

// What PutInPlace does with whatever is at the name.
enum class PutRule {
    // Takes the name only while it is free: EEXIST when anything is there, which stays. A file
    // without a name is given it directly, with no scratch name on the way. On a file system
    // that cannot rename only where free, a second name is made (never over another) and the
    // scratch name removed.
    OnlyWhereFree,
    // Replaces whatever is there in one rename: what was there is gone. Only in a folder nobody
    // else may change.
    Replace,
    // Swaps the two names in one step: the scratch file takes the name, and whatever was at the
    // name (*swapped true) is then at the scratch name, for the caller to look at and put aside
    // (MoveAside). Where nothing is at the name, takes it as OnlyWhereFree does (*swapped false);
    // something that comes to the name meanwhile is swapped in turn. EOPNOTSUPP where the file
    // system cannot swap two names (NFS): nothing at the name has changed then.
    Exchange,
};

// Gives the file MakeScratchFile made as `scratch` in `folder` the name `name` there, by the rule
// (and a file that is at `scratch`, as a swap leaves the old one, the same way). 0, or the errno
// of the failure: the file is then without a name or at `scratch` (where a swap or a replace
// gave it that name for the step: a stop removes it there as it would one made there), and
// `name` holds what it held (a file system that can rename only where free by a second name and
// cannot remove that second name again says that failure, the file left at both names). A stop
// that comes meanwhile waits until it is done; where a swap put what was at the name on the
// scratch name, until that is moved aside (MoveAside), removed (RemoveScratch) or swapped back
// (PutInPlace again), so that a stop never leaves the old file at a scratch name. What was put
// in place is what a stop then says was changed.
int PutInPlace(int folder, const QByteArray &scratch, const QByteArray &name, PutRule rule,
               bool *swapped = nullptr);

// Removes the scratch name while it is still the file open as `fd` (any descriptor of it, O_PATH
// too): nothing another account put at that name meanwhile is removed. 0 once the name no longer
// holds that file (removed now, or it had gone or never had it: an empty name holds nothing),
// else the errno of the removal that failed. A file without a name goes as its last descriptor
// is closed.
int RemoveScratch(int folder, const QByteArray &scratch, int fd);

// `length` random letters and digits from the system's generator, for a name nobody can guess.
QByteArray RandomNamePart(int length);

// Moves what is at `entry` in `folder` aside, never replacing anything and never following a
// link: to `nameOf` (the name it stood for: `entry` itself, or the name a swap took it from) +
// ".old-" + the local date and time (yyyyMMdd-HHmmss) + "-" + six random letters and digits,
// tried with a new random part, up to 1000 times, while another account holds the name. The new
// name, or an empty one with errno set.
QByteArray MoveAside(int folder, const QByteArray &entry, const QByteArray &nameOf);

// What a stop (SIGINT, which Ctrl+C sends, SIGTERM or SIGHUP) does, once CleanUpScratchOnStop has
// been called: first the scratch files of the run that have not taken their names yet, and the
// empty folders it registered (RemoveOnStop), are removed, each only while its name still holds
// what was made; then:
enum class OnStop {
    // `who` says on standard error that it was stopped, and that nothing was changed, or what it
    // had changed (put in place and moved aside) when the stop came after that; it ends with 128
    // and the signal's number.
    Say,
    // The program ends as the signal ends it.
    EndAsTheSignalWould,
};
void CleanUpScratchOnStop(OnStop how, const QByteArray &who = {});
// What a stop's message (OnStop::Say) ends with, whether or not the run had changed anything: the
// command that finds, from the folder as the stop left it, what is to be done next (a mend names
// every file that holds records the class's file lacks). Bounded; empty (the default) adds
// nothing.
void SetStopAdvice(const QByteArray &text);

// Registers what is at `name` in `folder` (open as `fd`, any descriptor of it) to be removed at a
// stop while the name still holds it: a file, or a folder the run made, removed only while it is
// empty; at most 32 at once, and only in a run that called CleanUpScratchOnStop. KeepOnStop (with
// the same name) takes it off again.
void RemoveOnStop(int folder, const QByteArray &name, int fd);
void KeepOnStop(const QByteArray &name);

// Notes that the run changed the file at `name` in `folder` in place, for what a stop says it
// changed (PutInPlace and MoveAside note their own).
void NoteChangedForStop(int folder, const QByteArray &name);

// While one lives, a stop waits: it takes effect as the last one ends, so that a step that
// changes several names lands whole, before or after the stop, never halfway. Only in a run that
// called CleanUpScratchOnStop, and on the thread that makes it (the stop signals are blocked
// there): a test process that never calls it is left as it is.
class StopsWait
{
  public:
    StopsWait();
    ~StopsWait();
    StopsWait(const StopsWait &) = delete;
    StopsWait &operator=(const StopsWait &) = delete;

  private:
    bool held_;
};

// A descriptor closed when it goes.
class HeldFd
{
  public:
    HeldFd() = default;
    explicit HeldFd(int opened) : fd_(opened) {}
    HeldFd(HeldFd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    HeldFd &operator=(HeldFd &&other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~HeldFd() { reset(); }
    void reset(int opened = -1);
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

enum class Writers; // recordfile.h

// One replacement of the file at a name in an open folder, which lands whole or not at all: the
// new file is made (MakeScratchFile: born this account's alone, 0600, without a name where the
// file system can), held with the writers' lock of a record file before anyone else could open
// it, filled, flushed and only then widened to the class (seal), and swapped in at the name in
// one step (swapIn) or given it where it is free (takeFreeName). What the swap took off the name
// is then put aside (putAside) or, where it is the file whose every byte the new one holds,
// removed (removeSwappedOut). Until it has the name, giveUp (and the end of the object) removes
// the new file again, so that a run that fails, or is stopped, leaves the name as it was.
class Replacement
{
  public:
    // Where a replacement failed.
    enum class Stage { None, Make, Lock, Fill, Flush, Widen, Name };

    Replacement() = default;
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // Makes the new file that is to take `name` in the open folder `folder`, and takes its
    // writers' lock: 0, or the errno of the failure (stage() says which). Where the lock could
    // not be taken, the new file is given up, and giveUp() then says whether anything was left.
    int make(int folder, const QByteArray &name);
    // Writes `length` bytes at the end of what it holds: false, errno set, when writing failed
    // (stage() Fill).
    bool append(const char *data, qint64 length);
    // Cuts what it holds back to `length` bytes, as it was before a fill that failed part-way:
    // false, errno set, when it could not be.
    bool cutBack(qint64 length);
    // Flushes what it holds to the disk (stage() Flush on failure): 0 or the errno.
    int flush();
    // Flushes it, then gives it the class's group and mode (WidenToClass): 0 or the errno (stage()
    // Flush or Widen).
    int seal(Writers writers);
    // Swaps it with whatever is at the name (PutRule::Exchange): 0 or the errno (stage() Name).
    // *swapped tells whether anything was there, which is then at scratchName().
    int swapIn(bool *swapped);
    // Gives it the name where nothing is there (PutRule::OnlyWhereFree): 0 or the errno.
    int takeFreeName();
    // Swaps the two names back after swapIn: 0 and *back true when the new file is at
    // scratchName() again (and may be given up), what it had taken off the name back there.
    int swapBack(bool *back);
    // What swapIn took off the name, moved aside (MoveAside) under `nameOf` + ".old-...": its
    // new name, or an empty one with errno set.
    QByteArray putAside(const QByteArray &nameOf);
    // What swapIn took off the name, removed while it is still the file open as `fd`: for a file
    // whose every byte the new file holds. 0, or the errno of the removal that failed.
    int removeSwappedOut(int fd);
    // Removes the new file while it has not taken the name: 0, or the errno of the removal that
    // failed (the new file then stays at scratchName(), holding nothing but copies), which its
    // caller says (LeftAfterCleanUp). Asked again, it answers the same until the next make().
    // A new file its owner neither named nor gave up is given up by make() and as the
    // replacement is destroyed, each saying on standard error what could not be removed.
    int giveUp();

    int fd() const { return fd_.get(); }
    const QByteArray &scratchName() const { return scratch_; }
    qint64 size() const { return size_; }
    bool hasName() const { return named_; }
    Stage stage() const { return stage_; }

  private:
    int fail(Stage stage, int error);

    int folder_ = -1;
    QByteArray name_;
    QByteArray scratch_;
    HeldFd fd_;
    qint64 size_ = 0;
    bool named_ = false;
    int left_ = 0; // the errno of the last giveUp() that left the new file behind
    Stage stage_ = Stage::None;
};

} // namespace pf
