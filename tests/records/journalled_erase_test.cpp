// Erasing rewrites the records file in place through a journal beside it, so the file stays
// itself on a shared folder: its inode, owner, group, permissions, ACL and hard links. A program
// killed at any moment of the erase leaves, after the next open of the file, exactly the old
// records or exactly the new ones, and no journal.

#include "as_account.h"
#include "records_fixture.h"

#include "platform/journal.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"
#include "records/frm_students.h"
#include "records/record_files.h"
#include "support/scripted_questions.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace records_test
{
namespace
{

// An activity record of a student, numbered so that every record differs.
QByteArray ActivityOf(int student, int serial)
{
    return "K699" + QByteArray::number(student).rightJustified(2, '0') + "121425" + "0102" +
           QByteArray::number(serial % 1000).rightJustified(3, '0') + "004007";
}

// Runs `action` in a forked child as the given user and groups (when uid is not -1) and returns
// its exit status as waitpid gives it: 0 when the action succeeded, 1 when it did not.
int ChildStatus(const std::function<bool()> &action, uid_t uid = uid_t(-1), gid_t gid = 0,
                std::vector<gid_t> groups = {})
{
    return RunInChild(
               [&] {
                   ::_exit(action() ? 0 : 1);
                   return false;
               },
               Account{uid, gid, std::move(groups)})
        .status;
}

constexpr uid_t kOwner = 61001, kEraser = 61002, kMember = 61003, kStranger = 61500,
                kListed = 61600;
constexpr gid_t kClassGroup = 61100, kStrangerGroup = 61500;

const Account kMemberAccount{kMember, kMember, {kClassGroup}};

// Records of students 3 and 12 (every `every`-th from `first` is 12's), and what is left of
// them once student 12's are erased.
struct TwoStudents {
    QByteArray before;
    QByteArray after;
};
TwoStudents RecordsOfTwoStudents(int count, int every, int first)
{
    TwoStudents records;
    records.before.reserve(qsizetype(count) * kActivityRecordLength);
    for (int i = 0; i < count; ++i) {
        const QByteArray record = ActivityOf(i % every == first ? 12 : 3, i);
        records.before += record;
        if (i % every != first)
            records.after += record;
    }
    return records;
}

QByteArray LittleEndian(quint64 value)
{
    QByteArray bytes;
    for (int i = 0; i < 8; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// A sealed journal in the program's form for the file as it is now: its first `kept` bytes
// kept and `content` after them.
QByteArray SealedJournalFor(const QByteArray &file, qint64 kept, const QByteArray &content)
{
    struct stat info = {};
    ::stat(file.constData(), &info);
    return "PMBJRNL2" + LittleEndian(quint64(kept)) + LittleEndian(quint64(info.st_dev)) +
           LittleEndian(quint64(info.st_ino)) + LittleEndian(quint64(info.st_size)) + content +
           "PMBJDONE" + LittleEndian(quint64(content.size()));
}

class JournalledEraseTest : public RecordsTest
{
  protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The appends here are other copies' of the program, whose students the tests do not
        // name: no class list is looked at.
        gRecordKeepingEnabled = 0;
    }
    QString path(const char *name) const { return folder_.filePath(QString::fromLatin1(name)); }
    QByteArray native(const char *name) const { return QFile::encodeName(path(name)); }

    QStringList allEntries() const
    {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    // The entries but ERASED.DAT, where an erase keeps what it removed (erased_stays_erased_test).
    QStringList folderEntries() const
    {
        QStringList entries = allEntries();
        entries.removeAll(QStringLiteral("ERASED.DAT"));
        return entries;
    }

    // Written as the program writes a journal, by its owner alone whatever the umask (002 would
    // let the group write it, and then it would count for nothing).
    void PutJournal(const QByteArray &name, const QByteArray &bytes) const
    {
        QFile file(path(name.constData()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    static bool DropStudent(int student)
    {
        QString problem;
        const bool dropped =
            DropRecords(
                QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                [student](const char *record) { return FieldNumber(record + 4, 2) == student; },
                &problem) == DropOutcome::Done;
        if (!dropped)
            fprintf(stderr, "drop failed: %s\n", qPrintable(problem));
        return dropped;
    }
};

// The xattr form of a POSIX access ACL: owner rw, one named user (r unless told), group (rw
// unless told), mask rw, others nothing.
QByteArray AccessAcl(uid_t reader, quint16 readerPermission = 4, quint16 groupPermission = 6)
{
    QByteArray acl;
    const auto put = [&acl](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.append(char((value >> (8 * i)) & 0xff));
    };
    put(2, 4); // version
    const struct {
        quint16 tag, perm;
        quint32 id;
    } entries[] = {{0x01, 6, 0xffffffff},
                   {0x02, readerPermission, reader},
                   {0x04, groupPermission, 0xffffffff},
                   {0x10, 6, 0xffffffff},
                   {0x20, 0, 0xffffffff}};
    for (const auto &e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return acl;
}

QByteArray ReadAcl(const QByteArray &path)
{
    QByteArray acl(256, '\0');
    const ssize_t size = ::getxattr(path.constData(), "system.posix_acl_access", acl.data(), 256);
    return size < 0 ? QByteArray() : acl.left(size);
}

// On a shared folder the records belong to one teacher and the class group, with an ACL entry
// for a reader. Another member of the group, who may write the file, may
// not erase from it and is told whose it is. The owner erases a student: every one of those
// stays, and a member of the group can still add records afterwards.
TEST_F(JournalledEraseTest, TheOwnerErasesAndTheFileStaysItself)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    constexpr uid_t kReader = 61004;
    constexpr gid_t kEraserGroup = 61102, kMemberGroup = 61103;

    ASSERT_EQ(::chown(QFile::encodeName(folder_.path()).constData(), 0, kClassGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0770), 0);
    const auto [before, after] = RecordsOfTwoStudents(30, 3, 1);
    WriteData("RECORDS.DAT", before);
    ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kOwner, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0660), 0);
    const bool aclKept =
        ::setxattr(native("RECORDS.DAT").constData(), "system.posix_acl_access",
                   AccessAcl(kReader).constData(), size_t(AccessAcl(kReader).size()), 0) == 0;
    struct stat was;
    ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &was), 0);
    const QByteArray aclBefore = ReadAcl(native("RECORDS.DAT"));

    const ChildReport member = RunInChild([] { return EraseStudentRecords(12, 1); },
                                          {kEraser, kEraserGroup, {kClassGroup}});
    EXPECT_TRUE(member.output.contains(QStringLiteral("it belongs to the account 61001")))
        << member.output.toStdString();
    EXPECT_TRUE(member.output.endsWith("result:refused\n"));
    EXPECT_EQ(ReadData("RECORDS.DAT"), before);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));

    const int erased = ChildStatus([] { return DropStudent(12); }, kOwner, kOwner, {kClassGroup});
    ASSERT_TRUE(WIFEXITED(erased) && WEXITSTATUS(erased) == 0) << erased;

    struct stat is;
    ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_uid, kOwner);
    EXPECT_EQ(is.st_gid, kClassGroup);
    EXPECT_EQ(is.st_mode & 07777, was.st_mode & 07777);
    if (aclKept) {
        EXPECT_EQ(ReadAcl(native("RECORDS.DAT")), aclBefore);
    }
    EXPECT_EQ(ReadData("RECORDS.DAT"), after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));

    const QByteArray added = ActivityOf(3, 99);
    const QString records = path("RECORDS.DAT");
    const int appended = ChildStatus(
        [&] {
            pf::RecordFile file;
            return file.open(records, kActivityRecordLength, pf::OpenMode::Append,
                             pf::Sharing::LockReadWrite) == pf::FileError::None &&
                   file.append(added) == pf::FileError::None && file.close() == pf::FileError::None;
        },
        kMember, kMemberGroup, {kClassGroup});
    EXPECT_TRUE(WIFEXITED(appended) && WEXITSTATUS(appended) == 0) << appended;
    EXPECT_EQ(ReadData("RECORDS.DAT"), after + added);
}

