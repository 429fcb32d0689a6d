// A folder that holds a record file's name in two spellings that count is refused, and the
// message gives the folder's owner a move aside for each spelling: run as printed, the one for
// the stray spelling leaves the other in use and deletes nothing, whatever either holds. No
// spelling is ever given an rm, which could take the last name of a class's records.

#include "platform/file_trust.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

TEST(SpellingRemoversTest, TheRefusalGivesTheFolderOwnerAMoveAsideThatDeletesNothing)
{
    const QString me = pf::AccountName(::geteuid());
    for (const mode_t mode : {0755, 0775, 0777, 01777, 03775, 01755}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"RECORDS.DAT", "records.dat"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(QByteArray(name).repeated(5)), qint64(std::strlen(name)) * 5);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0);
        pf::RecordFile file;
        EXPECT_EQ(
            file.open(dir.filePath(QStringLiteral("RECORDS.DAT")), 25, pf::OpenMode::ForReading),
            pf::FileError::TwoSpellings);
        const QString reason = file.reason();

        EXPECT_FALSE(reason.contains(QStringLiteral("rm "))) << reason.toStdString();
        // Root is given no command for a folder others share: run as root, the test meets that.
        if (::geteuid() == 0 && (mode & 022)) {
            EXPECT_TRUE(reason.contains(QStringLiteral("the folder is root's")))
                << reason.toStdString();
            EXPECT_FALSE(reason.contains(QStringLiteral("mv "))) << reason.toStdString();
            ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
            continue;
        }
        EXPECT_TRUE(
            reason.contains(QStringLiteral("the folder's owner %1 puts the others aside").arg(me)))
            << reason.toStdString();
        // Each command stands on a line of its own; the one for the lower-case spelling, run as
        // printed, leaves the other in use, and the moved file keeps what it held.
        const QRegularExpression command(
            QStringLiteral("\n    (mv -n -T -- \\S*records\\.dat \\S*)\n"));
        const QRegularExpressionMatch match = command.match(reason);
        ASSERT_TRUE(match.hasMatch()) << reason.toStdString();
        ASSERT_EQ(std::system(match.captured(1).toLocal8Bit().constData()), 0)
            << match.captured(1).toStdString();
        EXPECT_EQ(
            file.open(dir.filePath(QStringLiteral("RECORDS.DAT")), 25, pf::OpenMode::ForReading),
            pf::FileError::None);
        file.close();
        EXPECT_EQ(Contents(dir.filePath(QStringLiteral("records.dat.old-spelling"))),
                  QByteArray("records.dat").repeated(5));
        EXPECT_EQ(Contents(dir.filePath(QStringLiteral("RECORDS.DAT"))),
                  QByteArray("RECORDS.DAT").repeated(5));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
}

// A second name someone gave another file (a student's `ln RECORDS.DAT Students.Dat`, which is
// the records' owner's and so counts) beside the list at the very name the program makes: the
// refusal moves only the other spelling. Every command it prints, run as printed, leaves the list
// at its name, the same file with the same bytes, and the program then uses it.
TEST(SpellingRemoversTest, TheNameItselfIsNeverMovedAside)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("students.dat"));
    const QString records = dir.filePath(QStringLiteral("RECORDS.DAT"));
    for (const QString &path : {list, records}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QFile::encodeName(path).right(11).repeated(5)), 55);
    }
    ASSERT_EQ(::link(QFile::encodeName(records).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("Students.Dat"))).constData()),
              0);
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &before), 0);
    const QByteArray held = Contents(list);
    pf::RecordFile file;
    ASSERT_EQ(file.open(list, 25, pf::OpenMode::ForReading), pf::FileError::TwoSpellings);
    const QString reason = file.reason();
    const QRegularExpression command(QStringLiteral("\n    (\\S.*)"));
    int commands = 0;
    for (auto it = command.globalMatch(reason); it.hasNext(); ++commands) {
        const QString line = it.next().captured(1);
        EXPECT_FALSE(line.contains(QStringLiteral("/students.dat "))) << reason.toStdString();
        EXPECT_EQ(std::system(line.toLocal8Bit().constData()), 0) << line.toStdString();
    }
    EXPECT_EQ(commands, 1) << reason.toStdString();
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Contents(list), held);
    EXPECT_EQ(file.open(list, 25, pf::OpenMode::ForReading), pf::FileError::None)
        << file.reason().toStdString();
}

} // namespace
