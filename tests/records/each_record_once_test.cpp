// Nothing a tool run beside the teacher's own program does loses or doubles a record. No tool of
// the teacher's reads a records file while a change of the teacher's own to it is unfinished. The
// program's Erase holds RECORDS.DAT locked while it changes it, through a journal beside it that it
// seals once the change is decided: a mend, a move-class, a copy or a make-files run meanwhile, or
// after the Erase was killed part way, finishes a sealed change first, as the program's next open
// would, or refuses, naming the program that holds it up. Records are saved through the program's
// own writer, every command a tool prints is pasted by the account it addresses in bash and dash,
// and every record is counted in the files that hold the class's records: each once, under its own
// student, what was erased in ERASED.DAT alone, and no other file of the folder holding one that
// those lack. A class carried into a network class folder is carried once: move-class finds it
// there already under another number and refuses.

#include "class_tool_commands.h"
#include "given_commands.h"
#include "login_fixture.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"
#include "platform/test_hooks.h"
#include "records/frm_students.h"
#include "records/record_files.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 64700;
const Account kTeacher{64701, 64701, {64701, kClass}};
const Account kAnn{64702, 64702, {64702, kClass}};
const Account kBen{64703, 64703, {64703, kClass}};
const char *const kShells[] = {"/bin/bash", "/bin/dash"};

// The student's three records, one a day.
QList<QByteArray> RecordsOf(int student, int klass = 99)
{
    return {VisitOnDay(student, 1, klass), VisitOnDay(student, 2, klass),
            VisitOnDay(student, 3, klass)};
}

// The moment of the teacher's Erase at which it waits for the test (gPauseAt), or is killed.
int gUp = -1;
int gDown = -1;
pf::RewriteStep gStepAt = pf::RewriteStep::FileBlockWritten;

void WaitForTheTest()
{
    if (gUp < 0)
        return;
    char byte = 'p';
    (void)!::write(gUp, &byte, 1);
    (void)!::read(gDown, &byte, 1);
    ::close(gUp);
    gUp = -1;
}
void PauseAtStep(pf::RewriteStep step)
{
    if (step == gStepAt)
        WaitForTheTest();
}
void PauseOnceLocked(pf::RecordOpenStep step)
{
    if (step == pf::RecordOpenStep::Locked)
        WaitForTheTest();
}
void KilledAtStep(pf::RewriteStep step)
{
    if (step == gStepAt)
        ::raise(SIGKILL);
}

// The teacher's program erasing Ann's records (Erase in Manage Student Records) in the one
// computer's class folder `folder`, stopped where `stopAt` (which sets the hooks above) says,
// until the test lets it go on. A program the teacher starts is shown by the system as the
// teacher's own (`shown`); a child a test made the teacher's is not, until it says so.
class PausedErase
{
  public:
    PausedErase(const QString &folder, const QString &said, bool shown,
                const std::function<void()> &stopAt)
        : said_(said)
    {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        pid_ = ForkWithoutPoolThreads();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            BecomeOrExit(kTeacher);
            if (shown)
                ::prctl(PR_SET_DUMPABLE, 1);
            gUp = up[1];
            gDown = down[0];
            stopAt();
            gDataPath = folder + u'/';
            gversion = int16_t(pf::kRecordModeSingleComputer);
            const int out =
                ::open(QFile::encodeName(said).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            MessageRecorder messages(out);
            ::_exit(EraseStudentRecords(1, 1) ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        up_ = up[0];
        down_ = down[1];
        char byte = 0;
        paused_ = pid_ > 0 && ::read(up_, &byte, 1) == 1;
    }
    ~PausedErase()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(up_);
        ::close(down_);
    }

    bool paused() const { return paused_; }
    pid_t pid() const { return pid_; }
    // Lets it go on and waits for its end: whether it said it erased them, and what it showed.
    bool finish()
    {
        (void)!::write(down_, "g", 1);
        int status = -1;
        ended_ = pf::test::WaitForChild(pid_, &status);
        QFile file(said_);
        if (file.open(QIODevice::ReadOnly))
            shown_ = QString::fromUtf8(file.readAll());
        return ended_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const QString &shown() const { return shown_; }

  private:
    QString said_;
    pid_t pid_ = -1;
    int up_ = -1;
    int down_ = -1;
    bool paused_ = false;
    bool ended_ = false;
    QString shown_;
};

// The commands of the docs' Backup and restore, in order.
QStringList DocsCommands()
{
    QFile docs(pf::test::ScriptsDir(u"/../docs/teachers.md"));
    if (!docs.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(docs.readAll());
    const QString section = text.mid(text.indexOf(QStringLiteral("### Backup and restore")));
    QStringList commands;
    for (const QString &line : section.left(section.indexOf(QStringLiteral("\n###"))).split(u'\n'))
        if (line.startsWith(QStringLiteral("    ")))
            commands << line.trimmed();
    return commands;
}

struct Mode {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const Mode &) const = default;
};
Mode ModeOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {mode_t(info.st_mode & 07777), info.st_uid, info.st_gid};
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class EachRecordOnceTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and the students' accounts needs root";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        MakeFolder(home(), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(base_.filePath(QStringLiteral("said")), kTeacher.uid, kTeacher.gid, 0700);
    }

