// What each step of the mends decides, asserted as values: how the old file is held, how the new
// one is made, what the swap took off the name, what went aside and where the new file ends, on
// the main paths of the records mend and the list mend; and the words each shared decision is
// said in, one function each.

#include "as_account.h"
#include "owned_files.h"
#include "platform/file_trust.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/mend_skeleton.h"
#include "records/class_tools/test_hooks.h"
#include "support/hang_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using class_tools::ClassFileHeld;
using class_tools::Landed;
using class_tools::MendDecisions;
using class_tools::Newcomer;
using class_tools::NewMade;
using class_tools::OldHeld;
using class_tools::PutAside;
using class_tools::SpellingAside;
using class_tools::Swapped;
using class_tools::SwappedOut;
using class_tools::TakenIn;
using class_tools::TakenInHeld;

constexpr gid_t kClassGroup = 61500;
const records_test::Account kTeacher{61501, 61501, {kClassGroup}};
const records_test::Account kAnn{61502, 61502, {kClassGroup}};

const QByteArray kRecords = "K612010102050254005003004"
                            "K612020102050254005003004";
const QByteArray kCame = "K699990102050254005003004";

// A student of a class list: the name in its 21 characters, the number, and the program's mark.
QByteArray Student(const char *name, int number)
{
    return QByteArray(name).leftJustified(21, ' ') +
           QByteArray::number(number).leftJustified(2, ' ') + "99";
}

// What a mend decided, as plain values that cross from the child that ran it.
struct Decided {
    int status = -1;
    int tries = 0;
    OldHeld::Kind held = OldHeld::Kind::Nothing;
    bool holder = false; // a holder of the lock was named
    bool needsNoMending = false;
    NewMade::Kind made = NewMade::Kind::Made;
    Swapped::Kind swapped = Swapped::Kind::NameWasFree;
    Newcomer::Read newcomer = Newcomer::Read::None;
    int heldError = 0; // why the old file was not opened (errno)
    PutAside::Kind aside = PutAside::Kind::NameWasFree;
    Landed::Kind landed = Landed::Kind::AtName;
    // The spellings of the name put aside: how many, and the first's kind.
    int spellings = 0;
    SpellingAside::Kind spelling = SpellingAside::Kind::Aside;
    // A take-in's steps.
    ClassFileHeld::HeldUp heldUp = ClassFileHeld::HeldUp::None;
    TakenInHeld::Kind takenInHeld = TakenInHeld::Kind::Held;
    TakenIn::Kind takenIn = TakenIn::Kind::Done;
    NewMade::Kind takenInMade = NewMade::Kind::Made;
    SwappedOut::Kind swappedOut = SwappedOut::Kind::Nothing;
    int flushed = -1;
};

// The mend in a child of the teacher's (`mend`, given where to keep its decisions), with `hook`
// at its steps, what it says written to `said`; what it decided, or a status of -1 where it did
// not end within the hang limit.
Decided DecideAsTeacher(const std::function<int(MendDecisions *)> &mend,
                        void (*hook)(class_tools::MendStep) = nullptr,
                        const QByteArray &said = "/dev/null")
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t child = records_test::ForkWithoutPoolThreads();
    if (child == 0) {
        ::close(fds[0]);
        records_test::BecomeOrExit(kTeacher);
        // What the mend says is the other tests' to check: here, what it decided.
        (void)!std::freopen(said.constData(), "w", stdout);
        (void)!std::freopen(said.constData(), "a", stderr);
        class_tools::SetMendStepHookForTest(hook);
        MendDecisions decisions;
        Decided decided;
        decided.status = mend(&decisions);
        decided.tries = decisions.tries;
        decided.held = decisions.held.kind;
        decided.holder = !decisions.held.holder.isEmpty();
        decided.needsNoMending = decisions.needsNoMending;
        decided.made = decisions.made.kind;
        decided.swapped = decisions.swapped.kind;
        decided.newcomer = decisions.swapped.newcomer.read;
        decided.heldError = decisions.held.error;
        decided.aside = decisions.aside.kind;
        decided.landed = decisions.landed.kind;
        decided.spellings = int(decisions.spellings.size());
        if (!decisions.spellings.empty())
            decided.spelling = decisions.spellings.front().kind;
        decided.heldUp = decisions.heldUp;
        decided.takenInHeld = decisions.takenInHeld;
        decided.takenIn = decisions.takenIn.kind;
        decided.takenInMade = decisions.takenIn.made.kind;
        decided.swappedOut = decisions.takenIn.swappedOut.kind;
        decided.flushed = decisions.takenIn.flushed;
        std::fflush(stdout);
        std::fflush(stderr);
        (void)!::write(fds[1], &decided, sizeof decided);
        ::_exit(0);
    }
    ::close(fds[1]);
    Decided decided;
    pollfd ready = {fds[0], POLLIN, 0};
    if (::poll(&ready, 1, pf::test::kHangLimitMs) != 1 ||
        ::read(fds[0], &decided, sizeof decided) != ssize_t(sizeof decided))
        decided = Decided();
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return decided;
}

