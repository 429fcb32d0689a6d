// A class folder whose disk is full: the teacher's Delete in Manage Student Names names the
// records file, its owner and the way on, changes nothing, and goes through once room is made.
// The disk is a small tmpfs, mounted in a mount namespace of the child's own, so that nothing
// outlives the test.

#include "as_account.h"
#include "records_fixture.h"

#include "records/record_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace records_test
{
namespace
{

class FullClassFolderTest : public RecordsTest
{
};

QByteArray ActivityOf(int student)
{
    // A practice record of class 99: code, class, student, then the rest of its 25 bytes.
    return QByteArray("K699") + QByteArray::number(student).rightJustified(2, '0') +
           QByteArray(19, '0');
}

// Fills the disk of the folder to its last byte with a file at `name`.
bool Fill(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

TEST_F(FullClassFolderTest, DeleteOnAFullDiskNamesTheFileItsOwnerAndTheWayOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk of the test's own needs root";
    const QString disk = folder_.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const ChildReport report = RunInChild([&] {
        const QByteArray native = QFile::encodeName(disk);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            pf::MsgBox(QStringLiteral("no disk of its own"));
            return false;
        }
        gDataPath = disk + u'/';
        QFile records(disk + QStringLiteral("/RECORDS.DAT"));
        if (!records.open(QIODevice::WriteOnly))
            return false;
        for (int i = 0; i < 40; ++i)
            records.write(ActivityOf(1 + i % 2));
        records.close();
        ::chmod(QFile::encodeName(records.fileName()).constData(), 0600);
        const QByteArray filler = native + "/filler";
        if (!Fill(filler)) {
            pf::MsgBox(QStringLiteral("the disk did not fill"));
            return false;
        }
        const bool onTheFullDisk = EraseStudentRecords(1, 1);
        QFile kept(records.fileName());
        const bool unchanged = kept.open(QIODevice::ReadOnly) && kept.readAll().size() == 40 * 25;
        kept.close();
        pf::MsgBox(unchanged ? QStringLiteral("unchanged") : QStringLiteral("changed"));
        ::unlink(filler.constData());
        const bool withRoom = EraseStudentRecords(1, 1);
        const bool erased = kept.open(QIODevice::ReadOnly) && kept.readAll().size() == 20 * 25;
        return !onTheFullDisk && unchanged && withRoom && erased;
    });
    if (report.output.contains(QStringLiteral("no disk of its own")))
        GTEST_SKIP() << "no mount namespace or tmpfs here: " << report.output.toStdString();
    ASSERT_TRUE(report.finished);
    const QString said = report.output;
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:done\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Failed in attempt to erase records in file")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(disk + QStringLiteral("/RECORDS.DAT, the account root (0)'s")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("is full"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the same change is made again")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("message:unchanged"))) << said.toStdString();
}

} // namespace
} // namespace records_test
