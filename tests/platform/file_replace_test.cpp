// Putting a file in place in one step, and moving a name aside under one nobody made first.

#include "platform/file_replace.h"
#include "platform/test_hooks.h"
#include "support/hang_limit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class FileReplaceTest : public ::testing::Test
{
  public:
    static int CannotMakeUnnamed(pf::PutStep step)
    {
        return step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP : 0;
    }

  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder_, 0);
    }
    void TearDown() override { ::close(folder_); }

    QByteArray Read(const QByteArray &name) const
    {
        QFile file(dir_.filePath(QFile::decodeName(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    void Put(const QByteArray &name, const QByteArray &bytes) const
    {
        QFile file(dir_.filePath(QFile::decodeName(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        file.write(bytes);
    }
    // A scratch file holding "new": made without a name, or, as on a file system that cannot do
    // that, with its scratch name.
    pf::ScratchFile Scratch(bool named = false) const
    {
        if (named)
            pf::SetPutFaultForTest(&FileReplaceTest::CannotMakeUnnamed);
        pf::ScratchFile made = pf::MakeScratchFile(folder_, "FILE", O_WRONLY, 0644);
        pf::SetPutFaultForTest(nullptr);
        EXPECT_GE(made.fd, 0);
        EXPECT_TRUE(made.name.startsWith(".FILE.new-")) << made.name.constData();
        EXPECT_EQ(::write(made.fd, "new", 3), 3);
        // Without a name, nothing of it is in the folder until it takes its name.
        EXPECT_EQ(Names().contains(QFile::decodeName(made.name)), named);
        return made;
    }
    // Every name in the folder, hidden ones too.
    QStringList Names() const
    {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir dir_;
    int folder_ = -1;
};

// A run in a child of the test, which talks with the test through a pipe each way and whose
// standard error comes back to the test.
class Child
{
  public:
    explicit Child(const std::function<void(Child &)> &body)
    {
        if (::pipe2(up_, O_CLOEXEC) != 0 || ::pipe2(down_, O_CLOEXEC) != 0 ||
            ::pipe2(error_, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            pf::test::StopsAsFromAShell();
            ::dup2(error_[1], STDERR_FILENO);
            body(*this);
            ::_exit(0);
        }
        ::close(up_[1]);
        ::close(down_[0]);
        ::close(error_[1]);
    }
    ~Child()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {up_[0], down_[1], error_[0]})
            ::close(fd);
    }

    // In the child: a line to the test; waiting for the test's word; waiting to be stopped.
    void Tell(const QByteArray &line)
    {
        (void)!::write(up_[1], (line + '\n').constData(), line.size() + 1);
    }
    void WaitForTheTest()
    {
        char word;
        (void)!::read(down_[0], &word, 1);
    }
    [[noreturn]] static void WaitToBeStopped()
    {
        for (;;)
            ::pause();
    }

    // In the test: the child's next line (empty when it ended first or said nothing for the hang
    // limit), the word it waits for, and how it ended with what it wrote on its standard error.
    QByteArray Hear()
    {
        QByteArray line;
        char c;
        for (;;) {
            pollfd ready = {up_[0], POLLIN, 0};
            if (::poll(&ready, 1, pf::test::kHangLimitMs) != 1 || ::read(up_[0], &c, 1) != 1 ||
                c == '\n')
                return line;
            line += c;
        }
    }
    void Go() { (void)!::write(down_[1], "g", 1); }
    void Stop(int signal) const { ::kill(pid_, signal); }
    int Ended(QByteArray *said = nullptr)
    {
        QByteArray text;
        char buffer[512];
        for (ssize_t got; (got = ::read(error_[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, got);
        if (said)
            *said = text;
        int status = 0;
        pf::test::WaitForChild(pid_, &status);
        ended_ = true;
        return status;
    }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int up_[2] = {-1, -1};
    int down_[2] = {-1, -1};
    int error_[2] = {-1, -1};
};

// Each rule, with something at the name and with nothing, for a file made without a name and one
// made with it: what holds the name afterwards, what the scratch name then holds, and the result.
TEST_F(FileReplaceTest, EachRulePutsTheFileInPlaceAsItSays)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "made with its name" : "made without a name");
        struct Case {
            const char *what;
            pf::PutRule rule;
            bool taken;
            int result;
            QByteArray atName;
            QByteArray atScratch; // "(none)": the scratch name is gone
            bool swapped;
        };
        for (const Case &c : {
                 Case{"exchange, taken", pf::PutRule::Exchange, true, 0, "new", "old", true},
                 Case{"exchange, free", pf::PutRule::Exchange, false, 0, "new", "(none)", false},
                 Case{"only where free, taken", pf::PutRule::OnlyWhereFree, true, EEXIST, "old",
                      named ? "new" : "(none)", false},
                 Case{"only where free, free", pf::PutRule::OnlyWhereFree, false, 0, "new",
                      "(none)", false},
                 Case{"replace, taken", pf::PutRule::Replace, true, 0, "new", "(none)", false},
             }) {
            SCOPED_TRACE(c.what);
            QFile::remove(dir_.filePath(QStringLiteral("FILE")));
            if (c.taken)
                Put("FILE", "old");
            const pf::ScratchFile scratch = Scratch(named);
            bool swapped = !c.swapped;
            EXPECT_EQ(pf::PutInPlace(folder_, scratch.name, "FILE", c.rule, &swapped), c.result);
            EXPECT_EQ(swapped, c.swapped);
            EXPECT_EQ(Read("FILE"), c.atName);
            EXPECT_EQ(Read(scratch.name), c.atScratch);
            // Only the file made goes: what a swap put there stays.
            EXPECT_EQ(pf::RemoveScratch(folder_, scratch.name, scratch.fd), 0);
            EXPECT_EQ(Read(scratch.name),
                      c.atScratch == "new" ? QByteArray("(none)") : c.atScratch);
            ::close(scratch.fd);
            QFile::remove(dir_.filePath(QFile::decodeName(scratch.name)));
        }
    }
}

// The failures put in place of PutInPlace's steps, by step.
std::map<pf::PutStep, int> gFaults;

int Fault(pf::PutStep step)
{
    const auto fault = gFaults.find(step);
    return fault == gFaults.end() ? 0 : fault->second;
}

// One replacement lands whole or not at all: given up (or dropped) before it has the name, it
// leaves the folder as it was, on a file system that makes files without names and on one that
// cannot; swapped in, the name holds every byte written and the file is locked against other
// writers until the replacement ends; what it took off the name is removed only while it is the
// file the caller names.
TEST_F(FileReplaceTest, AReplacementLandsWholeOrLeavesTheFolderAsItWas)
{
    const auto names = [&] {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    };
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "made with a scratch name" : "made without a name");
        for (const QString &name : names())
            QFile::remove(dir_.filePath(name));
        Put("FILE", "old");
        const QStringList before = names();
        const auto make = [&](pf::Replacement &replacement) {
            if (named)
                pf::SetPutFaultForTest(&FileReplaceTest::CannotMakeUnnamed);
            const int made = replacement.make(folder_, "FILE");
            pf::SetPutFaultForTest(nullptr);
            return made;
        };
        {
            pf::Replacement given;
            ASSERT_EQ(make(given), 0);
            ASSERT_TRUE(given.append("new", 3));
            EXPECT_EQ(given.giveUp(), 0);
            EXPECT_EQ(names(), before);
            pf::Replacement dropped;
            ASSERT_EQ(make(dropped), 0);
            ASSERT_TRUE(dropped.append("new", 3));
        }
        EXPECT_EQ(names(), before);
        EXPECT_EQ(Read("FILE"), "old");

        pf::Replacement kept;
        ASSERT_EQ(make(kept), 0);
        ASSERT_TRUE(kept.append("ne", 2) && kept.append("wer", 3));
        ASSERT_TRUE(kept.cutBack(3));
        EXPECT_EQ(kept.size(), 3);
        EXPECT_EQ(kept.flush(), 0);
        const int old = ::openat(folder_, "FILE", O_RDONLY);
        ASSERT_GE(old, 0);
        bool swapped = false;
        ASSERT_EQ(kept.swapIn(&swapped), 0);
        EXPECT_TRUE(swapped);
        EXPECT_TRUE(kept.hasName());
        EXPECT_EQ(Read("FILE"), "new");
        EXPECT_EQ(Read(kept.scratchName()), "old");
        // Another open of the new file cannot take the writers' lock while it lives.
        const int other = ::openat(folder_, "FILE", O_RDWR);
        ASSERT_GE(other, 0);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        EXPECT_NE(::fcntl(other, F_OFD_SETLK, &lock), 0);
        ::close(other);
        // What the swap took off is removed only as the file named.
        EXPECT_EQ(kept.removeSwappedOut(kept.fd()), 0);
        EXPECT_EQ(Read(kept.scratchName()), "old");
        EXPECT_EQ(kept.removeSwappedOut(old), 0);
        ::close(old);
        EXPECT_EQ(Read(kept.scratchName()), "(none)");
        // Once it has the name, giving up leaves it there.
        EXPECT_EQ(kept.giveUp(), 0);
        EXPECT_EQ(Read("FILE"), "new");
        EXPECT_EQ(names(), QStringList{QStringLiteral("FILE")});
    }
}

// The names swapped back after a swap: the new file is back at its scratch name, what it had taken
// off the name is back there, and giving it up removes it. Where another file took the name from
// the new file meanwhile, swapping the names back would bring that file to the scratch name: that
// is no swap back, and the new file, which still holds the name as far as the replacement knows,
// is not given up, nor is the other file removed.
TEST_F(FileReplaceTest, SwapsBackOnlyWhileTheNewFileComesBackToItsScratchName)
{
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "another file took the name" : "the new file kept the name");
        for (const QString &name : Names())
            QFile::remove(dir_.filePath(name));
        Put("FILE", "old");
        pf::Replacement fresh;
        ASSERT_EQ(fresh.make(folder_, "FILE"), 0);
        ASSERT_TRUE(fresh.append("new", 3));
        bool swapped = false;
        ASSERT_EQ(fresh.swapIn(&swapped), 0);
        ASSERT_TRUE(swapped);
        if (taken) {
            Put("OTHER", "other");
            ASSERT_EQ(::renameat(folder_, "OTHER", folder_, "FILE"), 0);
        }
        bool back = true;
        EXPECT_EQ(fresh.swapBack(&back), 0);
        EXPECT_EQ(Read("FILE"), "old");
        EXPECT_EQ(back, !taken);
        EXPECT_EQ(fresh.hasName(), taken);
        EXPECT_EQ(Read(fresh.scratchName()), taken ? "other" : "new");
        EXPECT_EQ(fresh.giveUp(), 0);
        EXPECT_EQ(Read(fresh.scratchName()), taken ? "other" : "(none)");
    }
}

// A new file made with a scratch name whose removal fails: the owner that gives it up is told
// why (asked again, the same), to say what is left; one its owner neither named nor gave up is
// given up as the replacement goes, and what is left said on standard error, with the failed
// step and the file's path.
TEST_F(FileReplaceTest, ANewFileThatCannotBeRemovedIsSaid)
{
    static const auto cannotRemove = [](pf::PutStep step) {
        return step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP
               : step == pf::PutStep::Remove    ? EACCES
                                                : 0;
    };
    pf::SetPutFaultForTest(cannotRemove);
    {
        pf::Replacement given;
        ASSERT_EQ(given.make(folder_, "FILE"), 0);
        ASSERT_TRUE(given.append("new", 3));
        EXPECT_EQ(given.giveUp(), EACCES);
        EXPECT_EQ(given.giveUp(), EACCES);
        EXPECT_EQ(Read(given.scratchName()), "new");
    }
    pf::SetPutFaultForTest(nullptr);
    for (const QString &name : Names())
        QFile::remove(dir_.filePath(name));

    const int folder = folder_;
    Child dropped([folder](Child &child) {
        pf::SetPutFaultForTest(cannotRemove);
        pf::Replacement left;
        if (left.make(folder, "FILE") == 0 && left.append("new", 3))
            child.Tell(left.scratchName());
    });
    const QByteArray scratch = dropped.Hear();
    QByteArray said;
    const int status = dropped.Ended(&said);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(scratch.startsWith(".FILE.new-")) << scratch.constData();
    EXPECT_EQ(Read(scratch), "new");
    EXPECT_TRUE(said.contains("A new file this run had begun is left at")) << said.constData();
    EXPECT_TRUE(said.contains("unlinkat(")) << said.constData();
    EXPECT_TRUE(said.contains(scratch + ") failed: Permission denied")) << said.constData();
}

// On a file system that cannot rename only where the name is free (nor swap two names), the file
// takes a free name by a second name and the scratch name goes; when the scratch name cannot go,
// the failure is said and the name is free again, the scratch name alone holding the file, as
// after any failure. A swap is refused, nothing changed.
TEST_F(FileReplaceTest, WhereNamesCannotBeRenamedSoTheFileTakesAFreeNameByASecondName)
{
    struct Case {
        const char *what;
        pf::PutRule rule;
        bool taken;
        int unlinkFault;
        int result;
        QByteArray atName;
        QByteArray atScratch;
    };
    for (const Case &c : {
             Case{"free", pf::PutRule::OnlyWhereFree, false, 0, 0, "new", "(none)"},
             Case{"taken", pf::PutRule::OnlyWhereFree, true, 0, EEXIST, "old", "new"},
             Case{"free, the scratch name stays", pf::PutRule::OnlyWhereFree, false, EIO, EIO,
                  "(none)", "new"},
             Case{"swap", pf::PutRule::Exchange, true, 0, EOPNOTSUPP, "old", "new"},
             Case{"swap, free", pf::PutRule::Exchange, false, 0, EOPNOTSUPP, "(none)", "new"},
         }) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir_.filePath(QStringLiteral("FILE")));
        if (c.taken)
            Put("FILE", "old");
        const pf::ScratchFile scratch = Scratch(true);
        gFaults = {{pf::PutStep::RenameWhereFree, EINVAL},
                   {pf::PutStep::Swap, EINVAL},
                   {pf::PutStep::UnlinkScratch, c.unlinkFault}};
        pf::SetPutFaultForTest(&Fault);
        EXPECT_EQ(pf::PutInPlace(folder_, scratch.name, "FILE", c.rule), c.result);
        pf::SetPutFaultForTest(nullptr);
        EXPECT_EQ(Read("FILE"), c.atName);
        EXPECT_EQ(Read(scratch.name), c.atScratch);
        EXPECT_EQ(pf::RemoveScratch(folder_, scratch.name, scratch.fd), 0);
        ::close(scratch.fd);
    }
}

