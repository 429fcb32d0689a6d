// A settings file that is no regular file, or that this user may not read, is set aside at
// start-up: the menu comes up at once on the default settings, after one message naming the file
// and the reason. Nothing may wait on a pipe planted at the path.

#include "shell_fixture.h"

#include "platform/clock.h"
#include "platform/file_trust.h"
#include "records/as_account.h"
#include "records/teacher_access.h"
#include "shell/settings_check.h"
#include "support/hang_limit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct SettingsPathCase {
    const char *name;
    const char *reason; // part of the message
    // Puts the obstacle at the path.
    void (*plant)(const QByteArray &path);
    bool needsUnprivilegedLook; // the file is readable to root: look at it as another user
};

void plantPipe(const QByteArray &path)
{
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
}
void plantFolder(const QByteArray &path)
{
    ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
}
void plantDanglingLink(const QByteArray &path)
{
    ASSERT_EQ(::symlink((path + ".gone").constData(), path.constData()), 0);
}
void plantUnreadable(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0000);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "[records]\nmode=3\n", 17), 17);
    ::close(fd);
    ASSERT_EQ(::chmod(path.constData(), 0000), 0);
}

class SettingsFileStartupTest : public ShellTest,
                                public testing::WithParamInterface<SettingsPathCase>
{
};

// A blocking open of a pipe waits for ever, so a check of the time after the call would never
// run: while a watchdog lives, the test program ends with a message once its time is up. The
// time only has to tell a wait for ever from a start-up on a busy machine.
class Watchdog
{
  public:
    Watchdog()
    {
        struct sigaction bark = {};
        bark.sa_handler = &Bark;
        ::sigaction(SIGALRM, &bark, &previous_);
        ::alarm(30);
    }
    ~Watchdog()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

  private:
    static void Bark(int)
    {
        static const char said[] =
            "FAILED: start-up did not come back within 30 seconds: it waits on the settings "
            "file.\n";
        (void)!::write(STDERR_FILENO, said, sizeof said - 1);
        ::_exit(1);
    }
    struct sigaction previous_ = {};
};

TEST_P(SettingsFileStartupTest, TheMenuComesUpOnTheDefaultsAfterOneMessage)
{
    const SettingsPathCase &c = GetParam();
    const QString path = parentFolder() + QStringLiteral("/pemberic.ini");
    const QByteArray native = QFile::encodeName(path);
    c.plant(native);
    const Watchdog watchdog;
    pf::SetSettingsPath(path);

    if (c.needsUnprivilegedLook && ::geteuid() == 0) {
        // Root reads any file; the program looks at this one as an ordinary user would, and
        // start-up goes on from what it saw.
        ASSERT_EQ(::chmod(QFile::encodeName(parentFolder()).constData(), 0755), 0);
        ASSERT_EQ(::seteuid(65534), 0);
        pf::Settings();
        ASSERT_EQ(::seteuid(0), 0);
    }

    QFile roster(QDir(programFolder()).filePath(QStringLiteral("STUDENTS.DAT")));
    ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
    roster.write("Ann                  1 99");
    roster.close();

    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("was ignored"))
            .expectForm("frmLogo", [](QDialog &splash) { splash.accept(); })
            .expectForm("frmLogin",
                        [](QDialog &login) { static_cast<FrmLogin &>(login).cmdSkip->click(); });
        LoadMainMenu();
        ASSERT_NE(frmMenu, nullptr);
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_FALSE(questions.asked().empty());
        const QString message = questions.asked().front().prompt;
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        // Once only: nothing more is said about it later.
        EXPECT_EQ(pf::TakeSettingsNotice(), QString());
    }
    EXPECT_TRUE(frmMenu->isVisible());
    // The defaults: single-computer record keeping, whatever the file said.
    EXPECT_EQ(gversion, pf::kRecordModeSingleComputer);
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeSingleComputer);

    // Writing a setting makes nothing where a dead link points (root may write the unreadable
    // file itself).
    SetTeacherPassword(QStringLiteral("Chalk 42"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".gone")));
}

