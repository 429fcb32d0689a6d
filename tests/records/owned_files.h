#pragma once
// Folders and files made for a test as another account's, with the mode the case needs (the
// layouts the class's accounts meet), and shell commands run as an account types them.

#include "as_account.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include "platform/message_words.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace records_test
{

// A folder, the account's, of the group, with the mode.
inline void MakeFolder(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::mkdir(native.constData(), 0700), 0) << path.toStdString();
    ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(native.constData(), mode), 0);
}

// A file written with the bytes, the account's, of the group, with the mode.
inline void PutFile(const QString &path, const QByteArray &bytes, uid_t uid, gid_t gid, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A new file at the bytes of its path (which need not be UTF-8, nor come through Qt's reading of
// a name whole), as PutFile makes one.
inline void PutBytesAt(const QByteArray &path, const QByteArray &bytes, uid_t uid, gid_t gid,
                       mode_t mode)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ASSERT_EQ(::fchown(fd, uid, gid), 0);
    ASSERT_EQ(::fchmod(fd, mode), 0);
    ::close(fd);
}

// A file's bytes, read by the bytes of its path; "(none)" where it cannot be opened.
inline QByteArray ReadBytes(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(none)";
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// The class tool this build made, put into the program's folder as the install puts it there,
// the account's, of the group, 0755: the tool a message names and a test runs as printed.
inline void PutToolIn(const QString &programFolder, uid_t uid, gid_t gid)
{
    const QString tool = programFolder + QStringLiteral("/pemberic-class");
    ASSERT_TRUE(QFile::copy(pf::test::BinaryDir(u"/../pemberic-class"), tool));
    ASSERT_EQ(::chown(QFile::encodeName(tool).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 0755), 0);
}

// The two classes a teacher's run meets while students save: a network class at `network`, of
// the group `klass`, whose tool lies in its Program folder, and a one-computer class at
// `computer`, whose list is the teacher's alone to write, each with the teacher's tool.
inline void MakeClassesOfBothKinds(const QString &network, const QString &computer, uid_t teacher,
                                   gid_t klass)
{
    MakeFolder(network, teacher, klass, 02750);
    MakeFolder(network + QStringLiteral("/Program"), teacher, klass, 02755);
    PutToolIn(network + QStringLiteral("/Program"), teacher, klass);
    MakeFolder(computer, teacher, klass, 02750);
    PutToolIn(computer, teacher, klass);
}

// The program and its class tool, as this build made them, put into `folder` as the install puts
// them, the account's, of the group, 0755: the files that lie beside a one-computer class's, and
// that no tool may take for records or students.
inline void PutProgramIn(const QString &folder, uid_t uid, gid_t gid)
{
    PutToolIn(folder, uid, gid);
    const QString program = folder + QStringLiteral("/pemberic");
    ASSERT_TRUE(QFile::copy(pf::test::Program(), program)) << program.toStdString();
    ASSERT_EQ(::chown(QFile::encodeName(program).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
}

// A home of the account's own holding its own install of the class tool (this build's), where
// the docs' install puts it: what a command printed for that account (~/Pemberic/Program/...)
// runs. One per account for the whole run, in a folder of root's.
inline QString OwnInstallHome(const Account &account)
{
    static QTemporaryDir homes;
    static std::map<uid_t, QString> made;
    const auto found = made.find(account.uid);
    if (found != made.end())
        return found->second;
    const QString home = homes.filePath(QString::number(account.uid));
    const QString program = home + QStringLiteral("/Pemberic/Program");
    const QString tool = program + QStringLiteral("/pemberic-class");
    (void)::chmod(QFile::encodeName(homes.path()).constData(), 0755);
    for (const QString &folder : {home, home + QStringLiteral("/Pemberic"), program}) {
        (void)::mkdir(QFile::encodeName(folder).constData(), 0755);
        (void)::chown(QFile::encodeName(folder).constData(), account.uid, account.gid);
    }
    (void)QFile::copy(pf::test::BinaryDir(u"/../pemberic-class"), tool);
    (void)::chown(QFile::encodeName(tool).constData(), account.uid, account.gid);
    (void)::chmod(QFile::encodeName(tool).constData(), 0755);
    made[account.uid] = home;
    return home;
}

// The command as the account pastes it into its own shell, in its own home (OwnInstallHome);
// root's (no account) as it is.
inline QString InOwnHome(const QString &command, const Account &account)
{
    if (account.uid == uid_t(-1) || account.uid == 0)
        return command;
    return QStringLiteral("export HOME=%1; %2")
        .arg(pf::ShellWord(OwnInstallHome(account)), command);
}

struct Ran {
    int status = -1;
    QString output;
};

// Runs a shell command as the account (root when none is given), as its reader would type it,
// in the shell `program`.
inline Ran RunAs(const QString &command, const Account &account = {}, mode_t umask = 002,
                 const QString &program = QStringLiteral("/bin/sh"))
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.setWorkingDirectory(QStringLiteral("/"));
    shell.setChildProcessModifier([account, umask] {
        ::umask(umask);
        BecomeOrExit(account);
    });
    shell.start(program, {QStringLiteral("-c"), command});
    Ran ran;
    if (!shell.waitForFinished(pf::test::kHangLimitMs)) {
        shell.kill();
        shell.waitForFinished();
        ran.output = QStringLiteral("(hung) ") + QString::fromLocal8Bit(shell.readAll());
        return ran;
    }
    ran.status = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    ran.output = QString::fromLocal8Bit(shell.readAll());
    return ran;
}

// What a student did in a class folder before only its owner made names there: the folder is
// laid out as an old class folder (3770, which the class writes) while `command` runs as the
// account, and then closed again, to the mode it had (2750, as the docs lay it out).
inline Ran BeforeTheFolderWasClosed(const QString &folder, const QString &command,
                                    const Account &account, mode_t umask = 002)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {
    };
    if (::stat(native.constData(), &info) != 0 || ::chmod(native.constData(), 03770) != 0)
        return Ran{-1, QStringLiteral("the folder could not be opened to the class")};
    const Ran ran = RunAs(command, account, umask);
    if (::chmod(native.constData(), info.st_mode & 07777) != 0)
        return Ran{-1, QStringLiteral("the folder could not be closed again")};
    return ran;
}

} // namespace records_test