// Where the erase is stopped, and what the file must hold after the next open.
struct KillPoint {
    pf::RewriteStep step;
    int occurrence; // the how-manyth time the step is reached
    bool newRecords;
};

pf::RewriteStep gKillAt;
int gKillOccurrence = 0;

void KillAtStep(pf::RewriteStep step)
{
    if (step == gKillAt && --gKillOccurrence == 0)
        ::kill(::getpid(), SIGKILL);
}

// Runs `action` in a child, as the account when one is given, killed -9 the first time a
// rewrite reaches `step`; its status as waitpid gives it.
int KilledAtFirst(pf::RewriteStep step, const std::function<bool()> &action, uid_t uid = uid_t(-1),
                  gid_t gid = 0, std::vector<gid_t> groups = {})
{
    return ChildStatus(
        [&] {
            gKillAt = step;
            gKillOccurrence = 1;
            pf::SetRewriteStepHookForTest(KillAtStep);
            return action();
        },
        uid, gid, std::move(groups));
}

// kill -9 at each step of the journalled erase, on a file of more than one block so that the
// journal and the file are each stopped part-way: after the next open of the file (a read, or an
// append), exactly the old or exactly the new records, and nothing beside the file.
TEST_F(JournalledEraseTest, AKillAtAnyStepLeavesTheOldOrTheNewRecords)
{
    using Step = pf::RewriteStep;
    const KillPoint points[] = {
        {Step::JournalBegun, 1, false},    {Step::JournalWritten, 1, false},
        {Step::JournalWritten, 2, false},  {Step::JournalFlushed, 1, false},
        {Step::JournalComplete, 1, true},  {Step::FileBlockWritten, 1, true},
        {Step::FileBlockWritten, 2, true}, {Step::FileCut, 1, true},
        {Step::JournalRemoved, 1, true},
    };
    // 60,000 records, 1.5 MB: the erase reads, journals and copies in two blocks or more.
    const auto [before, after] = RecordsOfTwoStudents(60000, 5, 2);
    const QByteArray added = ActivityOf(3, 7);
    int row = 0;
    for (const KillPoint &point : points) {
        const bool appendNext = ++row % 2 == 0;
        SCOPED_TRACE(testing::Message() << "step " << int(point.step) << " #" << point.occurrence
                                        << (appendNext ? ", then an append" : ", then a read"));
        WriteData("RECORDS.DAT", before);
        const int status = ChildStatus([&] {
            gKillAt = point.step;
            gKillOccurrence = point.occurrence;
            pf::SetRewriteStepHookForTest(KillAtStep);
            return DropStudent(12);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        QByteArray seen;
        if (appendNext) {
            AppendRecord(QString::fromLatin1(added));
            seen = ReadData("RECORDS.DAT");
            ASSERT_TRUE(seen.endsWith(added));
            seen.chop(added.size());
        } else {
            ASSERT_TRUE(ReadRecordBlocks(QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                                         [&](const char *records, qsizetype count) {
                                             seen.append(records, count * kActivityRecordLength);
                                         }));
            EXPECT_EQ(ReadData("RECORDS.DAT"), seen);
        }
        EXPECT_TRUE(seen == (point.newRecords ? after : before))
            << "holds " << seen.size() << " bytes";
        EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
    }
}

// The file cannot be overwritten once the journal is complete (here: the program's own handle
// on it is made read-only, as a failing disk or a dropped share would). The change is made all
// the same: at once by opening the file again when that works, otherwise the user is told it
// will be finished at the next open, and that open finishes it.
QByteArray gSabotagedPath;
pf::RewriteStep gSabotageFrom;
bool gSabotageOnce = false;
int gSabotages = 0;

void MakeFileReadOnlyAt(pf::RewriteStep step)
{
    if (step != gSabotageFrom && !(step == pf::RewriteStep::FileBlockWritten && !gSabotageOnce))
        return;
    if (gSabotageOnce && gSabotages > 0)
        return;
    QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::Files | QDir::System)) {
        if (QFile::encodeName(QFile::symLinkTarget(fds.filePath(name))) != gSabotagedPath)
            continue;
        const int readOnly = ::open(gSabotagedPath.constData(), O_RDONLY | O_CLOEXEC);
        ::dup2(readOnly, name.toInt());
        ::close(readOnly);
        ++gSabotages;
    }
}

