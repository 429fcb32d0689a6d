#include "platform/process.h"

#include "platform/file_io.h"
#include "platform/recordfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace pf
{

namespace
{
QString &programFolderOverride()
{
    static QString path;
    return path;
}

// Reads exactly size bytes; false at the end of the pipe before that.
bool ReadFully(int fd, void *data, size_t size)
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}
} // namespace

bool StartProgram(const QString &path, const QStringList &args, qint64 *pid, QString *refused,
                  uid_t alsoTrusted)
{
    if (path.isEmpty())
        return false;
    {
        // Once every part of the path is trusted, nobody else can swap what it leads to: the
        // program is started by the path, and no descriptor into it is left open.
        const TrustedPath place = WalkTrustedPath(path, alsoTrusted);
        if (!place.refused.isEmpty()) {
            if (refused)
                *refused = place.refused;
            return false;
        }
        if (place.error != 0 || !place.exists || !S_ISREG(place.info.st_mode))
            return false;
    }
    const QByteArray native = pf::NativePath(path);
    // Everything the children need is made before the fork: after it only calls that are safe
    // in a child of a program with threads are made.
    std::vector<QByteArray> strings;
    strings.push_back(native);
    for (const QString &arg : args)
        strings.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // The middle child writes the program's process id into the pipe; the program's process
    // writes errno there when the start fails. The pipe closes as the start succeeds.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid(); // detached: a session of its own, and reparented once the middle child ends
        const pid_t program = ::fork();
        if (program == 0) {
            ::execve(native.constData(), argv.data(), environ);
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        const qint64 started = program;
        (void)!::write(report[1], &started, sizeof started);
        ::_exit(program < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    qint64 started = -1;
    int error = 0;
    const bool forked = ReadFully(report[0], &started, sizeof started) && started > 0;
    const bool failed = forked && ReadFully(report[0], &error, sizeof error);
    ::close(report[0]);
    if (!forked || failed)
        return false;
    if (pid)
        *pid = started;
    return true;
}

void ActivateProgramWindow(qint64 pid)
{
    Q_UNUSED(pid);
}

namespace
{
// The program's file as the system started it (the system's own record of it, never argv[0]),
// from its path's bytes: a folder whose name is not UTF-8 is the very folder in a printed
// command, never one with a stand-in character that names nothing.
QString RunningProgramFile()
{
    const int program = ::open("/proc/self/exe", O_PATH | O_CLOEXEC);
    if (program < 0)
        return QString();
    const QString file = RealPathOf(program);
    ::close(program);
    return file;
}
} // namespace

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    const QString file = RunningProgramFile();
    return file.lastIndexOf(u'/') > 0 ? file.left(file.lastIndexOf(u'/')) : QStringLiteral("/");
}

QString ProgramFile()
{
    return ProgramFolder() + u'/' + QFileInfo(RunningProgramFile()).fileName();
}

void SetProgramFolderForTest(const QString &path)
{
    programFolderOverride() = path;
}

uid_t ProgramOwner()
{
    // Walked only to be seen: who owns it is asked, not yet whether that account is trusted.
    const TrustedPath seen = WalkTrustedPath(ProgramFile(), kNoOtherOwner, MissingFolders::Leave,
                                             true, WalkRule::LinksInSharedFolders);
    return seen.exists && S_ISREG(seen.info.st_mode) ? seen.info.st_uid : kNoOtherOwner;
}

ProgramPlace WhoElseMayChangeTheProgram()
{
    ProgramPlace place;
    const QString folder = ProgramFolder();
    const QString file = ProgramFile();
    // Its owner installed it: that account could change it anyway.
    const uid_t owner = ProgramOwner();
    // The folder itself, walked as the launcher is: a folder above may keep it by its sticky
    // bit, but the program's own folder must be nobody else's to write, sticky or not, since
    // whoever may add a name to it could add what the program or a library would read there.
    const TrustedPath path = WalkTrustedPath(folder, owner);
    if (!path.refused.isEmpty()) {
        place.why = path.refusedPart == folder
                        ? path.refusedPart + QStringLiteral(": ") + path.refused
                        : path.refused;
        place.mend = path.mend;
        place.mendBy = path.mendBy;
        return place;
    }
    if (path.error != 0 || !path.exists)
        return place;
    // The program in it, through the folder the walk opened.
    const int opened = OpenInFolder(path.folder, path.name, O_PATH | O_DIRECTORY);
    if (opened < 0)
        return place;
    const QByteArray name = pf::NativePath(QFileInfo(file).fileName());
    const int program = OpenInFolder(opened, name, O_PATH);
    ::close(opened);
    struct stat info;
    if (program >= 0 && ::fstat(program, &info) == 0 && S_ISREG(info.st_mode)) {
        const Others others = OthersWhoMayChange(info, owner, program);
        if (!others.nobody()) {
            place.why = file + QStringLiteral(": ") + OthersWords(others);
            place.mend = QStringLiteral("chmod go-w ") + ShellWord(file);
            place.mendBy = info.st_uid;
        }
    }
    if (program >= 0)
        ::close(program);
    return place;
}

void KeepQtOutOfTheProgramFolder()
{
    // Qt adds the program's folder to the folders it loads plugins from when the application
    // object is made, and keeps only what was taken out of the list before: so the folder is put
    // into the list (through the variable Qt reads it from) to be taken out again. The
    // variable is as it was before the application object reads it again.
    // The folder as Qt spells it, which is what its list holds.
    const QString folder =
        QDir(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath())
            .canonicalPath();
    if (folder.isEmpty())
        return;
    const bool wasSet = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
    const QByteArray was = qgetenv("QT_PLUGIN_PATH");
    qputenv("QT_PLUGIN_PATH", pf::NativePath(folder) + (was.isEmpty() ? "" : ":" + was));
    QStringList paths = QCoreApplication::libraryPaths();
    paths.removeAll(folder);
    QCoreApplication::setLibraryPaths(paths);
    if (wasSet)
        qputenv("QT_PLUGIN_PATH", was);
    else
        qunsetenv("QT_PLUGIN_PATH");
}

} // namespace pf
