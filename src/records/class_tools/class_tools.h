#pragma once
// The teacher's class tools: the work the teacher (or the folder's owner) does on a class's files
// by hand, done through the same walk and the same rule as the program itself, so that nothing
// another account may change steers what they read, write or believe. They run as modes of the
// small program pemberic-class, built and installed beside pemberic; the scripts in scripts/ only
// start it.
//
//   pemberic-class make-files [--offset N] LIST FOLDER   the network class lists from a plain list
//   pemberic-class copy FOLDER CLASS COPY                 one network class copied for viewing
//   pemberic-class mend-records FOLDER                    RECORDS.DAT made the folder owner's again
//   pemberic-class mend-records FOLDER --take-in NAME     the records of a file kept aside taken in
//   pemberic-class mend-list FOLDER                       STUDENTS.DAT made the folder owner's
//                                                         again, every student's number kept
//   pemberic-class install [--check] FOLDER               the program installed into its folder
//   pemberic-class move-class FROM CLASS PERCENT NAME TO  a one-computer class moved to a network
//                                                         class folder
//   pemberic-class network-mode                           network record keeping in this account's
//                                                         settings
//
// Each mode returns the exit status: 0 done, 1 refused or failed (with a message on standard
// error naming the file, its owner and the mend), 2 a usage error.

#include "platform/file_trust.h"
#include "platform/message_words.h"

#include <QString>
#include <QStringList>
#include <cstdio>

namespace class_tools
{

// Runs the mode the first argument names with the arguments after it; `program` is the tool's
// own name as it was started, for the usage message.
int Run(const QString &program, const QStringList &arguments);

int MakeClassFiles(const QStringList &arguments);
int CopyNetworkClass(const QStringList &arguments);
int MendRecords(const QStringList &arguments);
// The moments of the mend a test may act at: the walk has looked at RECORDS.DAT and it is not yet
// opened; the records are copied and the new file does not yet have the name; the new file has
// the name, and what the swap took off it has been looked at and is not yet aside.
enum class MendStep { Walked, Copied, Swapped };
// Calls `hook` in the mend at each of them, for a test that puts another file at the name then
// (nullptr: none).
void SetMendStepHookForTest(void (*hook)(MendStep));
int MendList(const QStringList &arguments);
int InstallProgram(const QStringList &arguments);
int MoveClass(const QStringList &arguments);
int NetworkMode(const QStringList &arguments);

// The tool's file name, beside the program in its folder.
inline constexpr char kToolName[] = "pemberic-class";

// The command that mends the RECORDS.DAT of the records folder `recordsFolder` (one computer:
// the program's folder; network mode: the class folder), as a message gives it to the folder's
// owner: the tool beside the program in `programFolder`, with both paths as shell words.
QString MendRecordsCommand(const QString &programFolder, const QString &recordsFolder);

// The command that mends the one-computer class list STUDENTS.DAT of the folder `listFolder`, as
// a message gives it to the folder's owner, in the same form.
QString MendListCommand(const QString &programFolder, const QString &listFolder);

// The words a mend of a class file (mend-records, mend-list) shares, each naming the mend's
// `command` and the account `me` that runs it again:
// `lead` ("The records in /srv/maths were not mended") and why the walk to the folder
// `folderPath` was refused, with the walk's own mend when it has one;
QString MendWalkRefusal(const QString &lead, const pf::TrustedPath &walk,
                        const QString &folderPath);
// that another file came to `shown` between the look and the open;
QString MendAnotherFileCame(const QString &shown, const QString &me, const QString &command);
// that another program held `shown` locked for `seconds`, with root's fuser to name it;
QString MendHeldLocked(const QString &shown, int seconds, const QString &me,
                       const QString &command);
// that the file system cannot swap two names in one step (NFS), where the mend runs instead.
QString MendCannotSwap(const QString &me, const QString &command);

// What the tools print, bounded as every message is, and the system's words for an errno value:
// the program's own routines.
using pf::Print;
using pf::SystemReason;

} // namespace class_tools