    QString home() const { return base_.filePath(QStringLiteral("teacher")); }
    QString one() const { return base_.filePath(QStringLiteral("maths")); }
    QString net() const { return base_.filePath(QStringLiteral("net")); }
    QString said() const { return base_.filePath(QStringLiteral("said/erase")); }
    // The teacher's own one-computer class, the teacher's alone, where the run command installs it.
    QString program() const { return home() + QStringLiteral("/Pemberic/Program"); }

    // Ann's and Ben's records saved in turn by their own accounts, through the program.
    static void Saved(const QString &folder, int klass, int16_t mode)
    {
        for (int day = 1; day <= 3; ++day)
            for (const auto &[student, account] : {std::pair{1, kAnn}, std::pair{2, kBen}})
                ASSERT_TRUE(ByTheProgram(account, folder, mode, [&] {
                    return AppendRecord(QString::fromLatin1(VisitOnDay(student, day, klass)));
                }));
    }

    // The one computer's class, as the docs set it up (the teacher's folder, 2750, of the class
    // group), whose list the teacher wrote in Manage Student Names and whose students saved.
    void makeOneComputerClass() const
    {
        QDir(one()).removeRecursively();
        MakeFolder(one(), kTeacher.uid, kClass, 02750);
        PutProgramIn(one(), kTeacher.uid, kClass);
        for (const char *name : {"Ann Lee", "Ben Ray"})
            ASSERT_TRUE(ByTheProgram(kTeacher, one(), pf::kRecordModeSingleComputer,
                                     [name] { return FileAddStudent(QString::fromLatin1(name)); }));
        Saved(one(), 99, pf::kRecordModeSingleComputer);
    }

    // The teacher's one-computer class in ~/Pemberic/Program, the teacher's alone, with a student
    // and the records the teacher's program saved there.
    void makeTeachersOwnClass() const
    {
        QDir(home() + QStringLiteral("/Pemberic")).removeRecursively();
        MakeFolder(home() + QStringLiteral("/Pemberic"), kTeacher.uid, kTeacher.gid, 0755);
        MakeFolder(program(), kTeacher.uid, kTeacher.gid, 0755);
        PutProgramIn(program(), kTeacher.uid, kTeacher.gid);
        ASSERT_TRUE(ByTheProgram(kTeacher, program(), pf::kRecordModeSingleComputer,
                                 [] { return FileAddStudent(QStringLiteral("Cy Dow")); }));
        for (int day = 1; day <= 3; ++day)
            ASSERT_TRUE(ByTheProgram(kTeacher, program(), pf::kRecordModeSingleComputer, [day] {
                return AppendRecord(QString::fromLatin1(VisitOnDay(1, day)));
            }));
    }

    // A network class folder of the new layout (the teacher's, 2750, of the class group), with
    // its program folder, empty of lists.
    void makeNetworkFolder() const
    {
        QDir(net()).removeRecursively();
        MakeFolder(net(), kTeacher.uid, kClass, 02750);
        MakeFolder(net() + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid, 0755);
        PutProgramIn(net() + QStringLiteral("/Program"), kTeacher.uid, kTeacher.gid);
    }

    // The network class 12, its lists written by the teacher's make-files from the plain list,
    // and Ann's and Ben's records saved by their programs in network mode.
    void makeNetworkClass() const
    {
        makeNetworkFolder();
        writeLists("class 12 80 Period 3 Calculus\nstudent 1 - Ann Lee\nstudent 2 - Ben Ray\n");
        Saved(net(), 12, pf::kRecordModeNetwork);
    }

