#include "records/class_tools/class_tools.h"

#include "platform/recordfile.h"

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
    if (mode == QLatin1String("install"))
        return InstallProgram(rest);
    if (mode == QLatin1String("move-class"))
        return MoveClass(rest);
    if (mode == QLatin1String("network-mode"))
        return NetworkMode(rest);
    PrintUsage(program);
    return 2;
}

QString MendRecordsCommand(const QString &programFolder, const QString &recordsFolder)
{
    const QString tool = QDir::cleanPath(programFolder + u'/' + QLatin1String(kToolName));
    return pf::ShellWord(tool) + QStringLiteral(" mend-records ") +
           pf::ShellWord(QDir::cleanPath(recordsFolder));
}

} // namespace class_tools