// A file without a name that cannot be swapped in (a file system that cannot swap two names)
// keeps the scratch name the swap gave it, as a file made there would, and the name's file is
// untouched; it is put in place by another rule then, and no scratch name is left.
TEST_F(FileReplaceTest, AFileWithoutANameThatCannotBeSwappedInKeepsItsScratchName)
{
    Put("FILE", "old");
    const pf::ScratchFile scratch = Scratch();
    gFaults = {{pf::PutStep::Swap, EINVAL}};
    pf::SetPutFaultForTest(&Fault);
    bool swapped = true;
    EXPECT_EQ(pf::PutInPlace(folder_, scratch.name, "FILE", pf::PutRule::Exchange, &swapped),
              EOPNOTSUPP);
    pf::SetPutFaultForTest(nullptr);
    EXPECT_FALSE(swapped);
    EXPECT_EQ(Read("FILE"), "old");
    EXPECT_EQ(Read(scratch.name), "new");
    EXPECT_EQ(pf::PutInPlace(folder_, scratch.name, "FILE", pf::PutRule::Replace), 0);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("FILE")});
    EXPECT_EQ(Read("FILE"), "new");
    ::close(scratch.fd);
}

// A scratch name that holds another file by now is not removed; a file without a name that
// finds another at its scratch name when it is to take it for a swap fails, and both stay as they
// were.
TEST_F(FileReplaceTest, RemovesTheScratchNameOnlyWhileItIsTheFileMade)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "made with its name" : "made without a name");
        QFile::remove(dir_.filePath(QStringLiteral("FILE")));
        Put("FILE", "old");
        const pf::ScratchFile scratch = Scratch(named);
        if (named)
            ASSERT_EQ(::unlinkat(folder_, scratch.name.constData(), 0), 0);
        Put(scratch.name, "someone else's");
        if (!named) {
            bool swapped = true;
            EXPECT_EQ(
                pf::PutInPlace(folder_, scratch.name, "FILE", pf::PutRule::Exchange, &swapped),
                EEXIST);
            EXPECT_FALSE(swapped);
            EXPECT_EQ(Read("FILE"), "old");
        }
        EXPECT_EQ(pf::RemoveScratch(folder_, scratch.name, scratch.fd), 0);
        EXPECT_EQ(Read(scratch.name), "someone else's");
        ::close(scratch.fd);
        QFile::remove(dir_.filePath(QFile::decodeName(scratch.name)));
    }
}

