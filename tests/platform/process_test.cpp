#include "platform/process.h"

#include "platform/clock.h"
#include "support/hang_limit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

bool waitForFile(const QString &path, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path) && timer.elapsed() < timeoutMs)
        pf::WaitForEvents(20);
    return QFile::exists(path);
}

TEST(Process, StartProgramRunsItWithItsArgumentsAsTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("launcher.sh"));
    const QString output = dir.filePath(QStringLiteral("out.txt"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Writes its arguments one per line, then renames the file into place so the test
        // never reads it half written.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // An argument with blanks and shell characters reaches the program unchanged: no shell.
    const QString tricky = QStringLiteral("a b; touch %1/injected").arg(dir.path());
    qint64 pid = 0;
    ASSERT_TRUE(pf::StartProgram(script, {output, tricky}, &pid));
    EXPECT_GT(pid, 0);
    pf::ActivateProgramWindow(pid); // does nothing here, must not fail

    ASSERT_TRUE(waitForFile(output, pf::test::kHangLimitMs));
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()),
              output + QLatin1Char('\n') + tricky + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("injected"))));
}

TEST(Process, MissingOrUnusableProgramIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(pf::StartProgram(dir.filePath(QStringLiteral("OrvantaMenu.exe"))));
    EXPECT_FALSE(pf::StartProgram(QString()));
    EXPECT_FALSE(pf::StartProgram(dir.path())); // a folder

    const QString notExecutable = dir.filePath(QStringLiteral("plain.sh"));
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    EXPECT_FALSE(pf::StartProgram(notExecutable));
}

TEST(Process, ProgramFolderCanBeReplacedForTests)
{
    EXPECT_EQ(pf::ProgramFolder(), QCoreApplication::applicationDirPath());
    pf::SetProgramFolderForTest(QStringLiteral("/srv/pemberic/bin"));
    EXPECT_EQ(pf::ProgramFolder(), QStringLiteral("/srv/pemberic/bin"));
    pf::SetProgramFolderForTest(QString());
    EXPECT_EQ(pf::ProgramFolder(), QCoreApplication::applicationDirPath());
}

// The program carries its own qt.conf, so Qt never reads one beside the program: Qt's folders
// are its own, none of them the program's.
TEST(Process, QtTakesItsFoldersFromTheQtConfBuiltIn)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/qt/etc/qt.conf")));
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const auto location : {QLibraryInfo::PrefixPath, QLibraryInfo::PluginsPath,
                                QLibraryInfo::DataPath, QLibraryInfo::TranslationsPath}) {
        const QString path = QLibraryInfo::path(location);
        EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
        EXPECT_FALSE(path.startsWith(programFolder)) << path.toStdString();
    }
    EXPECT_TRUE(
        QFileInfo(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
            .isDir());
}

} // namespace
