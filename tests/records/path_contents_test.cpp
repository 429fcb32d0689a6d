// What may sit at a record file's path on a shared folder (a pipe, a folder, a link to a device,
// a link that leads nowhere, a file the user may only read) against every operation that opens
// it. Each operation runs in a child process, so that a hang shows as a timeout rather than a
// stuck test and so that the child can give up root to meet files it may not write. Every case
// ends with the files' bytes unchanged or changed exactly as asked, and a refusal names the
// file and says why.

#include "as_account.h"
#include "login_fixture.h"

#include "lesson/lesson_state.h"
#include "platform/dialogs.h"
#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "support/scripted_questions.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr uid_t kNobody = 65534;

enum class Planted {
    Regular,
    LinkToRegular, // a link to a regular file in another folder: used like the file itself
    Fifo,
    Folder,
    DeviceLink, // a link to /dev/zero, which would swallow every record
    DanglingLink,
    ReadOnly,   // the user's own file without write permission
    OtherOwner, // another user's file the user may only read
};

enum class Operation { StartUp, Append, EraseOne, EraseAll, Add, Delete, Clear };

const char *NameOf(Planted planted)
{
    static const char *names[] = {"regular file",   "link to a file", "pipe",      "folder",
                                  "link to device", "dangling link",  "read-only", "other owner"};
    return names[static_cast<int>(planted)];
}

const char *NameOf(Operation operation)
{
    static const char *names[] = {"start-up", "append", "erase one", "erase all",
                                  "add",      "delete", "clear list"};
    return names[static_cast<int>(operation)];
}

bool RefusedAsNotRegular(Planted planted)
{
    return planted == Planted::Fifo || planted == Planted::Folder ||
           planted == Planted::DeviceLink || planted == Planted::DanglingLink;
}

bool RefusedAsReadOnly(Planted planted)
{
    return planted == Planted::ReadOnly || planted == Planted::OtherOwner;
}

class PathContentsTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // The saves here are a program's that nobody logged in to: no class list is looked up.
        gRecordKeepingEnabled = 0;
        // A child that gives up root must still reach the folder and write in it.
        ::chmod(QFile::encodeName(folder_.path()).constData(), 0777);
        WriteData("RECORDS.DAT", kRecords);
        WriteData("STUDENTS.DAT", kRoster);
    }

    static inline const QByteArray kRecords =
        Activity("K6", 99, 3) + Activity("K6", 99, 12) + Activity("M1", 99, 3);
    static inline const QByteArray kRoster = RosterRecord("Ann", 3) + RosterRecord("Bob", 12);

    QString path(const char *name) const { return folder_.filePath(QString::fromLatin1(name)); }

    void plant(const char *name, Planted planted)
    {
        const QByteArray native = QFile::encodeName(path(name));
        const QByteArray elsewhere = QFile::encodeName(other_.filePath(QStringLiteral("real")));
        switch (planted) {
        case Planted::Regular:
            return;
        case Planted::LinkToRegular:
            ASSERT_EQ(::rename(native.constData(), elsewhere.constData()), 0);
            ::chmod(QFile::encodeName(other_.path()).constData(), 0777);
            ::chmod(elsewhere.constData(), 0666);
            ASSERT_EQ(::symlink(elsewhere.constData(), native.constData()), 0);
            return;
        case Planted::Fifo:
            ASSERT_EQ(::unlink(native.constData()), 0);
            ASSERT_EQ(::mkfifo(native.constData(), 0666), 0);
            return;
        case Planted::Folder:
            ASSERT_EQ(::unlink(native.constData()), 0);
            ASSERT_EQ(::mkdir(native.constData(), 0777), 0);
            return;
        case Planted::DeviceLink:
            ASSERT_EQ(::unlink(native.constData()), 0);
            ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
            return;
        case Planted::DanglingLink:
            ASSERT_EQ(::unlink(native.constData()), 0);
            ASSERT_EQ(::symlink(elsewhere.constData(), native.constData()), 0);
            return;
        case Planted::ReadOnly:
            ASSERT_EQ(::chown(native.constData(), kNobody, kNobody), 0);
            ASSERT_EQ(::chmod(native.constData(), 0444), 0);
            return;
        case Planted::OtherOwner:
            ASSERT_EQ(::chown(native.constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(native.constData(), 0644), 0); // root's
            return;
        }
    }

    // What sits at the path, for comparing before and after.
    QString describe(const char *name) const
    {
        const QFileInfo info(path(name));
        if (info.isSymLink())
            return QStringLiteral("link to ") + info.symLinkTarget() +
                   (info.isFile() ? QStringLiteral(" holding ") +
                                        QString::fromLatin1(ReadData(QString::fromLatin1(name)))
                                  : QString());
        struct stat st;
        if (::lstat(QFile::encodeName(path(name)).constData(), &st) != 0)
            return QStringLiteral("nothing");
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("pipe");
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("folder");
        return QStringLiteral("file %1 %2 holding ").arg(st.st_mode & 07777, 0, 8).arg(st.st_uid) +
               QString::fromLatin1(ReadData(QString::fromLatin1(name)));
    }

    // Runs `action` in a child process, as `nobody` when asked, and returns what it reported.
    static ChildReport runInChild(bool dropPrivileges, const std::function<bool()> &action)
    {
        return RunInChild(action, dropPrivileges ? Account{kNobody, kNobody, {}} : Account{});
    }

    bool run(Operation operation)
    {
        switch (operation) {
        case Operation::StartUp: {
            // The login's load of the progress codes, which tells the student what it met.
            QString problem;
            if (!LoadLessonStatus(99, 3, &problem))
                pf::MsgBox(QStringLiteral("RECORDS.DAT: ") + problem);
            return true;
        }
        case Operation::Append:
            AppendRecord(QString::fromLatin1(Activity("K6", 99, 7)));
            return true;
        case Operation::EraseOne:
            return EraseStudentRecords(12, 1);
        case Operation::EraseAll:
            return EraseStudentRecords(0, 2);
        case Operation::Add:
            return FileAddStudent(QStringLiteral("Cy"));
        case Operation::Delete:
            return DeleteStudentAndRecords(12);
        case Operation::Clear:
            return ClearStudentsAndRecords();
        }
        return false;
    }

    QTemporaryDir other_;
};

