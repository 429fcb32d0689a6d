/*
 * Words the report of a failed clean-up step, from the bare system call up to the full message
 * with its removal command. An error of 0 yields an empty string, so callers can pass on a step
 * that succeeded.
 */
#include "platform/clean_up.h"

#include "platform/file_trust.h"
#include "platform/message_words.h"

namespace pf
{

QString CleanUpFailed(const CleanUpFailure &failure)
{
    if (failure.error == 0)
        return QString();
    // One arg() call with all three texts fills the places in a single pass, so a "%1" inside a
    // path stays as it is.
    return QStringLiteral("%1(%2) failed: %3")
        .arg(failure.call, failure.path, SystemReason(failure.error));
}

QString LeftAfterCleanUp(const CleanUpFailure &failure, const QString &what, uid_t owner,
                         const QString &command, const QString &note)
{
    if (failure.error == 0)
        return QString();
    QString left = QStringLiteral("%1 is left at %2, the account %3's: %4.")
                       .arg(what, failure.path, AccountName(owner), CleanUpFailed(failure));
    if (!note.isEmpty())
        left += u' ' + note;
    if (command.isEmpty())
        return left;
    // Here arg() works on the literal alone, before the join, so percent signs already in left are
    // not touched.
    return left + QStringLiteral(" The account %1 removes it with:\n\n    %2")
                      .arg(AccountName(owner), ShownCommand(command));
}

QString RemoveCommand(const QString &shownPath, bool folder)
{
    return (folder ? QStringLiteral("rmdir -- ") : QStringLiteral("rm -- ")) + shownPath;
}

QString RemoveCommandFor(uid_t owner, const QString &shownPath)
{
    // For uid 0 the empty string makes LeftAfterCleanUp end before its command sentence.
    return owner != 0 ? RemoveCommand(shownPath) : QString();
}

} // namespace pf
