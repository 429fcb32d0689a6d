// Every file the records mend names comes with a way on, and a file whose records are all in the
// class's RECORDS.DAT is named no more, whoever owns it: root's copy of a backup is read and
// judged by what it holds, before and after its take-in; the aside of a mend of a file made
// longer than the bound is named no more once its records are in; a take-in into a folder that
// holds RECORDS.DAT in another spelling names it and gives the mend, never saying it took
// anything in; a take-in never reaches out of the class folder; and the printed find finds a
// file's other name wherever the docs' layouts put it (a student's home on the class's disk, a
// class folder that is a mount, or a bind mount of one).

#include "as_account.h"
#include "class_tool_commands.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 63100;
const Account kTeacher{63101, 63101, {63101, kClassGroup}};
const Account kAnn{63102, 63102, {63102, kClassGroup}};

const QByteArray kRecords = WrittenRecords(0, 3, 99);

QByteArray Read(const QString &file)
{
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unreadable)");
}

// A network class folder the teacher keeps, with its lists, its program folder and the records:
// made, or, where it is there (the root of a mount), given to the teacher.
void MakeClassIn(const QString &folder)
{
    if (!QFileInfo::exists(folder)) {
        MakeFolder(folder, kTeacher.uid, kClassGroup, 02750);
    } else {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02750), 0);
    }
    const QString program = folder + QStringLiteral("/Program");
    MakeFolder(program, kTeacher.uid, kClassGroup, 02755);
    PutProgramIn(program, kTeacher.uid, kClassGroup);
    PutFile(folder + QStringLiteral("/classes.dat"),
            QByteArray("Algebra").leftJustified(25) + "  60 99", kTeacher.uid, kClassGroup, 0640);
    PutFile(folder + QStringLiteral("/students.dat"),
            QByteArray("Ann Lee").leftJustified(21) + "1 99" + QByteArray(6, ' '), kTeacher.uid,
            kClassGroup, 0640);
    PutFile(folder + QStringLiteral("/RECORDS.DAT"), kRecords, kTeacher.uid, kClassGroup, 0660);
}

// The records mend of the class folder `folder`, as the teacher types it.
QString MendOf(const QString &folder)
{
    return pf::ShellWord(folder + QStringLiteral("/Program/pemberic-class")) +
           QStringLiteral(" mend-records ") + pf::ShellWord(folder);
}

class NamedWithAWayOnTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the class's files are the teacher's account's and a student's, which "
                            "only root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        folder_ = base_.path() + QStringLiteral("/maths");
        MakeClassIn(folder_);
    }

    QString path(const QString &name) const { return QDir(folder_).filePath(name); }
    QString mend() const { return MendOf(folder_); }
    QString takeIn(const QString &name) const
    {
        return mend() + QStringLiteral(" --take-in ") + pf::ShellWord(name);
    }
    QByteArray records() const { return Read(path(QStringLiteral("RECORDS.DAT"))); }

    QTemporaryDir base_{QStringLiteral("/tmp/way-on-XXXXXX")};
    QString folder_;
};

