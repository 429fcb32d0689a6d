// A name that holds a pattern character of the shell (`*`, `?`, `[`) is printed quoted, as ls
// writes it: bare, the shell would read a pattern and act on every name it matches.

#include "platform/message_words.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

bool Runs(const char *shellName, const QByteArray &script)
{
    const pid_t shell = ::fork();
    if (shell == 0) {
        ::execlp(shellName, shellName, "-c", script.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return ::waitpid(shell, &status, 0) == shell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Make(const QString &folder, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int made = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0) << path.constData();
    ::close(made);
}

QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// Each name beside others its pattern would match: `rm -- <word>`, pasted into bash and into
// dash, removes that name alone, and the word is the one ls writes.
TEST(ShellWord, APatternCharacterIsQuotedAndMatchesNoOtherName)
{
    const bool dash = ::access("/bin/dash", X_OK) == 0 || ::access("/usr/bin/dash", X_OK) == 0;
    const struct {
        QByteArray name;
        const char *word;
        QList<QByteArray> beside; // what the name, read as a pattern, also matches
    } cases[] = {
        {"RECORDS.DAT.*", "'RECORDS.DAT.*'", {"RECORDS.DAT.old", "RECORDS.DAT.x%1"}},
        {"RECORDS.DAT.?", "'RECORDS.DAT.?'", {"RECORDS.DAT.a", "RECORDS.DAT.1"}},
        {"RECORDS.DAT.[ab]", "'RECORDS.DAT.[ab]'", {"RECORDS.DAT.a", "RECORDS.DAT.b"}},
        {"*", "'*'", {"RECORDS.DAT", "STUDENTS.DAT"}},
        {"?", "'?'", {"a", "b"}},
        {"[", "'['", {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString word = pf::ShellWord(c.name);
        EXPECT_EQ(word.toUtf8().toStdString(), std::string(c.word));
        for (const char *shell : {"bash", "dash"}) {
            if (QByteArray(shell) == "dash" && !dash)
                continue;
            SCOPED_TRACE(shell);
            const QString here = dir.filePath(QString::number(row++));
            ASSERT_TRUE(QDir().mkpath(here));
            Make(here, c.name);
            QStringList left;
            for (const QByteArray &other : c.beside) {
                Make(here, other);
                left << QFile::decodeName(other);
            }
            left.sort();
            const QByteArray removed = ("cd " + pf::ShellWord(here) + " && rm -- " + word).toUtf8();
            EXPECT_TRUE(Runs(shell, removed)) << removed.toStdString();
            EXPECT_EQ(Names(here), left) << removed.toStdString();
        }
        // ls writes the name alone in the folder the same way.
        const QString alone = dir.filePath(QStringLiteral("alone%1").arg(row++));
        ASSERT_TRUE(QDir().mkpath(alone));
        Make(alone, c.name);
        QProcess ls;
        ls.setWorkingDirectory(alone);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        ls.setProcessEnvironment(environment);
        ls.start(QStringLiteral("ls"), {QStringLiteral("--quoting-style=shell-escape")});
        ASSERT_TRUE(ls.waitForFinished(60000));
        EXPECT_EQ(ls.readAllStandardOutput().trimmed().toStdString(), std::string(c.word));
    }
}

} // namespace
