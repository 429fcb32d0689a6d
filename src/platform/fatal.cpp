/*
 * Ends the process by one path: the exit hooks run, newest first, the stdio buffers are flushed,
 * and _Exit stops the process without static destructors or atexit handlers.
 */
#include "platform/fatal.h"

#include "platform/dialogs.h"
#include "platform/message_words.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace pf
{

namespace
{

std::map<int, std::function<void()>> &exitHooks()
{
    static std::map<int, std::function<void()>> hooks;
    return hooks;
}

void runExitHooks()
{
    // The hooks leave the map before the first one runs, so a hook that itself ends the program
    // finds none left to run twice.
    auto hooks = std::move(exitHooks());
    exitHooks().clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        it->second();
}
} // namespace

int AddExitHook(std::function<void()> hook)
{
    static int nextId = 1;
    exitHooks().emplace(nextId, std::move(hook));
    return nextId++;
}

void RemoveExitHook(int id)
{
    exitHooks().erase(id);
}

void EndWithMessage(const QString &message)
{
    Print(stderr, message);
    MsgBox(message);
    EndProgram();
}

void EndProgram(int exitCode)
{
    runExitHooks();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace pf