// On a first start (no student names yet) the welcome box leads to the teacher password, which
// is kept in the file that was set aside: the program says once that the teacher's tools stay
// closed and goes on to the login, rather than offering the password again and again.
// (The obstacles that stop every account, root included, from reading the file.)
class FirstStartSettingsTest : public SettingsFileStartupTest
{
};

TEST_P(FirstStartSettingsTest, SaysOnceThatTheToolsStayClosed)
{
    const SettingsPathCase &c = GetParam();
    const QString path = parentFolder() + QStringLiteral("/pemberic.ini");
    c.plant(QFile::encodeName(path));
    const Watchdog watchdog;
    pf::SetSettingsPath(path);

    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("was ignored"))
        .expectForm("frmLogo", [](QDialog &splash) { splash.accept(); })
        .expectForm("frmWelcome",
                    [](QDialog &welcome) { static_cast<FrmWelcome &>(welcome).cmdOK->click(); })
        .expectMessage(QStringLiteral("the teacher's tools stay closed"))
        .expectForm("frmLogin",
                    [](QDialog &login) { static_cast<FrmLogin &>(login).cmdSkip->click(); });
    LoadMainMenu();
    ASSERT_NE(frmMenu, nullptr);
    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_EQ(questions.asked().size(), 5u);
    const QString message = questions.asked()[3].prompt;
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
    EXPECT_TRUE(frmMenu->isVisible());
}

const SettingsPathCase kPipe{"Pipe", "but a pipe", plantPipe, false};
const SettingsPathCase kFolder{"Folder", "but a folder", plantFolder, false};
const SettingsPathCase kDanglingLink{"DanglingLink", "a link that leads nowhere", plantDanglingLink,
                                     false};
const SettingsPathCase kUnreadable{"Unreadable", "Permission denied", plantUnreadable, true};

std::string CaseName(const testing::TestParamInfo<SettingsPathCase> &info)
{
    return info.param.name;
}

// A settings file that is read but holds a setting the program does not understand (a value it
// does not take, a name or section it does not read as written) is named once at start, with
// what the program uses instead. A file without such a setting, an empty one and none at all say
// nothing.
struct MistypedCase {
    const char *name;
    const char *ini;  // nullptr: no file at all
    int mode;         // the record-keeping mode the program runs in
    QStringList said; // parts of the one message; empty: no message
};

class MistypedSettingsTest : public ShellTest, public testing::WithParamInterface<MistypedCase>
{
};

TEST_P(MistypedSettingsTest, AreNamedOnceAtStartWithWhatIsUsedInstead)
{
    const MistypedCase &c = GetParam();
    const QString path = parentFolder() + QStringLiteral("/pemberic.ini");
    if (c.ini) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.ini);
    }
    pf::SetSettingsPath(path);
    const bool network = c.mode == pf::kRecordModeNetwork;
    if (!network) {
        QFile roster(QDir(programFolder()).filePath(QStringLiteral("STUDENTS.DAT")));
        ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
        roster.write("Ann                  1 99");
    }
    pf::test::ScriptedQuestions questions;
    if (!c.said.isEmpty())
        questions.expectMessage(QStringLiteral("holds what the program does not understand"));
    questions.expectForm("frmLogo", [](QDialog &splash) { splash.accept(); });
    if (network)
        questions.expectForm("frmNetworkLogin", [](QDialog &login) {
            static_cast<FrmNetworkLogin &>(login).cmdSkip->click();
        });
    else
        questions.expectForm(
            "frmLogin", [](QDialog &login) { static_cast<FrmLogin &>(login).cmdSkip->click(); });
    LoadMainMenu();
    ASSERT_NE(frmMenu, nullptr);
    EXPECT_EQ(questions.unanswered(), 0);
    EXPECT_EQ(gversion, c.mode);
    if (!c.said.isEmpty()) {
        ASSERT_FALSE(questions.asked().empty());
        const QString message = questions.asked().front().prompt;
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        for (const QString &part : c.said)
            EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\n"
                                                << message.toStdString();
    }
    if (c.ini) { // the file is only read
        EXPECT_EQ(QFileInfo(path).size(), qint64(qstrlen(c.ini)));
    }
}

