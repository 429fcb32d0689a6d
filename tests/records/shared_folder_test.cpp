// A class folder shared by the students' own accounts: the records file the program makes there
// can be written by every account that may write the folder, whatever each account's umask, and
// a student whose account cannot write the records is told so at login, before working.

#include "as_account.h"
#include "login_fixture.h"

#include "records/frm_students.h"
#include "records/login.h"
#include "records/record_files.h"

#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61100;

class SharedFolderTest : public LoginTest
{
  protected:
    QByteArray native(const char *name) const
    {
        return QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
    }
};

// Two students' accounts with the usual umask 022 add records one after the other; the first
// makes RECORDS.DAT. In a setgid folder of the class group the file is the group's to write, and
// nothing to accounts outside it; in a folder anyone may write, anyone may write the file.
TEST_F(SharedFolderTest, TwoAccountsOfAClassAppendToTheRecordsTheFirstMade)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    const QByteArray folder = QFile::encodeName(folder_.path());
    const struct {
        mode_t folderMode;
        gid_t folderGroup;
        std::vector<gid_t> groups; // of both accounts
        mode_t fileMode;
    } cases[] = {
        {02775, kClassGroup, {kClassGroup}, 0660},
        {03770, kClassGroup, {kClassGroup}, 0660},
        {01777, 0, {}, 0666},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "folder " << std::oct << c.folderMode);
        ::unlink(native("RECORDS.DAT").constData());
        ASSERT_EQ(::chown(folder.constData(), 0, c.folderGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        QByteArray expected;
        for (const uid_t student : {61011u, 61012u}) {
            const QByteArray record = Activity("K6", 99, int(student % 100));
            const ChildReport report = RunInChild(
                [&] {
                    ::umask(022);
                    AppendRecord(QString::fromLatin1(record));
                    return true;
                },
                {student, student, c.groups});
            EXPECT_EQ(report.output.toStdString(), "result:done\n") << student;
            expected += record;
        }
        EXPECT_EQ(ReadData("RECORDS.DAT"), expected);
        struct stat info;
        ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.fileMode);
        EXPECT_EQ(info.st_uid, 61011u);
        if (c.folderGroup != 0) {
            EXPECT_EQ(info.st_gid, c.folderGroup);
        }
    }
}

// The teacher alone on one computer, in a folder no class shares: the list and the records the
// program makes there are the teacher's alone, whatever the umask.
TEST_F(SharedFolderTest, FilesInAFolderNoClassSharesAreTheOwnersAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as the teacher's account needs root";
    const QByteArray folder = QFile::encodeName(folder_.path());
    const Account teacher{61031, 61031, {61031}};
    ASSERT_EQ(::chown(folder.constData(), teacher.uid, teacher.gid), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    const ChildReport added = RunInChild(
        [] {
            ::umask(0);
            return FileAddStudent(QStringLiteral("Ann"));
        },
        teacher);
    ASSERT_EQ(added.output.toStdString(), "result:done\n");
    for (const char *name : {"STUDENTS.DAT", "RECORDS.DAT"}) {
        struct stat info;
        ASSERT_EQ(::stat(native(name).constData(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, teacher.uid) << name;
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
}

// An account that may not write RECORDS.DAT hears so once, as the login ends, in either mode;
// one that may write it hears nothing, and neither does a student who goes on without records.
TEST_F(SharedFolderTest, AnAccountThatCannotWriteTheRecordsIsToldAtLogin)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    WriteData("RECORDS.DAT", Activity("K6", 99, 3));
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    WriteData("classes.dat", ClassRecord("Algebra", "60", 7));
    WriteData("students.dat", NetworkStudent("Ida", 2, 7, ""));
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 3));
    const QString warning =
        QStringLiteral("We will not be able to save your data in the file RECORDS.DAT: it is "
                       "read-only.");
    for (const int mode : {pf::kRecordModeSingleComputer, pf::kRecordModeNetwork}) {
        for (const bool mayWrite : {false, true}) {
            for (const int16_t keeping : {int16_t(1), int16_t(0)}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << (mayWrite ? ", writer" : "")
                                                << ", record keeping " << keeping);
                gversion = int16_t(mode);
                gRecordKeepingEnabled = keeping;
                const ChildReport report = RunInChild(
                    [mode] {
                        RunLogin(mode);
                        return true;
                    },
                    mayWrite ? Account{} : Account{61013, 61013, {}});
                EXPECT_TRUE(report.output.endsWith("result:done\n")) << report.output.toStdString();
                EXPECT_EQ(report.output.count(warning), mayWrite || keeping == 0 ? 0 : 1)
                    << report.output.toStdString();
            }
        }
    }
}