// Root's plain cp of a backup into the class folder, readable or not: named with its take-in
// (and, where the teacher may not read it, what root does, in words: no command is given to root
// for a file in the class folder), the printed take-in brings its records in, and once every one
// is in, no mend names it again.
TEST_F(NamedWithAWayOnTest, RootsFileIsNamedWithItsTakeInUntilEveryRecordIsIn)
{
    const QByteArray lacking = WrittenRecords(50, 4, 99);
    for (const mode_t mode : {mode_t(0644), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        QFile::remove(path(QStringLiteral("RECORDS.DAT")));
        PutFile(path(QStringLiteral("RECORDS.DAT")), kRecords, kTeacher.uid, kClassGroup, 0660);
        QFile::remove(path(QStringLiteral("RECORDS.BAK")));
        PutFile(path(QStringLiteral("RECORDS.BAK")), kRecords.left(50) + lacking, 0, 0, mode);

        const Ran before = RunAs(mend(), kTeacher);
        EXPECT_EQ(before.status, 0) << before.output.toStdString();
        EXPECT_TRUE(before.output.contains(path(QStringLiteral("RECORDS.BAK")) +
                                           QStringLiteral(" (a file of the account root")))
            << before.output.toStdString();
        EXPECT_TRUE(before.output.contains(mode == 0644
                                               ? QStringLiteral("holds 4 records RECORDS.DAT lacks")
                                               : QStringLiteral("only root can let this account "
                                                                "read it")))
            << before.output.toStdString();
        // The one command printed is the teacher's take-in: nothing for root to run.
        EXPECT_EQ(GivenCommands(before.output), QStringList{takeIn(QStringLiteral("RECORDS.BAK"))})
            << before.output.toStdString();

        if (mode == 0600)
            ASSERT_EQ(
                ::chmod(QFile::encodeName(path(QStringLiteral("RECORDS.BAK"))).constData(), 0644),
                0);
        const Ran took = RunAs(takeIn(QStringLiteral("RECORDS.BAK")), kTeacher);
        EXPECT_EQ(took.status, 0) << took.output.toStdString();
        EXPECT_EQ(records(), kRecords + lacking);

        for (const QString &command : {mend(), takeIn(QStringLiteral("RECORDS.BAK"))}) {
            const Ran after = RunAs(command, kTeacher);
            EXPECT_EQ(after.status, 0) << after.output.toStdString();
            EXPECT_FALSE(
                after.output.contains(path(QStringLiteral("RECORDS.BAK")) + QStringLiteral(" (")))
                << after.output.toStdString();
            EXPECT_TRUE(GivenCommands(after.output).isEmpty()) << after.output.toStdString();
        }
        EXPECT_EQ(records(), kRecords + lacking);
    }
}

// A student's truncate -s 65M of RECORDS.DAT: the mend keeps its records and puts the file aside,
// and no later mend names that aside, whose records are all in RECORDS.DAT and whose padding is
// no record; a file like it that holds a record RECORDS.DAT lacks is still named.
TEST_F(NamedWithAWayOnTest, TheAsideOfAMendPastTheBoundIsNamedNoMoreOnceItsRecordsAreIn)
{
    ASSERT_EQ(
        RunAs(QStringLiteral("truncate -s 65M ") + pf::ShellWord(path("RECORDS.DAT")), kAnn).status,
        0);
    const Ran mended = RunAs(mend(), kTeacher);
    ASSERT_EQ(mended.status, 0) << mended.output.toStdString();
    EXPECT_EQ(records(), kRecords);
    const QStringList asides = QDir(folder_).entryList({QStringLiteral("RECORDS.DAT.old-*")});
    ASSERT_EQ(asides.size(), 1) << mended.output.toStdString();
    EXPECT_GT(QFileInfo(path(asides.front())).size(), pf::kMaxRecordFileBytes);

    const Ran again = RunAs(mend(), kTeacher);
    EXPECT_EQ(again.status, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("needs no mending")))
        << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(asides.front())) << again.output.toStdString();
    EXPECT_TRUE(GivenCommands(again.output).isEmpty()) << again.output.toStdString();

    PutFile(path(QStringLiteral("RECORDS.DAT.old-mine")),
            kRecords + WrittenRecord(90, 99) + QByteArray(25, '\0'), kTeacher.uid, kClassGroup,
            0640);
    const Ran named = RunAs(mend(), kTeacher);
    EXPECT_TRUE(named.output.contains(path(QStringLiteral("RECORDS.DAT.old-mine"))))
        << named.output.toStdString();
    EXPECT_FALSE(named.output.contains(asides.front())) << named.output.toStdString();

    // What lies past the bound is looked at, though no tool takes it in: a record there is only
    // in that file, which is named again, saying so.
    QFile aside(path(asides.front()));
    ASSERT_TRUE(aside.open(QIODevice::ReadWrite));
    const qint64 end = aside.size() / 25 * 25;
    ASSERT_TRUE(aside.seek(end - 25) && aside.write(WrittenRecord(91, 99)) == 25);
    aside.close();
    const Ran past = RunAs(mend(), kTeacher);
    EXPECT_TRUE(past.output.contains(asides.front()) &&
                past.output.contains(QStringLiteral("is past the bound of a records file")))
        << past.output.left(3000).toStdString();
}