    // The network class folder's lists, written by the teacher's make-files from the teacher's
    // plain list `list`, ~/class-list.txt.
    void writeLists(const QByteArray &list) const
    {
        QFile::remove(home() + QStringLiteral("/class-list.txt"));
        PutFile(home() + QStringLiteral("/class-list.txt"), list, kTeacher.uid, kTeacher.gid, 0644);
        const Ran lists = RunAs(
            tool(QStringLiteral("make-files"), {home() + QStringLiteral("/class-list.txt"), net()}),
            kTeacher, 022, QStringLiteral("/bin/bash"));
        ASSERT_EQ(lists.status, 0) << lists.output.toStdString();
    }

    // The class tool of the network class's program folder, in `mode` on `words`.
    QString tool(const QString &mode, const QStringList &words) const
    {
        QString command =
            pf::ShellWord(net() + QStringLiteral("/Program/pemberic-class")) + u' ' + mode;
        for (const QString &word : words)
            command += u' ' + pf::ShellWord(word);
        return command;
    }

    // The teacher's program erasing Ann's records in `folder` (Erase in Manage Student Records,
    // on a single computer's terms), killed (kill -9) once its journal is sealed and the file is
    // rewritten in part.
    static void EraseKilledPartWay(const QString &folder)
    {
        const ChildReport killed = RunInChild(
            [&] {
                gDataPath = folder + u'/';
                gversion = int16_t(pf::kRecordModeSingleComputer);
                gStepAt = pf::RewriteStep::FileBlockWritten;
                pf::SetRewriteStepHookForTest(KilledAtStep);
                return EraseStudentRecords(1, 1);
            },
            kTeacher);
        ASSERT_TRUE(killed.finished && WIFSIGNALED(killed.status)) << killed.output.toStdString();
        ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/RECORDS.DAT-journal")));
    }

    // The records mend of the one computer's class, as docs/teachers.md gives it.
    QString mendOne() const
    {
        return pf::ShellWord(one() + QStringLiteral("/pemberic-class")) +
               QStringLiteral(" mend-records ") + pf::ShellWord(one());
    }

    // A command as the teacher types it into `shell`, in the teacher's home, with a umask that
    // would give the class and everyone every file made.
    Ran teacher(const QString &shell, const QString &command) const
    {
        return RunAs(QStringLiteral("export HOME=%1; cd; %2").arg(pf::ShellWord(home()), command),
                     kTeacher, 0, shell);
    }

    // The docs' command with the class folder and its group put in, and the day's folder named.
    QString asHere(QString command, const QString &day = QString()) const
    {
        command.replace(QStringLiteral("/mnt/maths"), pf::ShellWord(net()))
            .replace(QStringLiteral(" -g maths "), QStringLiteral(" -g %1 ").arg(kClass));
        if (!day.isEmpty())
            command.replace(QStringLiteral("2026-09-14"), day);
        return command;
    }

    // Every command `said` gives, pasted by the account it addresses into each shell in turn.
    static void PasteAll(const QString &said)
    {
        // The copy's start of the program it made opens a window and waits for its user: no
        // command that mends anything, and not pasted.
        const auto startsTheProgram = [](const QString &command) {
            for (const QString &word : command.split(u' ', Qt::SkipEmptyParts))
                if (!word.contains(u'='))
                    return word.endsWith(QStringLiteral("/pemberic"));
            return false;
        };
        for (const char *shell : kShells)
            for (const Given &given : GivenWithRunners(said, {kTeacher, kAnn, kBen}, kTeacher)) {
                if (startsTheProgram(given.command))
                    continue;
                const Ran ran = RunAs(InOwnHome(given.command, given.runner), given.runner, 022,
                                      QString::fromLatin1(shell));
                EXPECT_EQ(ran.status, 0) << shell << ": " << given.command.toStdString() << ": "
                                         << ran.output.toStdString();
            }
    }

    // How often `record` is held by each regular file of `folder`, by name.
    static std::map<QString, int> Holding(const QString &folder, const QByteArray &record)
    {
        std::map<QString, int> held;
        for (const QString &name :
             QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            int count = 0;
            for (qsizetype at = 0; at + 25 <= bytes.size(); at += 25)
                count += bytes.mid(at, 25) == record ? 1 : 0;
            if (count > 0)
                held[name] = count;
        }
        return held;
    }