// A mend that held the old file as `held`, made the new one, swapped the old one off the name and
// put it aside, and ended with the new one at the name.
void ExpectReplaced(const Decided &decided, OldHeld::Kind held)
{
    EXPECT_EQ(decided.status, 0);
    EXPECT_EQ(decided.held, held);
    EXPECT_FALSE(decided.needsNoMending);
    EXPECT_EQ(decided.made, NewMade::Kind::Made);
    EXPECT_EQ(decided.swapped, Swapped::Kind::Old);
    EXPECT_EQ(decided.aside, PutAside::Kind::Old);
    EXPECT_EQ(decided.landed, Landed::Kind::AtName);
}

QString gFolder;

// Once the new file holds the old one's records, the old file is moved off the name and a save
// makes the name anew, the first time only.
int gPutsLeft = 0;
void PutAFileAtTheName(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Copied || gPutsLeft == 0)
        return;
    --gPutsLeft;
    const QByteArray name = QFile::encodeName(gFolder + QStringLiteral("/RECORDS.DAT"));
    (void)::rename(name.constData(), QFile::encodeName(gFolder + QStringLiteral("/moved")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    if (fd >= 0) {
        (void)!::write(fd, kCame.constData(), size_t(kCame.size()));
        ::close(fd);
    }
}

// Once the old file is aside, another account moves the new file off the name and puts a file of
// its own there (where the folder lets its group rename any file).
void TakeTheNewFilesName(class_tools::MendStep step)
{
    if (step != class_tools::MendStep::Aside)
        return;
    const QByteArray name = QFile::encodeName(gFolder + QStringLiteral("/RECORDS.DAT"));
    (void)::rename(name.constData(), QFile::encodeName(gFolder + QStringLiteral("/taken")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    if (fd >= 0)
        ::close(fd);
}

class MendDecisionsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the mends are run by the teacher's own account, and the files put "
                            "there by students' accounts, which only root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        folder_ = base_.path() + QStringLiteral("/maths");
        records_test::MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
        const QString program = folder_ + QStringLiteral("/Program");
        records_test::MakeFolder(program, kTeacher.uid, kClassGroup, 02755);
        records_test::PutToolIn(program, kTeacher.uid, kClassGroup);
        gFolder = folder_;
    }

    QString recordsFile() const { return folder_ + QStringLiteral("/RECORDS.DAT"); }
    Decided mendRecords(void (*hook)(class_tools::MendStep) = nullptr,
                        const QByteArray &said = "/dev/null") const
    {
        const QString folder = folder_;
        return DecideAsTeacher(
            [folder](MendDecisions *decided) {
                return class_tools::MendRecords({folder}, decided);
            },
            hook, said);
    }

    QTemporaryDir base_{QStringLiteral("/tmp/mend-decisions-XXXXXX")};
    QString folder_;
};

// A file of the teacher's that the class cannot save to is mended: held with the writers' lock,
// a new file made, the old one swapped off the name and put aside, the new one at the name; run
// again, the mend finds it needs no mending and decides nothing more.
TEST_F(MendDecisionsTest, AFileToMendIsHeldReplacedAndPutAsideAndThenNeedsNoMending)
{
    records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0600);
    const Decided mended = mendRecords();
    ExpectReplaced(mended, OldHeld::Kind::Writers);
    EXPECT_EQ(mended.tries, 1);

    const Decided healthy = mendRecords();
    EXPECT_EQ(healthy.status, 0);
    EXPECT_EQ(healthy.held, OldHeld::Kind::Writers);
    EXPECT_TRUE(healthy.needsNoMending);
    EXPECT_EQ(healthy.swapped, Swapped::Kind::NameWasFree);
    EXPECT_EQ(healthy.aside, PutAside::Kind::NameWasFree);
}