TEST_F(PathContentsTest, EveryOperationMeetsWhatSitsAtThePath)
{
    struct Case {
        Operation operation;
        const char *planted; // the file at whose path something is planted
        QByteArray records;  // RECORDS.DAT afterwards when it is a regular file
        QByteArray roster;   // STUDENTS.DAT afterwards
    };
    const QByteArray kept = Activity("K6", 99, 3) + Activity("M1", 99, 3);
    const Case cases[] = {
        {Operation::StartUp, "RECORDS.DAT", kRecords, kRoster},
        {Operation::Append, "RECORDS.DAT", kRecords + Activity("K6", 99, 7), kRoster},
        {Operation::EraseOne, "RECORDS.DAT", kept, kRoster},
        {Operation::EraseAll, "RECORDS.DAT", QByteArray(), kRoster},
        {Operation::Add, "STUDENTS.DAT", kRecords, kRoster + RosterRecord("Cy", 1)},
        {Operation::Delete, "STUDENTS.DAT", kept, RosterRecord("Ann", 3)},
        {Operation::Delete, "RECORDS.DAT", kept, RosterRecord("Ann", 3)},
        {Operation::Clear, "STUDENTS.DAT", QByteArray(), QByteArray()},
        {Operation::Clear, "RECORDS.DAT", QByteArray(), QByteArray()},
    };
    const Planted kinds[] = {Planted::Regular,  Planted::LinkToRegular, Planted::Fifo,
                             Planted::Folder,   Planted::DeviceLink,    Planted::DanglingLink,
                             Planted::ReadOnly, Planted::OtherOwner};
    // The files another account may only read are given to it, and the child becomes it.
    const bool root = ::geteuid() == 0;
    for (const Case &c : cases) {
        for (const Planted planted : kinds) {
            if (RefusedAsReadOnly(planted) && !root)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 with a %2 at %3")
                             .arg(QLatin1String(NameOf(c.operation)),
                                  QLatin1String(NameOf(planted)), QLatin1String(c.planted))
                             .toStdString());
            WriteData("RECORDS.DAT", kRecords);
            WriteData("STUDENTS.DAT", kRoster);
            for (const char *name : {"RECORDS.DAT", "STUDENTS.DAT"}) {
                ::chmod(QFile::encodeName(path(name)).constData(), 0666);
                // Only its owner may erase from a file: the account that acts owns both.
                if (RefusedAsReadOnly(planted))
                    ::chown(QFile::encodeName(path(name)).constData(), kNobody, kNobody);
            }
            ASSERT_TRUE(other_.isValid());
            plant(c.planted, planted);
            const bool recordsPlanted = qstrcmp(c.planted, "RECORDS.DAT") == 0;
            const char *untouchedName = recordsPlanted ? "STUDENTS.DAT" : "RECORDS.DAT";
            const QString plantedBefore = describe(c.planted);
            const QString otherBefore = describe(untouchedName);

            const ChildReport report =
                runInChild(RefusedAsReadOnly(planted), [&] { return run(c.operation); });
            ASSERT_TRUE(report.finished) << report.output.toStdString();

            const bool reads = c.operation == Operation::StartUp;
            const bool refused =
                RefusedAsNotRegular(planted) || (RefusedAsReadOnly(planted) && !reads);
            if (!refused) {
                EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:done\n")))
                    << report.output.toStdString();
                EXPECT_FALSE(report.output.contains(QStringLiteral("message:")))
                    << report.output.toStdString();
                EXPECT_EQ(ReadData("RECORDS.DAT"), c.records);
                EXPECT_EQ(ReadData("STUDENTS.DAT"), c.roster);
                if (planted == Planted::LinkToRegular) {
                    EXPECT_TRUE(QFileInfo(path(c.planted)).isSymLink());
                }
            } else {
                const QString reason = RefusedAsReadOnly(planted)
                                           ? QStringLiteral("it is read-only")
                                           : QStringLiteral("it is not a regular file");
                EXPECT_TRUE(report.output.contains(QLatin1String(c.planted)))
                    << report.output.toStdString();
                EXPECT_TRUE(report.output.contains(reason)) << report.output.toStdString();
                EXPECT_EQ(describe(c.planted), plantedBefore);
                EXPECT_EQ(describe(untouchedName), otherBefore);
            }
            // Nothing is left behind beside the files.
            QStringList left =
                QDir(folder_.path())
                    .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            left.removeAll(QStringLiteral("pemberic.ini"));
            // What a done erase removed is kept in ERASED.DAT; a refused change makes nothing.
            if (refused)
                EXPECT_FALSE(left.contains(QStringLiteral("ERASED.DAT")));
            left.removeAll(QStringLiteral("ERASED.DAT"));
            QFile::remove(path("ERASED.DAT"));
            EXPECT_EQ(left, QStringList({"RECORDS.DAT", "STUDENTS.DAT"}));

            // Back to two plain files for the next case.
            for (const char *name : {"RECORDS.DAT", "STUDENTS.DAT"}) {
                const QByteArray native = QFile::encodeName(path(name));
                if (!::rmdir(native.constData()))
                    continue;
                ::unlink(native.constData());
            }
            ::unlink(QFile::encodeName(other_.filePath(QStringLiteral("real"))).constData());
        }
    }
    if (!root)
        GTEST_SKIP() << "the read-only and other owner's files not checked: acting as another "
                        "account needs root";
}

