#pragma once
// The class tools on one folder run one at a time. Each run that reads or changes a class's files
// (a mend, a take-in, make-files, move-class, copy) holds, from its first look to its last word,
// a lock on a file of its own in that folder: the folder owner's, 0600, which no student can
// open, so that no student can make a teacher's run wait or fail. The lock is the system's lock
// on the open file (an open-file-description lock), never the file's existence: a run killed
// outright (kill -9) leaves a file that blocks nobody, and no tool ever removes it.
//
// Before that, the folder is judged: only its owner (the teacher) and root make names in a class
// folder (2750), so that nothing a classmate made is ever there to be read, followed or taken for
// a class file. One in which anyone else may make names is refused before anything in it is read
// or changed, with the owner's command that closes it.

#include "platform/file_trust.h"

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
// that ends it, having read and changed nothing in the folder: a class folder others may make
// names in (ClassFolderOpenToOthers), a run that still holds the lock after the wait (naming it,
// and how its account goes on with it or ends it), or a lock file that could not be made.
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

// Who, beside a class folder's owner and root, may make names in it, and the one command its
// owner runs to close it: the one judgement of a class folder's names, made by every class tool
// before it reads or changes anything there and by the teacher's own login.
struct OpenClassFolder {
    // Nobody: only the owner and root make names there. Otherwise its group (ItsGroup: the group
    // bits, which are the mask where an access list has one) or every account may.
    Others others;
    uid_t owner = uid_t(-1);
    QString path;    // the folder, as messages name it: by its own path, never through a link
    QString command; // `chmod 2750` and, where an access-list entry gives write, the setfacl that
                     // takes it away; empty where the way to the folder is not the owner's alone
    bool open() const { return !others.nobody(); }
};
// Judges the class folder open as `fd` (described by `folder`), given as `given`.
OpenClassFolder JudgeClassFolderNames(const struct stat &folder, int fd, const QString &given);
// The words of an open folder: who else may make names there, then `meanwhile` (what that means
// for the reader now), then who closes it and how; empty where it is closed.
QString OpenClassFolderSaid(const OpenClassFolder &judged, const QString &meanwhile);

// Why a class tool takes no class folder (open as `fd`, described by `folder`, given as
// `shownFolder`) in which an account other than its owner and root may make names: whoever may
// could put a file or a link of their own at any name a tool reads or makes, or give a class file
// a name of their own, and nothing was read or changed; its owner closes it, and the command is
// run again. Empty where it may be used.
QString ClassFolderOpenToOthers(const struct stat &folder, int fd, const QString &shownFolder);

} // namespace pf