// A file that comes to the name once the old one was read: where the mend holds the writers'
// lock, it is read under its own lock and taken in, and goes aside as what came; where the mend
// could only read the old file (a student's, which the teacher may not write), nothing kept the
// other mends out, so the names are swapped back and the mend starts again, and on its second try
// mends the file that came.
TEST_F(MendDecisionsTest, AFileThatCameToTheNameIsTakenInOnlyUnderTheWritersLock)
{
    records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0600);
    gPutsLeft = 1;
    const Decided writers = mendRecords(&PutAFileAtTheName);
    EXPECT_EQ(writers.status, 0);
    EXPECT_EQ(writers.held, OldHeld::Kind::Writers);
    EXPECT_EQ(writers.swapped, Swapped::Kind::Newcomer);
    EXPECT_EQ(writers.newcomer, Newcomer::Read::Read);
    EXPECT_EQ(writers.aside, PutAside::Kind::Newcomer);

    ASSERT_TRUE(QFile::remove(recordsFile()));
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("/moved")));
    records_test::PutFile(recordsFile(), kRecords, kAnn.uid, kClassGroup, 0644);
    gPutsLeft = 1;
    const Decided readers = mendRecords(&PutAFileAtTheName);
    EXPECT_EQ(readers.status, 0);
    // The second try holds the file that came, the teacher's own, and mends it as any other; the
    // student's file is where its owner moved it, never read by the mend.
    EXPECT_EQ(readers.tries, 2);
    EXPECT_EQ(readers.held, OldHeld::Kind::Writers);
    EXPECT_EQ(readers.swapped, Swapped::Kind::Old);
    EXPECT_EQ(readers.aside, PutAside::Kind::Old);
    QFile moved(folder_ + QStringLiteral("/moved"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), kRecords);
}

// A take-in removes what its swap took off the name only where that is the class's file it held:
// a file another account put at the name meanwhile (the class's file moved off it, where the
// folder lets the group rename) goes aside whole, its records there for their take-in.
TEST_F(MendDecisionsTest, ATakeInKeepsAFileThatCameToTheNameAside)
{
    records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    const QByteArray kept = "K612090102050254005003004";
    records_test::PutFile(folder_ + QStringLiteral("/kept"), kept, kAnn.uid, kClassGroup, 0640);
    const QString folder = folder_;
    gPutsLeft = 1;
    const Decided taken = DecideAsTeacher(
        [folder](MendDecisions *decided) {
            return class_tools::MendRecords(
                {folder, QStringLiteral("--take-in"), QStringLiteral("kept")}, decided);
        },
        &PutAFileAtTheName);
    EXPECT_EQ(taken.status, 0);
    EXPECT_EQ(taken.takenIn, TakenIn::Kind::Done);
    EXPECT_EQ(taken.swappedOut, SwappedOut::Kind::PutAside);
    QStringList aside;
    for (const QString &name :
         QDir(folder_).entryList({QStringLiteral("RECORDS.DAT.old-*")}, QDir::Files | QDir::Hidden))
        if (QFile file(QDir(folder_).filePath(name));
            file.open(QIODevice::ReadOnly) && file.readAll() == kCame)
            aside.append(name);
    EXPECT_EQ(aside.size(), 1) << QDir(folder_).entryList().join(u' ').toStdString();
    QFile now(recordsFile());
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), kRecords + kept);
}

// A mend ends with the teacher's file at the name, or says it does not: a new file another account
// moved off the name is no mend.
TEST_F(MendDecisionsTest, ANewFileMovedOffTheNameIsNoMend)
{
    records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0600);
    const Decided moved = mendRecords(&TakeTheNewFilesName);
    EXPECT_EQ(moved.status, 1);
    EXPECT_EQ(moved.aside, PutAside::Kind::Old);
    EXPECT_EQ(moved.landed, Landed::Kind::NameTaken);
}

// A lock another program holds all the while the mend waits stops nothing: the file is read as it
// stands, the holder named, and it goes aside with its lock.
TEST_F(MendDecisionsTest, ALockHeldElsewhereAllTheWhileIsReadAsItStands)
{
    records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0664);
    const int held = ::open(QFile::encodeName(recordsFile()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(pf::TryRecordFileLock(held, false));
    const Decided locked = mendRecords();
    ::close(held);
    ExpectReplaced(locked, OldHeld::Kind::LockedElsewhere);
    EXPECT_TRUE(locked.holder);
}

// A link at the name is never followed: it is held unread, and the link itself goes aside.
TEST_F(MendDecisionsTest, ALinkAtTheNameIsNeverReadAndGoesAside)
{
    records_test::PutFile(folder_ + QStringLiteral("/elsewhere"), kRecords, kAnn.uid, kClassGroup,
                          0644);
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(recordsFile()).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(recordsFile()).constData(), kAnn.uid, kClassGroup), 0);
    ExpectReplaced(mendRecords(), OldHeld::Kind::Unread);
}

// The list mend takes the same steps: a student's list is held with the readers' lock, replaced
// and put aside, and the teacher's new list then needs no mending.
TEST_F(MendDecisionsTest, TheListMendTakesTheSameSteps)
{
    const QString folder = base_.path() + QStringLiteral("/computer");
    records_test::MakeFolder(folder, kTeacher.uid, kClassGroup, 02750);
    records_test::PutFile(folder + QStringLiteral("/STUDENTS.DAT"),
                          Student("Ann", 1) + Student("Eve Two", 3), kAnn.uid, kClassGroup, 0640);
    const auto mendList = [folder](MendDecisions *decided) {
        return class_tools::MendList({folder}, decided);
    };
    ExpectReplaced(DecideAsTeacher(mendList), OldHeld::Kind::Readers);

    const Decided healthy = DecideAsTeacher(mendList);
    EXPECT_EQ(healthy.status, 0);
    EXPECT_TRUE(healthy.needsNoMending);
}