// On one computer whose class folder the students' accounts share (2775, the class group's), the
// teacher's account writes the first class list: the records file is made with it, so the teacher
// owns both, and only the records are the group's to write. A student adds records but may not
// erase any, and is told whose the file is; the teacher may.
TEST_F(SharedFolderTest, TheTeacherWhoWritesTheFirstClassListOwnsTheRecords)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    const QByteArray folder = QFile::encodeName(folder_.path());
    ASSERT_EQ(::chown(folder.constData(), 0, kClassGroup), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    const Account teacher{61031, 61031, {kClassGroup}};
    const Account student{61032, 61032, {kClassGroup}};
    const ChildReport added = RunInChild(
        [] {
            ::umask(022);
            return FileAddStudent(QStringLiteral("Ann"));
        },
        teacher);
    ASSERT_EQ(added.output.toStdString(), "result:done\n");
    // The list is the teacher's alone to write; the records, the class's.
    for (const auto &[name, mode] : {std::pair{"STUDENTS.DAT", 0640u}, {"RECORDS.DAT", 0660u}}) {
        struct stat info;
        ASSERT_EQ(::stat(native(name).constData(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, teacher.uid) << name;
        EXPECT_EQ(info.st_gid, kClassGroup) << name;
        EXPECT_EQ(info.st_mode & 07777, mode) << name;
    }

    const QByteArray record = Activity("K6", 99, 1);
    const ChildReport work = RunInChild(
        [&] {
            AppendRecord(QString::fromLatin1(record));
            return EraseStudentRecords(1, 1);
        },
        student);
    EXPECT_TRUE(work.output.contains(QStringLiteral("it belongs to the account 61031")))
        << work.output.toStdString();
    EXPECT_TRUE(work.output.endsWith("result:refused\n"));
    EXPECT_EQ(ReadData("RECORDS.DAT"), record);

    EXPECT_EQ(RunInChild([] { return EraseStudentRecords(1, 1); }, teacher).output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), QByteArray());
}

// The class folder as the teachers' guide sets it up (3775, the class group's). A member plants a
// link at Diag.dat, or at RECORDS.DAT before the file exists, that leads to another student's
// own file: that student's program neither writes through it nor makes a file where it leads,
// and says whose link it is. A link made by the folder's owner or by the student is followed.
TEST_F(SharedFolderTest, ALinkAnotherAccountPlantedIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    constexpr uid_t kStudent = 61021, kPlanter = 61022;
    const Account student{kStudent, kStudent, {kClassGroup}};
    const QByteArray folder = QFile::encodeName(folder_.path());
    ASSERT_EQ(::chown(folder.constData(), 0, kClassGroup), 0);
    ASSERT_EQ(::chmod(folder.constData(), 03775), 0);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray homeNative = QFile::encodeName(home.path());
    ASSERT_EQ(::chown(homeNative.constData(), kStudent, kStudent), 0);
    const QByteArray essay = homeNative + "/essay.txt";
    const QByteArray missing = homeNative + "/not-yet.txt";

    const struct {
        const char *name;
        const char *target;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"Diag.dat", essay.constData(), kPlanter, false},
        {"RECORDS.DAT", essay.constData(), kPlanter, false},
        {"RECORDS.DAT", missing.constData(), kPlanter, false},
        {"RECORDS.DAT", essay.constData(), 0, true},
        {"Diag.dat", essay.constData(), kStudent, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " -> " << c.target << " by " << c.linkOwner);
        {
            QFile file(QFile::decodeName(essay));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("my essay");
        }
        ASSERT_EQ(::chown(essay.constData(), kStudent, kStudent), 0);
        ASSERT_EQ(::chmod(essay.constData(), 0600), 0);
        const QByteArray link = native(c.name);
        const ChildReport planted =
            RunInChild([&] { return ::symlink(c.target, link.constData()) == 0; },
                       {c.linkOwner == 0 ? uid_t(-1) : c.linkOwner, c.linkOwner, {kClassGroup}});
        ASSERT_EQ(planted.output.toStdString(), "result:done\n");

        const bool diagnostic = qstrcmp(c.name, "Diag.dat") == 0;
        const QByteArray record = diagnostic ? QByteArray(72, 'D') : Activity("K6", 99, 21);
        const ChildReport report = RunInChild(
            [&] {
                if (diagnostic)
                    WriteDiagnosticRecord(QString::fromLatin1(record), -1);
                else
                    AppendRecord(QString::fromLatin1(record));
                return true;
            },
            student);
        QFile written(QFile::decodeName(essay));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        if (c.followed) {
            EXPECT_EQ(report.output.toStdString(), "result:done\n");
            EXPECT_EQ(written.readAll(), record); // over the short text, a trailing fragment
        } else {
            EXPECT_TRUE(
                report.output.contains(QStringLiteral("a link that the account 61022 made")))
                << report.output.toStdString();
            EXPECT_TRUE(report.output.contains(QLatin1String(c.name)));
            EXPECT_EQ(written.readAll(), QByteArray("my essay"));
            EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(missing)));
        }
        struct stat info;
        ASSERT_EQ(::lstat(link.constData(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ::unlink(link.constData());
    }
}

// Something other than a file at RECORDS.DAT is named at login for what it is, whoever may
// write it: a pipe that the account may not write is no "read-only" file.
TEST_F(SharedFolderTest, WhatIsNoFileAtTheRecordsNameIsNamedAtLogin)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 3));
    const struct {
        const char *name;
        mode_t mode;
        bool pipe;
        const char *said;
    } cases[] = {
        {"a pipe it may not write", 0644, true, "it is not a regular file but a pipe"},
        {"a pipe it may write", 0666, true, "it is not a regular file but a pipe"},
        {"a folder", 0755, false, "it is not a regular file but a folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray records = native("RECORDS.DAT");
        ::unlink(records.constData());
        ::rmdir(records.constData());
        ASSERT_EQ(c.pipe ? ::mkfifo(records.constData(), c.mode)
                         : ::mkdir(records.constData(), c.mode),
                  0);
        ASSERT_EQ(::chmod(records.constData(), c.mode), 0);
        gversion = int16_t(pf::kRecordModeSingleComputer);
        gRecordKeepingEnabled = 1;
        const ChildReport report = RunInChild(
            [] {
                RunLogin(pf::kRecordModeSingleComputer);
                return true;
            },
            Account{61015, 61015, {}});
        EXPECT_TRUE(report.output.endsWith("result:done\n")) << report.output.toStdString();
        // The login cannot read it either: the student is told once, and works on.
        EXPECT_TRUE(report.output.contains(QStringLiteral("/RECORDS.DAT cannot be read (") +
                                           QLatin1String(c.said) + u')'))
            << report.output.toStdString();
        EXPECT_EQ(report.output.count(QStringLiteral("message:")), 1)
            << report.output.toStdString();
        EXPECT_FALSE(report.output.contains(QStringLiteral("read-only")));
    }
}

} // namespace
} // namespace records_test
