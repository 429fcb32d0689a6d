#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A file written by hand reads as Qt's reader finds it when the program first asks for a key:
// line ends, comments, escapes, quotes, lists, a name written twice, a key outside any section, a
// line that is no setting (which puts the values of its section in doubt) and a cut heading.
TEST_F(SettingsTest, HandWrittenFilesReadAsQtReadsThem)
{
    const QByteArray files[] = {
        "[records]\r\nmode=3\r\n",
        "[records]\rmode=3\r[shell]\rlauncher=x",
        "\xEF\xBB\xBF[records]\nmode=3\n",
        "; the school's\n[records] ; comment\nmode=3 ; comment\nlauncher=a;b\n",
        "[records]\nmode=\\\n3\nlauncher=x\\\r\ny\n",
        "[records]\nmode=\"3\n4\"\n[shell]\nlauncher=\" q \" , r\n",
        "[%72ecords]\nm%6Fde=3\n[shell]\nl%61uncher=%zz\n",
        "[records]\nmode=2\nmode=3\n",
        "[records]\nmode=2\n[shell]\nlauncher=a\n[records]\nmode=3\n",
        "records/mode=3\nmode=2\n",
        "records\\mode=3\n[shell]\nlauncher=x\n",
        "[General]\nrecords/mode=3\n[records]\nmode=2\n",
        "[%General]\nmode=3\n",
        "[records]\n  mode  =  3  \n",
        "[records]\nmode=\\x33\\063\\q\\\"\nlauncher=a \\t \n",
        "[records]\nmode=a,\"b,c\" , d\nlauncher=@@x,y\n",
        "[records]\nmode=@Invalid()\nlauncher=@String(s)\n",
        "[records]\nmode=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x3)\n",
        "[records]\nmode=@Rect(1 2 3 4)\nlauncher=@Size(5 6)\n",
        "[records\nmode=3\n",
        "[records]\nmode 3\nlauncher=x\n[shell]\nlauncher=y\n",
        "mode 3\n[records]\nmode=3\n",
        "[records]\nrecords/mode=3\nlauncher==x\n=y\n",
    };
    const QString keys[] = {"records/mode", "records/launcher",     "shell/launcher",
                            "mode",         "records/records/mode", "General/mode"};
    int n = 0;
    for (const QByteArray &content : files) {
        SCOPED_TRACE(content.toStdString());
        const pf::SettingsCopy copy(content);
        for (const QString &key : keys) {
            SCOPED_TRACE(key.toStdString());
            // A file of its own for each question: Qt's reader keeps what it parsed by name.
            const QString name = path("hand") + QString::number(++n) + QStringLiteral(".ini");
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            QSettings reader(name, QSettings::IniFormat);
            const QVariant value = reader.value(key);
            EXPECT_EQ(copy.value(key), value);
            // Qt 6.4 takes a byte-order mark before a heading for a line outside any section
            // that is no setting; it is none.
            if (!content.startsWith("\xEF\xBB\xBF") || key.contains(u'/')) {
                EXPECT_EQ(copy.damagedAround(key), reader.status() == QSettings::FormatError);
            }
            EXPECT_EQ(copy.contains(key), reader.contains(key));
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

} // namespace
