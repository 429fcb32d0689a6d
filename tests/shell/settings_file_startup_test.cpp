// A settings file that is no regular file, or that this user may not read, is set aside at
// start-up: the menu comes up at once on the default settings, after one message naming the file
// and the reason. Nothing may wait on a pipe planted at the path.

#include "shell_fixture.h"

#include <QElapsedTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

TEST_P(SettingsFileStartupTest, TheMenuComesUpOnTheDefaultsAfterOneMessage)
{
    const SettingsPathCase &c = GetParam();
    const QString path = parentFolder() + QStringLiteral("/pemberic.ini");
    const QByteArray native = QFile::encodeName(path);
    c.plant(native);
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

    QElapsedTimer timer;
    timer.start();
    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("was ignored"))
            .expectForm("frmLogo", [](QDialog &splash) { splash.accept(); })
            .expectForm("frmLogin",
                        [](QDialog &login) { static_cast<FrmLogin &>(login).cmdSkip->click(); });
        LoadMainMenu();
        ASSERT_NE(frmMenu, nullptr);
        EXPECT_EQ(questions.unanswered(), 0);
        const QString message = questions.asked().front().prompt;
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        // Once only: nothing more is said about it later.
        EXPECT_EQ(pf::TakeSettingsNotice(), QString());
    }
    // A blocking open of a pipe waits for ever; the bound only has to tell that from a start-up
    // on a busy machine, where the menu alone can take more than a second.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(frmMenu->isVisible());
    // The defaults: single-computer record keeping, whatever the file said.
    EXPECT_EQ(gversion, pf::kRecordModeSingleComputer);
    EXPECT_EQ(pf::RecordKeepingMode(), pf::kRecordModeSingleComputer);

    // Writing a setting reaches nothing at the path (nothing made where a dead link points).
    pf::Settings().setValue(QStringLiteral("records/mode"), 3);
    pf::Settings().sync();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".gone")));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SettingsFileStartupTest,
    testing::Values(SettingsPathCase{"Pipe", "it is a pipe", plantPipe, false},
                    SettingsPathCase{"Folder", "it is a folder", plantFolder, false},
                    SettingsPathCase{"DanglingLink", "a link that leads nowhere",
                                     plantDanglingLink, false},
                    SettingsPathCase{"Unreadable", "Permission denied", plantUnreadable, true}),
    [](const testing::TestParamInfo<SettingsPathCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