// A take-in into a folder that holds RECORDS.DAT in another spelling, a student's or the
// teacher's own (which stops every save), takes nothing in and says so, naming each spelling and
// the mend; the mend puts the spelling aside with its take-in, and then every take-in printed,
// and the one first typed, bring the records in.
TEST_F(NamedWithAWayOnTest, ATakeInNamesEveryOtherSpellingAndGivesTheMend)
{
    const QByteArray mine = WrittenRecords(60, 2, 99);
    const QByteArray spelled = WrittenRecords(70, 3, 99);
    for (const Account &owner : {kAnn, kTeacher}) {
        SCOPED_TRACE(owner.uid);
        for (const QString &name :
             QDir(folder_).entryList({QStringLiteral("*ecords*")}, QDir::Files | QDir::Hidden))
            QFile::remove(path(name));
        QFile::remove(path(QStringLiteral("mine")));
        PutFile(path(QStringLiteral("RECORDS.DAT")), kRecords, kTeacher.uid, kClassGroup, 0660);
        PutFile(path(QStringLiteral("mine")), mine, kTeacher.uid, kClassGroup, 0640);
        PutFile(path(QStringLiteral("records.dat")), spelled, owner.uid, kClassGroup, 0660);

        const Ran refused = RunAs(takeIn(QStringLiteral("mine")), kTeacher);
        EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(QStringLiteral("were not taken in: the folder holds "
                                                           "RECORDS.DAT in 2 spellings")))
            << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(pf::ShellWord(path(QStringLiteral("records.dat"))) +
                                            QStringLiteral(" (a file of the account ") +
                                            pf::AccountName(owner.uid)))
            << refused.output.toStdString();
        // The mend first; then the sweep's take-in of the file typed, which holds what it lacks.
        EXPECT_EQ(GivenCommands(refused.output),
                  (QStringList{mend(), takeIn(QStringLiteral("mine"))}))
            << refused.output.toStdString();
        EXPECT_EQ(records(), kRecords);

        const Ran mended = RunAs(mend(), kTeacher);
        EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("records.dat"))));
        const QStringList printed = GivenCommands(mended.output);
        EXPECT_EQ(printed.size(), 2) << mended.output.toStdString();
        for (const QString &command : printed)
            EXPECT_EQ(RunAs(command, kTeacher).status, 0) << command.toStdString();
        const Ran typed = RunAs(takeIn(QStringLiteral("mine")), kTeacher);
        EXPECT_EQ(typed.status, 0) << typed.output.toStdString();
        const QByteArray now = records();
        EXPECT_EQ(now.size(), kRecords.size() + mine.size() + spelled.size());
        EXPECT_TRUE(now.contains(mine) && now.contains(spelled)) << now.toStdString();
    }
}

