// The class tool's network-mode, which each student's account runs once, and the bound every
// message of the tool keeps, whatever path it is given.

#include "as_account.h"
#include "support/test_paths.h"

#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/settings.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "support/hang_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built class tool with the arguments, as the account (this one when none is given),
// with the environment given added to this one's.
ToolRun RunTool(const QStringList &arguments, const QStringList &environment = {},
                const Account &account = {})
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PEMBERIC_SETTINGS"));
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    tool.setProcessEnvironment(env);
    tool.setChildProcessModifier([account] {
        ::umask(022);
        BecomeOrExit(account);
    });
    tool.start(pf::test::ClassTool(), arguments);
    ToolRun run;
    if (!tool.waitForFinished(pf::test::kHangLimitMs)) {
        tool.kill();
        tool.waitForFinished();
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The settings an account already has (the teacher password's hash among them, comments, other
// sections) are all kept, and records/mode=3 then counts; a second run changes nothing. A file
// that sets another mode is set to network mode, and one without [records] gains the section.
TEST(NetworkModeTool, SetsNetworkModeAndKeepsEverySettingTheAccountHas)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(QStringLiteral("pemberic.ini"));
    const QByteArray hash = "teacherPassword=pbkdf2-sha256$120000$c2FsdHNhbHQ=$q83vEjRWeJCrze8S";
    const struct {
        const char *what;
        QByteArray before;
    } cases[] = {
        {"a teacher password and other settings",
         "; my settings\n[shell]\ndocumentationKey=31\n\n[records]\n" + hash + "\n"},
        {"single-computer mode set", "[records]\nmode=2\n" + hash + "\n"},
        {"no records section", "[shell]\ndocumentationKey=31\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Write(path, c.before);
        const ToolRun set = RunTool({QStringLiteral("network-mode")},
                                    {QStringLiteral("PEMBERIC_SETTINGS=") + path});
        EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
        EXPECT_TRUE(set.out.contains(QStringLiteral("is set in ") + path)) << set.out.toStdString();
        const QByteArray after = ReadAll(path);
        for (const QByteArray &line : c.before.split('\n'))
            EXPECT_TRUE(after.contains(line)) << line.toStdString();
        const pf::SettingsCopy settings(after);
        EXPECT_EQ(settings.value(QStringLiteral("records/mode")).toInt(), pf::kRecordModeNetwork);
        if (c.before.contains("teacherPassword"))
            EXPECT_EQ(settings.value(QStringLiteral("records/teacherPassword")).toString(),
                      QString::fromLatin1(hash.mid(16)));
        EXPECT_EQ(settings.value(QStringLiteral("shell/documentationKey")).toInt(),
                  c.before.contains("documentationKey") ? 31 : 0);

        const ToolRun again = RunTool({QStringLiteral("network-mode")},
                                      {QStringLiteral("PEMBERIC_SETTINGS=") + path});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_TRUE(again.out.contains(QStringLiteral("already"))) << again.out.toStdString();
        EXPECT_EQ(ReadAll(path), after);
    }
}

// A [records] section with a damaged line in it may not say what its writer meant, though the
// reader takes mode=3 from it: a line that is no setting ("mode 2"), or a value that runs on and
// hides the mode line after it. The tool never calls such a file set already, and exits with a
// message naming the file; damage in another section leaves mode=3 as set.
TEST(NetworkModeTool, ADamagedLineAroundTheModeIsNeverTakenAsSet)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(QStringLiteral("pemberic.ini"));
    const struct {
        const char *what;
        QByteArray before;
        bool set; // counts as network mode already
    } cases[] = {
        {"a line that is no setting", "[records]\nmode=3\nmode 2\n", false},
        {"a value that runs on over the next mode line", "[records]\nmode=3\nnote=a\\\nmode=2\n",
         false},
        {"a damaged line in another section", "[records]\nmode=3\n[shell]\njunk\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Write(path, c.before);
        ASSERT_EQ(pf::SettingsCopy(c.before).value(QStringLiteral("records/mode")).toInt(),
                  pf::kRecordModeNetwork);
        const ToolRun run = RunTool({QStringLiteral("network-mode")},
                                    {QStringLiteral("PEMBERIC_SETTINGS=") + path});
        EXPECT_EQ(run.out.contains(QStringLiteral("already")), c.set) << run.out.toStdString();
        if (c.set) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(ReadAll(path), c.before);
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();
        // The cause named is the damaged line, not a mode line that does not exist.
        EXPECT_TRUE(run.err.contains(QStringLiteral("a line that is no setting")))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("counts over it"))) << run.err.toStdString();
    }
}

