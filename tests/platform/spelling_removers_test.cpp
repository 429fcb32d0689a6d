// A folder that holds a record file's name in two spellings that count is refused, and the
// message says who may remove a file there, as the folder's mode has it: in a sticky folder
// that others may write only a file's owner, the folder's owner and root; otherwise whoever may
// write the folder. It names the command too.

#include "platform/file_trust.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

TEST(SpellingRemoversTest, TheRefusalNamesWhoMayRemoveAFileThere)
{
    const QString me = pf::AccountName(::geteuid());
    const struct {
        mode_t mode;
        QString removers;
    } cases[] = {
        {0755, QStringLiteral("the folder's owner %1 or root").arg(me)},
        {0775, QStringLiteral("the folder's owner %1, any account of its group or root").arg(me)},
        {0777, QStringLiteral("any account")},
        {01777, QStringLiteral("each file's owner, the folder's owner %1 or root").arg(me)},
        {03775, QStringLiteral("each file's owner, the folder's owner %1 or root").arg(me)},
        {01755, QStringLiteral("the folder's owner %1 or root").arg(me)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"RECORDS.DAT", "records.dat"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.mode), 0);
        pf::RecordFile file;
        EXPECT_EQ(
            file.open(dir.filePath(QStringLiteral("RECORDS.DAT")), 25, pf::OpenMode::ForReading),
            pf::FileError::TwoSpellings);
        const QString expected = c.removers + QStringLiteral(" may remove a file there (rm ") +
                                 dir.filePath(QStringLiteral("RECORDS.DAT")) +
                                 QStringLiteral(", rm ") +
                                 dir.filePath(QStringLiteral("records.dat")) + u')';
        EXPECT_TRUE(file.reason().contains(expected)) << file.reason().toStdString() << "\n"
                                                      << expected.toStdString();
        EXPECT_FALSE(file.reason().contains(QStringLiteral("teacher")));
        // Run as given, the last command leaves one spelling, which is then used.
        const QString remove =
            QStringLiteral("rm ") +
            file.reason().section(QStringLiteral(", rm "), 1).section(u')', 0, 0);
        ASSERT_EQ(std::system(remove.toLocal8Bit().constData()), 0) << remove.toStdString();
        EXPECT_EQ(
            file.open(dir.filePath(QStringLiteral("RECORDS.DAT")), 25, pf::OpenMode::ForReading),
            pf::FileError::None);
        file.close();
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
}

} // namespace