// The login reads what it may read; what is no file at all is told at once rather than never,
// naming the file, and the program goes on.
TEST_F(PathContentsTest, StartUpNamesAFileThatIsNoFile)
{
    plant("RECORDS.DAT", Planted::Fifo);
    const ChildReport report = runInChild(false, [] {
        gRecordKeepingEnabled = 1;
        RunLogin(pf::kRecordModeSingleComputer);
        return true;
    });
    ASSERT_TRUE(report.finished);
    EXPECT_TRUE(report.output.contains(QStringLiteral("RECORDS.DAT cannot be read (it is not a "
                                                      "regular file but a pipe)")))
        << report.output.toStdString();
    EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:done\n")))
        << report.output.toStdString();
}

// A link planted under the journal's name is neither followed nor removed: the file it points
// to keeps its bytes, and the erase is refused with the reason, the records unchanged. Other
// opens of the file go on as before.
TEST_F(PathContentsTest, APlantedJournalLinkLeavesItsTargetUntouched)
{
    ASSERT_TRUE(other_.isValid());
    const QString victim = other_.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    ASSERT_TRUE(QFile::link(victim, path("RECORDS.DAT-journal")));
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("RECORDS.DAT-journal is in the way"));
    EXPECT_FALSE(EraseStudentRecords(12, 1));
    EXPECT_EQ(ReadData("RECORDS.DAT"), kRecords);
    AppendRecord(QString::fromLatin1(Activity("K6", 99, 7)));
    EXPECT_EQ(ReadData("RECORDS.DAT"), kRecords + Activity("K6", 99, 7));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(path("RECORDS.DAT-journal")).isSymLink());
}