TEST_F(JournalledEraseTest, AFileThatCannotBeOverwrittenIsFinishedAtOnceOrAtTheNextOpen)
{
    const QByteArray before = ActivityOf(3, 1) + ActivityOf(12, 2) + ActivityOf(3, 3);
    const QByteArray after = ActivityOf(3, 1) + ActivityOf(3, 3);
    // Once: the open that follows the failure finishes the erase, and nothing is said.
    WriteData("RECORDS.DAT", before);
    gSabotagedPath = QFile::encodeName(QFileInfo(path("RECORDS.DAT")).canonicalFilePath());
    gSabotageFrom = pf::RewriteStep::JournalComplete;
    pf::SetRewriteStepHookForTest(MakeFileReadOnlyAt);
    gSabotageOnce = true;
    gSabotages = 0;
    {
        pf::test::ScriptedQuestions questions;
        EXPECT_TRUE(EraseStudentRecords(12, 1));
        EXPECT_TRUE(questions.asked().empty());
    }
    EXPECT_EQ(gSabotages, 1);
    EXPECT_EQ(ReadData("RECORDS.DAT"), after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));

    // For as long as the program runs: the user is told the erase is kept and will be finished,
    // not that the file is unchanged; the next open finishes it.
    WriteData("RECORDS.DAT", before);
    gSabotageOnce = false;
    gSabotages = 0;
    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(
            QStringLiteral("will be finished the next time the file is opened"));
        EXPECT_FALSE(EraseStudentRecords(12, 1));
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_FALSE(questions.asked().empty());
        EXPECT_FALSE(
            questions.asked().front().prompt.contains(QLatin1String("has not been changed")));
    }
    EXPECT_GE(gSabotages, 2);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT", "RECORDS.DAT-journal"}));
    pf::SetRewriteStepHookForTest(nullptr);
    QByteArray seen;
    ASSERT_TRUE(ReadRecordBlocks(QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                                 [&](const char *records, qsizetype count) {
                                     seen.append(records, count * kActivityRecordLength);
                                 }));
    EXPECT_EQ(seen, after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
}

// An applied journal that can be neither removed nor unsealed would be applied again by the next
// open, over whatever was saved since: the erase that left it so fails, naming the journal and
// the step that failed, and never reports success. Where it can be unsealed, the erase holds.
int gRemoveFault = 0;
int gUnsealFault = 0;
int RetireFault(pf::RetireStep step)
{
    return step == pf::RetireStep::Remove ? gRemoveFault : gUnsealFault;
}

TEST_F(JournalledEraseTest, AJournalLeftSealedAfterItsChangeIsSaidAndNeverTakenForSuccess)
{
    const QByteArray before = ActivityOf(3, 1) + ActivityOf(12, 2) + ActivityOf(3, 3);
    const QByteArray after = ActivityOf(3, 1) + ActivityOf(3, 3);
    pf::SetRetireFaultForTest(RetireFault);
    struct Unfault {
        ~Unfault() { pf::SetRetireFaultForTest(nullptr); }
    } unfault;

    // Removed it cannot be, but unsealed: the erase holds, and the next open clears the journal.
    WriteData("RECORDS.DAT", before);
    gRemoveFault = EPERM;
    gUnsealFault = 0;
    {
        pf::test::ScriptedQuestions questions;
        EXPECT_TRUE(EraseStudentRecords(12, 1));
        EXPECT_TRUE(questions.asked().empty());
    }
    EXPECT_EQ(ReadData("RECORDS.DAT"), after);
    gRemoveFault = 0;
    ASSERT_TRUE(ReadRecordBlocks(QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                                 [](const char *, qsizetype) {}));
    EXPECT_EQ(ReadData("RECORDS.DAT"), after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));

    // Neither: the erase fails, saying that the journal is still in use and why.
    WriteData("RECORDS.DAT", before);
    gRemoveFault = EPERM;
    gUnsealFault = EIO;
    {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("could not be put out of use"));
        EXPECT_FALSE(EraseStudentRecords(12, 1));
        EXPECT_EQ(questions.unanswered(), 0);
        ASSERT_FALSE(questions.asked().empty());
        EXPECT_TRUE(questions.asked().front().prompt.contains(QLatin1String("pwrite(")))
            << questions.asked().front().prompt.toStdString();
        EXPECT_TRUE(questions.asked().front().prompt.contains(QLatin1String("RECORDS.DAT-journal")))
            << questions.asked().front().prompt.toStdString();
    }
    EXPECT_EQ(ReadData("RECORDS.DAT"), after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT", "RECORDS.DAT-journal"}));

    // The open that finds it applies it and fails alike while it still cannot be put out of use,
    // and clears it once it can.
    QString problem;
    EXPECT_FALSE(ReadRecordBlocks(
        QStringLiteral("RECORDS.DAT"), kActivityRecordLength, [](const char *, qsizetype) {},
        &problem));
    EXPECT_TRUE(problem.contains(QLatin1String("could not be put out of use")))
        << problem.toStdString();
    gRemoveFault = gUnsealFault = 0;
    QByteArray seen;
    ASSERT_TRUE(ReadRecordBlocks(QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                                 [&](const char *records, qsizetype count) {
                                     seen.append(records, count * kActivityRecordLength);
                                 }));
    EXPECT_EQ(seen, after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
}

// A journal that is not sealed (of the previous build's form too), or not the program's at all,
// is removed by the next open and the file stays as it is.
TEST_F(JournalledEraseTest, AnUnsealedOrForeignJournalIsRemovedAndTheFileKept)
{
    const QByteArray records = ActivityOf(3, 1) + ActivityOf(12, 2);
    WriteData("RECORDS.DAT", records);
    const QByteArray sealed = SealedJournalFor(native("RECORDS.DAT"), 25, ActivityOf(3, 9));
    const QByteArray journals[] = {
        QByteArray(),
        QByteArray("PMBJRNL2"),
        sealed.left(sealed.size() - 3),
        QByteArray("not a journal at all, though it bears the name"),
        QByteArray("PMBJRNL1") + LittleEndian(25) + ActivityOf(3, 9), // the previous build's
    };
    for (const QByteArray &journal : journals) {
        SCOPED_TRACE(journal.toHex().toStdString());
        WriteData("RECORDS.DAT", records);
        PutJournal("RECORDS.DAT-journal", journal);
        bool foundThree = false;
        ASSERT_TRUE(ReadRecordBlocks(
            QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
            [&](const char *first, qsizetype) { foundThree = FieldNumber(first + 4, 2) == 3; }));
        EXPECT_TRUE(foundThree);
        EXPECT_EQ(ReadData("RECORDS.DAT"), records);
        EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
    }
}

// A user who may only read the file cannot finish an interrupted erase: the open says so rather
// than read a file that may be half rewritten.
TEST_F(JournalledEraseTest, AReaderWhoMayNotWriteCannotFinishARewrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const QByteArray records = ActivityOf(3, 1) + ActivityOf(12, 2);
    WriteData("RECORDS.DAT", records);
    PutJournal("RECORDS.DAT-journal", SealedJournalFor(native("RECORDS.DAT"), 25, ""));
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0644), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT-journal").constData(), 0644), 0);
    const QString file = path("RECORDS.DAT");
    const int status = ChildStatus(
        [&] {
            pf::RecordFile records;
            return records.open(file, kActivityRecordLength, pf::OpenMode::ForReading,
                                pf::Sharing::Shared,
                                pf::Rewrites::Journalled) == pf::FileError::Unfinished;
        },
        65534, 65534);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadData("RECORDS.DAT"), records);
}

