#include "platform/process.h"

#include <QCoreApplication>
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
    const QByteArray native = QFile::encodeName(path);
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

ProgramPlace WhoElseMayChangeTheProgram()
{
    ProgramPlace place;
    const QString folder = ProgramFolder();
    const QString file =
        folder + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Its owner installed it: that account could change it anyway.
    struct stat program;
    const bool isFile =
        ::stat(QFile::encodeName(file).constData(), &program) == 0 && S_ISREG(program.st_mode);
    const uid_t owner = isFile ? program.st_uid : kNoOtherOwner;
    const QString walked = isFile ? file : folder;
    const TrustedPath path = WalkTrustedPath(walked, owner);
    if (!path.refused.isEmpty()) {
        place.why = path.refusedPart == walked
                        ? path.refusedPart + QStringLiteral(": ") + path.refused
                        : path.refused;
        place.mend = path.mend;
    } else if (isFile && path.exists) {
        // The program's own folder, whatever its sticky bit: whoever may write it may add to it.
        const QString others = WhoElseMayChange(path.folderInfo, owner, path.folder);
        if (!others.isEmpty()) {
            place.why = folder + QStringLiteral(": ") + others;
            place.mend = QStringLiteral("chmod go-w ") + folder;
        }
    }
    return place;
}

} // namespace pf