const MistypedCase kMistyped[] = {
    {"ModeAsAWord",
     "[records]\nmode=network\n",
     2,
     {"\"mode=network\" in [records]: the program takes 2 (single computer) or 3 (network). "
      "In use: 2, single-computer record keeping."}},
    {"SectionInCapitals",
     "[Records]\nmode=3\n",
     2,
     {"\"mode=3\" in [Records]: not read", "\"mode=\" in the [records] section",
      "In use: 2, single-computer record keeping."}},
    {"NameInCapitals", "[records]\nMode=3\n", 2, {"\"Mode=3\" in [records]: not read"}},
    {"SectionNameAfterASection",
     "[records]\nteacherPassword=x\nrecords/mode=3\n",
     2,
     {"\"records/mode=3\" in [records]: not read"}},
    {"NameOutsideAnySection",
     "mode=3\n[shell]\ndocumentationKey=96\n",
     2,
     {"\"mode=3\" outside any section: not read"}},
    {"NameInAnotherSection", "[shell]\nmode=3\n", 2, {"\"mode=3\" in [shell]: not read"}},
    {"NotASetting",
     "[records]\nmode 3\n",
     2,
     {"\"mode 3\" in [records]: not a setting", "so it is not read. In use: 2, single-computer"}},
    // A value that runs on over its line's end takes the next line in: its setting is lost.
    {"ValueRunsOnOverItsLineEnd",
     "[records]\nnote=a\\\nmode=3\n",
     2,
     {"\"note=a\\\" in [records]: its value runs on over the line's end", "not as settings."}},
    {"EveryOtherSetting",
     "[records]\npasswordOffset=200\n[shell]\ndocumentationKey=0\nlauncher=/usr/bin/env\n",
     2,
     {"\"passwordOffset=200\" in [records]: the program takes a whole number from 1 to 127. In "
      "use: 7.",
      "\"documentationKey=0\" in [shell]: the program takes a character code from 1 to 255. In "
      "use: 31.",
      "\"launcher=/usr/bin/env\" in [shell]", "In use: no launcher"}},
    {"ANetworkModeWithAMistake",
     "[records]\nmode=3\nmode=3\npasswordOffset=x\n",
     3,
     {"\"passwordOffset=x\"", "In use: 7."}},
    // The reader counts a key with its section in its name, above every heading, as that
    // section's; of it and the same key in its section the later line counts.
    {"KeyWithItsSectionOutsideAnySection", "records/mode=3\n", 3, {}},
    {"KeyWithItsSectionOutsideAnySectionAndInItsSection",
     "records/mode=3\n[records]\nmode=network\n",
     2,
     {"\"mode=network\" in [records]: the program takes 2 (single computer) or 3 (network)"}},
    // A file of junk names its first faults and says that there are more.
    {"ManyLinesThatAreNotSettings",
     "[notes]\nx1\nx2\nx3\nx4\nx5\nx6\nx7\nx8\nx9\nx10\nx11\nx12\nx13\nx14\n",
     2,
     {"\"x12\" in [notes]: not a setting",
      "More lines of the file are faulty than the 12 named here"}},
    // The default launcher is not there: no launcher is started, and the message says so.
    {"LauncherInCapitals",
     "[shell]\nLauncher=/usr/bin/xterm\n",
     2,
     {"\"Launcher=/usr/bin/xterm\" in [shell]: not read",
      "In use: no launcher will be started (there is no ", "OrvantaMenu.exe; File > Exit just"}},
    {"EverySettingRight",
     "; the school's settings\n[records]\nmode=3\npasswordOffset=9\n\n[shell]\n"
     "documentationKey=96\nlauncher=OtherMenu\n[benchmark]\nfirstPaintMarker=\n[other]\nkept=1\n",
     3,
     {}},
    {"Empty", "", 2, {}},
    {"NoFile", nullptr, 2, {}},
};