// A member who may write the file but does not own it may not begin a rewrite. The refusal is
// the rewrite's own, naming the owner; the file's outcome stays the open's, and the file
// is still there to be read and added to.
TEST_F(JournalledEraseTest, ARefusedRewriteKeepsItsReasonApartFromTheFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const QByteArray records = ActivityOf(3, 1);
    WriteData("RECORDS.DAT", records);
    ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kOwner, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0660), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0777), 0);
    const QString file = path("RECORDS.DAT");
    const ChildReport report = RunInChild(
        [&] {
            pf::RecordFile records;
            if (records.open(file, kActivityRecordLength, pf::OpenMode::ForReadWrite,
                             pf::Sharing::LockReadWrite,
                             pf::Rewrites::Journalled) != pf::FileError::None)
                return false;
            pf::JournalledRewrite rewrite(records);
            const bool refused = rewrite.begin(0) == pf::FileError::Untrusted;
            pf::MsgBox(rewrite.reason());
            return refused && records.error() == pf::FileError::None &&
                   records.reason().isEmpty() && records.count() == 1;
        },
        kMemberAccount);
    EXPECT_EQ(report.output.toStdString(),
              "message:it belongs to the account 61001, and only that account or root may erase "
              "from it; ask its owner to make this change\nresult:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), records);
}

// A sealed journal that would empty the file, planted by an account that may not write it (or
// put beside a file the program never rewrites in that mode), is neither applied nor removed,
// and never keeps the file from being read or added to: by its owner or by a member of its
// group, on a single computer and on a network, for each of the data files.
TEST_F(JournalledEraseTest, APlantedJournalChangesNothingItsWriterCouldNotChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 01777), 0);
    struct Case {
        int16_t mode;
        const char *file;
        int recordLength;
        QByteArray bytes;
        uid_t planter;
    };
    const QByteArray activity = ActivityOf(3, 1) + ActivityOf(12, 2);
    const QByteArray roster = QByteArray("Ann").leftJustified(21) + "3 99";
    const Case cases[] = {
        {2, "RECORDS.DAT", kActivityRecordLength, activity, kStranger},
        {2, "STUDENTS.DAT", kStudentRecordLength, roster + roster, kStranger},
        {3, "RECORDS.DAT", kActivityRecordLength, activity, kStranger},
        {3, "classes.dat", kClassRecordLength, QByteArray(64, 'c'), kStranger},
        {3, "students.dat", kNetworkStudentRecordLength, QByteArray(62, 's'), kStranger},
        // On a network nothing is rewritten: not even the owner's own journal is applied.
        {3, "RECORDS.DAT", kActivityRecordLength, activity, 0},
        {3, "classes.dat", kClassRecordLength, QByteArray(64, 'c'), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " in mode " << c.mode << " by " << c.planter);
        gversion = c.mode;
        const QString name = QString::fromLatin1(c.file);
        const QByteArray file = native(c.file);
        const QByteArray journalName = QByteArray(c.file) + "-journal";
        WriteData(name, c.bytes);
        ASSERT_EQ(::chown(file.constData(), 0, kClassGroup), 0);
        ASSERT_EQ(::chmod(file.constData(), 0660), 0);
        const QByteArray planted = SealedJournalFor(file, 0, "");
        const QByteArray journal = native(journalName.constData());
        const ChildReport plant = RunInChild(
            [&] {
                const int fd = ::open(journal.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                return fd >= 0 &&
                       ::write(fd, planted.constData(), size_t(planted.size())) == planted.size();
            },
            {c.planter, c.planter == 0 ? 0 : kStrangerGroup, {}});
        ASSERT_TRUE(plant.output.endsWith("result:done\n")) << plant.output.toStdString();

        QByteArray expected = c.bytes;
        for (const Account &reader : {Account{}, kMemberAccount}) {
            const QByteArray added = ActivityOf(7, int(expected.size()));
            const bool records = name == u"RECORDS.DAT";
            const ChildReport report = RunInChild(
                [&] {
                    qsizetype seen = 0;
                    const bool read =
                        ReadRecordBlocks(name, c.recordLength, [&](const char *, qsizetype count) {
                            seen += count * c.recordLength;
                        });
                    if (records)
                        AppendRecord(QString::fromLatin1(added));
                    return read && seen == expected.size();
                },
                reader);
            EXPECT_EQ(report.output.toStdString(), "result:done\n") << reader.uid;
            if (records)
                expected += added;
            EXPECT_EQ(ReadData(name), expected) << reader.uid;
        }
        EXPECT_EQ(ReadData(QString::fromLatin1(journalName)), planted);
        ::unlink(journal.constData());
        ::unlink(file.constData());
    }
}