// A take-in adds a record as often as the file taken in holds it more often than RECORDS.DAT does:
// held once there and three times in the file, it is held three times after; taken in again, it
// adds nothing.
TEST_F(MendDecisionsTest, ATakeInKeepsARecordAsOftenAsTheFileThatHeldItMostOften)
{
    const QByteArray once = kRecords.left(25);
    const QByteArray other = kRecords.mid(25, 25);
    records_test::PutFile(recordsFile(), once + other, kTeacher.uid, kClassGroup, 0660);
    // Made healthy first, so that the take-in adds to it as the class saves to it.
    ASSERT_EQ(mendRecords().status, 0);
    records_test::PutFile(folder_ + QStringLiteral("/kept"), once + once + other + once,
                          kTeacher.uid, kClassGroup, 0640);
    const QString folder = folder_;
    const auto takeIn = [folder](MendDecisions *decided) {
        return class_tools::MendRecords(
            {folder, QStringLiteral("--take-in"), QStringLiteral("kept")}, decided);
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the take-in" : "the take-in again");
        EXPECT_EQ(DecideAsTeacher(takeIn).status, 0);
        QFile records(recordsFile());
        ASSERT_TRUE(records.open(QIODevice::ReadOnly));
        const QByteArray held = records.readAll();
        EXPECT_EQ(held.size(), 4 * 25);
        EXPECT_EQ(held.count(once), 3);
        EXPECT_EQ(held.count(other), 1);
    }
}

// The take-in's steps, as values, for both kinds: the class's file held (or, for the list, none
// there, which the take-in makes), the file taken in held, the new file made and swapped in, the
// old one removed and the folder flushed; taken in again, nothing new and no new file; a class's
// file that is not the teacher's own holds the take-in up, and a name with nothing at it is no
// file to take in.
TEST_F(MendDecisionsTest, TheTakeInsStepsAreValuesForBothKinds)
{
    const QString folder = folder_;
    const auto takeIn = [](const QString &in, const QString &name, bool list) {
        return [in, name, list](MendDecisions *decided) {
            const QStringList arguments{in, QStringLiteral("--take-in"), name};
            return list ? class_tools::MendList(arguments, decided)
                        : class_tools::MendRecords(arguments, decided);
        };
    };
    const auto expectAdded = [](const Decided &decided) {
        EXPECT_EQ(decided.status, 0);
        EXPECT_EQ(decided.heldUp, ClassFileHeld::HeldUp::None);
        EXPECT_EQ(decided.takenInHeld, TakenInHeld::Kind::Held);
        EXPECT_EQ(decided.takenInMade, NewMade::Kind::Made);
        EXPECT_EQ(decided.takenIn, TakenIn::Kind::Done);
        EXPECT_EQ(decided.flushed, 0);
    };
    const auto expectNothingNew = [](const Decided &decided) {
        EXPECT_EQ(decided.status, 0);
        EXPECT_EQ(decided.takenInMade, NewMade::Kind::NothingNew);
        EXPECT_EQ(decided.takenIn, TakenIn::Kind::NothingNew);
        EXPECT_EQ(decided.swappedOut, SwappedOut::Kind::Nothing);
    };
    {
        SCOPED_TRACE("the records");
        records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
        ASSERT_EQ(mendRecords().status, 0);
        records_test::PutFile(folder_ + QStringLiteral("/kept"), kRecords + kCame, kAnn.uid,
                              kClassGroup, 0640);
        const Decided added = DecideAsTeacher(takeIn(folder, QStringLiteral("kept"), false));
        expectAdded(added);
        EXPECT_EQ(added.swappedOut, SwappedOut::Kind::Removed);
        expectNothingNew(DecideAsTeacher(takeIn(folder, QStringLiteral("kept"), false)));

        const Decided nothing = DecideAsTeacher(takeIn(folder, QStringLiteral("none"), false));
        EXPECT_EQ(nothing.status, 1);
        EXPECT_EQ(nothing.takenInHeld, TakenInHeld::Kind::NothingThere);

        ASSERT_EQ(::chown(QFile::encodeName(recordsFile()).constData(), kAnn.uid, kClassGroup), 0);
        const Decided students = DecideAsTeacher(takeIn(folder, QStringLiteral("kept"), false));
        EXPECT_EQ(students.status, 1);
        EXPECT_EQ(students.heldUp, ClassFileHeld::HeldUp::NotSound);
    }
    {
        SCOPED_TRACE("the list");
        const QString computer = base_.path() + QStringLiteral("/computer");
        records_test::MakeFolder(computer, kTeacher.uid, kClassGroup, 02750);
        records_test::PutFile(computer + QStringLiteral("/kept"), Student("Ann", 1), kAnn.uid,
                              kClassGroup, 0640);
        // No list at all: the take-in makes it, from nothing at the name.
        const Decided made = DecideAsTeacher(takeIn(computer, QStringLiteral("kept"), true));
        expectAdded(made);
        EXPECT_EQ(made.swappedOut, SwappedOut::Kind::Nothing);
        expectNothingNew(DecideAsTeacher(takeIn(computer, QStringLiteral("kept"), true)));
        records_test::PutFile(computer + QStringLiteral("/more"), Student("Eve Two", 3), kAnn.uid,
                              kClassGroup, 0640);
        const Decided added = DecideAsTeacher(takeIn(computer, QStringLiteral("more"), true));
        expectAdded(added);
        EXPECT_EQ(added.swappedOut, SwappedOut::Kind::Removed);
    }
}

