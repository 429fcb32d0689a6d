#include "records/class_tools/class_tools.h"

#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QDateTime>
#include <QDir>
#include <cstdio>

namespace class_tools
{

namespace
{

void PrintUsage(const QString &program)
{
    Print(stderr, QStringLiteral("Usage: %1 make-files [--offset N] LIST FOLDER\n"
                                 "       %1 copy FOLDER CLASS COPY\n"
                                 "       %1 mend-records FOLDER [--take-in NAME]\n"
                                 "       %1 mend-list FOLDER\n"
                                 "       %1 install [--check] FOLDER\n"
                                 "       %1 move-class FROM CLASS PERCENT NAME TO\n"
                                 "       %1 network-mode")
                      .arg(program));
}

} // namespace

int Run(const QString &program, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        PrintUsage(program);
        return 2;
    }
    const QString mode = arguments.front();
    const QStringList rest = arguments.mid(1);
    if (mode == QLatin1String("make-files"))
        return MakeClassFiles(rest);
    if (mode == QLatin1String("copy"))
        return CopyNetworkClass(rest);
    if (mode == QLatin1String("mend-records"))
        return MendRecords(rest);
    if (mode == QLatin1String("mend-list"))
        return MendList(rest);
    if (mode == QLatin1String("install"))
        return InstallProgram(rest);
    if (mode == QLatin1String("move-class"))
        return MoveClass(rest);
    if (mode == QLatin1String("network-mode"))
        return NetworkMode(rest);
    PrintUsage(program);
    return 2;
}

namespace
{
// The tool beside the program in `programFolder`, in the mode `mode`, on `folder`.
QString FolderCommand(const QString &programFolder, const char *mode, const QString &folder)
{
    const QString tool = QDir::cleanPath(programFolder + u'/' + QLatin1String(kToolName));
    return pf::ShellWord(tool) + u' ' + QLatin1String(mode) + u' ' +
           pf::ShellWord(QDir::cleanPath(folder));
}
} // namespace

QString MendRecordsCommand(const QString &programFolder, const QString &recordsFolder)
{
    return FolderCommand(programFolder, "mend-records", recordsFolder);
}

QString MendListCommand(const QString &programFolder, const QString &listFolder)
{
    return FolderCommand(programFolder, "mend-list", listFolder);
}

QString MendWalkRefusal(const QString &lead, const pf::TrustedPath &walk, const QString &folderPath)
{
    QString why = walk.refused.isEmpty() ? SystemReason(walk.error) : walk.refused;
    if (!walk.refusedPart.isEmpty() && walk.refusedPart != folderPath)
        why = QStringLiteral("%1: %2").arg(walk.refusedPart, why);
    return QStringLiteral("%1: %2.%3 Nothing was changed.")
        .arg(lead, why,
             walk.mend.isEmpty() ? QString() : QStringLiteral(" The mend: %1.").arg(walk.mend));
}

QString MendAnotherFileCame(const QString &shown, const QString &me, const QString &command)
{
    return QStringLiteral("Another file was put at %1 while it was looked at. Nothing was "
                          "changed; the account %2 runs the mend again:\n\n    %3")
        .arg(shown, me, command);
}

QString MendHeldLocked(const QString &shown, int seconds, const QString &me, const QString &command)
{
    return QStringLiteral("Another program has held %1 locked for %2 seconds. Nothing was "
                          "changed. Root sees which programs hold it, and as which accounts, "
                          "with\n\n    fuser -v %3\n\nand that account (or root) ends the one "
                          "that holds it; then the account %4 runs the mend again:\n\n    %5")
        .arg(shown)
        .arg(seconds)
        .arg(pf::ShellWord(shown), me, command);
}

QString MendCannotSwap(const QString &me, const QString &command)
{
    return QStringLiteral("the file system that holds it cannot swap two names in one step (a "
                          "network file system such as NFS cannot), and without that the name "
                          "would stand free for a moment, for another account to take; nothing "
                          "was changed. The account %1 runs the mend on the computer whose disk "
                          "holds the folder, naming the folder as that computer does:\n\n    %2")
        .arg(me, command);
}

} // namespace class_tools

QString MoveNameAsideCommand(const QString &path)
{
    const QString aside = path + QStringLiteral(".old-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return pf::ShownCommand(
        QStringLiteral("mv -n -T %1 %2").arg(pf::ShellWord(path), pf::ShellWord(aside)));
}