// The owner's erase is killed once its journal is sealed (or once the file is cut). In a class
// folder that is not sticky, the next member who may write the file reads the journal and
// finishes the erase. Where the member may not read the journal (a sticky folder of another
// group) or may not take it away once applied (a sticky folder of the class group), nothing is
// added to the torn file: the append is refused with the journal and its owner named, until the
// owner's next open finishes the erase. Nobody applies the journal twice.
TEST_F(JournalledEraseTest, AnInterruptedEraseIsFinishedOnceByWhoeverMayFinishIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    const auto [before, after] = RecordsOfTwoStudents(40, 4, 1);
    const QByteArray folder = QFile::encodeName(folder_.path());
    const QByteArray records = native("RECORDS.DAT");
    const struct {
        mode_t folderMode;
        std::vector<gid_t> ownerGroups;
        const char *memberTold; // empty when the member finishes the erase
    } folders[] = {
        {02775, {kClassGroup}, ""},
        {03775, {kClassGroup}, "may neither remove nor close"},
        {01777, {}, "may not read"},
    };
    for (const auto &f : folders) {
        for (const pf::RewriteStep step :
             {pf::RewriteStep::JournalComplete, pf::RewriteStep::FileCut}) {
            SCOPED_TRACE(testing::Message() << "folder " << std::oct << f.folderMode << std::dec
                                            << ", stopped at step " << int(step));
            ASSERT_EQ(::chown(folder.constData(), 0, f.folderMode == 01777 ? 0 : kClassGroup), 0);
            ASSERT_EQ(::chmod(folder.constData(), f.folderMode), 0);
            WriteData("RECORDS.DAT", before);
            ASSERT_EQ(::chown(records.constData(), kOwner, kClassGroup), 0);
            ASSERT_EQ(::chmod(records.constData(), 0660), 0);

            const int killed = KilledAtFirst(
                step, [] { return DropStudent(12); }, kOwner, kOwner, f.ownerGroups);
            ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
            const QByteArray torn = ReadData("RECORDS.DAT");
            const QByteArray journal = ReadData("RECORDS.DAT-journal");
            ASSERT_FALSE(journal.isEmpty());

            const QByteArray added = ActivityOf(3, 77);
            const auto memberAppends = [&] {
                return RunInChild(
                    [&] {
                        AppendRecord(QString::fromLatin1(added));
                        return true;
                    },
                    kMemberAccount);
            };
            const ChildReport member = memberAppends();
            QByteArray expected = after;
            if (*f.memberTold == '\0') {
                EXPECT_EQ(member.output.toStdString(), "result:done\n");
                expected += added;
                EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
            } else {
                EXPECT_TRUE(member.output.contains(QLatin1String(f.memberTold)))
                    << member.output.toStdString();
                EXPECT_TRUE(member.output.contains(QLatin1String("RECORDS.DAT-journal")));
                EXPECT_TRUE(member.output.contains(QLatin1String("account 61001")));
                EXPECT_EQ(ReadData("RECORDS.DAT"), torn);
                EXPECT_EQ(ReadData("RECORDS.DAT-journal"), journal);
            }

            // The owner adds a record: the erase is finished first, and only once.
            const ChildReport owner = RunInChild(
                [&] {
                    AppendRecord(QString::fromLatin1(added));
                    return true;
                },
                {kOwner, kOwner, f.ownerGroups});
            EXPECT_EQ(owner.output.toStdString(), "result:done\n");
            expected += added;
            EXPECT_EQ(ReadData("RECORDS.DAT"), expected);
            EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
            EXPECT_EQ(memberAppends().output.toStdString(), "result:done\n");
            EXPECT_EQ(ReadData("RECORDS.DAT"), expected + added);
        }
    }
}

bool SetAcl(const QByteArray &path, const QByteArray &acl)
{
    return ::setxattr(path.constData(), "system.posix_acl_access", acl.constData(),
                      size_t(acl.size()), 0) == 0;
}