    // Each record once in `file` of `folder` and in no other file there but copies of what
    // RECORDS.DAT holds, a file the mend put aside: never twice in the class's records, never
    // both in RECORDS.DAT and among what was erased.
    static void ExpectEachOnceIn(const QString &folder, const QList<QByteArray> &records,
                                 const char *file)
    {
        for (const QByteArray &record : records) {
            const std::map<QString, int> held = Holding(folder, record);
            const auto in = [&](const char *name) {
                const auto found = held.find(QString::fromLatin1(name));
                return found == held.end() ? 0 : found->second;
            };
            EXPECT_EQ(in(file), 1) << record.constData() << " in " << file;
            for (const char *kept : {"RECORDS.DAT", "ERASED.DAT"})
                if (qstrcmp(kept, file) != 0)
                    EXPECT_EQ(in(kept), 0) << record.constData() << " in " << kept;
            for (const auto &[name, count] : held)
                EXPECT_TRUE(name == QLatin1String(file) ||
                            name.startsWith(QStringLiteral("RECORDS.DAT.old-")))
                    << record.constData() << " in " << name.toStdString();
        }
    }

    QTemporaryDir base_;
};

// The issue's race: the teacher's Erase of Ann's records holds RECORDS.DAT locked all the while
// the mend waits, its last step slow (the file rewritten in part) or its journal written and not
// yet sealed. The mend reads nothing then: it names the teacher's program and changes nothing.
// The Erase finishes on the class's file, and the mend it printed, pasted by the teacher in bash
// and dash, finds nothing to mend: Ben's records are in RECORDS.DAT once, Ann's in ERASED.DAT.
TEST_F(EachRecordOnceTest, TheMendReadsNothingTheTeachersEraseIsChanging)
{
    const struct {
        const char *what;
        pf::RewriteStep step;
    } cases[] = {
        {"its last step slow, the file rewritten in part", pf::RewriteStep::FileBlockWritten},
        {"its journal written and not yet sealed", pf::RewriteStep::JournalFlushed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeOneComputerClass();
        PausedErase erase(one(), said(), true, [&] {
            gStepAt = c.step;
            pf::SetRewriteStepHookForTest(PauseAtStep);
        });
        ASSERT_TRUE(erase.paused());
        const Ran mend = RunAs(mendOne(), kTeacher, 022, QStringLiteral("/bin/bash"));
        EXPECT_EQ(mend.status, 1) << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(QStringLiteral("process %1").arg(erase.pid())))
            << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(QStringLiteral("nothing was read or changed")))
            << mend.output.toStdString();
        EXPECT_TRUE(erase.finish()) << erase.shown().toStdString();
        EXPECT_EQ(erase.shown(), QString());
        PasteAll(mend.output);
        ExpectEachOnceIn(one(), RecordsOf(2), "RECORDS.DAT");
        ExpectEachOnceIn(one(), RecordsOf(1), "ERASED.DAT");
    }
}

// An Erase this account's tools cannot see as the teacher's (its program not shown as the
// teacher's own) holds RECORDS.DAT locked before its journal is begun, all the while a mend waits:
// the mend goes on, as it does past any lock, and puts the old file aside with its lock. The Erase
// then finds its file gone from the name before it seals its change: it makes no change, says so,
// and keeps nothing in ERASED.DAT. Every record is in RECORDS.DAT once, and the next mend finds
// nothing it lacks.
TEST_F(EachRecordOnceTest, AnEraseWhoseFileWentAsideMakesNoChangeAndSaysSo)
{
    makeOneComputerClass();
    PausedErase erase(one(), said(), false,
                      [] { pf::SetRecordOpenStepHookForTest(PauseOnceLocked); });
    ASSERT_TRUE(erase.paused());
    const Ran mend = RunAs(mendOne(), kTeacher, 022, QStringLiteral("/bin/bash"));
    EXPECT_EQ(mend.status, 0) << mend.output.toStdString();
    EXPECT_FALSE(erase.finish());
    EXPECT_TRUE(erase.shown().contains(QStringLiteral("moved from its name")))
        << erase.shown().toStdString();
    EXPECT_FALSE(QFile::exists(one() + QStringLiteral("/RECORDS.DAT-journal")));
    const Ran again = RunAs(mendOne(), kTeacher, 022, QStringLiteral("/bin/dash"));
    EXPECT_EQ(again.status, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("needs no mending")))
        << again.output.toStdString();
    EXPECT_FALSE(again.output.contains(QStringLiteral("--take-in"))) << again.output.toStdString();
    ExpectEachOnceIn(one(), RecordsOf(1) + RecordsOf(2), "RECORDS.DAT");
}