// A file of junk as long as a settings file may be is checked in time in step with its length
// (a limit a busy machine keeps, far below what work growing with the square of the lines
// takes), and the message stays short enough to read and lay out.
TEST_F(ShellTest, AFileOfJunkIsCheckedQuicklyIntoAShortMessage)
{
    const QString path = parentFolder() + QStringLiteral("/pemberic.ini");
    QByteArray junk;
    for (int i = 0; junk.size() < 64 * 1024 - 40; ++i)
        junk += "[s" + QByteArray::number(i) + "]\nmode 3\nLauncher=x\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(junk);
    file.close();
    pf::SetSettingsPath(path);
    QElapsedTimer timer;
    timer.start();
    const QString message = MistypedSettingsNotice();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(message.contains(QStringLiteral("More lines of the file are faulty")));
    EXPECT_LT(message.size(), 8000);
}

INSTANTIATE_TEST_SUITE_P(Settings, MistypedSettingsTest, testing::ValuesIn(kMistyped),
                         [](const testing::TestParamInfo<MistypedCase> &info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Obstacles, SettingsFileStartupTest,
                         testing::Values(kPipe, kFolder, kDanglingLink, kUnreadable), CaseName);
INSTANTIATE_TEST_SUITE_P(Obstacles, FirstStartSettingsTest,
                         testing::Values(kPipe, kFolder, kDanglingLink), CaseName);

} // namespace

namespace
{

// The program's folder or file that an account other than root and their owner may change, or a
// folder above it that such an account may rename in (no sticky bit), is named at start, with how
// to mend it, and the program ends there, before the login or any lesson. After the mend the
// message names, the program starts.
struct ProgramPlaceCase {
    const char *name;
    const char *folder; // the folder to change: "program", "parent" or "file"
    mode_t mode;
    const char *named; // which path the message names: "program", "parent", "file"; "" none
    const char *mend;  // part of the message
};

class ProgramPlaceStartupTest : public ShellTest,
                                public testing::WithParamInterface<ProgramPlaceCase>
{
};

TEST_P(ProgramPlaceStartupTest, IsNamedAtStartWithHowToMendItAndEndsTheProgram)
{
    const ProgramPlaceCase &c = GetParam();
    // The settings elsewhere, so that only the program's place is in question.
    QTemporaryDir settingsFolder;
    ASSERT_TRUE(settingsFolder.isValid());
    pf::SetSettingsPath(settingsFolder.filePath(QStringLiteral("pemberic.ini")));
    const QString file = pf::ProgramFile();
    ASSERT_EQ(QFileInfo(file).absolutePath(), programFolder());
    {
        QFile program(file);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0755), 0);
    const auto pathOf = [&](const QString &which) {
        return which == QLatin1String("program")  ? programFolder()
               : which == QLatin1String("parent") ? parentFolder()
                                                  : file;
    };
    const QByteArray changed = QFile::encodeName(pathOf(QLatin1String(c.folder)));
    // A group of others: the running account's own group may have that account alone in it.
    const std::optional<gid_t> others = records_test::GroupOfOthers(61660);
    if (others) {
        ASSERT_EQ(::chown(changed.constData(), uid_t(-1), *others), 0);
    } else if ((c.mode & S_IWGRP) && !(c.mode & S_IWOTH)) {
        GTEST_SKIP() << records_test::kNoGroupOfOthers;
    }
    ASSERT_EQ(::chmod(changed.constData(), c.mode), 0);
    const QString named = QLatin1String(c.named);
    QFile roster(QDir(programFolder()).filePath(QStringLiteral("STUDENTS.DAT")));
    ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
    roster.write("Ann                  1 99");
    roster.close();

