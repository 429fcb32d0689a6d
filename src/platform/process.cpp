#include "platform/process.h"

#include <QCoreApplication>
#include <QProcess>

namespace pf
{

namespace
{
QString &programFolderOverride()
{
    static QString path;
    return path;
}
} // namespace

bool StartProgram(const QString &path, const QStringList &args, qint64 *pid)
{
    if (path.isEmpty())
        return false;
    return QProcess::startDetached(path, args, QString(), pid);
}

void ActivateProgramWindow(qint64 pid)
{
    Q_UNUSED(pid);
}

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTest(const QString &path)
{
    programFolderOverride() = path;
}

} // namespace pf
