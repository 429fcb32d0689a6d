#pragma once
// Ending the program. A programming error or an impossible state ends the program at once:
// EndWithMessage shows the message in a message box (through the question seam, so tests can
// see it) and exits;
// EndProgram exits without a word. Both close the record files that are still open first.

#include <QString>
#include <functional>

namespace pf
{

// Exit code used when the program ends because of an error.
inline constexpr int kFatalExitCode = 3;

[[noreturn]] void EndWithMessage(const QString &message);
[[noreturn]] void EndProgram(int exitCode = kFatalExitCode);

// Called before the process ends, in reverse order of registration (open files close here).
// Returns an id for RemoveExitHook.
int AddExitHook(std::function<void()> hook);
void RemoveExitHook(int id);

} // namespace pf