// A sealed journal that would empty RECORDS.DAT counts only when the file's owner or root wrote
// it and nobody else may write it. Moved in from a setgid folder of the file's group by an
// account outside it, planted by a member whom an access list's mask seems to let write, or the
// owner's own but writable by others: the file keeps its records and the journal stays.
TEST_F(JournalledEraseTest, AJournalCountsOnlyWhenTheOwnerWroteItAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    enum class Journal {
        MovedFromSetgidFolder,
        MemberLetInByTheMask,
        OwnersGroupWritable,
        OwnersWithAcl,
        OwnersOwnerOnly,
        RootsOwnerOnly
    };
    const struct {
        Journal journal;
        bool counts;
    } cases[] = {
        {Journal::MovedFromSetgidFolder, false}, {Journal::MemberLetInByTheMask, false},
        {Journal::OwnersGroupWritable, false},   {Journal::OwnersWithAcl, false},
        {Journal::OwnersOwnerOnly, true},        {Journal::RootsOwnerOnly, true},
    };
    const QByteArray folder = QFile::encodeName(folder_.path());
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    QTemporaryDir setgidFolder;
    ASSERT_TRUE(setgidFolder.isValid());
    const QByteArray elsewhere = QFile::encodeName(setgidFolder.path());
    ASSERT_EQ(::chown(elsewhere.constData(), 0, kClassGroup), 0);
    ASSERT_EQ(::chmod(elsewhere.constData(), 02777), 0);
    const QByteArray records = native("RECORDS.DAT");
    const QByteArray journal = native("RECORDS.DAT-journal");
    const QByteArray activity = ActivityOf(3, 1) + ActivityOf(12, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << int(c.journal));
        WriteData("RECORDS.DAT", activity);
        ASSERT_EQ(::chown(records.constData(), kOwner, kClassGroup), 0);
        ASSERT_EQ(::chmod(records.constData(), 0660), 0);
        const QByteArray planted = SealedJournalFor(records, 0, "");
        const auto write = [&](const QByteArray &at, mode_t mode) {
            const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_EXCL, mode);
            const bool written =
                fd >= 0 &&
                ::write(fd, planted.constData(), size_t(planted.size())) == planted.size() &&
                ::fchmod(fd, mode) == 0;
            if (fd >= 0)
                ::close(fd);
            return written;
        };
        Account planter{kOwner, kOwner, {}};
        std::function<bool()> plant = [&] { return write(journal, 0600); };
        switch (c.journal) {
        case Journal::MovedFromSetgidFolder:
            planter = {kStranger, kStrangerGroup, {}};
            plant = [&] {
                const QByteArray made = elsewhere + "/RECORDS.DAT-journal";
                return write(made, 0640) && ::rename(made.constData(), journal.constData()) == 0;
            };
            break;
        case Journal::MemberLetInByTheMask:
            // rw-rw----+ to ls, though the group's own entry is r--.
            ASSERT_EQ(::chmod(records.constData(), 0640), 0);
            if (!SetAcl(records, AccessAcl(kListed, 6, 4)))
                GTEST_SKIP() << "no access lists on this file system";
            planter = kMemberAccount;
            break;
        case Journal::OwnersGroupWritable:
            plant = [&] { return write(journal, 0660); };
            break;
        case Journal::OwnersWithAcl:
            plant = [&] { return write(journal, 0600) && SetAcl(journal, AccessAcl(kListed, 6)); };
            break;
        case Journal::OwnersOwnerOnly:
            break;
        case Journal::RootsOwnerOnly:
            planter = {};
            break;
        }
        const ChildReport planting = RunInChild(plant, planter);
        ASSERT_EQ(planting.output.toStdString(), "result:done\n");

        // Read and added to by root, who may read every journal.
        const QByteArray added = ActivityOf(7, 5);
        const ChildReport owner = RunInChild([&] {
            AppendRecord(QString::fromLatin1(added));
            return true;
        });
        EXPECT_EQ(owner.output.toStdString(), "result:done\n");
        if (c.counts) {
            EXPECT_EQ(ReadData("RECORDS.DAT"), added);
            EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
        } else {
            EXPECT_EQ(ReadData("RECORDS.DAT"), activity + added);
            EXPECT_EQ(ReadData("RECORDS.DAT-journal"), planted);
        }
        ::unlink(journal.constData());
        ::removexattr(records.constData(), "system.posix_acl_access");
    }
}

// The owner's erase of a 1.5 MB file is killed after its first block is overwritten. The
// owner is not in the file's group, so the journal is the owner's to read alone. A member of the
// group, and an account let in by an access list, may write the file but not read the journal:
// neither adds a record to the torn file (which would leave the journal matching it no more),
// and both are told which journal stops them and whose it is. The owner's next open finishes
// the erase; the others then add as before.
TEST_F(JournalledEraseTest, AnAccountThatCannotReadTheJournalDoesNotWriteOverATornFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 01777), 0);
    const auto [before, after] = RecordsOfTwoStudents(60000, 5, 2);
    WriteData("RECORDS.DAT", before);
    const QByteArray records = native("RECORDS.DAT");
    ASSERT_EQ(::chown(records.constData(), kOwner, kClassGroup), 0);
    ASSERT_EQ(::chmod(records.constData(), 0660), 0);
    const bool listed = SetAcl(records, AccessAcl(kListed, 6));
    const int killed = KilledAtFirst(
        pf::RewriteStep::FileBlockWritten, [] { return DropStudent(12); }, kOwner, kOwner);
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
    const QByteArray torn = ReadData("RECORDS.DAT");
    ASSERT_NE(torn, before);
    ASSERT_NE(torn, after);

    const QByteArray added = ActivityOf(3, 99);
    const auto append = [&](const Account &account) {
        return RunInChild(
            [&] {
                AppendRecord(QString::fromLatin1(added));
                return true;
            },
            account);
    };
    std::vector<Account> others{kMemberAccount};
    if (listed)
        others.push_back({kListed, kListed, {}});
    for (const Account &other : others) {
        SCOPED_TRACE(other.uid);
        const ChildReport report = append(other);
        EXPECT_TRUE(report.output.contains(QLatin1String("may not read")))
            << report.output.toStdString();
        EXPECT_TRUE(report.output.contains(QLatin1String("RECORDS.DAT-journal")));
        EXPECT_TRUE(report.output.contains(QLatin1String("account 61001")));
        EXPECT_EQ(ReadData("RECORDS.DAT"), torn);
    }
    EXPECT_EQ(append({kOwner, kOwner, {}}).output.toStdString(), "result:done\n");
    QByteArray expected = after + added;
    EXPECT_EQ(ReadData("RECORDS.DAT"), expected);
    for (const Account &other : others) {
        EXPECT_EQ(append(other).output.toStdString(), "result:done\n");
        expected += added;
    }
    EXPECT_EQ(ReadData("RECORDS.DAT"), expected);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
}