// A take-in is of a file in the class folder, or in a folder directly in it: a path that leads
// out of it (another class's RECORDS.DAT beside it, or the folder above's, by ".."), deeper, or
// through a student's link at a folder's name (made before the class folder was closed) is refused,
// and nothing changes.
TEST_F(NamedWithAWayOnTest, ATakeInNeverReachesOutOfTheClassFolder)
{
    const QString other = base_.path() + QStringLiteral("/other");
    MakeFolder(other, kTeacher.uid, kClassGroup, 02750);
    PutFile(other + QStringLiteral("/RECORDS.DAT"), WrittenRecords(80, 3, 99), kTeacher.uid,
            kClassGroup, 0660);
    const QByteArray link = QFile::encodeName(path(QStringLiteral("sub")));
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), link.constData()), 0);
    ASSERT_EQ(::lchown(link.constData(), kAnn.uid, kAnn.gid), 0);
    MakeFolder(path(QStringLiteral("deep")), kAnn.uid, kAnn.gid, 0755);
    MakeFolder(path(QStringLiteral("deep/er")), kAnn.uid, kAnn.gid, 0755);
    PutFile(path(QStringLiteral("deep/er/RECORDS.DAT")), WrittenRecords(80, 3, 99), kAnn.uid,
            kClassGroup, 0660);
    // A file of records in the folder above the class folder, one ".." away.
    PutFile(base_.path() + QStringLiteral("/RECORDS.DAT"), WrittenRecords(80, 3, 99), kTeacher.uid,
            kClassGroup, 0660);
    for (const QString &name :
         {QStringLiteral("../other/RECORDS.DAT"), other + QStringLiteral("/RECORDS.DAT"),
          QStringLiteral("sub/RECORDS.DAT"), QStringLiteral("deep/er/RECORDS.DAT"),
          QStringLiteral("../RECORDS.DAT"), QStringLiteral("./../RECORDS.DAT")}) {
        SCOPED_TRACE(name.toStdString());
        const Ran ran = RunAs(takeIn(name), kTeacher);
        EXPECT_EQ(ran.status, 1) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QStringLiteral("Nothing was changed")))
            << ran.output.toStdString();
        EXPECT_EQ(records(), kRecords);
    }
}

// Where the class folder lies, on a file system of its own mounted for the test: the student's
// other name of a file linked into the class folder is found by the printed find, run as printed.
struct Mounted {
    const char *name;
    const char *mount;  // the tmpfs, below the test's folder
    const char *bind;   // where the class folder is bind-mounted from, or empty
    const char *folder; // the class folder, as the teacher names it
    const char *home;   // the student's folder that holds the other name
};

void PrintTo(const Mounted &layout, std::ostream *out)
{
    *out << layout.name;
}

class ThePrintedFind : public ::testing::TestWithParam<Mounted>
{
  protected:
    void TearDown() override
    {
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
            ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
    }
    bool mount(const QString &source, const QString &target, const char *type, unsigned long flags)
    {
        if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                    type, flags, type ? "size=64m,mode=0755" : nullptr) != 0)
            return false;
        mounted_.push_back(target);
        return true;
    }

    QTemporaryDir base_{QStringLiteral("/tmp/way-on-find-XXXXXX")};
    std::vector<QString> mounted_;
};