// The folder the hook plants a link in, at the first scratch name tried, and what it planted.
int gPlantIn = -1;
QByteArray gPlanted;

void PlantALink(const QByteArray &name)
{
    if (gPlanted.isEmpty() && ::symlinkat("target", gPlantIn, name.constData()) == 0)
        gPlanted = name;
}

// A link put at the very name about to be made is never followed nor replaced: the file is made
// under another name (or stands for one, without a name), and the link's target is never made.
TEST_F(FileReplaceTest, ALinkAtTheScratchNameIsNeverFollowed)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "made with its name" : "made without a name");
        QFile::remove(dir_.filePath(QStringLiteral("FILE")));
        Put("FILE", "old");
        gPlantIn = folder_;
        gPlanted.clear();
        pf::SetScratchNameHookForTest(&PlantALink);
        const pf::ScratchFile scratch = Scratch(named);
        pf::SetScratchNameHookForTest(nullptr);
        ASSERT_FALSE(gPlanted.isEmpty());
        EXPECT_NE(scratch.name, gPlanted);
        bool swapped = false;
        EXPECT_EQ(pf::PutInPlace(folder_, scratch.name, "FILE", pf::PutRule::Exchange, &swapped),
                  0);
        EXPECT_TRUE(swapped);
        EXPECT_EQ(Read("FILE"), "new");
        EXPECT_EQ(Read(scratch.name), "old");
        EXPECT_EQ(Read("target"), "(none)");
        char target[16] = {};
        EXPECT_EQ(::readlinkat(folder_, gPlanted.constData(), target, sizeof target - 1), 6);
        ASSERT_EQ(::unlinkat(folder_, gPlanted.constData(), 0), 0);
        EXPECT_EQ(pf::RemoveScratch(folder_, scratch.name, scratch.fd), 0);
        EXPECT_EQ(Read(scratch.name), "old");
        ASSERT_EQ(::unlinkat(folder_, scratch.name.constData(), 0), 0);
        ::close(scratch.fd);
    }
}