// A sealed journal of the previous build names neither the file nor its old length. When the
// file already holds what it says, it is retired. Otherwise the file may be torn, or added to
// since, so both are left alone: nothing is added, and the message says what the journal is and
// what to do; reading goes on. Another account's such journal is left and changes nothing.
TEST_F(JournalledEraseTest, AnOldFormatJournalIsFinishedOrLeftWithItsFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 01777), 0);
    const QByteArray before = ActivityOf(3, 1) + ActivityOf(12, 2) + ActivityOf(3, 3) +
                              ActivityOf(12, 4) + ActivityOf(3, 5);
    const QByteArray kept = ActivityOf(3, 3) + ActivityOf(3, 5);
    const QByteArray after = ActivityOf(3, 1) + kept;
    const QByteArray older = "PMBJRNL1" + LittleEndian(kActivityRecordLength) + kept + "PMBJDONE" +
                             LittleEndian(quint64(kept.size()));
    QByteArray torn = before;
    torn.replace(kActivityRecordLength, kActivityRecordLength, ActivityOf(3, 3));
    const struct {
        const char *what;
        QByteArray file;
        uid_t journalOwner;
        bool retired;
        bool refused;
    } cases[] = {
        {"finished", after, 0, true, false},
        {"torn", torn, 0, false, true},
        {"untouched", before, 0, false, true},
        {"another account's", torn, kStranger, false, false},
    };
    const QByteArray added = ActivityOf(7, 9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteData("RECORDS.DAT", c.file);
        PutJournal("RECORDS.DAT-journal", older);
        ASSERT_EQ(
            ::chown(native("RECORDS.DAT-journal").constData(), c.journalOwner, c.journalOwner), 0);
        ASSERT_EQ(::chmod(native("RECORDS.DAT-journal").constData(), 0644), 0);
        const ChildReport report = RunInChild([&] {
            QByteArray seen;
            const bool read = ReadRecordBlocks(
                QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                [&](const char *r, qsizetype n) { seen.append(r, n * kActivityRecordLength); });
            AppendRecord(QString::fromLatin1(added));
            return read && seen == c.file;
        });
        if (c.refused) {
            EXPECT_TRUE(report.output.contains(QLatin1String("an earlier version of the program")))
                << report.output.toStdString();
            EXPECT_TRUE(report.output.contains(QLatin1String("RECORDS.DAT-journal")));
            EXPECT_EQ(ReadData("RECORDS.DAT"), c.file);
        } else {
            EXPECT_EQ(report.output.toStdString(), "result:done\n");
            EXPECT_EQ(ReadData("RECORDS.DAT"), c.file + added);
        }
        if (c.retired) {
            EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
        } else {
            EXPECT_EQ(ReadData("RECORDS.DAT-journal"), older);
        }
        ::unlink(native("RECORDS.DAT-journal").constData());
    }
}

// Deleting a student seals the records' journal before the roster's. Killed between the two
// seals, the delete ends with the student's records erased and the name still on the roster,
// never the other way round (a new student would inherit the records); deleting the student
// again takes the name off.
TEST_F(JournalledEraseTest, ADeleteKilledBetweenTheSealsKeepsTheNameAndDeletingAgainFinishesIt)
{
    const QByteArray records = ActivityOf(3, 1) + ActivityOf(12, 2) + ActivityOf(3, 3);
    const QByteArray erased = ActivityOf(3, 1) + ActivityOf(3, 3);
    const QByteArray ann = QByteArray("Ann").leftJustified(21) + "3 99";
    const QByteArray roster = ann + QByteArray("Bob").leftJustified(21) + "1299";
    WriteData("RECORDS.DAT", records);
    WriteData("STUDENTS.DAT", roster);
    const int killed =
        KilledAtFirst(pf::RewriteStep::JournalComplete, [] { return DeleteStudentAndRecords(12); });
    ASSERT_TRUE(WIFSIGNALED(killed)) << killed;

    const auto readAll = [](const char *name, int recordLength) {
        QByteArray seen;
        EXPECT_TRUE(ReadRecordBlocks(
            QString::fromLatin1(name), recordLength,
            [&](const char *r, qsizetype n) { seen.append(r, n * recordLength); }));
        return seen;
    };
    EXPECT_EQ(readAll("RECORDS.DAT", kActivityRecordLength), erased);
    EXPECT_EQ(readAll("STUDENTS.DAT", kStudentRecordLength), roster);
    EXPECT_TRUE(StudentNumberExists(12));
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT", "STUDENTS.DAT"}));

    EXPECT_EQ(RunInChild([] { return DeleteStudentAndRecords(12); }).output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), erased);
    EXPECT_EQ(ReadData("STUDENTS.DAT"), ann);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT", "STUDENTS.DAT"}));
}

// A backup copied back after an erase was stopped with its journal sealed is not the file the
// journal was written for: copied over the file at another length, or put in its place at the
// same length, it is left as restored. The journal stays until it is removed (a restore removes
// it); meanwhile an erase says what is in the way.
TEST_F(JournalledEraseTest, AJournalIsNeverAppliedToARestoredFile)
{
    const auto [before, after] = RecordsOfTwoStudents(30, 3, 1);
    const QByteArray longer = before + ActivityOf(12, 31);
    const QByteArray replaced = QByteArray(before).replace("K699", "K698");
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "copied over the file" : "put in its place");
        WriteData("RECORDS.DAT", before);
        const int killed =
            KilledAtFirst(pf::RewriteStep::JournalComplete, [] { return DropStudent(12); });
        ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
        const QByteArray backup = inPlace ? longer : replaced;
        if (inPlace) {
            WriteData("RECORDS.DAT", backup);
        } else {
            PutJournal("restored", backup);
            ASSERT_EQ(::rename(native("restored").constData(), native("RECORDS.DAT").constData()),
                      0);
        }
        QByteArray seen;
        ASSERT_TRUE(ReadRecordBlocks(
            QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
            [&](const char *r, qsizetype n) { seen.append(r, n * kActivityRecordLength); }));
        EXPECT_EQ(seen, backup);
        EXPECT_EQ(ReadData("RECORDS.DAT"), backup);
        EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT", "RECORDS.DAT-journal"}));
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("RECORDS.DAT-journal is in the way"));
            EXPECT_FALSE(EraseStudentRecords(12, 1));
            EXPECT_EQ(questions.unanswered(), 0);
        }
        EXPECT_EQ(ReadData("RECORDS.DAT"), backup);
        ASSERT_EQ(::unlink(native("RECORDS.DAT-journal").constData()), 0);
        EXPECT_TRUE(EraseStudentRecords(12, 1));
        EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT"}));
    }
}