    const auto startUp = [] {
        pf::test::ScriptedQuestions questions;
        questions.expectForm("frmLogo", [](QDialog &splash) { splash.accept(); })
            .expectForm("frmLogin",
                        [](QDialog &login) { static_cast<FrmLogin &>(login).cmdSkip->click(); });
        LoadMainMenu();
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(questions.asked().size(), 2u);
        EXPECT_TRUE(frmMenu && frmMenu->isVisible());
    };
    if (named.isEmpty()) {
        startUp();
        return;
    }
    // The end of the program is the end of a child of the test.
    const records_test::ChildReport report = records_test::RunInChild([] {
        LoadMainMenu();
        return true;
    });
    ASSERT_TRUE(report.finished);
    EXPECT_TRUE(WIFEXITED(report.status) && WEXITSTATUS(report.status) == 1)
        << report.output.toStdString();
    EXPECT_FALSE(report.output.contains(QStringLiteral("result:")));
    const QString message = report.output;
    EXPECT_EQ(message.count(QStringLiteral("message:")), 1) << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("message:The program's folder or the program itself")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(pathOf(named) + QLatin1Char(':')) ||
                message.contains(pathOf(named) + QLatin1Char(' ')))
        << message.toStdString();
    const QString mend = QLatin1String(c.mend) + u' ' + pathOf(named);
    EXPECT_TRUE(message.contains(mend)) << message.toStdString();
    // Who runs it: the owner of what it changes, this account (or root, when the test runs as
    // root).
    EXPECT_TRUE(message.contains(
        ::geteuid() == 0 ? QStringLiteral("To mend it, root runs:")
                         : QStringLiteral("To mend it, the account %1, who owns it, runs:")
                               .arg(pf::AccountName(::geteuid()))))
        << message.toStdString();

    // The mend the message names lets the program start.
    const QByteArray command = mend.toLocal8Bit();
    ASSERT_EQ(std::system(command.constData()), 0) << command.constData();
    startUp();
}

const ProgramPlaceCase kProgramPlaces[] = {
    // What a teacher with umask 002 got from an install into a setgid class folder.
    {"GroupWritableFolder", "program", 02775, "program", "chmod go-w"},
    {"StickyButWritableFolder", "program", 01777, "program", "chmod go-w"},
    {"GroupWritableProgram", "file", 0775, "file", "chmod go-w"},
    {"FolderAboveWithoutStickyBit", "parent", 0777, "parent", "chmod +t"},
    // The documented class folder: others write it, the sticky bit keeps the program's folder.
    {"FolderAboveWithStickyBit", "parent", 03777, "", ""},
    {"InstalledAsTheInstallGivesIt", "program", 02755, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Places, ProgramPlaceStartupTest, testing::ValuesIn(kProgramPlaces),
                         [](const testing::TestParamInfo<ProgramPlaceCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace
{

// The benchmark's first-paint marker is written when the menu first paints, to the file the
// setting names; not where another account could have put something at its name (a folder every
// account may rename in, without the sticky bit), nor into anything but a regular file.
TEST_F(ShellTest, TheFirstPaintMarkerIsWrittenOnlyWhereNobodyElseCouldPutAnythingAtItsName)
{
    const QString open = parentFolder() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString pipe = parentFolder() + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString marker;
        bool written;
    } cases[] = {
        {parentFolder() + QStringLiteral("/marker"), true},
        {open + QStringLiteral("/marker"), false},
        {pipe, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.marker.toStdString());
        setSetting(QStringLiteral("benchmark/firstPaintMarker"), c.marker);
        startUp();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < (c.written ? pf::test::kHangLimitMs : 2000) &&
               !(QFileInfo(c.marker).isFile() && QFileInfo(c.marker).size() > 0))
            pf::WaitForEvents(20);
        QFile marker(c.marker);
        if (c.written) {
            ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
            const QByteArray line = marker.readAll();
            EXPECT_TRUE(line.endsWith('\n'));
            EXPECT_GT(line.trimmed().toLongLong(), 0);
        } else {
            EXPECT_TRUE(!QFileInfo(c.marker).isFile() || QFileInfo(c.marker).size() == 0);
        }
        delete frmMenu;
        frmMenu = nullptr;
    }
}

} // namespace