// The names MoveAside tried, and where the hook plants something at the first two of them: a
// link to a file that is not there, then a file.
QList<QByteArray> gAsideTried;

void PlantAtAsideNames(const QByteArray &name)
{
    gAsideTried.append(name);
    if (gAsideTried.size() == 1)
        ASSERT_EQ(::symlinkat("target", gPlantIn, name.constData()), 0);
    else if (gAsideTried.size() == 2) {
        const int fd = ::openat(gPlantIn, name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "planted", 7), 7);
        ::close(fd);
    }
}

// What is moved aside keeps its bytes under a new name made from the name given, and a link and
// a file planted at the very names it tries first are never replaced nor followed.
TEST_F(FileReplaceTest, MovesAsideUnderANewNameNeverReplacingAnything)
{
    Put("FILE", "old");
    Put(".scratch", "swapped out");
    gPlantIn = folder_;
    gAsideTried.clear();
    pf::SetAsideNameHookForTest(&PlantAtAsideNames);
    const QByteArray aside = pf::MoveAside(folder_, ".scratch", "FILE");
    pf::SetAsideNameHookForTest(nullptr);
    ASSERT_EQ(gAsideTried.size(), 3);
    EXPECT_EQ(aside, gAsideTried[2]);
    EXPECT_TRUE(aside.startsWith("FILE.old-")) << aside.constData();
    EXPECT_EQ(Read(aside), "swapped out");
    EXPECT_EQ(Read(".scratch"), "(none)");
    EXPECT_EQ(Read("FILE"), "old");
    char target[16] = {};
    EXPECT_EQ(::readlinkat(folder_, gAsideTried[0].constData(), target, sizeof target - 1), 6);
    EXPECT_EQ(Read("target"), "(none)");
    EXPECT_EQ(Read(gAsideTried[1]), "planted");
    EXPECT_NE(pf::MoveAside(folder_, "FILE", "FILE"), aside);

    errno = 0;
    EXPECT_TRUE(pf::MoveAside(folder_, "missing", "missing").isEmpty());
    EXPECT_EQ(errno, ENOENT);
}

