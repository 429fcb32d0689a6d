// pemberic-class install: the program and the tool, from the tool's own folder, into the program's
// folder, judged first as the program judges its own folder. The tool runs from a scratch build
// folder of its own here, beside a small stand-in for the program.

#include "support/hang_limit.h"
#include "support/test_paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class InstallProgramTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch_.isValid());
        build_ = scratch_.filePath(QStringLiteral("build"));
        ASSERT_TRUE(QDir().mkpath(build_));
        ASSERT_TRUE(QFile::copy(pf::test::ClassTool(), Built("pemberic-class")));
        WriteProgram("the program, first build\n");
    }

    QString Built(const char *name) const { return build_ + u'/' + QLatin1String(name); }
    QString Path(const QString &name) const { return scratch_.filePath(name); }

    void WriteProgram(const QByteArray &bytes)
    {
        QFile program(Built("pemberic"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
        program.write(bytes);
    }

    // Runs the tool's install mode under the umask; the exit code, and what it said in *said.
    int Install(const QStringList &arguments, QString *said = nullptr, mode_t umask = 022)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.setChildProcessModifier([umask] { ::umask(umask); });
        tool.start(Built("pemberic-class"), QStringList{QStringLiteral("install")} + arguments);
        EXPECT_TRUE(tool.waitForFinished(pf::test::kHangLimitMs));
        if (said)
            *said = QString::fromLocal8Bit(tool.readAll());
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    // Runs a command a message printed, as this account types it into a shell.
    static int RunPrinted(const QString &command)
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        EXPECT_TRUE(shell.waitForFinished(pf::test::kHangLimitMs));
        return shell.exitCode();
    }

    static mode_t Mode(const QString &path)
    {
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir scratch_;
    QString build_;
};

// The check makes nothing; the install makes every missing folder drwxr-xr-x (drwxr-sr-x in a
// setgid folder) and each file rwxr-xr-x, whatever the umask.
TEST_F(InstallProgramTest, ChecksFirstThenMakesTheMissingFoldersOpenWhateverTheUmask)
{
    for (const mode_t umask : {mode_t(002), mode_t(022), mode_t(077)}) {
        for (const bool setgid : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("umask %1, setgid %2").arg(umask, 3, 8).arg(setgid).toStdString());
            const QString parent = Path(QStringLiteral("u%1-%2").arg(umask).arg(setgid));
            ASSERT_TRUE(QDir().mkdir(parent));
            ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), setgid ? 02755 : 0755), 0);
            const QString folder = parent + QStringLiteral("/a/b/Program");
            QString said;

            EXPECT_EQ(Install({QStringLiteral("--check"), folder}, &said, umask), 0)
                << said.toStdString();
            EXPECT_TRUE(QDir(parent)
                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                            .isEmpty())
                << "the check made something";

            ASSERT_EQ(Install({folder}, &said, umask), 0) << said.toStdString();
            const mode_t folderMode = setgid ? 02755 : 0755;
            for (const QString &made :
                 {parent + QStringLiteral("/a"), parent + QStringLiteral("/a/b"), folder})
                EXPECT_EQ(Mode(made), folderMode) << made.toStdString();
            for (const char *name : {"pemberic", "pemberic-class"}) {
                const QString installed = folder + u'/' + QLatin1String(name);
                EXPECT_EQ(Mode(installed), mode_t(0755)) << name;
                EXPECT_EQ(Bytes(installed), Bytes(Built(name))) << name;
            }
            EXPECT_EQ(
                QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                (QStringList{QStringLiteral("pemberic"), QStringLiteral("pemberic-class")}));
        }
    }
}

// A program that runs while it is replaced keeps running what it started from: each file is a new
// file renamed over the old, never the old one written again. A link at a name the install
// writes (left by a stopped install, or the folder owner's own) is replaced, never followed.
TEST_F(InstallProgramTest, ReplacesEachFileWholeAndFollowsNoLinkAtItsNames)
{
    const QString folder = Path(QStringLiteral("Program"));
    QString said;
    ASSERT_EQ(Install({folder}, &said), 0) << said.toStdString();
    const int running =
        ::open(QFile::encodeName(folder + QStringLiteral("/pemberic")).constData(), O_RDONLY);
    ASSERT_GE(running, 0);

    const QString victim = Path(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep\n");
    }
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/.pemberic.installing")));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/pemberic-class")));
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/pemberic-class")));
    WriteProgram("the program, second build\n");

    ASSERT_EQ(Install({folder}, &said), 0) << said.toStdString();
    char old[64] = {};
    EXPECT_EQ(QByteArray(old, int(::pread(running, old, sizeof old, 0))),
              QByteArray("the program, first build\n"));
    ::close(running);
    EXPECT_EQ(Bytes(folder + QStringLiteral("/pemberic")),
              QByteArray("the program, second build\n"));
    EXPECT_EQ(Bytes(victim), QByteArray("keep\n"));
    for (const char *name : {"pemberic", "pemberic-class"})
        EXPECT_TRUE(QFileInfo(folder + u'/' + QLatin1String(name)).isFile() &&
                    !QFileInfo(folder + u'/' + QLatin1String(name)).isSymLink())
            << name;
    // The link at a name an older install used is left as it is, and no scratch file stays.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/.pemberic.installing")).isSymLink());
    EXPECT_TRUE(
        QDir(folder)
            .entryList({QStringLiteral(".*.new-*")}, QDir::AllEntries | QDir::Hidden | QDir::System)
            .isEmpty());
}