// The issue's other race: an Erase killed (kill -9) once its journal is sealed leaves the one
// computer's RECORDS.DAT rewritten in part. move-class, run as the docs give it, finishes that
// change first, as the program's next open would, and says so: the network class holds each of
// Ben's records once, under its class, and none of Ann's, which stay in ERASED.DAT alone.
TEST_F(EachRecordOnceTest, MoveClassFinishesAnEraseKilledPartWayFirst)
{
    makeOneComputerClass();
    makeNetworkFolder();
    EraseKilledPartWay(one());

    const Ran moved =
        RunAs(tool(QStringLiteral("move-class"), {one(), QStringLiteral("12"), QStringLiteral("60"),
                                                  QStringLiteral("Period 3 Calculus"), net()}),
              kTeacher, 022, QStringLiteral("/bin/bash"));
    EXPECT_EQ(moved.status, 0) << moved.output.toStdString();
    EXPECT_TRUE(moved.output.contains(QStringLiteral("was finished first")))
        << moved.output.toStdString();
    PasteAll(moved.output);
    EXPECT_FALSE(QFile::exists(one() + QStringLiteral("/RECORDS.DAT-journal")));
    ExpectEachOnceIn(one(), RecordsOf(2), "RECORDS.DAT");
    ExpectEachOnceIn(one(), RecordsOf(1), "ERASED.DAT");
    ExpectEachOnceIn(net(), RecordsOf(2, 12), "RECORDS.DAT");
    for (const QByteArray &record : RecordsOf(1, 12))
        EXPECT_TRUE(Holding(net(), record).empty()) << record.constData();
}

// A change of the teacher's cut short beside a network class's RECORDS.DAT (the teacher's program
// run there on a single computer's terms, killed once its Erase was sealed) is read by no copy and
// no make-files, which write nothing there: each refuses, naming the journal, with the teacher's
// mend, which finishes the change first, and itself again. Pasted as printed, in bash and dash,
// the copy holds Ben's records once, and the class folder holds each once.
TEST_F(EachRecordOnceTest, CopyAndMakeFilesReadNoChangeCutShort)
{
    const QString copy = home() + QStringLiteral("/class-12");
    const struct {
        const char *what;
        QString command;
    } cases[] = {
        {"copy", tool(QStringLiteral("copy"), {net(), QStringLiteral("12"), copy})},
        {"make-files",
         tool(QStringLiteral("make-files"), {home() + QStringLiteral("/class-list.txt"), net()})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(copy).removeRecursively();
        makeNetworkClass();
        EraseKilledPartWay(net());
        const QByteArray before = KeptAt(net() + QStringLiteral("/RECORDS.DAT")).bytes;

        const Ran refused = RunAs(c.command, kTeacher, 022, QStringLiteral("/bin/bash"));
        EXPECT_EQ(refused.status, 1) << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(QStringLiteral("RECORDS.DAT-journal")))
            << refused.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/RECORDS.DAT")));
        EXPECT_EQ(KeptAt(net() + QStringLiteral("/RECORDS.DAT")).bytes, before);
        PasteAll(refused.output);
        EXPECT_FALSE(QFile::exists(net() + QStringLiteral("/RECORDS.DAT-journal")));
        ExpectEachOnceIn(net(), RecordsOf(2, 12), "RECORDS.DAT");
        ExpectEachOnceIn(net(), RecordsOf(1, 12), "ERASED.DAT");
        if (QLatin1String(c.what) != QLatin1String("copy"))
            continue;
        for (const QByteArray &record : RecordsOf(2, 12))
            EXPECT_EQ(Holding(copy, record),
                      (std::map<QString, int>{{QStringLiteral("RECORDS.DAT"), 1}}))
                << record.constData();
        for (const QByteArray &record : RecordsOf(1, 12))
            EXPECT_TRUE(Holding(copy, record).empty()) << record.constData();
    }
}