// Nothing at a scratch name is ever removed by a run that did not make it, whatever it is: a file
// of this account's with one name that nobody holds, at exactly the form of a scratch name of
// the very name being written (a classmate's `ln RECORDS.DAT .RECORDS.DAT.new-bbbbbbbbbb`,
// once the class's file has lost its other name, is just that), a link, a folder, a pipe, or
// another account's file. Whether the runs make their files without a name or with one.
TEST_F(FileReplaceTest, NothingAtAScratchNameIsEverRemovedByAnotherRun)
{
    enum class Kind { File, Link, Folder, Pipe, Others };
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {
        {".FILE.new-bbbbbbbbbb", Kind::File},  {".FILE.new-0dead11111", Kind::File},
        {".FILE.new-symlink000", Kind::Link},  {".FILE.new-folder0000", Kind::Folder},
        {".FILE.new-pipe000000", Kind::Pipe},  {".FILE.new-other00000", Kind::Others},
        {".OTHER.new-dead000000", Kind::File},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.kind) {
        case Kind::File:
        case Kind::Others: {
            if (c.kind == Kind::Others && ::geteuid() != 0)
                break; // only root can give a file to another account to plant it
            const int fd = ::openat(folder_, c.name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "records", 7), 7);
            if (c.kind == Kind::Others)
                ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
            ::close(fd);
            break;
        }
        case Kind::Link:
            ASSERT_EQ(::symlinkat("target", folder_, c.name), 0);
            break;
        case Kind::Folder:
            ASSERT_EQ(::mkdirat(folder_, c.name, 0700), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifoat(folder_, c.name, 0600), 0);
            break;
        }
    }
    Put("FILE", "old");
    const QStringList before = Names();
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "made with its name" : "made without a name");
        for (const pf::PutRule rule :
             {pf::PutRule::Exchange, pf::PutRule::Replace, pf::PutRule::OnlyWhereFree}) {
            const pf::ScratchFile made = Scratch(named);
            ASSERT_GE(made.fd, 0);
            bool swapped = false;
            const int put = pf::PutInPlace(folder_, made.name, "FILE", rule, &swapped);
            if (swapped)
                EXPECT_FALSE(pf::MoveAside(folder_, made.name, "FILE").isEmpty());
            EXPECT_EQ(pf::RemoveScratch(folder_, made.name, made.fd), 0);
            EXPECT_EQ(put == 0, rule != pf::PutRule::OnlyWhereFree);
            ::close(made.fd);
        }
    }
    QStringList after = Names();
    after.removeIf(
        [](const QString &name) { return name.startsWith(QStringLiteral("FILE.old-")); });
    EXPECT_EQ(after, before);
    for (const auto &c : cases)
        if (c.kind == Kind::File)
            EXPECT_EQ(Read(c.name), "records");
    EXPECT_EQ(Read("target"), "(none)");
}