// The name in two spellings: the one the class saves to is kept, and the other put aside, a
// decision of its own.
TEST_F(MendDecisionsTest, ASecondSpellingOfTheNameIsPutAside)
{
    records_test::PutFile(recordsFile(), kRecords, kTeacher.uid, kClassGroup, 0660);
    records_test::PutFile(folder_ + QStringLiteral("/records.dat"), kCame, kAnn.uid, kClassGroup,
                          0664);
    const Decided mended = mendRecords();
    EXPECT_EQ(mended.status, 0);
    EXPECT_EQ(mended.spellings, 1);
    EXPECT_EQ(mended.spelling, SpellingAside::Kind::Aside);
    EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("/records.dat")));
}

// A student's program that holds a write lease on the RECORDS.DAT the student made, taken again
// each time it is broken: the mend does not wait for it, and judges the file as one it may not
// read. It goes aside unread, named with its owner and its take-in, and a new file takes the
// name; once the student's program has let go, that take-in brings every record in, an entry
// no writer makes beside them left out.
int gLeased = -1;
void RenewTheLease(int)
{
    (void)::fcntl(gLeased, F_SETLEASE, F_UNLCK);
    (void)::fcntl(gLeased, F_SETLEASE, F_WRLCK);
}

TEST_F(MendDecisionsTest, AStudentsLeaseIsNoWall)
{
    // One entry no writer makes (minutes 000) strands none of the records beside it.
    records_test::PutFile(recordsFile(), kRecords + "K612010102050254005003000", kAnn.uid,
                          kClassGroup, 0664);
    const QByteArray path = QFile::encodeName(recordsFile());
    const pid_t holder = records_test::HoldAs(kAnn, [path] {
        gLeased = ::open(path.constData(), O_RDONLY);
        struct sigaction renew = {};
        renew.sa_handler = &RenewTheLease;
        return gLeased >= 0 && ::sigaction(SIGIO, &renew, nullptr) == 0 &&
               ::fcntl(gLeased, F_SETLEASE, F_WRLCK) == 0;
    });
    if (holder < 0)
        GTEST_SKIP() << "this file system takes no lease";
    // The student's program ends with the test, however it ends.
    struct Ends {
        pid_t pid;
        void now()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            pid = -1;
        }
        ~Ends() { now(); }
    } student{holder};
    const QString saidPath = base_.path() + QStringLiteral("/said");
    records_test::PutFile(saidPath, QByteArray(), kTeacher.uid, kTeacher.gid, 0600);
    const QByteArray said = QFile::encodeName(saidPath);
    const Decided leased = mendRecords(nullptr, said);
    ExpectReplaced(leased, OldHeld::Kind::Unread);
    EXPECT_EQ(leased.heldError, EWOULDBLOCK);
    QFile saidFile(QFile::decodeName(said));
    ASSERT_TRUE(saidFile.open(QIODevice::ReadOnly));
    const QString words = QString::fromUtf8(saidFile.readAll());
    EXPECT_TRUE(words.contains(QStringLiteral("holds a lease on it")) &&
                words.contains(pf::AccountName(kAnn.uid)))
        << words.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("could not be opened"))) << words.toStdString();
    const QStringList aside = QDir(folder_).entryList({QStringLiteral("RECORDS.DAT.old-*")});
    ASSERT_EQ(aside.size(), 1) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("--take-in ") + aside.front()))
        << words.toStdString();
    const QString folder = folder_;
    const QString name = aside.front();
    const auto takeIn = [folder, name](MendDecisions *decided) {
        return class_tools::MendRecords({folder, QStringLiteral("--take-in"), name}, decided);
    };
    // While the lease is held, the take-in does not wait for it either, and changes nothing.
    const Decided whileLeased = DecideAsTeacher(takeIn);
    EXPECT_EQ(whileLeased.status, 1);
    EXPECT_EQ(whileLeased.takenInHeld, TakenInHeld::Kind::NotOpened);
    student.now();
    EXPECT_EQ(DecideAsTeacher(takeIn).status, 0);
    QFile records(recordsFile());
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    EXPECT_EQ(records.readAll(), kRecords);
}