// Each refusal of network-mode gives the command that mends it, and the command that runs it
// again: a link at the settings file's name that leads nowhere is moved aside by the account, a
// damaged line is left to the account's editor. Run as printed (the editor's work done by hand),
// the next run sets network mode.
TEST(NetworkModeTool, EveryRefusalGivesTheMendAndTheRunAgain)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(QStringLiteral("pemberic.ini"));
    const QString setting = QStringLiteral("PEMBERIC_SETTINGS=") + path;
    const auto printed = [](const QString &said, const QString &start) {
        for (const QString &line : said.split(u'\n'))
            if (line.startsWith(QStringLiteral("    ") + start))
                return line.trimmed();
        return QString();
    };
    const auto runPrinted = [&](const QString &command) {
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PEMBERIC_SETTINGS"), path);
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        return shell.waitForFinished(pf::test::kHangLimitMs) &&
               shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
    };
    const QString tool = QFileInfo(pf::test::ClassTool()).canonicalFilePath();
    const struct {
        const char *what;
        std::function<void()> plant;
        const char *mend;               // the start of the mend's command line
        std::function<void()> byEditor; // what the account's editor does, when that is the mend
    } cases[] = {
        {"a link that leads nowhere",
         [&] {
             ASSERT_EQ(
                 ::symlink(QFile::encodeName(home.filePath(QStringLiteral("gone"))).constData(),
                           QFile::encodeName(path).constData()),
                 0);
         },
         "mv -n -T ",
         {}},
        {"a damaged line", [&] { Write(path, "[records]\nmode=3\nmode 2\n"); }, "sensible-editor ",
         [&] { Write(path, "[records]\nmode=3\n"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name :
             QDir(home.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(home.filePath(name));
        c.plant();
        const ToolRun run = RunTool({QStringLiteral("network-mode")}, {setting});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QString mend = printed(run.err, QString::fromLatin1(c.mend));
        EXPECT_TRUE(mend.contains(path)) << run.err.toStdString();
        const QString again = printed(run.err, tool);
        EXPECT_EQ(again, tool + QStringLiteral(" network-mode")) << run.err.toStdString();
        if (c.byEditor)
            c.byEditor();
        else
            EXPECT_TRUE(runPrinted(mend)) << mend.toStdString();
        EXPECT_TRUE(runPrinted(again)) << again.toStdString();
        EXPECT_EQ(pf::SettingsCopy(ReadAll(path)).value(QStringLiteral("records/mode")).toInt(),
                  pf::kRecordModeNetwork);
    }
}

// A fresh account's settings: the file and its folders are made in the account's own home, its
// alone to read; a settings file another account could change is left as it is, and said so.
TEST(NetworkModeTool, MakesAFreshAccountsFileAndRefusesOneOthersMayChange)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const Account student{61601, 61601, {61601}};
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), student.uid, student.gid), 0);
    const Account as = root ? student : Account{};
    const ToolRun made =
        RunTool({QStringLiteral("network-mode")},
                {QStringLiteral("HOME=") + home.path(), QStringLiteral("XDG_CONFIG_HOME=")}, as);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString path = home.filePath(QStringLiteral(".config/Pemberic/pemberic.ini"));
    EXPECT_EQ(pf::SettingsCopy(ReadAll(path)).value(QStringLiteral("records/mode")).toInt(),
              pf::kRecordModeNetwork);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    if (root)
        EXPECT_EQ(info.st_uid, student.uid);

    // A file others may change is left as it is, and the message names what is wrong and the
    // one command that mends it, with who runs it: run so, the tool then sets the mode, or finds
    // it set already. Never "add the line" where the line is there.
    const std::optional<gid_t> others = GroupOfOthers(61699);
    const QString shared = home.filePath(QStringLiteral("shared.ini"));
    const QByteArray sharedPath = QFile::encodeName(shared);
    const struct {
        const char *what;
        QByteArray content;
        mode_t mode;
        bool group; // given a group with other members
        const char *after;
    } cases[] = {
        {"every account may change it", "[records]\nmode=2\n", 0666, false, "is set in"},
        {"mode=3 that its group may change", "[records]\nmode=3\n", 0664, true, "already"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.group && !others)
            GTEST_SKIP() << kNoGroupOfOthers; // the last case
        QFile::remove(shared);
        Write(shared, c.content, c.mode);
        if (root)
            ASSERT_EQ(::chown(sharedPath.constData(), student.uid, c.group ? *others : student.gid),
                      0);
        else if (c.group)
            ASSERT_EQ(::chown(sharedPath.constData(), uid_t(-1), *others), 0);
        const ToolRun refused = RunTool({QStringLiteral("network-mode")},
                                        {QStringLiteral("PEMBERIC_SETTINGS=") + shared}, as);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("was not changed")))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QStringLiteral("add the line")))
            << refused.err.toStdString();
        EXPECT_EQ(ReadAll(shared), c.content);
        const QString mend = QStringLiteral("chmod go-w ") + pf::ShellWord(shared);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("runs:\n\n    ") + mend + u'\n'))
            << refused.err.toStdString();
        const QByteArray line = mend.toLocal8Bit();
        EXPECT_TRUE(RunInChild([&] { return std::system(line.constData()) == 0; }, as)
                        .output.endsWith("result:done\n"));
        const ToolRun set = RunTool({QStringLiteral("network-mode")},
                                    {QStringLiteral("PEMBERIC_SETTINGS=") + shared}, as);
        EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
        EXPECT_TRUE(set.out.contains(QLatin1String(c.after))) << set.out.toStdString();
        EXPECT_EQ(pf::SettingsCopy(ReadAll(shared)).value(QStringLiteral("records/mode")).toInt(),
                  pf::kRecordModeNetwork);
    }
}