// A run killed at any moment (kill -9, which nothing can catch) leaves nothing of a file it made
// without a name; one made with its name, where the file system cannot do otherwise, stays where
// it is, and the next run leaves it there too: nothing proves it was a dead run's.
TEST_F(FileReplaceTest, AKilledRunLeavesNothingOfAFileWithoutANameAndNothingIsSweptAfter)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "made with its name" : "made without a name");
        const int folder = folder_;
        Child first([folder, named](Child &child) {
            if (named)
                pf::SetPutFaultForTest(&FileReplaceTest::CannotMakeUnnamed);
            const pf::ScratchFile made = pf::MakeScratchFile(folder, "FILE", O_WRONLY);
            (void)!::write(made.fd, "part", 4);
            child.Tell(made.name);
            Child::WaitToBeStopped();
        });
        const QString madeAt = QFile::decodeName(first.Hear());
        ASSERT_FALSE(madeAt.isEmpty());
        first.Stop(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(first.Ended()));
        EXPECT_EQ(Names(), named ? QStringList{madeAt} : QStringList());

        const pf::ScratchFile second = Scratch(named);
        ASSERT_GE(second.fd, 0);
        EXPECT_EQ(pf::PutInPlace(folder_, second.name, "FILE", pf::PutRule::OnlyWhereFree), 0);
        ::close(second.fd);
        EXPECT_EQ(Names(), named ? QStringList({madeAt, QStringLiteral("FILE")})
                                 : QStringList{QStringLiteral("FILE")});
        EXPECT_EQ(Read(QFile::encodeName(madeAt)), named ? "part" : "(none)");
        for (const QString &name : Names())
            QFile::remove(dir_.filePath(name));
    }
}

