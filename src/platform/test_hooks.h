#pragma once
// The seams the tests of the file code act through, in one table: the moments a test acts at
// (another account's doing, between two steps of the program) and the failures it puts in place of
// a system call. Each is set by a test and read by the one routine named beside it; nullptr (the
// default) leaves the program as it runs anywhere else. A forked child keeps what was set.

#include <QByteArray>

namespace pf
{

// The walk and listing of folders (file_trust.h).

// A failure a test puts in place of EachEntryIn's next readdir, once `looked` entries were looked
// at: the errno to fail with, or 0 to read on. nullptr (the default) reads every entry.
void SetListFaultForTest(int (*fault)(int looked));

// Files put in place (file_replace.h).

// Called with each scratch name MakeScratchFile is about to try, before it tries it, for tests
// that put something at that very name first; nullptr (the default) calls nothing.
void SetScratchNameHookForTest(void (*hook)(const QByteArray &name));

// Called with each scratch file's name once MakeScratchFile has made it (and registered it for a
// stop, where it has the name), before the caller writes it: a test may stop the run there.
// nullptr (the default) calls nothing.
void SetScratchMadeHookForTest(void (*hook)(const QByteArray &name));

// The system calls of MakeScratchFile, PutInPlace and RemoveScratch, and a failure a test puts in
// place of each: `fault` gives the errno the step fails with (as a file system that cannot rename
// so gives EINVAL, one that cannot make a file without a name EOPNOTSUPP), or 0 to take the step;
// nullptr (the default) takes every step. The one switch for every such file system a test plays.
enum class PutStep {
    MakeUnnamed,     // a file made without a name (MakeUnnamedFile)
    Name,            // a file without a name given one (NameUnnamedFile)
    RenameWhereFree, // rename only where the name is free
    Swap,            // swap the two names
    Link,            // a second name, where a file system cannot rename only where free
    UnlinkScratch,   // the scratch name removed after that
    Remove,          // the scratch name removed by RemoveScratch
};
void SetPutFaultForTest(int (*fault)(PutStep step));

// Called with each name MoveAside is about to try, before it tries it, for tests that put
// something at that very name first; nullptr (the default) calls nothing.
void SetAsideNameHookForTest(void (*hook)(const QByteArray &name));

// Record files (recordfile.h).

// The moments of RecordFile::open, for tests that change what is at the name at each of them.
enum class RecordOpenStep {
    Walked, // the walk has found the file (or found none); nothing is open at the name yet
    Opened, // the file is open, not yet locked
    Locked, // the file is locked and still at its name: what the caller writes goes into it
};
void SetRecordOpenStepHookForTest(void (*hook)(RecordOpenStep));

// Journalled rewrites (journal.h).

// The moments of a journalled rewrite, for tests that stop the program at each of them.
enum class RewriteStep {
    JournalBegun,     // the journal's heading is written
    JournalWritten,   // a block of the new content is in the journal
    JournalFlushed,   // the new content is on disk, the journal not yet sealed
    JournalComplete,  // the journal is sealed and flushed
    FileBlockWritten, // a block of the file is overwritten from the journal
    FileCut,          // the file has its new length and is flushed
    JournalRemoved,   // removed, or unsealed where it could not be removed
};
void SetRewriteStepHookForTest(void (*hook)(RewriteStep));

// The two ways an applied journal is taken out of use (removed, or unsealed where it cannot be),
// and a failure a test puts in place of each: `fault` gives the errno the step fails with, or 0
// to take it; nullptr (the default) takes every step.
enum class RetireStep { Remove, Unseal };
void SetRetireFaultForTest(int (*fault)(RetireStep step));

// Settings (settings.h).

// Calls `hook` in AddSettingLine just before the file's lock is taken, for tests that change the
// file at that moment (null: none).
void SetSettingsLockHookForTest(void (*hook)());

// The class tools' run lock (folder_run_lock.h).

// The moments of HoldFolderForRun a test acts at (another run's doing, between two steps): the
// lock on the file opened at the name just taken, before the run looks whether the name still
// leads to that file; something at the lock's name just moved aside, before the run looks at what
// went aside; this run's new lock just swapped in for what was at the name, before the run looks
// at what the swap took off it.
enum class FolderRunStep { Locked, MovedAside, Swapped };
void SetFolderRunStepHookForTest(void (*hook)(FolderRunStep));

// How long HoldFolderForRun waits, in place of kToolLockWaitSeconds, for a test (a negative
// number restores it); kept by a forked child.
void SetFolderRunWaitForTest(double seconds);

} // namespace pf