// The words of the shared decisions, one function each: a refusal names the file and the
// system's reason, and a decision that is no failure is said by the mend itself (empty here).
TEST(MendDecisionWordsTest, OldHeldSaysWhyTheOldFileWasNotHeld)
{
    const QString shown = QStringLiteral("/srv/maths/RECORDS.DAT");
    const struct {
        OldHeld held;
        QString said;
    } cases[] = {
        {{OldHeld::Kind::NotOpened, EIO, QStringLiteral("it is busy")},
         QStringLiteral("/srv/maths/RECORDS.DAT could not be opened (it is busy). Nothing was "
                        "changed.")},
        {{OldHeld::Kind::NotLocked, ENOLCK},
         QStringLiteral("/srv/maths/RECORDS.DAT could not be locked (%1). Nothing was changed.")
             .arg(pf::SystemReason(ENOLCK))},
        {{OldHeld::Kind::NotMeasured, EIO},
         QStringLiteral("/srv/maths/RECORDS.DAT could not be measured (%1). Nothing was changed.")
             .arg(pf::SystemReason(EIO))},
        {{OldHeld::Kind::Writers}, QString()},
        {{OldHeld::Kind::Unread, 0, QStringLiteral("this account may not read it")}, QString()},
        {{OldHeld::Kind::AnotherCame}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(class_tools::OldHeldSaid(c.held, shown), c.said);
}

TEST(MendDecisionWordsTest, NewMadeSaysWhyTheNewFileWasNotMade)
{
    const QString reason = pf::SystemReason(ENOSPC);
    const struct {
        NewMade::Kind kind;
        QString said;
    } cases[] = {
        {NewMade::Kind::Made, QString()},
        {NewMade::Kind::NotLocked,
         QStringLiteral("the new list could not be locked (%1)").arg(reason)},
        {NewMade::Kind::NotMade,
         QStringLiteral("no new list could be made in '/srv/a b' (%1)").arg(reason)},
        {NewMade::Kind::NotRead, QStringLiteral("STUDENTS.DAT could not be read (%1)").arg(reason)},
        {NewMade::Kind::NotCopied,
         QStringLiteral("the new list could not be written in '/srv/a b' (%1)").arg(reason)},
        {NewMade::Kind::NotWritten,
         QStringLiteral("the new list could not be written (%1)").arg(reason)},
        {NewMade::Kind::NotWidened,
         QStringLiteral("the new list could not be given the class's mode (%1)").arg(reason)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(class_tools::NewMadeSaid({c.kind, ENOSPC}, QStringLiteral("list"),
                                           QStringLiteral("STUDENTS.DAT"),
                                           QStringLiteral("/srv/a b")),
                  c.said);
}

TEST(MendDecisionWordsTest, NewcomerWhySaysWhyWhatCameWasNotTakenIn)
{
    Newcomer notCopied;
    notCopied.read = Newcomer::Read::NotCopied;
    notCopied.readFailed = true;
    notCopied.error = EIO;
    EXPECT_EQ(class_tools::NewcomerWhy(notCopied),
              QStringLiteral("reading it failed: %1").arg(pf::SystemReason(EIO)));
    notCopied.readFailed = false;
    notCopied.cutBackError = ENOSPC;
    EXPECT_EQ(class_tools::NewcomerWhy(notCopied),
              QStringLiteral("writing the new file failed: %1, and the new file could not be cut "
                             "back to what it held before (%2), so some of its records may be in "
                             "the new file too")
                  .arg(pf::SystemReason(EIO), pf::SystemReason(ENOSPC)));
    Newcomer locked;
    locked.read = Newcomer::Read::NotLocked;
    locked.error = ENOLCK;
    EXPECT_EQ(class_tools::NewcomerWhy(locked), pf::SystemReason(ENOLCK));
    Newcomer unread;
    unread.read = Newcomer::Read::Unread;
    EXPECT_EQ(class_tools::NewcomerWhy(unread), QString());
}

// A journal moved aside is named at both its names, with what it is; one that stayed names the
// system's reason the move failed with, not whatever errno holds when it is worded.
TEST(MendDecisionWordsTest, JournalAsideSaysWhereTheJournalWentOrWhyItStayed)
{
    struct stat journal = {};
    journal.st_mode = S_IFREG | 0600;
    journal.st_uid = ::geteuid();
    journal.st_nlink = 1;
    const QByteArray name("RECORDS.DAT.journal");
    const QString folder = QStringLiteral("/srv/maths");
    class_tools::JournalAside moved;
    moved.aside = "RECORDS.DAT.journal.aside-1";
    EXPECT_EQ(class_tools::JournalAsideSaid(moved, name, journal, folder),
              QStringLiteral("/srv/maths/RECORDS.DAT.journal (%1), which is no unfinished change "
                             "of this account's to finish now, is kept aside as "
                             "/srv/maths/RECORDS.DAT.journal.aside-1")
                  .arg(pf::DescribeWhatIsAt(journal)));
    class_tools::JournalAside stayed;
    stayed.error = EROFS;
    errno = 0;
    EXPECT_EQ(class_tools::JournalAsideSaid(stayed, name, journal, folder),
              QStringLiteral("/srv/maths/RECORDS.DAT.journal could not be moved aside (%1)")
                  .arg(pf::SystemReason(EROFS)));
}

TEST(MendDecisionWordsTest, SwapInSaysWhereTheMendRunsWhereNamesCannotBeSwapped)
{
    const QString nfs =
        class_tools::SwapInSaid(EOPNOTSUPP, QStringLiteral("file"), QStringLiteral("RECORDS.DAT"),
                                QStringLiteral("jo"), QStringLiteral("mend"));
    EXPECT_TRUE(nfs.contains(QStringLiteral("cannot swap two names in one step")));
    EXPECT_TRUE(nfs.endsWith(QStringLiteral("The account jo runs the mend on the computer whose "
                                            "disk holds the folder, naming the folder as that "
                                            "computer does:\n\n    mend")));
    EXPECT_EQ(class_tools::SwapInSaid(EXDEV, QStringLiteral("list"), QStringLiteral("S"),
                                      QStringLiteral("jo"), QStringLiteral("mend")),
              QStringLiteral("the new list could not take the name S (%1); nothing was changed")
                  .arg(pf::SystemReason(EXDEV)));
    EXPECT_EQ(class_tools::SwapInSaid(0, QStringLiteral("list"), QStringLiteral("S"),
                                      QStringLiteral("jo"), QStringLiteral("mend")),
              QString());
}

TEST(MendDecisionWordsTest, LandedSaysWhyTheNewFileIsNotAtTheName)
{
    Landed taken;
    taken.kind = Landed::Kind::NameTaken;
    EXPECT_EQ(class_tools::LandedSaid(taken, QStringLiteral("records"), QStringLiteral("file"),
                                      QStringLiteral("/srv/m/RECORDS.DAT"),
                                      QStringLiteral("/srv/m"),
                                      QStringLiteral("The old one is "
                                                     "aside"),
                                      QStringLiteral("jo"), QStringLiteral("mend")),
              QStringLiteral("The records of /srv/m/RECORDS.DAT were copied into a new file, but "
                             "another account put something else at its name meanwhile: the "
                             "folder /srv/m was opened to another account while the mend ran. "
                             "The old one is aside. The account jo closes it to everyone else, as "
                             "a class folder is, and runs the mend again:\n\n    chmod 2750 "
                             "/srv/m\n    mend"));
    Landed unmeasured;
    unmeasured.kind = Landed::Kind::NotMeasured;
    unmeasured.error = EIO;
    EXPECT_EQ(class_tools::LandedSaid(unmeasured, QStringLiteral("students"),
                                      QStringLiteral("list"), QStringLiteral("S"),
                                      QStringLiteral("/srv/m"), QString(), QStringLiteral("jo"),
                                      QStringLiteral("mend")),
              QStringLiteral("The new S could not be measured (%1).").arg(pf::SystemReason(EIO)));
    EXPECT_EQ(class_tools::LandedSaid(Landed(), QString(), QString(), QString(), QString(),
                                      QString(), QString(), QString()),
              QString());
}

TEST(MendDecisionWordsTest, TakenInHeldSaysWhyTheFileToTakeInWasNotHeld)
{
    class_tools::TakenInHeld held;
    EXPECT_EQ(class_tools::TakenInHeldSaid(held), QString());
    held.kind = class_tools::TakenInHeld::Kind::NothingThere;
    held.error = ENOENT;
    EXPECT_EQ(class_tools::TakenInHeldSaid(held),
              QStringLiteral("there is nothing at that name (%1). Nothing was changed.")
                  .arg(pf::SystemReason(ENOENT)));
    held.kind = class_tools::TakenInHeld::Kind::NotOpened;
    held.problem = QStringLiteral("it has 2 names");
    held.seen.st_mode = S_IFREG | 0640;
    EXPECT_EQ(class_tools::TakenInHeldSaid(held),
              QStringLiteral("it has 2 names (%1). Nothing was changed.")
                  .arg(pf::DescribeWhatIsAt(held.seen)));
}

// The words of the take-in's decisions, one function each, in the nouns of the kind: why the
// class's file held the take-in up (each reason its own way on), why a take-in that held both
// files gave up, and what became of what its swap took off the name.
TEST(MendDecisionWordsTest, TheTakeInsDecisionsAreSaidInTheKindsNouns)
{
    const class_tools::MendKind list{"STUDENTS.DAT",
                                     25,
                                     pf::Writers::Owner,
                                     true,
                                     nullptr,
                                     nullptr,
                                     QStringLiteral("list"),
                                     QStringLiteral("students"),
                                     QStringLiteral("student"),
                                     QString(),
                                     QString(),
                                     QStringLiteral("a list of the account %1's own"),
                                     QString(),
                                     true};
    const QString shown = QStringLiteral("/srv/c/STUDENTS.DAT");
    ClassFileHeld held;
    EXPECT_EQ(class_tools::HeldUpSaid(held, list, shown, QString(), QStringLiteral("jo"),
                                      QStringLiteral("mend"), QStringLiteral("take")),
              QString());
    held.why = ClassFileHeld::HeldUp::NotSound;
    held.info.st_mode = S_IFREG | 0600;
    held.info.st_uid = ::geteuid();
    held.info.st_nlink = 2;
    EXPECT_EQ(class_tools::HeldUpSaid(held, list, shown, QString(), QStringLiteral("jo"),
                                      QStringLiteral("mend"), QStringLiteral("take")),
              QStringLiteral("/srv/c/STUDENTS.DAT (%1) is not a list of the account jo's own. "
                             "Nothing was changed. The account jo mends it first, then runs this "
                             "command again:\n\n    mend\n    take\n")
                  .arg(class_tools::Described(held.info)));
    held.why = ClassFileHeld::HeldUp::Locked;
    held.readersOnly = true;
    held.holder = QStringLiteral("process 7");
    const QString locked =
        class_tools::HeldUpSaid(held, list, shown, QString(), QStringLiteral("jo"),
                                QStringLiteral("mend"), QStringLiteral("take"));
    EXPECT_TRUE(locked.contains(QStringLiteral("process 7")) &&
                locked.contains(QStringLiteral("it reads the students as they stand and puts "
                                               "the list aside")) &&
                locked.endsWith(QStringLiteral("\n\n    mend\n    take\n")))
        << locked.toStdString();
    held.readersOnly = false;
    EXPECT_TRUE(class_tools::HeldUpSaid(held, list, shown, QString(), QStringLiteral("jo"),
                                        QStringLiteral("mend"), QStringLiteral("take"))
                    .endsWith(QStringLiteral("Once it has let go, the account jo runs this "
                                             "command again:\n\n    take\n")));

    TakenIn taken;
    taken.kind = TakenIn::Kind::NameNotTaken;
    taken.error = EEXIST;
    EXPECT_EQ(class_tools::TakenInSaid(taken, list, shown, QStringLiteral("kept"),
                                       QStringLiteral("/srv/c/.new"), QStringLiteral("/srv/c"),
                                       QStringLiteral("jo"), QStringLiteral("mend")),
              QStringLiteral("the new list could not take the name /srv/c/STUDENTS.DAT (%1). "
                             "Nothing was changed.")
                  .arg(pf::SystemReason(EEXIST)));
    taken.kind = TakenIn::Kind::NotRead;
    taken.error = EIO;
    EXPECT_EQ(class_tools::TakenInSaid(taken, list, shown, QStringLiteral("kept"), QString(),
                                       QStringLiteral("/srv/c"), QStringLiteral("jo"),
                                       QStringLiteral("mend")),
              QStringLiteral("/srv/c/STUDENTS.DAT could not be read (%1). Nothing was changed.")
                  .arg(pf::SystemReason(EIO)));
    taken.kind = TakenIn::Kind::NothingNew;
    EXPECT_EQ(class_tools::TakenInSaid(taken, list, shown, QString(), QString(), QString(),
                                       QString(), QString()),
              QString());

    SwappedOut out;
    out.kind = SwappedOut::Kind::NotRemoved;
    out.error = EIO;
    EXPECT_EQ(class_tools::SwappedOutSaid(out, list, shown, QStringLiteral("/srv/c/.s"), QString(),
                                          QStringLiteral("jo"), QString()),
              QStringLiteral(" The old /srv/c/STUDENTS.DAT, every student of which is in the new "
                             "one, could not be removed from /srv/c/.s (%1): it holds nothing but "
                             "copies.")
                  .arg(pf::SystemReason(EIO)));
    out.kind = SwappedOut::Kind::PutAside;
    EXPECT_EQ(class_tools::SwappedOutSaid(out, list, shown, QString(), QStringLiteral("/srv/c/a"),
                                          QStringLiteral("jo"), QStringLiteral("take a")),
              QStringLiteral(" What was at /srv/c/STUDENTS.DAT in place of the list read is kept "
                             "aside as /srv/c/a; where its students are the class's, the account "
                             "jo takes in those /srv/c/STUDENTS.DAT lacks:\n\n    take a\n"));
    out.kind = SwappedOut::Kind::Removed;
    EXPECT_EQ(
        class_tools::SwappedOutSaid(out, list, shown, QString(), QString(), QString(), QString()),
        QString());
}

} // namespace
