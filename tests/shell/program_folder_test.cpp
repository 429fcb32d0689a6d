// The program's folder on one computer whose students have accounts of their own, in one class
// group. Where a student may add a name to the folder, the student plants a qt.conf that sends
// Qt to a folder of the student's, and a library dressed as a Qt plugin there and beside the
// program; the teacher then starts the program itself. None of it is read or run: the program
// says why its folder is not safe and how to mend it. In the folder as the teachers' guide sets it
// up (the teacher's alone, 2755, the class group's), the student can plant nothing.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "records/as_account.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using records_test::Account;
using records_test::RunInChild;

constexpr gid_t kClassGroup = 61400;
// Each with a group of its own, and the class group.
const Account kTeacher{61401, 61401, {61401, kClassGroup}};
const Account kStudent{61402, 61402, {61402, kClassGroup}};

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool CopyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

struct ProgramRun {
    bool ended = false; // ended by itself, before what was waited for showed
    int status = 0;
    QString said; // what it wrote on its output and error output
};

// Starts the program file as the account, with only the environment given, and reads what it
// writes until `until` shows in it (then ends it), it ends, or three minutes pass.
ProgramRun StartAs(const Account &account, const QString &program, const QStringList &environment,
                   const QString &until)
{
    ProgramRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    std::vector<QByteArray> env;
    for (const QString &entry : environment)
        env.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray path = Native(program);
    char *argv[] = {path.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        records_test::BecomeOrExit(account);
        ::umask(002);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    QByteArray said;
    for (int waited = 0; waited < 180000 && !QString::fromLocal8Bit(said).contains(until);) {
        pollfd poll = {out[0], POLLIN, 0};
        if (::poll(&poll, 1, 100) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            said.append(buffer, got);
        } else {
            waited += 100;
        }
    }
    ::close(out[0]);
    run.said = QString::fromLocal8Bit(said);
    // An end of its output may come a moment before the end of the process itself.
    const bool waitForEnd = !run.said.contains(until);
    for (int tries = 0;; ++tries) {
        run.ended = ::waitpid(child, &run.status, WNOHANG) == child;
        if (run.ended || !waitForEnd || tries >= 6000)
            break;
        ::usleep(10000);
    }
    if (!run.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &run.status, 0);
    }
    return run;
}

class ProgramFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and a student's accounts needs root";
        ASSERT_TRUE(root_.isValid());
        ASSERT_EQ(::chmod(Native(root_.path()).constData(), 0755), 0);
        // The teacher's home, where the teacher's settings and the mark of planted code go.
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("teacher")));
        ASSERT_EQ(::chown(Native(home()).constData(), kTeacher.uid, kTeacher.gid), 0);
        ASSERT_EQ(::chmod(Native(home()).constData(), 0700), 0);
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("Program")));
        ASSERT_TRUE(CopyFile(pf::test::Program(), program()));
        ASSERT_EQ(::chown(Native(program()).constData(), kTeacher.uid, kTeacher.gid), 0);
        ASSERT_EQ(::chmod(Native(program()).constData(), 0755), 0);
        QFile roster(folder() + QStringLiteral("/STUDENTS.DAT"));
        ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
        roster.write("Ann                  1 99");
        roster.close();
        ASSERT_EQ(::chown(Native(roster.fileName()).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(Native(roster.fileName()).constData(), 0644), 0);
    }

    QString folder() const { return root_.filePath(QStringLiteral("Program")); }
    QString program() const { return folder() + QStringLiteral("/pemberic"); }
    QString home() const { return root_.filePath(QStringLiteral("teacher")); }
    QString mark() const { return home() + QStringLiteral("/planted-code-ran"); }

    void programFolder(mode_t mode) const
    {
        ASSERT_EQ(::chown(Native(folder()).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(Native(folder()).constData(), mode), 0);
    }

    // What the student tries: a qt.conf that sends Qt to the student's own folder of plugins,
    // which holds the student's library, and the same library where Qt looks beside a program.
    // True when all of it was planted.
    bool plant() const
    {
        const QString planted = folder() + QStringLiteral("/.p");
        const QString plugin = pf::test::PlantedPlugin();
        const records_test::ChildReport report = RunInChild(
            [&] {
                ::umask(002);
                QFile conf(folder() + QStringLiteral("/qt.conf"));
                if (!conf.open(QIODevice::WriteOnly))
                    return false;
                conf.write(
                    QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%1\n").arg(planted).toLocal8Bit());
                conf.close();
                return QDir().mkpath(planted + QStringLiteral("/platforms")) &&
                       CopyFile(plugin, planted + QStringLiteral("/platforms/libplanted.so")) &&
                       QDir().mkpath(folder() + QStringLiteral("/platforms")) &&
                       CopyFile(plugin, folder() + QStringLiteral("/platforms/libplanted.so"));
            },
            kStudent);
        return report.output.endsWith(QStringLiteral("result:done\n"));
    }

    // The teacher's start of the program, with the teacher's own settings. A platform the
    // system does not have comes first, so that Qt looks for it in every folder it loads
    // plugins from before it takes the offscreen one.
    ProgramRun teacherStarts(const QStringList &more = {}) const
    {
        QStringList environment{
            QStringLiteral("PATH=/usr/bin:/bin"),
            QStringLiteral("HOME=") + home(),
            QStringLiteral("XDG_RUNTIME_DIR=") + home(),
            QStringLiteral("PEMBERIC_SETTINGS=") + home() + QStringLiteral("/pemberic.ini"),
            QStringLiteral("QT_QPA_PLATFORM=planted;offscreen"),
            QStringLiteral("PEMBERIC_PLANTED_MARK=") + mark(),
        };
        return StartAs(kTeacher, program(), environment + more, QStringLiteral("To mend it"));
    }

    QTemporaryDir root_;
};

// The planted library runs whenever Qt loads it: the teacher's own plugin path (the teacher's
// environment is the teacher's to trust) shows that the test would see it.
TEST_F(ProgramFolderTest, ThePlantedLibraryShowsWhenQtLoadsIt)
{
    programFolder(02775);
    ASSERT_TRUE(plant());
    const ProgramRun run =
        teacherStarts({QStringLiteral("QT_PLUGIN_PATH=") + folder() + QStringLiteral("/.p")});
    EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 86)
        << run.said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(mark()));
}

