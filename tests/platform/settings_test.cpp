#include "platform/settings.h"

#include "platform/file_trust.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "support/hang_limit.h"
#include "support/traced_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointF>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class SettingsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        savedEnvironment_ = qgetenv("PEMBERIC_SETTINGS");
        qunsetenv("PEMBERIC_SETTINGS");
    }
    void TearDown() override
    {
        pf::SetSettingsPath(QString());
        if (savedEnvironment_.isNull())
            qunsetenv("PEMBERIC_SETTINGS");
        else
            qputenv("PEMBERIC_SETTINGS", savedEnvironment_);
    }

    QString path(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Writes an INI file and makes it the settings file.
    void useIni(const char *name, const QByteArray &content)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        pf::SetSettingsPath(path(name));
    }

  private:
    QTemporaryDir dir_;
    QByteArray savedEnvironment_;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults)
{
    pf::SetSettingsPath(path("none.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeSingleComputer);
    EXPECT_EQ(pf::DocumentationKeyCode(), 31);
    EXPECT_EQ(pf::PasswordOffset(), pf::kDefaultPasswordOffset);
    EXPECT_EQ(pf::PasswordOffset(17), 17);
    EXPECT_EQ(pf::LauncherPath(), QString());
    EXPECT_FALSE(QFile::exists(path("none.ini"))); // reading creates nothing
}

TEST_F(SettingsTest, StoredValuesAreRead)
{
    useIni("set.ini", "[records]\nmode=3\npasswordOffset=-4\n"
                      "[shell]\ndocumentationKey=96\nlauncher=/opt/orvanta/menu\n");
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeNetwork);
    EXPECT_EQ(pf::PasswordOffset(17), -4);
    EXPECT_EQ(pf::DocumentationKeyCode(), 96);
    EXPECT_EQ(pf::LauncherPath(), QStringLiteral("/opt/orvanta/menu"));
}

TEST_F(SettingsTest, UnusableValuesReadAsTheDefaults)
{
    struct Case {
        const char *ini;
        int mode, key, offset;
    };
    const Case cases[] = {
        {"[records]\nmode=5\n[shell]\ndocumentationKey=0\n", 2, 31, 0},
        {"[records]\nmode=abc\npasswordOffset=x\n[shell]\ndocumentationKey=256\n", 2, 31, 0},
        {"[records]\nmode=2\n[shell]\ndocumentationKey=255\n", 2, 255, 0},
    };
    for (const Case &c : cases) {
        useIni("bad.ini", c.ini);
        EXPECT_EQ(pf::RecordKeepingMode(), c.mode) << c.ini;
        EXPECT_EQ(pf::DocumentationKeyCode(), c.key) << c.ini;
        EXPECT_EQ(pf::PasswordOffset(), c.offset) << c.ini;
    }
}

TEST_F(SettingsTest, RedirectionSwitchesFiles)
{
    useIni("first.ini", "[records]\nmode=3\n");
    EXPECT_EQ(pf::RecordKeepingMode(), 3);

    pf::SetSettingsPath(path("second.ini"));
    EXPECT_EQ(pf::SettingsPath(), path("second.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), 2);

    pf::SetSettingsPath(path("first.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), 3);
}

TEST_F(SettingsTest, EnvironmentVariableChoosesTheFileUnlessAPathIsSet)
{
    useIni("env.ini", "[records]\nmode=3\n");
    pf::SetSettingsPath(QString());
    EXPECT_TRUE(pf::SettingsPath().endsWith(QStringLiteral("/pemberic.ini")));
    EXPECT_NE(pf::SettingsPath(), path("env.ini"));

    qputenv("PEMBERIC_SETTINGS", path("env.ini").toLocal8Bit());
    pf::SetSettingsPath(QString()); // reopen
    EXPECT_EQ(pf::SettingsPath(), path("env.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), 3);

    pf::SetSettingsPath(path("other.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), 2);
}

// What Qt's own INI writer writes (the form of users' existing settings files) reads back as Qt
// reads it: every kind of value, and names that need escaping.
TEST_F(SettingsTest, WhatQtsIniWriterWritesReadsBackAsQtReadsIt)
{
    const std::pair<const char *, QVariant> written[] = {
        {"records/mode", 3},
        {"records/passwordOffset", -4},
        {"shell/launcher", QStringLiteral("/opt/orvanta/menu with blanks  ")},
        {"shell/quoted", QStringLiteral("  \"quoted\" ; no comment = no key")},
        {"shell/list",
         QStringList{QStringLiteral("a"), QStringLiteral("b, c"), QStringLiteral(" d ")}},
        {"shell/oneItem", QStringList{QStringLiteral("x")}},
        {"shell/noItems", QStringList{}},
        {"shell/lines", QStringLiteral("one\ntwo\r\nthree\ttab\\back")},
        {"shell/unicode", QStringLiteral("\u03A9mega \u2013 N\u00FA\u00F1ez \u6F22\u5B57")},
        {"shell/at", QStringLiteral("@ByteArray(not bytes)")},
        {"shell/empty", QString()},
        {"shell/invalid", QVariant()},
        {"shell/bytes", QByteArray("\x01\x02zz", 4)},
        {"shell/point", QPointF(1.5, 2)},
        {"benchmark/firstPaintMarker", QStringLiteral("/tmp/marker")},
        {"Other Section/Key With Blanks", QStringLiteral("v")},
        {"other/name=with=equals;and;semicolons", QStringLiteral("v2")},
        {"other/per%cent", QStringLiteral("p")},
        {"other/\u00DCn\u00EFcode", QStringLiteral("u")},
        {"General/x", 1},
        {"outside", QStringLiteral("top")},
    };
    {
        QSettings writer(path("qt.ini"), QSettings::IniFormat);
        for (const auto &[key, value] : written)
            writer.setValue(QString::fromUtf8(key), value);
    }
    // Qt's reader keeps what was written by the file's name: it reads the file under another.
    ASSERT_TRUE(QFile::copy(path("qt.ini"), path("qt-read.ini")));
    QFile file(path("qt.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pf::SettingsCopy copy(file.readAll());
    QSettings reader(path("qt-read.ini"), QSettings::IniFormat);
    QStringList listed;
    for (const pf::SettingsCopy::Setting &setting : copy.settings())
        listed << setting.key;
    listed.sort();
    QStringList all = reader.allKeys();
    all.sort();
    EXPECT_EQ(listed, all);
    for (const QString &key : all) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(copy.contains(key));
        EXPECT_EQ(copy.value(key), reader.value(key));
        EXPECT_FALSE(copy.damagedAround(key));
    }
}

// A file written by hand reads as QSettings reads it with every key listed. Where QSettings
// finds a line it cannot read, the line is named with the heading it stands under, and it puts in
// doubt the values of the section QSettings names by that heading (or of every section, after a
// heading with no "]"); a line only the program's own look would call odd is not named.
TEST_F(SettingsTest, HandWrittenFilesReadAsQSettingsReadsThemAndDamageIsPlaced)
{
    const struct {
        QByteArray content;
        const char *mode;        // records/mode, or nullptr: none
        bool recordsDamaged;     // damagedAround("records/mode")
        bool shellDamaged;       // damagedAround("shell/launcher")
        bool outsideDamaged;     // damagedAround("mode")
        QStringList notSettings; // as "heading|text"
    } cases[] = {
        {"[records]\r\nmode=3\r\n", "3", false, false, false, {}},
        {"[records]\rmode=3\r[shell]\rlauncher=x", "3", false, false, false, {}},
        {"\xEF\xBB\xBF[records]\nmode=3\n", "3", false, false, false, {}},
        {"; a comment\n[records] ; heading\nmode=3 ; note\nlauncher=a;b\n",
         "3",
         false,
         false,
         false,
         {}},
        {"[%72ecords]\nm%6Fde=3\n", "3", false, false, false, {}},
        {"[records]\nmode=2\nmode=3\n", "3", false, false, false, {}},
        // A key with its section in its name above every heading counts as that section's.
        {"records/mode=3\n", "3", false, false, false, {}},
        {"records/mode=3\n[records]\nmode=2\n", "2", false, false, false, {}},
        // A quoted value over two lines: QSettings reads it, and takes the second line in, which
        // may have been a setting (see the test of values that run on).
        {"[records]\nmode=\"3\n4\"\n", "3\n4", true, false, false, {}},
        {"[records]\nmode 3\nlauncher=x\n[shell]\nlauncher=y\n",
         nullptr,
         true,
         false,
         false,
         {"records|mode 3"}},
        {"[records]\nmode=3\nfoo ; a=b\n", "3", true, false, false, {"records|foo ; a=b"}},
        {"[%72ecords]\nmode 3\n", nullptr, true, false, false, {"%72ecords|mode 3"}},
        {"[General]\nmode 3\n[records]\nmode=3\n", "3", false, false, true, {"General|mode 3"}},
        {"junk\n[shell]\nlauncher=y\n", nullptr, false, false, true, {"|junk"}},
        {"\xEF\xBB\xBF[records]\nmode=3\n[shell]\nx\n", "3", false, true, false, {"shell|x"}},
        // A heading cut short puts every value in doubt.
        {"[records\nmode=3\n", "3", true, true, true, {"|[records"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const pf::SettingsCopy copy(c.content);
        EXPECT_EQ(copy.problem(), QString());
        EXPECT_EQ(copy.value(QStringLiteral("records/mode")),
                  c.mode ? QVariant(QString::fromUtf8(c.mode)) : QVariant());
        EXPECT_EQ(copy.contains(QStringLiteral("records/mode")), c.mode != nullptr);
        EXPECT_EQ(copy.damagedAround(QStringLiteral("records/mode")), c.recordsDamaged);
        EXPECT_EQ(copy.damagedAround(QStringLiteral("shell/launcher")), c.shellDamaged);
        EXPECT_EQ(copy.damagedAround(QStringLiteral("mode")), c.outsideDamaged);
        QStringList lines;
        for (const pf::SettingsCopy::Line &line : copy.notSettings())
            lines << line.section + u'|' + line.text;
        EXPECT_EQ(lines, c.notSettings);
    }
}

// A value that runs on over its line's end (a trailing backslash, a quote never closed) takes the
// lines after it into itself with no error from the reader: a setting there reads as missing.
// The line is named, and the sections of the lines it takes in (a heading taken in, the section
// it names) are in doubt. What takes in only blank lines, a backslash that is escaped or not
// last, and a quote or backslash in a comment, are no damage.
TEST_F(SettingsTest, AValueThatRunsOnOverItsLineEndPutsWhatItTakesInInDoubt)
{
    const struct {
        QByteArray content;
        QStringList runsOn;  // as "heading|text"
        bool recordsDamaged; // damagedAround("records/teacherPassword")
        bool shellDamaged;   // damagedAround("shell/launcher")
    } cases[] = {
        {"[shell]\nlauncher=a\\\n[records]\nteacherPassword=x\n",
         {"shell|launcher=a\\"},
         true,
         true},
        {"[shell]\nlauncher=\"a\n[records]\nteacherPassword=x\n",
         {"shell|launcher=\"a"},
         true,
         true},
        {"[records]\nnote=\"a\nteacherPassword=x\n[shell]\nlauncher=y\n",
         {"records|note=\"a"},
         true,
         true},
        {"[records]\r\nnote=a\\\r\nteacherPassword=x\r\n", {"records|note=a\\"}, true, false},
        {"[records]\nnote=\"a\" \"b\nteacherPassword=x\n", {"records|note=\"a\" \"b"}, true, false},
        {"[shell]\nlauncher=\"a\n\"\n[records]\nteacherPassword=x\n",
         {"shell|launcher=\"a"},
         false,
         true},
        {"[records]\nnote=a\\\n\nteacherPassword=x\n", {}, false, false},
        {"[records]\nnote=a\\\\\nteacherPassword=x\n", {}, false, false},
        {"[records]\nnote=a \\ \nteacherPassword=x\n", {}, false, false},
        {"[records]\nnote=a;\"b\nteacherPassword=x\n", {}, false, false},
        {"[records]\n; a note \\\nteacherPassword=x\n", {}, false, false},
        {"[records]\nteacherPassword=x\nnote=\"a", {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const pf::SettingsCopy copy(c.content);
        EXPECT_EQ(copy.problem(), QString());
        QStringList lines;
        for (const pf::SettingsCopy::Line &line : copy.runsOn())
            lines << line.section + u'|' + line.text;
        EXPECT_EQ(lines, c.runsOn);
        EXPECT_EQ(copy.damagedAround(QStringLiteral("records/teacherPassword")), c.recordsDamaged);
        EXPECT_EQ(copy.damagedAround(QStringLiteral("shell/launcher")), c.shellDamaged);
    }
}

// QSettings keeps what it parsed under a file's name, and the private copies of the content are
// named by descriptor numbers that come back: each parse still reads its own content, however
// quickly the copies follow one another.
TEST_F(SettingsTest, EachContentIsParsedAnewUnderANameUsedBefore)
{
    for (int i = 0; i < 300; ++i) {
        const QByteArray digit = QByteArray::number(i % 10);
        const pf::SettingsCopy copy("[records]\nmode=" + digit + '\n');
        ASSERT_EQ(copy.value(QStringLiteral("records/mode")).toByteArray(), digit) << i;
    }
}

// Content that cannot be parsed at all (here: no descriptor left for the private copy) is no
// settings and puts every value in doubt, so that a stored password is never taken for missing.
TEST_F(SettingsTest, ContentThatCannotBeParsedPutsEveryValueInDoubt)
{
    struct rlimit was;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    struct rlimit none = was;
    none.rlim_cur = rlim_t(lowestFree); // every number below is taken
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const pf::SettingsCopy copy("[records]\nteacherPassword=x\n");
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
    EXPECT_NE(copy.problem(), QString());
    EXPECT_FALSE(copy.contains(QStringLiteral("records/teacherPassword")));
    EXPECT_TRUE(copy.damagedAround(QStringLiteral("records/teacherPassword")));
    EXPECT_TRUE(copy.damagedAround(QStringLiteral("mode")));
}

// A settings file longer than the bound is set aside at once, whatever it holds, and the message
// names the command that mends it; one of junk just under the bound is read, and every stage of
// reading it takes time in step with its length (a limit a busy machine keeps, far below what
// work that grows with the square of the lines takes).
TEST_F(SettingsTest, ALongFileIsSetAsideAndAnyFileReadIsReadQuickly)
{
    constexpr qint64 kBound = 64 * 1024;
    constexpr qint64 kQuickMs = 5000;
    const auto lines = [](const QByteArray &line, qint64 bytes) {
        QByteArray all;
        while (all.size() + line.size() <= bytes)
            all += line;
        return all;
    };
    QByteArray sections;
    for (int i = 0; sections.size() < kBound - 40; ++i)
        sections += "[s" + QByteArray::number(i) + "]\nx\nk=1\n";
    const struct {
        const char *name;
        QByteArray content;
        bool setAside;
    } cases[] = {
        {"200,000 junk lines", lines("x\n", 400000), true},
        {"one byte too many", lines("x\n", kBound) + "xx", true},
        {"junk lines up to the bound", lines("x\n", kBound), false},
        {"settings up to the bound", lines("mode=3\n", kBound), false},
        {"damaged sections up to the bound", sections, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useIni("long.ini", c.content);
        QElapsedTimer timer;
        timer.start();
        const pf::SettingsFileContent &read = pf::SettingsAsRead();
        const QString notice = pf::TakeSettingsNotice();
        const bool damaged = read.settings.damagedAround(QStringLiteral("s1/k"));
        EXPECT_LT(timer.elapsed(), kQuickMs);
        if (c.setAside) {
            EXPECT_FALSE(read.exists);
            EXPECT_TRUE(read.bytes.isEmpty());
            EXPECT_TRUE(read.problem.contains(QStringLiteral("at most 65536")))
                << read.problem.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("rm -- ") + pf::ShellWord(path("long.ini"))))
                << notice.toStdString();
        } else {
            EXPECT_TRUE(read.exists);
            EXPECT_EQ(read.problem, QString());
            EXPECT_EQ(read.bytes, c.content);
            EXPECT_EQ(notice, QString());
            EXPECT_EQ(damaged, c.content.startsWith("[s"));
        }
    }
}

// The settings are read once, at the first question: a file changed or replaced by a pipe
// afterwards changes nothing in this run, and pointing the program at the file again reads it
// anew.
TEST_F(SettingsTest, TheFileIsReadOnceForTheRun)
{
    useIni("once.ini", "[records]\nmode=3\n[shell]\ndocumentationKey=96\n");
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeNetwork);
    QFile file(path("once.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[records]\nmode=2\n");
    file.close();
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeNetwork);
    EXPECT_EQ(pf::DocumentationKeyCode(), 96);
    EXPECT_EQ(pf::SettingsAsRead().bytes,
              QByteArray("[records]\nmode=3\n[shell]\ndocumentationKey=96\n"));
    pf::SetSettingsPath(path("once.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeSingleComputer);
    EXPECT_EQ(pf::DocumentationKeyCode(), 31);
}

// A missing settings file is made whole before it has its name: under a new name in its folder
// first, owner-only whatever the umask, and then given its name only while that is free. A file
// that came to the name meanwhile is kept and changed as it stands (or left alone when it
// already has what was to be added), and no file is left under another name.
TEST_F(SettingsTest, AMissingFileIsMadeWholeAndNeverOverAnother)
{
    const QByteArray ours = "[records]\nteacherPassword=ours\n";
    const QByteArray meanwhile = "; made meanwhile\n[records]\nmode=3\n";
    const struct {
        const char *name;
        mode_t umask;
        bool fileComesMeanwhile;
        bool addToIt; // what mayAdd says of the file that came
        pf::SettingAdded outcome;
        QByteArray after;
    } cases[] = {
        {"nothing in the way", 002, false, true, pf::SettingAdded::Added, ours},
        {"umask 022", 022, false, true, pf::SettingAdded::Added, ours},
        {"umask 000", 000, false, true, pf::SettingAdded::Added, ours},
        {"a file came meanwhile", 002, true, true, pf::SettingAdded::Added,
         meanwhile + "teacherPassword=ours\n"},
        {"a file came that has it", 022, true, false, pf::SettingAdded::Refused, meanwhile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString settings = folder + QStringLiteral("/pemberic.ini");
        pf::SetSettingsPath(settings);
        const mode_t oldUmask = ::umask(c.umask);
        QList<QByteArray> seen;
        const pf::SettingAddResult result =
            pf::AddSettingLine(QStringLiteral("records"), QStringLiteral("teacherPassword"),
                               QStringLiteral("ours"), true, [&](const QByteArray &content) {
                                   seen << content;
                                   if (seen.size() == 1 && c.fileComesMeanwhile) {
                                       QFile other(settings);
                                       EXPECT_TRUE(other.open(QIODevice::NewOnly));
                                       other.write(meanwhile);
                                       other.close();
                                       other.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                                       return true;
                                   }
                                   return seen.size() == 1 || c.addToIt;
                               });
        ::umask(oldUmask);
        EXPECT_EQ(result.outcome, c.outcome) << result.problem.toStdString();
        EXPECT_EQ(seen.size(), c.fileComesMeanwhile ? 2 : 1);
        if (c.fileComesMeanwhile && seen.size() == 2) {
            EXPECT_EQ(seen[1], meanwhile);
        }
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("pemberic.ini")});
    }
}

// Another copy of the program adds its line just before this one takes the lock: the file is
// measured under the lock, so both lines stay, whole.
TEST_F(SettingsTest, ALineAnotherCopyAddsBeforeTheLockIsKept)
{
    useIni("added.ini", "[records]\nmode=3\n");
    static QString added;
    added = path("added.ini");
    pf::SetSettingsLockHookForTest([] {
        QFile other(added);
        EXPECT_TRUE(other.open(QIODevice::Append));
        other.write("[shell]\ndocumentationKey=96\n");
    });
    const pf::SettingAddResult result =
        pf::AddSettingLine(QStringLiteral("records"), QStringLiteral("passwordOffset"),
                           QStringLiteral("9"), false, [](const QByteArray &) { return true; });
    pf::SetSettingsLockHookForTest(nullptr);
    EXPECT_EQ(result.outcome, pf::SettingAdded::Added) << result.problem.toStdString();
    QFile file(added);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("[records]\nmode=3\npasswordOffset=9\n[shell]\ndocumentationKey=96\n"));
}

// Another copy of the program holds the file's writers' lock as this one comes to take it: the
// line is not added, nothing is waited for, and the file is left as it is.
TEST_F(SettingsTest, NoLineIsAddedWhileAnotherCopyHoldsTheLock)
{
    useIni("held.ini", "[records]\nmode=3\n");
    static QString held;
    static int holder;
    held = path("held.ini");
    holder = -1;
    pf::SetSettingsLockHookForTest([] {
        holder = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
        EXPECT_TRUE(pf::TryRecordFileLock(holder, true));
    });
    QElapsedTimer timer;
    timer.start();
    const pf::SettingAddResult result =
        pf::AddSettingLine(QStringLiteral("records"), QStringLiteral("passwordOffset"),
                           QStringLiteral("9"), false, [](const QByteArray &) { return true; });
    pf::SetSettingsLockHookForTest(nullptr);
    EXPECT_LT(timer.elapsed(), 5000);
    ::close(holder);
    EXPECT_EQ(result.outcome, pf::SettingAdded::Failed);
    EXPECT_EQ(result.problem, QStringLiteral("another copy of the program is changing it"));
    QFile file(held);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[records]\nmode=3\n"));
}

// Without /proc the settings reader cannot reach its copy of the content: the notice names that
// cause and the command root runs, rather than a bare "No such file or directory". Root only: a
// child of its own unmounts /proc in a mount namespace of its own.
TEST_F(SettingsTest, WithoutProcTheNoticeSaysProcIsNotMounted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may take /proc away in a mount namespace of its own";
    useIni("proc.ini", "[records]\nmode=3\n");
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        QByteArray said = "namespace";
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0)
            said = pf::TakeSettingsNotice().toUtf8();
        (void)!::write(fds[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        said.append(buffer, got);
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_TRUE(pf::test::WaitForChild(child, &status));
    if (said == "namespace")
        GTEST_SKIP() << "this system gives root no mount namespace of its own";
    EXPECT_TRUE(said.contains("/proc is not mounted")) << said.toStdString();
    EXPECT_TRUE(said.contains("mount -t proc proc /proc")) << said.toStdString();
    EXPECT_FALSE(said.contains("No such file or directory")) << said.toStdString();
}

// What the walk looked at is what is opened: a file put at the name between the walk and the
// open (here by a rename, as another copy of the program or a hand would) is refused for reading
// and for writing, and the file the walk saw opens.
TEST_F(SettingsTest, OnlyTheFileTheWalkLookedAtIsOpened)
{
    useIni("walked.ini", "[records]\nmode=3\n");
    useIni("other.ini", "[records]\nmode=2\n");
    for (const int flags : {O_RDONLY, O_RDWR}) {
        SCOPED_TRACE(flags);
        const pf::TrustedPath same = pf::WalkTrustedPath(path("walked.ini"));
        ASSERT_TRUE(same.exists);
        QString problem;
        const int fd = pf::OpenWhatTheWalkFound(same, flags, &problem);
        EXPECT_GE(fd, 0) << problem.toStdString();
        if (fd >= 0)
            ::close(fd);

        const pf::TrustedPath walked = pf::WalkTrustedPath(path("walked.ini"));
        ASSERT_TRUE(walked.exists);
        ASSERT_TRUE(QFile::copy(path("other.ini"), path("swap.ini")));
        ASSERT_EQ(::rename(QFile::encodeName(path("swap.ini")).constData(),
                           QFile::encodeName(path("walked.ini")).constData()),
                  0);
        problem.clear();
        EXPECT_EQ(pf::OpenWhatTheWalkFound(walked, flags, &problem), -1);
        EXPECT_TRUE(problem.contains(QStringLiteral("another file was put at its name")))
            << problem.toStdString();
    }
}

// A settings path that leads to a pipe is refused from what the walk saw, before anything opens
// it: a reader waiting at the pipe never sees a writer come and go, and nothing is written.
TEST_F(SettingsTest, APipeAtTheNameIsNeverOpenedToBeWritten)
{
    const QByteArray pipe = QFile::encodeName(path("pipe.ini"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    pf::SetSettingsPath(path("pipe.ini"));
    const pf::SettingAddResult result =
        pf::AddSettingLine(QStringLiteral("records"), QStringLiteral("mode"), QStringLiteral("3"),
                           false, [](const QByteArray &) { return true; });
    EXPECT_EQ(result.outcome, pf::SettingAdded::Failed);
    EXPECT_EQ(result.problem, QStringLiteral("it is not a regular file but a pipe"));
    struct pollfd watch = {reader, POLLIN, 0};
    EXPECT_EQ(::poll(&watch, 1, 0), 0) << "revents " << watch.revents; // no writer ever came
    ::close(reader);
}

// A line added to the settings file in place is flushed with it before the add is done, so that
// a power cut leaves the file whole, old or new. Run again under strace, this test adds a line to
// the file named to it; the trace must hold an fsync that strace names as that file.
TEST_F(SettingsTest, ALineAddedInPlaceIsFlushedWithTheFile)
{
    if (const char *named = std::getenv("PEMBERIC_ADD_TO_THESE_SETTINGS")) {
        pf::SetSettingsPath(QString::fromLocal8Bit(named));
        const pf::SettingAddResult result =
            pf::AddSettingLine(QStringLiteral("records"), QStringLiteral("passwordOffset"),
                               QStringLiteral("9"), false, [](const QByteArray &) { return true; });
        EXPECT_EQ(result.outcome, pf::SettingAdded::Added) << result.problem.toStdString();
        return;
    }
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    useIni("flushed.ini", "[records]\nmode=3\n");
    const pf::test::TracedRun run =
        pf::test::RunTraced(QStringLiteral("SettingsTest.ALineAddedInPlaceIsFlushedWithTheFile"),
                            QStringLiteral("PEMBERIC_ADD_TO_THESE_SETTINGS"), path("flushed.ini"),
                            QStringLiteral("fsync,fdatasync"), path("trace"));
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    QFile added(path("flushed.ini"));
    ASSERT_TRUE(added.open(QIODevice::ReadOnly));
    EXPECT_EQ(added.readAll(), QByteArray("[records]\nmode=3\npasswordOffset=9\n"));
    const QString &lines = run.trace;
    EXPECT_TRUE(lines.contains(
        QRegularExpression(QStringLiteral(R"re(f(?:data)?sync\(\d+<%1>\) = 0)re")
                               .arg(QRegularExpression::escape(path("flushed.ini"))))))
        << lines.toStdString();
}

} // namespace