// Deleting a student changes both files, so both are checked before either is changed: a roster
// that is a link into a folder this user cannot write (where its journal would go) refuses the
// delete before the student's records are erased.
TEST_F(PathContentsTest, DeleteChecksBothFilesBeforeChangingEither)
{
    ASSERT_TRUE(other_.isValid());
    const QByteArray elsewhere = QFile::encodeName(other_.filePath(QStringLiteral("STUDENTS.DAT")));
    const QByteArray roster = QFile::encodeName(path("STUDENTS.DAT"));
    ASSERT_EQ(::rename(roster.constData(), elsewhere.constData()), 0);
    ASSERT_EQ(::symlink(elsewhere.constData(), roster.constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(other_.path()).constData(), 0555), 0);
    // As root every folder may be written: the child gives it up, to the account that owns both
    // files. Any other account meets the folder as it is.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(elsewhere.constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path("RECORDS.DAT")).constData(), kNobody, kNobody), 0);
    }

    const ChildReport report = runInChild(root, [] { return DeleteStudentAndRecords(12); });
    ::chmod(QFile::encodeName(other_.path()).constData(), 0700);
    ASSERT_TRUE(report.finished);
    EXPECT_TRUE(report.output.contains(QStringLiteral("The file STUDENTS.DAT cannot be changed")))
        << report.output.toStdString();
    EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:refused\n")))
        << report.output.toStdString();
    EXPECT_EQ(ReadData("RECORDS.DAT"), kRecords);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), kRoster);
}

// The erased file keeps its permissions and its owner; a file shared with everyone stays
// writable by everyone after its owner erased in it. Any other account, even one that may write
// the file, is told whose the file is, and the file stays as it is.
TEST_F(PathContentsTest, EraseKeepsTheFilesPermissionsAndOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several accounts needs root";
    const QByteArray native = QFile::encodeName(path("RECORDS.DAT"));
    ASSERT_EQ(::chown(native.constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    EXPECT_TRUE(EraseStudentRecords(12, 1));
    struct stat st;
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);

    // Root's erase kept what it removed in an ERASED.DAT of root's, which no other account's
    // erase adds to: the account's own erase below begins without it.
    ASSERT_TRUE(QFile::remove(path("ERASED.DAT")));
    WriteData("RECORDS.DAT", kRecords);
    ASSERT_EQ(::chmod(native.constData(), 0666), 0);
    ChildReport report = runInChild(true, [] { return EraseStudentRecords(3, 1); });
    ASSERT_TRUE(report.finished);
    EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:done\n")))
        << report.output.toStdString();
    EXPECT_EQ(ReadData("RECORDS.DAT"), Activity("K6", 99, 12));
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);

    ASSERT_EQ(::chown(native.constData(), 0, 0), 0);
    for (const int16_t eraseCase : {int16_t(1), int16_t(2)}) {
        report = runInChild(true, [eraseCase] { return EraseStudentRecords(12, eraseCase); });
        EXPECT_TRUE(report.output.contains(QStringLiteral(
            "it belongs to the account root (0), and only that account or root may erase")))
            << report.output.toStdString();
        EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:refused\n")));
        EXPECT_EQ(ReadData("RECORDS.DAT"), Activity("K6", 99, 12));
    }
}

// A write past the file-size limit is reported with its reason instead of ending the program
// by a signal; declining to try again goes on without the record. A record written only in part
// (the limit falls inside it) is taken back before the failure is reported, so the file keeps
// its bytes, a trailing fragment included.
TEST_F(PathContentsTest, AFileSizeLimitFailsTheAppendWithAMessage)
{
    const QByteArray fragment = "K6991";
    for (const QByteArray &before : {kRecords, kRecords + fragment}) {
        for (const qint64 room : {0, 10}) {
            SCOPED_TRACE(QStringLiteral("%1 bytes, %2 more allowed")
                             .arg(before.size())
                             .arg(room)
                             .toStdString());
            WriteData("RECORDS.DAT", before);
            const rlim_t limit = static_cast<rlim_t>(before.size() + room);
            const ChildReport report = runInChild(false, [limit] {
                struct rlimit size = {limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &size);
                AppendRecord(QString::fromLatin1(Activity("K6", 99, 7)));
                return true;
            });
            ASSERT_TRUE(report.finished);
            EXPECT_TRUE(report.output.contains(QStringLiteral("RECORDS.DAT: File too large")))
                << report.output.toStdString();
            EXPECT_TRUE(report.output.endsWith(QStringLiteral("result:done\n")));
            EXPECT_EQ(ReadData("RECORDS.DAT"), before);
        }
    }
}

} // namespace
} // namespace records_test
