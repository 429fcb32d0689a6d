// Erasing rewrites the records file in place through a journal beside it, so the file stays
// itself on a shared folder: its inode, owner, group, permissions, ACL and hard links. A program
// killed at any moment of the erase leaves, after the next open of the file, exactly the old
// records or exactly the new ones, and no journal.

#include "records_fixture.h"

#include "platform/journal.h"
#include "platform/recordfile.h"
#include "records/record_files.h"
#include "support/scripted_questions.h"

#include <QDir>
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
// its exit status as waitpid gives it.
int RunInChild(const std::function<bool()> &action, uid_t uid = uid_t(-1), gid_t gid = 0,
               std::vector<gid_t> groups = {})
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid != uid_t(-1) &&
            (::setgroups(groups.size(), groups.data()) != 0 ||
             ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0))
            ::_exit(3);
        ::_exit(action() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class JournalledEraseTest : public RecordsTest
{
  protected:
    QString path(const char *name) const { return folder_.filePath(QString::fromLatin1(name)); }
    QByteArray native(const char *name) const { return QFile::encodeName(path(name)); }

    QStringList folderEntries() const
    {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    static bool DropStudent(int student)
    {
        QString problem;
        const bool dropped =
            DropRecords(QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                        [student](const char *record) { return FieldNumber(record + 4, 2) == student; },
                        &problem) == DropOutcome::Done;
        if (!dropped)
            fprintf(stderr, "drop failed: %s\n", qPrintable(problem));
        return dropped;
    }
};

// The xattr form of a POSIX access ACL: owner rw, one named user r, group rw, mask rw, others
// nothing.
QByteArray AccessAcl(uid_t reader)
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
    } entries[] = {{0x01, 6, 0xffffffff}, {0x02, 4, reader},     {0x04, 6, 0xffffffff},
                   {0x10, 6, 0xffffffff}, {0x20, 0, 0xffffffff}};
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
// for a reader and a second hard link. Another teacher of the group erases a student: every one
// of those stays, and a third member of the group can still add records afterwards.
TEST_F(JournalledEraseTest, AGroupMemberErasesAndTheFileStaysItself)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as several users needs root";
    constexpr uid_t kOwner = 61001, kEraser = 61002, kMember = 61003, kReader = 61004;
    constexpr gid_t kClassGroup = 61100, kEraserGroup = 61102, kMemberGroup = 61103;

    ASSERT_EQ(::chown(QFile::encodeName(folder_.path()).constData(), 0, kClassGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0770), 0);
    QByteArray before, after;
    for (int i = 0; i < 30; ++i) {
        const int student = i % 3 == 1 ? 12 : 3;
        before += ActivityOf(student, i);
        if (student != 12)
            after += ActivityOf(student, i);
    }
    WriteData("RECORDS.DAT", before);
    ASSERT_EQ(::chown(native("RECORDS.DAT").constData(), kOwner, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0660), 0);
    const bool aclKept = ::setxattr(native("RECORDS.DAT").constData(), "system.posix_acl_access",
                                    AccessAcl(kReader).constData(),
                                    size_t(AccessAcl(kReader).size()), 0) == 0;
    ASSERT_EQ(::link(native("RECORDS.DAT").constData(), native("records-link").constData()), 0);
    struct stat was;
    ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &was), 0);
    const QByteArray aclBefore = ReadAcl(native("RECORDS.DAT"));

    const int erased =
        RunInChild([] { return DropStudent(12); }, kEraser, kEraserGroup, {kClassGroup});
    ASSERT_TRUE(WIFEXITED(erased) && WEXITSTATUS(erased) == 0) << erased;

    struct stat is;
    ASSERT_EQ(::stat(native("RECORDS.DAT").constData(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_uid, kOwner);
    EXPECT_EQ(is.st_gid, kClassGroup);
    EXPECT_EQ(is.st_mode & 07777, was.st_mode & 07777);
    EXPECT_EQ(is.st_nlink, 2u);
    if (aclKept) {
        EXPECT_EQ(ReadAcl(native("RECORDS.DAT")), aclBefore);
    }
    EXPECT_EQ(ReadData("RECORDS.DAT"), after);
    EXPECT_EQ(ReadData("records-link"), after);
    EXPECT_EQ(folderEntries(), QStringList({"RECORDS.DAT", "records-link"}));

    const QByteArray added = ActivityOf(3, 99);
    const QString records = path("RECORDS.DAT");
    const int appended = RunInChild(
        [&] {
            pf::RecordFile file;
            return file.open(records, kActivityRecordLength, pf::OpenMode::Append,
                             pf::Sharing::LockReadWrite) == pf::FileError::None &&
                   file.append(added) == pf::FileError::None &&
                   file.close() == pf::FileError::None;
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
    QByteArray before, after;
    before.reserve(60000 * kActivityRecordLength);
    for (int i = 0; i < 60000; ++i) {
        const int student = i % 5 == 2 ? 12 : 3;
        const QByteArray record = ActivityOf(student, i);
        before += record;
        if (student != 12)
            after += record;
    }
    const QByteArray added = ActivityOf(3, 7);
    int row = 0;
    for (const KillPoint &point : points) {
        const bool appendNext = ++row % 2 == 0;
        SCOPED_TRACE(testing::Message() << "step " << int(point.step) << " #" << point.occurrence
                                        << (appendNext ? ", then an append" : ", then a read"));
        WriteData("RECORDS.DAT", before);
        const int status = RunInChild([&] {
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
                                             seen.append(records,
                                                         count * kActivityRecordLength);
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
        questions.expectMessage(QStringLiteral("will be finished the next time the file is opened"));
        EXPECT_FALSE(EraseStudentRecords(12, 1));
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_FALSE(questions.asked().front().prompt.contains(QLatin1String("has not been changed")));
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

// A journal that is not complete, or not the program's at all, is removed by the next open and
// the file stays as it is; a complete one for a file shorter than the part it keeps was written
// for another file, and is removed without touching this one.
TEST_F(JournalledEraseTest, AnIncompleteOrForeignJournalIsRemovedAndTheFileKept)
{
    const QByteArray records = ActivityOf(3, 1) + ActivityOf(12, 2);
    QByteArray complete = QByteArray("PMBJRNL1") + QByteArray("\x64\0\0\0\0\0\0\0", 8) +
                          ActivityOf(3, 9) + QByteArray("PMBJDONE") +
                          QByteArray("\x19\0\0\0\0\0\0\0", 8);
    const QByteArray journals[] = {
        QByteArray(),
        QByteArray("PMBJRNL1"),
        complete.left(complete.size() - 3),
        QByteArray("not a journal at all, though it bears the name"),
        complete, // keeps 100 bytes of a file of 50
    };
    for (const QByteArray &journal : journals) {
        SCOPED_TRACE(journal.toHex().toStdString());
        WriteData("RECORDS.DAT", records);
        QFile file(path("RECORDS.DAT-journal"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journal);
        file.close();
        bool foundThree = false;
        ASSERT_TRUE(ReadRecordBlocks(QStringLiteral("RECORDS.DAT"), kActivityRecordLength,
                                     [&](const char *first, qsizetype) {
                                         foundThree = FieldNumber(first + 4, 2) == 3;
                                     }));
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
    QFile journal(path("RECORDS.DAT-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("PMBJRNL1");
    journal.close();
    ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT").constData(), 0644), 0);
    ASSERT_EQ(::chmod(native("RECORDS.DAT-journal").constData(), 0644), 0);
    const QString file = path("RECORDS.DAT");
    const int status = RunInChild(
        [&] {
            pf::RecordFile records;
            return records.open(file, kActivityRecordLength, pf::OpenMode::ForReading) ==
                   pf::FileError::Unfinished;
        },
        65534, 65534);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadData("RECORDS.DAT"), records);
}

} // namespace
} // namespace records_test