// Killed in the moment between the swap and the move aside, a run leaves the old file at the
// scratch name, whole; the next run puts its own new file in place, and the old file is still
// there, byte for byte.
TEST_F(FileReplaceTest, AnOldFileAKilledRunSwappedOutIsNeverRemoved)
{
    Put("FILE", "the class's records");
    const int folder = folder_;
    Child run([folder](Child &child) {
        const pf::ScratchFile made = pf::MakeScratchFile(folder, "FILE", O_WRONLY);
        (void)!::write(made.fd, "copied", 6);
        bool swapped = false;
        if (pf::PutInPlace(folder, made.name, "FILE", pf::PutRule::Exchange, &swapped) != 0 ||
            !swapped)
            ::_exit(5);
        child.Tell(made.name);
        Child::WaitToBeStopped();
    });
    const QByteArray outAt = run.Hear();
    ASSERT_FALSE(outAt.isEmpty());
    run.Stop(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(run.Ended()));
    EXPECT_EQ(Read(outAt), "the class's records");

    const pf::ScratchFile next = Scratch();
    bool swapped = false;
    ASSERT_EQ(pf::PutInPlace(folder_, next.name, "FILE", pf::PutRule::Exchange, &swapped), 0);
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(pf::MoveAside(folder_, next.name, "FILE").isEmpty());
    ::close(next.fd);
    EXPECT_EQ(Read("FILE"), "new");
    EXPECT_EQ(Read(outAt), "the class's records");
}

// Ctrl+C, SIGTERM and SIGHUP, while a run writes scratch files, leave the folder as it was: the
// files without a name go with the run, and those made with their names are removed. The class
// tool says it was stopped and that nothing was changed, and ends with 128 and the signal's
// number; the program ends by the signal itself.
TEST_F(FileReplaceTest, AStopRemovesTheScratchFilesOfTheRun)
{
    Put("FILE", "old");
    const QStringList before = Names();
    for (const bool named : {false, true})
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            for (const pf::OnStop how : {pf::OnStop::Say, pf::OnStop::EndAsTheSignalWould}) {
                SCOPED_TRACE(testing::Message() << "signal " << signal << ", saying "
                                                << (how == pf::OnStop::Say) << ", named " << named);
                const int folder = folder_;
                Child run([folder, how, named](Child &child) {
                    if (named)
                        pf::SetPutFaultForTest(&FileReplaceTest::CannotMakeUnnamed);
                    pf::CleanUpScratchOnStop(how, "the tool");
                    for (const char *name : {"FILE", "OTHER"}) {
                        const pf::ScratchFile made = pf::MakeScratchFile(folder, name, O_WRONLY);
                        (void)!::write(made.fd, "part", 4);
                    }
                    child.Tell("made");
                    Child::WaitToBeStopped();
                });
                ASSERT_EQ(run.Hear(), "made");
                EXPECT_EQ(Names().size(), before.size() + (named ? 2 : 0));
                run.Stop(signal);
                QByteArray said;
                const int status = run.Ended(&said);
                EXPECT_EQ(Names(), before);
                if (how == pf::OnStop::Say) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status;
                    EXPECT_TRUE(said.startsWith("the tool was stopped by")) << said.constData();
                    EXPECT_TRUE(said.contains(named
                                                  ? "nothing was changed, and the unfinished files "
                                                    "it had begun are removed.\n"
                                                  : "nothing was changed.\n"))
                        << said.constData();
                } else {
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                    EXPECT_EQ(said, "");
                }
            }
}