// A folder others may change, the program's or one above it without the sticky bit, is refused
// before anything is made or copied, with the command that mends it; run as printed, the install
// goes on.
TEST_F(InstallProgramTest, RefusesAFolderOthersMayChangeWithTheCommandThatMendsIt)
{
    struct Case {
        const char *what;
        QString open;   // the folder made 0777
        QString folder; // the program's folder
        QString mend;   // the command the message gives
    };
    const QString shared = Path(QStringLiteral("shared"));
    const Case cases[] = {
        {"the program's folder", Path(QStringLiteral("Program")), Path(QStringLiteral("Program")),
         QStringLiteral("chmod go-w ") + Path(QStringLiteral("Program"))},
        {"a folder above", shared, shared + QStringLiteral("/Program"),
         QStringLiteral("chmod +t ") + shared},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkdir(c.open));
        ASSERT_EQ(::chmod(QFile::encodeName(c.open).constData(), 0777), 0);
        QString said;
        EXPECT_EQ(Install({QStringLiteral("--check"), c.folder}, &said), 1);
        EXPECT_EQ(Install({c.folder}, &said), 1);
        EXPECT_TRUE(
            said.contains(QStringLiteral("The program cannot be installed into ") + c.folder))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("every account may change it")))
            << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("/pemberic"))) << "it was copied";

        const QStringList lines = said.split(u'\n');
        const auto printed = std::find_if(lines.begin(), lines.end(), [&c](const QString &line) {
            return line.trimmed() == c.mend;
        });
        ASSERT_NE(printed, lines.end()) << said.toStdString();
        ASSERT_EQ(RunPrinted(*printed), 0);
        EXPECT_EQ(Install({c.folder}, &said), 0) << said.toStdString();
        EXPECT_TRUE(QFileInfo(c.folder + QStringLiteral("/pemberic")).isFile());
    }
}

// A program folder its owner's own group may write (a group with nobody else in it) passes the
// walk, but the install leaves it writable by its owner alone: whoever joins that group later may
// not change the program.
TEST_F(InstallProgramTest, TakesTheGroupsWriteFromAFolderOfTheOwnersOwnGroup)
{
    const QString folder = Path(QStringLiteral("Program"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), ::getegid()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
    QString said;
    const int code = Install({folder}, &said);
    if (code != 0 && said.contains(QStringLiteral("its group may change it")))
        GTEST_SKIP() << "this account's group is not its own alone: " << said.toStdString();
    ASSERT_EQ(code, 0) << said.toStdString();
    EXPECT_EQ(Mode(folder), mode_t(0755));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/pemberic")).isFile());
}

// Root installing into a shared folder where a student made the program's folder first: the
// student's folder may hold what the student made, so nothing printed moves it, removes it or
// gives it to anybody; the message says whose it is, and the folder stays as it was.
TEST_F(InstallProgramTest, RootIsGivenNoCommandThatMovesAStudentsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder another account's needs root";
    constexpr uid_t kStudent = 61612;
    const QString shared = Path(QStringLiteral("shared"));
    const QString folder = shared + QStringLiteral("/Program");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    {
        QFile planted(folder + QStringLiteral("/notes"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("the student's notes\n");
    }
    for (const QString &path : {folder, folder + QStringLiteral("/notes")})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kStudent, kStudent), 0);

    QString said;
    EXPECT_EQ(Install({folder}, &said), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/pemberic")));
    EXPECT_TRUE(said.contains(QStringLiteral("61612"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("move it aside"))) << said.toStdString();
    for (const QString &line : said.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("    ")))
            continue;
        for (const char *never : {"mv ", "rm ", "rmdir ", "chown ", "mkdir "})
            EXPECT_FALSE(line.contains(QLatin1String(never))) << said.toStdString();
    }
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kStudent);
    EXPECT_EQ(Bytes(folder + QStringLiteral("/notes")), QByteArray("the student's notes\n"));
}

} // namespace
