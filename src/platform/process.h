#pragma once
// Starting another program (the sibling launcher, on exit), and where the program itself lies.

#include "platform/file_trust.h"

#include <QString>
#include <QStringList>

namespace pf
{

// Starts the program at path, detached from this program and without a shell (the arguments
// reach the program as they are), by its path, so that it sees its own path as $0. Only a
// program that nobody but root, this account and `alsoTrusted` could change or put at that path
// is started: every part of the path is walked under the rule of platform/file_trust.h, and a
// path that fails it starts nothing, with the reason in *refused. Returns false when nothing was
// started (refused, missing, not a regular file, not executable); *pid receives the new
// process's id when given.
bool StartProgram(const QString &path, const QStringList &args = {}, qint64 *pid = nullptr,
                  QString *refused = nullptr, uid_t alsoTrusted = kNoOtherOwner);

// Brings the window of the started program to the front, as far as the system allows. On X11
// and Wayland a program may not take the focus for another one, so this does nothing here; the
// window manager shows a newly started program's window in front anyway.
void ActivateProgramWindow(qint64 pid);

// The folder of the program's executable (without a trailing slash), known also before the
// application object is made.
QString ProgramFolder();
// The program's own file in that folder.
QString ProgramFile();
// Until called again with an empty path, ProgramFolder answers with path.
void SetProgramFolderForTest(const QString &path);

// The account that installed the program: the owner of its file, as a walk of its path finds
// it; kNoOtherOwner when there is no regular file there.
uid_t ProgramOwner();

// Whether an account other than root and the program's owner could change the program or its
// folder, or put another program or anything else in that folder: group or other write on
// either (sticky or not), or a folder above that such an account may change (a folder above
// with the sticky bit keeps what root or the owner put in it). The same walk as the launcher's.
struct ProgramPlace {
    QString why;              // in words, naming the file or folder; empty when nobody else could
    QString mend;             // a command that would mend it ("chmod go-w /srv/maths/Program")
    uid_t mendBy = uid_t(-1); // the account that runs it: the owner of what it changes
};
ProgramPlace WhoElseMayChangeTheProgram();

// Called before the application object is made: Qt then loads no plugin from the program's
// folder (the qt.conf Qt would read there is replaced by the one built into the program).
void KeepQtOutOfTheProgramFolder();

} // namespace pf
