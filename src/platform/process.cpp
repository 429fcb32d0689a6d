#include "platform/process.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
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

bool StartProgramFile(int fd, const QString &name, const QStringList &args, qint64 *pid)
{
    if (fd < 0)
        return false;
    // Everything the children need is made before the fork: after it only calls that are safe
    // in a child of a program with threads are made.
    std::vector<QByteArray> strings;
    strings.push_back(QFile::encodeName(name));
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
            // A script is read by its interpreter through /dev/fd/N: the descriptor must
            // survive the start (the program's other descriptors do not).
            ::fcntl(fd, F_SETFD, 0);
            ::fexecve(fd, argv.data(), environ);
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

bool StartProgram(const QString &path, const QStringList &args, qint64 *pid)
{
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool started = StartProgramFile(fd, path, args, pid);
    ::close(fd);
    return started;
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