// Deleting a student changes the roster and the records together or not at all: whatever
// holds either journal's name, another copy holding the roster, or an account whose change the
// others could not finish leaves both files as they were, with a message that names what is in
// the way and what to do.
TEST_F(JournalledEraseTest, DeleteChangesNeitherFileWhenEitherCannotBeChanged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    const QByteArray records = ActivityOf(3, 1) + ActivityOf(12, 2) + ActivityOf(3, 3);
    const QByteArray roster =
        QByteArray("Ann").leftJustified(21) + "3 99" + QByteArray("Bob").leftJustified(21) + "1299";
    enum class InTheWay { Pipe, Link, Folder, ForeignJournal, Lock, ListedOnly };
    const struct {
        const char *file;
        InTheWay what;
        const char *said;
    } cases[] = {
        {"STUDENTS.DAT", InTheWay::Pipe, "STUDENTS.DAT-journal is in the way"},
        {"STUDENTS.DAT", InTheWay::Link, "STUDENTS.DAT-journal is in the way"},
        {"STUDENTS.DAT", InTheWay::Folder, "STUDENTS.DAT-journal is in the way"},
        {"STUDENTS.DAT", InTheWay::ForeignJournal, "STUDENTS.DAT-journal is in the way"},
        {"RECORDS.DAT", InTheWay::ForeignJournal, "RECORDS.DAT-journal is in the way"},
        {"STUDENTS.DAT", InTheWay::Lock, "another program holds it locked"},
        {"STUDENTS.DAT", InTheWay::ListedOnly, "only that account or root may erase"},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0777), 0);
    QTemporaryDir decoy;
    const QByteArray decoyFile = QFile::encodeName(decoy.filePath(QStringLiteral("decoy")));
    {
        QFile file(QFile::decodeName(decoyFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("decoy"), 5);
    }
    ASSERT_EQ(::chmod(decoyFile.constData(), 0666), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << ", case " << int(c.what));
        WriteData("RECORDS.DAT", records);
        WriteData("STUDENTS.DAT", roster);
        const QByteArray target = native(c.file);
        const QByteArray journal = target + "-journal";
        Account account;
        pf::RecordFile holder;
        switch (c.what) {
        case InTheWay::Pipe:
            ASSERT_EQ(::mkfifo(journal.constData(), 0666), 0);
            break;
        case InTheWay::Link:
            // The link leads to a file of the test's own, never to one of the system's: a journal
            // that followed it (the guard script runs such code, as root) harms only that file,
            // which must come through as it was.
            ASSERT_TRUE(decoy.isValid());
            ASSERT_EQ(::symlink(decoyFile.constData(), journal.constData()), 0);
            break;
        case InTheWay::Folder:
            ASSERT_EQ(::mkdir(journal.constData(), 0777), 0);
            break;
        case InTheWay::ForeignJournal:
            PutJournal(QByteArray(c.file) + "-journal", SealedJournalFor(target, 0, ""));
            ASSERT_EQ(::chown(journal.constData(), kStranger, kStrangerGroup), 0);
            break;
        case InTheWay::Lock:
            ASSERT_EQ(holder.open(path(c.file), kStudentRecordLength, pf::OpenMode::ForReadWrite,
                                  pf::Sharing::LockReadWrite),
                      pf::FileError::None);
            break;
        case InTheWay::ListedOnly:
            // Let in by an access-list entry alone, on both files.
            for (const char *name : {"RECORDS.DAT", "STUDENTS.DAT"}) {
                ASSERT_EQ(::chmod(native(name).constData(), 0660), 0);
                if (::setxattr(native(name).constData(), "system.posix_acl_access",
                               AccessAcl(kListed, 6).constData(),
                               size_t(AccessAcl(kListed, 6).size()), 0) != 0)
                    GTEST_SKIP() << "no access lists on this file system";
            }
            account = {kListed, kListed, {}};
            break;
        }
        const QString before = allEntries().join(u',');
        const ChildReport report = RunInChild([] { return DeleteStudentAndRecords(12); }, account);
        EXPECT_TRUE(report.output.contains(QLatin1String(c.said))) << report.output.toStdString();
        EXPECT_TRUE(report.output.contains(QLatin1String("Neither RECORDS.DAT nor STUDENTS.DAT")) ||
                    report.output.contains(QLatin1String("Nothing has been changed")))
            << report.output.toStdString();
        EXPECT_TRUE(report.output.endsWith("result:refused\n"));
        EXPECT_EQ(ReadData("RECORDS.DAT"), records);
        EXPECT_EQ(ReadData("STUDENTS.DAT"), roster);
        // Nothing is made either: ERASED.DAT only once both files are held and journalled.
        EXPECT_EQ(allEntries().join(u','), before);
        struct stat decoyNow {
        };
        ASSERT_EQ(::stat(decoyFile.constData(), &decoyNow), 0);
        EXPECT_EQ(decoyNow.st_mode & 07777, 0666u);
        EXPECT_EQ(decoyNow.st_size, 5);
        holder.close();
        for (const char *name : {"RECORDS.DAT-journal", "STUDENTS.DAT-journal"}) {
            if (::rmdir(native(name).constData()) != 0)
                ::unlink(native(name).constData());
        }
        for (const char *name : {"RECORDS.DAT", "STUDENTS.DAT"})
            ::removexattr(native(name).constData(), "system.posix_acl_access");
    }
    // Both files free again: the delete goes through.
    ASSERT_EQ(RunInChild([] { return DeleteStudentAndRecords(12); }).output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData("RECORDS.DAT"), ActivityOf(3, 1) + ActivityOf(3, 3));
    EXPECT_EQ(ReadData("STUDENTS.DAT"), roster.left(kStudentRecordLength));
}

} // namespace
} // namespace records_test
