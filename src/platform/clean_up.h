#pragma once
// A clean-up that failed: a scratch file, a journal or a folder a run made that could not be
// removed again, a name that could not be put back, a folder that could not be listed to its end.
// Each is said through the one routine here, which names the system call, the path it was on and
// the system's reason, so that a reader can tell exactly which step failed and on what; the
// message of the run then says what is left, where, whose it is, and the one command that
// removes it, with who runs it. Among them: a lock file a run of the class tools began at the
// lock's name and could not remove (folder_run_lock.cpp, on standard error); a new file a
// Replacement gave up (file_replace.h: its owner says giveUp()'s result, and make() and the
// destructor say one no owner gave up, on standard error); a journal applied but neither removed
// nor unsealed (journal.cpp: the rewrite fails, or the open that finished it, saying so).
//
// A few failed steps are not said, each where its loss is harmless, with a comment there saying
// why: the flush of a folder that only makes a journal's removal last (journal.cpp: a removal
// the disk loses finds the journal unsealed or applied again); a journal sealed and then
// abandoned that can be neither removed nor unsealed (journal.cpp: the next open finishes the
// file from it, whole, as the rewrite had decided); the fragment of a record put back after an
// append failed (recordfile.cpp: a fragment is no record, and no reader takes it).

#include <QString>
#include <sys/types.h>

namespace pf
{

// One step of a clean-up that failed.
struct CleanUpFailure {
    QString call;  // the system call: "unlinkat", "renameat", "readdir"
    QString path;  // the path it was on, as the run's messages show paths
    int error = 0; // its errno; 0 when the step did not fail
};

// The failed step in words: "unlinkat(/srv/maths/.STUDENTS.DAT.new-Ab12Cd) failed: Permission
// denied". Empty when nothing failed.
QString CleanUpFailed(const CleanUpFailure &failure);

// What a run says of what a failed clean-up left behind: `what` ("The new student list the run
// had begun") is left at the failure's path, the account `owner`'s, and why (CleanUpFailed); then
// `note`, when given (what it holds, or why no command is given: a file whose removal would take
// away the last name of a list, say); then who runs `command`, the one command that removes it,
// on a line of its own, when there is one. Empty when nothing failed.
QString LeftAfterCleanUp(const CleanUpFailure &failure, const QString &what, uid_t owner,
                         const QString &command, const QString &note = QString());

// The command that removes the file (or, `folder`, the empty folder) at `shownPath`, a path as a
// shell word: "rm -- PATH" ("rmdir -- PATH"), as a message gives a command.
QString RemoveCommand(const QString &shownPath, bool folder = false);
// The command that removes the file at `shownPath` in a folder the class shares, for the account
// `owner` that owns it to run: none for root, for whatever another account may change is no file
// for root to act on.
QString RemoveCommandFor(uid_t owner, const QString &shownPath);

} // namespace pf