// move-class of a class carried in before, under another number (12, then 13), adds none of its
// records again: it names class 12 and how many of the class's records it holds, and changes
// nothing, whether the class saved since on the one computer or in the network class. A class of
// its own that shares a record with it (two classes working one lesson on one day) is no class
// carried in before: the move goes on. Each record is then once in the network class, under its
// class.
TEST_F(EachRecordOnceTest, MoveClassCarriesAClassInOnce)
{
    const auto move = [this](int number) {
        return RunAs(tool(QStringLiteral("move-class"),
                          {one(), QString::number(number), QStringLiteral("60"),
                           QStringLiteral("Period 3 Calculus"), net()}),
                     kTeacher, 022, QStringLiteral("/bin/bash"));
    };
    const QByteArray annsLater = VisitOnDay(1, 9);
    const QByteArray annsInTheNetwork = VisitOnDay(1, 10, 12);
    const struct {
        const char *what;
        std::function<void()> before; // after the first move, before the second
        int moved;                    // the number moved first
        QList<QByteArray> sevens;     // class 7's records, of its own students
    } cases[] = {
        {"moved again as it was", [] {}, 12, {}},
        {"saved to on the one computer since",
         [&] {
             ASSERT_TRUE(ByTheProgram(kAnn, one(), pf::kRecordModeSingleComputer, [&] {
                 return AppendRecord(QString::fromLatin1(annsLater));
             }));
         },
         12,
         {}},
        {"saved to in the network class since",
         [&] {
             ASSERT_TRUE(ByTheProgram(kAnn, net(), pf::kRecordModeNetwork, [&] {
                 return AppendRecord(QString::fromLatin1(annsInTheNetwork));
             }));
         },
         12,
         {}},
        {"another class sharing one record with it",
         [] {},
         0,
         {VisitOnDay(1, 1, 7), VisitOnDay(3, 5, 7), VisitOnDay(4, 6, 7), VisitOnDay(3, 7, 7)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeOneComputerClass();
        makeNetworkFolder();
        if (!c.sevens.isEmpty()) {
            writeLists("class 7 70 Algebra\nstudent 1 - Ida Moe\nstudent 3 - Jo Poe\n"
                       "student 4 - Kim Roe\n");
            for (const QByteArray &record : c.sevens)
                ASSERT_TRUE(ByTheProgram(kAnn, net(), pf::kRecordModeNetwork, [&] {
                    return AppendRecord(QString::fromLatin1(record));
                }));
        }
        if (c.moved != 0) {
            const Ran first = move(c.moved);
            ASSERT_EQ(first.status, 0) << first.output.toStdString();
        }
        c.before();
        const Kept records = KeptAt(net() + QStringLiteral("/RECORDS.DAT"));
        const Ran again = move(13);
        PasteAll(again.output);
        if (c.moved != 0) {
            EXPECT_EQ(again.status, 1) << again.output.toStdString();
            EXPECT_TRUE(again.output.contains(QStringLiteral("carried in before, as class 12")))
                << again.output.toStdString();
            EXPECT_EQ(KeptAt(net() + QStringLiteral("/RECORDS.DAT")), records);
            ExpectEachOnceIn(net(), RecordsOf(1, 12) + RecordsOf(2, 12), "RECORDS.DAT");
            for (const QByteArray &record : RecordsOf(1, 13) + RecordsOf(2, 13))
                EXPECT_TRUE(Holding(net(), record).empty()) << record.constData();
            continue;
        }
        EXPECT_EQ(again.status, 0) << again.output.toStdString();
        ExpectEachOnceIn(net(), RecordsOf(1, 13) + RecordsOf(2, 13) + c.sevens, "RECORDS.DAT");
    }
}

// The docs' backup of each layout, run by the teacher in bash and in dash with a umask that keeps
// nothing from anyone, makes folders of the teacher's alone and copies only the teacher may read
// or write, holding the class's files whole, which no member of the class can read or empty. A
// student empties the network class's RECORDS.DAT, the teacher's own is cut short with an erase's
// journal left beside it; the docs' restore puts back each file with the owner, group and mode its
// layout gives it: the class saves again, and every record is in RECORDS.DAT once.
TEST_F(EachRecordOnceTest, TheDocsBackupIsTheTeachersAloneAndItsRestoreGivesTheClassItsFiles)
{
    const QStringList commands = DocsCommands();
    const QStringList expected = {
        QStringLiteral("install -d -m 700 ~/class-backups ~/class-backups/one-computer "
                       "~/class-backups/one-computer/\"$(date +%F)\""),
        QStringLiteral("install -p -m 600 ~/Pemberic/Program/STUDENTS.DAT "
                       "~/Pemberic/Program/RECORDS.DAT ~/class-backups/one-computer/\"$(date "
                       "+%F)\"/"),
        QStringLiteral("install -d -m 700 ~/class-backups ~/class-backups/maths "
                       "~/class-backups/maths/\"$(date +%F)\""),
        QStringLiteral("install -p -m 600 /mnt/maths/classes.dat /mnt/maths/students.dat "
                       "/mnt/maths/RECORDS.DAT ~/class-list.txt ~/class-backups/maths/\"$(date "
                       "+%F)\"/"),
        QStringLiteral("rm -f ~/Pemberic/Program/STUDENTS.DAT-journal "
                       "~/Pemberic/Program/RECORDS.DAT-journal"),
        QStringLiteral("install -p -m 600 ~/class-backups/one-computer/2026-09-14/STUDENTS.DAT "
                       "~/class-backups/one-computer/2026-09-14/RECORDS.DAT ~/Pemberic/Program/"),
        QStringLiteral("install -p -m 640 -g maths ~/class-backups/maths/2026-09-14/classes.dat "
                       "~/class-backups/maths/2026-09-14/students.dat /mnt/maths/"),
        QStringLiteral("install -p -m 660 -g maths ~/class-backups/maths/2026-09-14/RECORDS.DAT "
                       "/mnt/maths/"),
        QStringLiteral("~/Pemberic/Program/pemberic-class mend-records ~/Pemberic/Program"),
    };
    ASSERT_EQ(commands, expected) << commands.join(u'\n').toStdString();

    for (const char *shell : {"/bin/bash", "/bin/dash"}) {
        SCOPED_TRACE(shell);
        QDir(home() + QStringLiteral("/class-backups")).removeRecursively();
        makeTeachersOwnClass();
        makeNetworkClass();
        const QString sh = QString::fromLatin1(shell);
        std::map<QString, QByteArray> originals;
        for (const char *name : {"STUDENTS.DAT", "RECORDS.DAT"})
            originals[QString::fromLatin1(name)] = Read(program() + u'/' + QLatin1String(name));
        for (const char *name : {"classes.dat", "students.dat", "RECORDS.DAT"})
            originals[QStringLiteral("net/") + QLatin1String(name)] =
                Read(net() + u'/' + QLatin1String(name));
        originals[QStringLiteral("class-list.txt")] =
            Read(home() + QStringLiteral("/class-list.txt"));

        for (qsizetype i = 0; i < 4; ++i) {
            const Ran ran = teacher(sh, asHere(commands[i]));
            ASSERT_EQ(ran.status, 0)
                << commands[i].toStdString() << ": " << ran.output.toStdString();
        }
        const QString backups = home() + QStringLiteral("/class-backups");
        const QStringList days =
            QDir(backups + QStringLiteral("/maths")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(days.size(), 1) << days.join(u' ').toStdString();
        const QString day = days.front();
        const QString oneDay = backups + QStringLiteral("/one-computer/") + day;
        const QString netDay = backups + QStringLiteral("/maths/") + day;
        for (const QString &folder : {backups, backups + QStringLiteral("/one-computer"), oneDay,
                                      backups + QStringLiteral("/maths"), netDay})
            EXPECT_EQ(ModeOf(folder), (Mode{040700 & 07777, kTeacher.uid, kTeacher.gid}))
                << folder.toStdString();
        const std::pair<QString, QString> copies[] = {
            {oneDay + QStringLiteral("/STUDENTS.DAT"), QStringLiteral("STUDENTS.DAT")},
            {oneDay + QStringLiteral("/RECORDS.DAT"), QStringLiteral("RECORDS.DAT")},
            {netDay + QStringLiteral("/classes.dat"), QStringLiteral("net/classes.dat")},
            {netDay + QStringLiteral("/students.dat"), QStringLiteral("net/students.dat")},
            {netDay + QStringLiteral("/RECORDS.DAT"), QStringLiteral("net/RECORDS.DAT")},
            {netDay + QStringLiteral("/class-list.txt"), QStringLiteral("class-list.txt")},
        };
        for (const auto &[copy, original] : copies) {
            EXPECT_EQ(ModeOf(copy), (Mode{0600, kTeacher.uid, kTeacher.gid})) << copy.toStdString();
            EXPECT_EQ(Read(copy), originals[original]) << copy.toStdString();
        }
        // No member of the class reaches the copy; one empties the class's records.
        for (const QString &tried :
             {QStringLiteral("cat ") + pf::ShellWord(netDay + QStringLiteral("/RECORDS.DAT")),
              QStringLiteral(": > ") + pf::ShellWord(netDay + QStringLiteral("/RECORDS.DAT")),
              QStringLiteral("ls ") + pf::ShellWord(backups)})
            EXPECT_NE(RunAs(tried, kAnn, 0, sh).status, 0) << tried.toStdString();
        EXPECT_EQ(Read(netDay + QStringLiteral("/RECORDS.DAT")),
                  originals[QStringLiteral("net/RECORDS.DAT")]);
        ASSERT_EQ(
            RunAs(QStringLiteral(": > ") + pf::ShellWord(net() + QStringLiteral("/RECORDS.DAT")),
                  kAnn, 0, sh)
                .status,
            0);
        PutFile(program() + QStringLiteral("/RECORDS.DAT-journal"), "an erase cut short",
                kTeacher.uid, kTeacher.gid, 0600);
        ASSERT_EQ(teacher(sh, QStringLiteral(": > ~/Pemberic/Program/RECORDS.DAT")).status, 0);

        for (qsizetype i = 4; i < commands.size(); ++i) {
            const Ran ran = teacher(sh, asHere(commands[i], day));
            ASSERT_EQ(ran.status, 0)
                << commands[i].toStdString() << ": " << ran.output.toStdString();
        }
        EXPECT_FALSE(QFile::exists(program() + QStringLiteral("/RECORDS.DAT-journal")));
        for (const char *name : {"STUDENTS.DAT", "RECORDS.DAT"}) {
            const QString path = program() + u'/' + QLatin1String(name);
            EXPECT_EQ(ModeOf(path), (Mode{0600, kTeacher.uid, kTeacher.gid})) << name;
            EXPECT_EQ(Read(path), originals[QString::fromLatin1(name)]) << name;
        }
        for (const auto &[name, mode] :
             {std::pair{"classes.dat", 0640u}, {"students.dat", 0640u}, {"RECORDS.DAT", 0660u}}) {
            const QString path = net() + u'/' + QLatin1String(name);
            EXPECT_EQ(ModeOf(path), (Mode{mode, kTeacher.uid, kClass})) << name;
            EXPECT_EQ(Read(path), originals[QStringLiteral("net/") + QLatin1String(name)]) << name;
        }

        // The class saves to what was put back, and each record is there once.
        const QByteArray later = VisitOnDay(2, 9, 12);
        EXPECT_TRUE(ByTheProgram(kBen, net(), pf::kRecordModeNetwork,
                                 [&] { return AppendRecord(QString::fromLatin1(later)); }));
        EXPECT_TRUE(ByTheProgram(kTeacher, program(), pf::kRecordModeSingleComputer, [] {
            return AppendRecord(QString::fromLatin1(VisitOnDay(1, 9, 99)));
        }));
        EXPECT_EQ(Read(net() + QStringLiteral("/RECORDS.DAT")),
                  originals[QStringLiteral("net/RECORDS.DAT")] + later);
        EXPECT_EQ(Read(program() + QStringLiteral("/RECORDS.DAT")),
                  originals[QStringLiteral("RECORDS.DAT")] + VisitOnDay(1, 9, 99));
        const Ran mend =
            teacher(sh, pf::ShellWord(net() + QStringLiteral("/Program/pemberic-class")) +
                            QStringLiteral(" mend-records ") + pf::ShellWord(net()));
        EXPECT_EQ(mend.status, 0) << mend.output.toStdString();
        EXPECT_TRUE(mend.output.contains(QStringLiteral("needs no mending")))
            << mend.output.toStdString();
    }
}

} // namespace
} // namespace records_test