// The settings file network-mode just set, widened to every account before it is read again: what
// is read then is not taken as network mode, and the message names the widening with its mend.
QByteArray gWidened;

TEST(NetworkModeTool, AFileWidenedOnceTheLineIsAddedIsNotTakenAsSet)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString settings = home.filePath(QStringLiteral("settings.ini"));
    Write(settings, "[records]\nmode=1\n");
    const QString err = home.filePath(QStringLiteral("err"));
    gWidened = QFile::encodeName(settings);
    const pid_t child = ::fork();
    if (child == 0) {
        const int e =
            ::open(QFile::encodeName(err).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(e, 2);
        pf::SetSettingsPath(settings);
        class_tools::SetNetworkModeAddedHookForTest([] { ::chmod(gWidened.constData(), 0666); });
        const int code = class_tools::NetworkMode({});
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_TRUE(pf::test::WaitForChild(child, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    const QString said = QString::fromLocal8Bit(ReadAll(err));
    EXPECT_TRUE(said.contains(QStringLiteral("is not used: every account may change it")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("chmod go-w ") + pf::ShellWord(settings)))
        << said.toStdString();
}

// A path of 100,000 characters given to the tool never comes back whole: where a message names
// it, its start and its end are kept and it is said to be cut.
// A count is said in the number it has: none and many alike in the plural, one alone not.
TEST(ClassToolMessages, ACountIsSaidInTheNumberItHas)
{
    const struct {
        qint64 count;
        const char *said;
    } cases[] = {{0, "0 records"}, {1, "1 record"}, {2, "2 records"}, {-1, "-1 records"}};
    for (const auto &c : cases)
        EXPECT_EQ(
            class_tools::CountOf(c.count, QStringLiteral("record"), QStringLiteral("records")),
            QLatin1String(c.said));
}

TEST(ClassToolMessages, AVeryLongPathIsCutInEveryMessage)
{
    const QString start = QStringLiteral("/nowhere/start-of-the-path/");
    const QString end = QStringLiteral("/end-of-the-path");
    const QString path = start + QString(100000 - start.size() - end.size(), u'x') + end;
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("mend-records"), path},
          QStringList{QStringLiteral("copy"), path, QStringLiteral("1"), path},
          QStringList{QStringLiteral("make-files"), path, path},
          QStringList{QStringLiteral("install"), QStringLiteral("--check"), path}}) {
        SCOPED_TRACE(arguments.front().toStdString());
        const ToolRun run = RunTool(arguments);
        EXPECT_NE(run.exitCode, 0);
        const QString said = run.out + run.err;
        EXPECT_FALSE(said.isEmpty());
        EXPECT_LT(said.size(), 20000) << said.left(2000).toStdString();
        EXPECT_FALSE(said.contains(path.left(1000)));
        // Where the message names the path, it shows its start and says it was cut.
        if (said.contains(start.left(20)))
            EXPECT_TRUE(said.contains(QStringLiteral("(cut: a path of "))) << said.toStdString();
    }
}

} // namespace
} // namespace records_test
