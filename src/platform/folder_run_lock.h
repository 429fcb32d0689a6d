#pragma once
// The class tools on one folder run one at a time. Each run that reads or changes a class's files
// (a mend, a take-in, make-files, move-class, copy) holds, from its first look to its last word,
// a lock on a file of its own in that folder: the folder owner's, 0600, which no student can
// open, so that no student can make a teacher's run wait or fail. The lock is the system's lock
// on the open file (an open-file-description lock), never the file's existence: a run killed
// outright (kill -9) leaves a file that blocks nobody, and no tool ever removes it.
//
// Before that, the folder is judged as the program and make-files judge a class folder: one that
// the class may write without the sticky bit lets any classmate rename or replace every name in
// it, and is refused before anything in it is read or changed.

#include <QString>
#include <sys/stat.h>

namespace pf
{

struct TrustedPath;

// The lock's file in the folder: a name the program, the class's files, the tools' scratch and
// aside names and the journals never take.
inline constexpr char kFolderRunLockName[] = ".pemberic-class-lock";

// A run's hold of its folder, released as it is destroyed (or as the run ends, however it ends).
class FolderRun
{
  public:
    FolderRun() = default;
    ~FolderRun();
    FolderRun(const FolderRun &) = delete;
    FolderRun &operator=(const FolderRun &) = delete;

    // Whether this run holds its folder's lock: false where it takes none (see HoldFolderForRun).
    bool held() const { return fd_ >= 0; }

  private:
    friend QString HoldWalkedFolderForRun(const TrustedPath &walk, const QString &folderPath,
                                          FolderRun *run);
    int fd_ = -1;
};

// Judges the class folder `folderPath` and takes its lock for the run, waiting for another run
// that holds it for a bounded time (kToolLockWaitSeconds, on the monotonic clock), saying on
// standard error which run that is (its process, its command line as a name another account
// controls is shown, and since when). Empty once the run may go on; otherwise the whole message
// that ends it, having read and changed nothing in the folder: a class folder without the sticky
// bit (with its owner's chmod +t), a run that still holds the lock after the wait (naming it, and
// how its account goes on with it or ends it), or a lock file that could not be made.
//
// Where the walk to the folder is refused or fails, nothing is taken and nothing is said: the
// tool's own walk says why. A run of an account that is neither the folder's owner nor root takes
// no lock (it could not open the owner's file); such runs change no class file of the owner's.
// Something else at the lock's name (a classmate's file, link, pipe or folder, or a file with a
// second name) is moved aside, said, and a lock of the owner's made in its place.
QString HoldFolderForRun(const QString &folderPath, FolderRun *run);
// The same for the folder a walk to a name in it reached (`walk`, whose folder and folderInfo are
// the folder's), so that a run that walked there already walks it once.
QString HoldWalkedFolderForRun(const TrustedPath &walk, const QString &folderPath, FolderRun *run);

// Why the class folder (open as `fd`, described by `folder`, shown as `shownFolder`) is not used
// by a class tool, with its owner's mend, where others may write it without the sticky bit; empty
// where it may be used.
QString ClassFolderWithoutStickyBit(const struct stat &folder, int fd, const QString &shownFolder);

} // namespace pf