// A folder the class group may write (2775, as an install under umask 002 left it), or anyone
// (1777, the sticky bit keeping only what is there): the student plants the qt.conf and the
// library, and the teacher's start reads and runs none of it. It says which folder and how to
// mend it, and changes nothing of the teacher's.
TEST_F(ProgramFolderTest, APlantedQtConfAndPluginAreNeverLoaded)
{
    for (const mode_t mode : {mode_t(02775), mode_t(01777)}) {
        SCOPED_TRACE(testing::Message() << "program's folder " << std::oct << mode);
        programFolder(mode);
        ASSERT_TRUE(plant());
        const QByteArray rosterBefore = [&] {
            QFile roster(folder() + QStringLiteral("/STUDENTS.DAT"));
            return roster.open(QIODevice::ReadOnly) ? roster.readAll() : QByteArray();
        }();
        const QStringList namesBefore =
            QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const ProgramRun run = teacherStarts();
        EXPECT_FALSE(QFileInfo::exists(mark())) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("The program's folder or the program itself "
                                                     "may be changed")))
            << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(folder() + QStringLiteral(": "))) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("chmod go-w ") + folder()))
            << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("ends without running a lesson")))
            << run.said.toStdString();

        QFile roster(folder() + QStringLiteral("/STUDENTS.DAT"));
        ASSERT_TRUE(roster.open(QIODevice::ReadOnly));
        EXPECT_EQ(roster.readAll(), rosterBefore);
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  namesBefore);
        ::unlink(Native(mark()).constData());
    }
}

// The folder as the guide sets it up: the teacher's alone (2755), of the class group. The student
// can add no name to it, nor take away or replace the program, and the folder is one the program
// starts from.
TEST_F(ProgramFolderTest, InTheTeachersOwnFolderTheStudentPlantsNothing)
{
    programFolder(02755);
    const QStringList namesBefore =
        QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_FALSE(plant());
    const records_test::ChildReport moved = RunInChild(
        [&] {
            const QByteArray from = Native(program());
            const QByteArray to = Native(folder() + QStringLiteral("/old"));
            return ::rename(from.constData(), to.constData()) == 0 ||
                   ::unlink(from.constData()) == 0;
        },
        kStudent);
    EXPECT_TRUE(moved.output.endsWith(QStringLiteral("result:refused\n")));
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              namesBefore);

    // Neither the teacher's start nor a student's finds anything to refuse there (the program
    // as this test program's name, which is the name the program's own check looks for).
    const QString asThisProgram = folder() + u'/' + QFileInfo(pf::ProgramFile()).fileName();
    ASSERT_TRUE(CopyFile(program(), asThisProgram));
    ASSERT_EQ(::chown(Native(asThisProgram).constData(), kTeacher.uid, kTeacher.gid), 0);
    ASSERT_EQ(::chmod(Native(asThisProgram).constData(), 0755), 0);
    for (const Account &account : {kTeacher, kStudent}) {
        const records_test::ChildReport checked = RunInChild(
            [&] {
                pf::SetProgramFolderForTest(folder());
                const pf::ProgramPlace place = pf::WhoElseMayChangeTheProgram();
                if (!place.why.isEmpty())
                    pf::MsgBox(place.why);
                return place.why.isEmpty() && pf::ProgramOwner() == kTeacher.uid;
            },
            account);
        EXPECT_EQ(checked.output.toStdString(), "result:done\n") << account.uid;
    }
}

} // namespace
