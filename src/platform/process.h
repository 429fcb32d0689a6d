#pragma once
// Starting another program (the sibling launcher, on exit).

#include <QString>
#include <QStringList>

namespace pf
{

// Starts the program file open at fd (any open, O_PATH included; the descriptor stays this
// program's), detached from this program and without a shell (the arguments reach the program
// as they are). What runs is the very file that was opened, whatever its name leads to by then;
// a script gets it as /dev/fd/N. Returns false when it could not be started (not executable);
// *pid receives the new process's id when given.
bool StartProgramFile(int fd, const QString &name, const QStringList &args = {},
                      qint64 *pid = nullptr);
// The same for the file at path (a link is followed).
bool StartProgram(const QString &path, const QStringList &args = {}, qint64 *pid = nullptr);

// Brings the window of the started program to the front, as far as the system allows. On X11
// and Wayland a program may not take the focus for another one, so this does nothing here; the
// window manager shows a newly started program's window in front anyway.
void ActivateProgramWindow(qint64 pid);

// The folder of the program's executable (without a trailing slash).
QString ProgramFolder();
// Until called again with an empty path, ProgramFolder answers with path.
void SetProgramFolderForTest(const QString &path);

} // namespace pf