// A stop removes what the run made, not what is at its names: a file another put at a scratch
// name in the place of the run's own is left as it is.
TEST_F(FileReplaceTest, AStopLeavesAnotherFileAtAScratchNameAlone)
{
    const int folder = folder_;
    Child run([folder](Child &child) {
        pf::SetPutFaultForTest(&FileReplaceTest::CannotMakeUnnamed);
        pf::CleanUpScratchOnStop(pf::OnStop::Say, "the tool");
        const pf::ScratchFile made = pf::MakeScratchFile(folder, "FILE", O_WRONLY);
        child.Tell(made.name);
        Child::WaitToBeStopped();
    });
    const QByteArray scratch = run.Hear();
    ASSERT_TRUE(scratch.startsWith(".FILE.new-")) << scratch.constData();
    Put("planted", "someone else's");
    ASSERT_EQ(::renameat(folder_, "planted", folder_, scratch.constData()), 0);
    run.Stop(SIGTERM);
    run.Ended();
    EXPECT_EQ(Read(scratch), "someone else's");
}

// A file made without a name is named through the caller's descriptor of it: once the caller
// has closed that descriptor and its number is another file's, that other file is given no name.
// (The file made is kept open elsewhere meanwhile: a file freed may give its inode number to the
// next one made, which no look at a descriptor tells from it.)
TEST_F(FileReplaceTest, ADescriptorClosedAndReusedIsNeverNamed)
{
    const pf::ScratchFile made = Scratch();
    if (Names().contains(QFile::decodeName(made.name)))
        GTEST_SKIP() << "the file system here cannot make a file without a name";
    const int kept = ::fcntl(made.fd, F_DUPFD_CLOEXEC, made.fd + 1);
    ASSERT_GT(kept, made.fd);
    ::close(made.fd);
    Put("other", "another file");
    const int reused = ::openat(folder_, "other", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(reused, made.fd) << "the descriptor's number went to another file";
    EXPECT_NE(pf::PutInPlace(folder_, made.name, "FILE", pf::PutRule::OnlyWhereFree), 0);
    EXPECT_EQ(Read("FILE"), "(none)");
    ::close(reused);
    ::close(kept);
}

// A stop that comes while a swap has put the old file at the scratch name waits until it is
// moved aside: the new file has the name, the old one is aside, no scratch name is left, and the
// tool says what it had changed rather than that nothing was.
TEST_F(FileReplaceTest, AStopDuringTheSwapLandsAfterTheOldFileIsAside)
{
    Put("FILE", "old");
    const int folder = folder_;
    Child run([folder](Child &child) {
        pf::CleanUpScratchOnStop(pf::OnStop::Say, "the tool");
        const pf::ScratchFile made = pf::MakeScratchFile(folder, "FILE", O_WRONLY);
        (void)!::write(made.fd, "new", 3);
        bool swapped = false;
        if (pf::PutInPlace(folder, made.name, "FILE", pf::PutRule::Exchange, &swapped) != 0 ||
            !swapped)
            ::_exit(5);
        child.Tell("swapped");
        child.WaitForTheTest();
        child.Tell(pf::MoveAside(folder, made.name, "FILE"));
        ::_exit(6);
    });
    ASSERT_EQ(run.Hear(), "swapped");
    run.Stop(SIGTERM);
    run.Go();
    QByteArray said;
    const int status = run.Ended(&said);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    const QStringList names = Names();
    ASSERT_EQ(names.size(), 2) << names.join(u' ').toStdString();
    EXPECT_EQ(names[0], QStringLiteral("FILE"));
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("FILE.old-")));
    EXPECT_EQ(Read("FILE"), "new");
    EXPECT_EQ(Read(QFile::encodeName(names[1])), "old");
    EXPECT_TRUE(said.startsWith("the tool was stopped by SIGTERM after it had changed files: put "
                                "the new "))
        << said.constData();
    EXPECT_TRUE(said.contains("/FILE in place; moved what was at FILE aside as "))
        << said.constData();
    EXPECT_FALSE(said.contains("nothing was changed"));
}

} // namespace