INSTANTIATE_TEST_SUITE_P(
    Layouts, ThePrintedFind,
    ::testing::Values(
        // The docs' /mnt/maths: the class folder is the mount; a student's folder is in it.
        Mounted{"AMountedClassFolder", "mnt/maths", "", "mnt/maths", "mnt/maths/ann"},
        // The class folder beside the students' homes on one disk.
        Mounted{"AStudentsHome", "disk", "", "disk/srv/maths", "disk/home/ann"},
        // The class folder bind-mounted from elsewhere on that disk.
        Mounted{"ABindMountedClassFolder", "disk", "disk/srv/maths", "disk/mnt/maths",
                "disk/home/ann"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(ThePrintedFind, FindsTheOtherNameWhereTheLayoutPutsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system for the class folder takes root";
    ASSERT_TRUE(base_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
    const Mounted &layout = GetParam();
    const auto at = [&](const char *relative) {
        return base_.path() + u'/' + QLatin1String(relative);
    };
    ASSERT_TRUE(QDir().mkpath(at(layout.mount)));
    if (!mount(QStringLiteral("tmpfs"), at(layout.mount), "tmpfs", 0))
        GTEST_SKIP() << "this machine lets no test mount a tmpfs: " << std::strerror(errno);
    for (const char *folder : {layout.folder, layout.home, layout.bind})
        if (*folder && QLatin1String(folder) != QLatin1String(layout.mount))
            ASSERT_TRUE(QDir().mkpath(QFileInfo(at(folder)).path()));
    const QString folder = at(layout.folder);
    if (*layout.bind) {
        MakeClassIn(at(layout.bind));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(mount(at(layout.bind), folder, nullptr, MS_BIND)) << std::strerror(errno);
    } else {
        MakeClassIn(folder);
    }
    MakeFolder(at(layout.home), kAnn.uid, kAnn.gid, 0755);
    const QString hers = at(layout.home) + QStringLiteral("/mine");
    // A link is made within one mount: the student links through the folder the bind came from.
    const QString linkedIn = *layout.bind ? at(layout.bind) : folder;
    // The name in the class folder made before it was closed.
    ASSERT_EQ(BeforeTheFolderWasClosed(
                  linkedIn,
                  QStringLiteral("printf %1 > %2 && ln %2 %3")
                      .arg(QString::fromLatin1(WrittenRecord(95, 99)), pf::ShellWord(hers),
                           pf::ShellWord(linkedIn + QStringLiteral("/RECORDS.DAT.mine"))),
                  kAnn)
                  .status,
              0);

    const Ran mended = RunAs(MendOf(folder), kTeacher);
    EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
    QString find;
    for (const QString &command : GivenCommands(mended.output))
        if (command.startsWith(QStringLiteral("find ")))
            find = command;
    ASSERT_FALSE(find.isEmpty()) << mended.output.toStdString();
    const QString found = Printed(find, kTeacher);
    EXPECT_TRUE(found.contains(hers)) << find.toStdString() << "\n" << found.toStdString();
}

// A student who makes RECORDS.DAT in many spellings, each holding a record the class lacks: the
// mend looks at every spelling, whatever their number (a name of n letters has at most 2^n),
// puts each aside and names it with its take-in, and the take-ins printed, run by the teacher,
// bring every record in.
TEST_F(NamedWithAWayOnTest, EverySpellingOfTheClasssFileIsPutAsideAndNamedHoweverMany)
{
    const QByteArray name("RECORDS.DAT");
    QByteArray expected = kRecords;
    for (int mask = 1; mask <= 20; ++mask) {
        QByteArray spelling = name;
        for (int bit = 0, letter = 0; bit < spelling.size(); ++bit)
            if (std::isalpha(static_cast<unsigned char>(spelling[bit])) && (mask >> letter++) & 1)
                spelling[bit] = char(std::tolower(static_cast<unsigned char>(spelling[bit])));
        const QByteArray record = WrittenRecord(200 + mask, 99);
        expected += record;
        PutFile(path(QString::fromLatin1(spelling)), record, kAnn.uid, kClassGroup, 0660);
    }
    const Ran mended = RunAs(mend(), kTeacher);
    EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
    EXPECT_TRUE(mended.output.contains(QStringLiteral("RECORDS.DAT in 21 spellings")))
        << mended.output.toStdString();
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("RECORDS.DAT")}, QDir::Files),
              QStringList{QStringLiteral("RECORDS.DAT")});
    const QStringList printed = GivenCommands(mended.output);
    EXPECT_EQ(printed.size(), 20) << mended.output.toStdString();
    for (const QString &command : printed)
        EXPECT_EQ(RunAs(command, kTeacher).status, 0) << command.toStdString();
    const QByteArray now = records();
    EXPECT_EQ(now.size(), expected.size()) << mended.output.toStdString();
    for (qsizetype at = 0; at < expected.size(); at += 25)
        EXPECT_TRUE(now.contains(expected.mid(at, 25))) << expected.mid(at, 25).toStdString();
    const Ran again = RunAs(mend(), kTeacher);
    EXPECT_TRUE(GivenCommands(again.output).isEmpty()) << again.output.toStdString();
}

} // namespace
} // namespace records_test
