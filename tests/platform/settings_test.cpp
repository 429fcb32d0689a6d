#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST_F(SettingsTest, RedirectionSwitchesFilesAndKeepsWhatWasWritten)
{
    pf::SetSettingsPath(path("first.ini"));
    pf::Settings().setValue(QStringLiteral("records/mode"), 3);
    EXPECT_EQ(pf::RecordKeepingMode(), 3);

    pf::SetSettingsPath(path("second.ini"));
    EXPECT_EQ(pf::SettingsPath(), path("second.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), 2);

    pf::SetSettingsPath(path("first.ini"));
    EXPECT_EQ(pf::RecordKeepingMode(), 3);
    QFile file(path("first.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("mode=3"));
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

} // namespace
