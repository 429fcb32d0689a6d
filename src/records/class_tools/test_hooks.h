#pragma once
// The seams the tests of the class tools act through, in one table: the moments of each tool at
// which a test acts (another account's doing, or a stop, between two steps). Each is set by a
// test and read by the tool named beside it; nullptr (the default) calls nothing. The file code's
// own seams are in platform/test_hooks.h.

#include <QByteArray>

namespace class_tools
{

// The mends (mend-records, mend-list).

// The moments of a mend a test may act at: the walk has looked at the class's file and it is not
// yet opened; its records are copied and the new file does not yet have the name; the new file
// has the name, and what the swap took off it has been looked at and is not yet aside; what the
// swap took off the name is aside, and nothing is said yet; the new file has the name, the folder
// is flushed and every lock of the run's let go, and nothing is said yet (a take-in's too); the
// sweep of the folder has read the class's file and looked at nothing else yet.
enum class MendStep { Walked, Copied, Swapped, Aside, Landed, Sweeping };
// Calls `hook` in the mends at each of them, for a test that puts another file at the name then
// (nullptr: none).
void SetMendStepHookForTest(void (*hook)(MendStep));
// The mend has reached `step`: the hook is called.
void ReachedMendStep(MendStep step);

// make-files and move-class: the moments at which another account could act on the class folder.

enum class MakeFilesStep {
    Looked, // the file at `name` in the class folder (or the list) was looked at, not yet opened
    Making, // the tool is about to make the new name `name` in the class folder
    Made,   // the file `name` was just made there, as it was born, before anything widens it
};

// Called with each step and the name it concerns; nullptr (the default) calls nothing.
void SetMakeFilesStepHookForTest(void (*hook)(MakeFilesStep step, const QByteArray &name));

// The copy of a network class (copy).

// Called with a file's name in its folder ("RECORDS.DAT", "pemberic") once the copy has looked at
// what is there and before it opens it: a test may put something else at the name then, as a
// student could at that moment. Called with "Program" once the class folder has been looked at
// and before its program folder is walked. Null (the default) calls nothing.
void SetCopyLookedHookForTest(void (*hook)(const QByteArray &name));

// Called with a file's name in the copy ("pemberic") each time a part of it has been written under
// its scratch name: a test may stop the copy there. Null (the default) calls nothing.
void SetCopyingHookForTest(void (*hook)(const QByteArray &name));

// network-mode.

// Calls `hook` in network-mode once its line is added and before the file is read again, for a
// test that changes the file then (nullptr: none).
void SetNetworkModeAddedHookForTest(void (*hook)());

} // namespace class_tools
