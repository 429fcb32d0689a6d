// The class tool stopped part-way: by Ctrl+C or SIGTERM it removes the files it had begun and says
// that nothing was changed; after a kill -9, the next run of the same step removes what the dead
// run left, and leaves alone what a run still in progress holds. Each tool runs in a child set up
// as the tool's main sets it up, and waits at a moment of its work for the test to stop it.

#include "folder_tree.h"
#include "login_fixture.h"
#include "platform/file_replace.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/test_hooks.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/test_hooks.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"
#include "support/traced_run.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using records_test::ClassRecord;
using records_test::NetworkStudent;
using records_test::Tree;

// Where a tool in a child tells the test that it waits to be stopped.
int gTell = -1;

void WaitToBeStopped()
{
    (void)!::write(gTell, "w", 1);
    for (;;)
        ::pause();
}

// Which scratch file made the tool waits at: the first (1) or a later one.
int gWaitAtMade = 1;

void AtScratchMade(const QByteArray &)
{
    if (--gWaitAtMade == 0)
        WaitToBeStopped();
}

void AtMendStep(class_tools::MendStep step)
{
    if (step == class_tools::MendStep::Copied)
        WaitToBeStopped();
}

enum class Tool { Install, Copy, MakeFiles, Mend, MendList, NetworkMode };

int CannotMakeUnnamed(pf::PutStep step)
{
    return step == pf::PutStep::MakeUnnamed ? EOPNOTSUPP : 0;
}

// While it lives, the tools run in children of the test make their files as on a file system
// that cannot make a file without a name (with their scratch names), when `named` is set.
struct FilesMade {
    explicit FilesMade(bool named) { pf::SetPutFaultForTest(named ? &CannotMakeUnnamed : nullptr); }
    ~FilesMade() { pf::SetPutFaultForTest(nullptr); }
    FilesMade(const FilesMade &) = delete;
    FilesMade &operator=(const FilesMade &) = delete;
};

// The scratch files in the tree, by path.
QStringList ScratchIn(const std::map<QString, QByteArray> &tree)
{
    QStringList scratch;
    for (const auto &[path, entry] : tree)
        if (path.section(u'/', -1).startsWith(u'.') && path.contains(QStringLiteral(".new-")))
            scratch.append(path);
    return scratch;
}

// How a run of a tool in a child ended.
struct Ended {
    int status = 0;
    QByteArray said; // its output and error output
};

// A run of a tool in a child: waiting to be stopped at its moment when asked.
class ToolRun
{
  public:
    ToolRun(Tool tool, const QStringList &arguments, const QString &programFolder, bool wait,
            int waitAtMade = 1)
    {
        int tell[2];
        if (::pipe2(tell, O_CLOEXEC) != 0 || ::pipe2(output_, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(output_[1], STDOUT_FILENO);
            ::dup2(output_[1], STDERR_FILENO);
            gTell = tell[1];
            gWaitAtMade = waitAtMade;
            pf::test::StopsAsFromAShell();
            // As the tool's main does.
            pf::CleanUpScratchOnStop(pf::OnStop::Say, "pemberic-class");
            pf::SetProgramFolderForTest(programFolder);
            pf::SetSettingsPath(
                QDir::cleanPath(programFolder + QStringLiteral("/../config/pemberic.ini")));
            if (wait && tool == Tool::Mend)
                class_tools::SetMendStepHookForTest(&AtMendStep);
            else if (wait && tool == Tool::Copy)
                class_tools::SetCopyingHookForTest(&AtScratchMade);
            else if (wait)
                pf::SetScratchMadeHookForTest(&AtScratchMade);
            const int code = class_tools::Run(QStringLiteral("pemberic-class"), arguments);
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(code);
        }
        ::close(tell[1]);
        ::close(output_[1]);
        if (wait) {
            pollfd ready = {tell[0], POLLIN, 0};
            char word = 0;
            waiting_ =
                ::poll(&ready, 1, pf::test::kHangLimitMs) == 1 && ::read(tell[0], &word, 1) == 1;
        }
        ::close(tell[0]);
    }
    ToolRun(const ToolRun &) = delete;
    ToolRun &operator=(const ToolRun &) = delete;
    ~ToolRun()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_[0]);
    }

    bool waiting() const { return waiting_; }
    void stop(int signal) const { ::kill(pid_, signal); }
    Ended end()
    {
        Ended ended;
        char buffer[4096];
        for (;;) {
            pollfd ready = {output_[0], POLLIN, 0};
            if (::poll(&ready, 1, pf::test::kHangLimitMs) != 1)
                break;
            const ssize_t got = ::read(output_[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            ended.said.append(buffer, got);
        }
        // Given up on at the hang limit, it is killed: a hang fails the test there.
        pf::test::WaitForChild(pid_, &ended.status);
        ended_ = true;
        return ended;
    }

  private:
    pid_t pid_ = -1;
    bool waiting_ = false;
    bool ended_ = false;
    int output_[2] = {-1, -1};
};

// Each tool's files in a folder of the test's own: what it reads and what it writes, as an earlier
// run of it left them where it brings them up to date.
class StoppedToolTest : public ::testing::Test
{
  protected:
    // A new folder for the next case.
    void Fresh()
    {
        root_.emplace();
        ASSERT_TRUE(root_->isValid());
    }
    QString Root() const { return root_->path(); }
    QString At(const QString &name) const { return root_->filePath(name); }
    void Write(const QString &name, const QByteArray &bytes, mode_t mode = 0644) const
    {
        QDir().mkpath(QFileInfo(At(name)).path());
        QFile file(At(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(At(name)).constData(), mode), 0);
    }

    // Lays out the tool's files; its arguments.
    QStringList Prepare(Tool tool) const
    {
        switch (tool) {
        case Tool::Install:
            Write(QStringLiteral("build/pemberic"), QByteArray(3 << 20, 'p'), 0755);
            Write(QStringLiteral("build/pemberic-class"), "the tool", 0755);
            return {QStringLiteral("install"), At(QStringLiteral("Program"))};
        case Tool::Copy:
            Write(QStringLiteral("class/Program/pemberic"), QByteArray(3 << 20, 'p'), 0755);
            ::chmod(QFile::encodeName(At(QStringLiteral("class/Program"))).constData(), 0755);
            Write(QStringLiteral("class/classes.dat"), ClassRecord("Period 3", "80", 12));
            Write(QStringLiteral("class/students.dat"), NetworkStudent("Ann Lee", 1, 12, ""));
            Write(QStringLiteral("class/RECORDS.DAT"), "K612010102050254005003004");
            return {QStringLiteral("copy"), At(QStringLiteral("class")), QStringLiteral("12"),
                    At(QStringLiteral("copy"))};
        case Tool::MakeFiles:
            Write(QStringLiteral("list.txt"), "class 12 80 Period 3\nstudent 1 - Ann Lee\n");
            QDir().mkpath(At(QStringLiteral("class")));
            return {QStringLiteral("make-files"), At(QStringLiteral("list.txt")),
                    At(QStringLiteral("class"))};
        case Tool::Mend:
            // Open to its group, which a file of this folder never is: something to mend.
            Write(QStringLiteral("class/RECORDS.DAT"), "K612010102050254005003004", 0640);
            return {QStringLiteral("mend-records"), At(QStringLiteral("class"))};
        case Tool::MendList:
            // A list others may read where the folder is this account's alone: the mend makes
            // it this account's alone.
            Write(QStringLiteral("class/STUDENTS.DAT"), "Ann                  1 99", 0644);
            return {QStringLiteral("mend-list"), At(QStringLiteral("class"))};
        case Tool::NetworkMode:
            // The settings folder is there, as the program made it: the settings file is not.
            QDir().mkpath(At(QStringLiteral("config")));
            ::chmod(QFile::encodeName(At(QStringLiteral("config"))).constData(), 0700);
            return {QStringLiteral("network-mode")};
        }
        return {};
    }

    ToolRun Run(Tool tool, const QStringList &arguments, bool wait, int waitAtMade = 1) const
    {
        return ToolRun(tool, arguments, At(QStringLiteral("build")), wait, waitAtMade);
    }
    // A run to its end, which must succeed.
    void RunToTheEnd(Tool tool, const QStringList &arguments) const
    {
        ToolRun run = Run(tool, arguments, false);
        const Ended ended = run.end();
        ASSERT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0)
            << ended.said.constData();
    }

    std::optional<QTemporaryDir> root_;
};

struct ToolCase {
    const char *what;
    Tool tool;
    bool again; // stopped on a second run, which brings the first one's files up to date
};

const ToolCase kTools[] = {
    {"install", Tool::Install, true},
    {"copy, into a new folder", Tool::Copy, false},
    {"copy, again", Tool::Copy, true},
    {"make-files, new lists", Tool::MakeFiles, false},
    {"make-files, again", Tool::MakeFiles, true},
    {"mend-records", Tool::Mend, false},
    {"mend-list", Tool::MendList, false},
    {"network-mode", Tool::NetworkMode, false},
};

// Stopped by Ctrl+C or SIGTERM mid-way, each tool leaves every folder as it was, says it was
// stopped and that nothing was changed, and ends with a failure status: with files it made
// without a name, and with files it made at their scratch names.
TEST_F(StoppedToolTest, CtrlCOrSigtermLeavesEveryFolderAsItWas)
{
    for (const bool named : {false, true})
        for (const ToolCase &c : kTools)
            for (const int signal : {SIGINT, SIGTERM}) {
                SCOPED_TRACE(testing::Message()
                             << c.what << ", signal " << signal << ", named " << named);
                const FilesMade made(named);
                Fresh();
                const QStringList arguments = Prepare(c.tool);
                if (c.again)
                    RunToTheEnd(c.tool, arguments);
                const auto before = Tree(Root());
                ToolRun run = Run(c.tool, arguments, true);
                ASSERT_TRUE(run.waiting());
                EXPECT_EQ(ScratchIn(Tree(Root())).isEmpty(), !named);
                run.stop(signal);
                const Ended ended = run.end();
                EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 128 + signal)
                    << ended.status;
                EXPECT_TRUE(ended.said.startsWith("pemberic-class was stopped by "))
                    << ended.said.constData();
                EXPECT_TRUE(ended.said.contains("nothing was changed")) << ended.said.constData();
                EXPECT_EQ(Tree(Root()), before);
            }
}

// Killed mid-way (kill -9), a tool leaves nothing of the files it made without a name. Where it
// made them at their scratch names, they stay, and the next run of the same step leaves them
// there (nothing proves whose they are) and none of its own.
TEST_F(StoppedToolTest, AKilledRunLeavesNoScratchWhereItCanAndTheNextRunRemovesNone)
{
    for (const bool named : {false, true})
        for (const ToolCase &c : kTools) {
            SCOPED_TRACE(testing::Message() << c.what << ", named " << named);
            const FilesMade made(named);
            Fresh();
            const QStringList arguments = Prepare(c.tool);
            if (c.again)
                RunToTheEnd(c.tool, arguments);
            {
                ToolRun run = Run(c.tool, arguments, true);
                ASSERT_TRUE(run.waiting());
                run.stop(SIGKILL);
                EXPECT_TRUE(WIFSIGNALED(run.end().status));
            }
            const QStringList left = ScratchIn(Tree(Root()));
            EXPECT_EQ(left.isEmpty(), !named);
            RunToTheEnd(c.tool, arguments);
            EXPECT_EQ(ScratchIn(Tree(Root())), left);
        }
}

// A run still in progress keeps its scratch files through another run of the same step; stopped
// then, it removes them, and what the other run did stays.
TEST_F(StoppedToolTest, ARunInProgressKeepsItsScratchFilesThroughAnotherRun)
{
    const FilesMade named(true); // files without a name have no name another run could meet
    for (const ToolCase &c : kTools) {
        // make-files holds the lists' lock while it writes, and the tools that act on a class
        // folder run one at a time: a second run waits.
        if (!c.again || c.tool == Tool::MakeFiles || c.tool == Tool::Copy)
            continue;
        SCOPED_TRACE(c.what);
        Fresh();
        const QStringList arguments = Prepare(c.tool);
        RunToTheEnd(c.tool, arguments);
        ToolRun first = Run(c.tool, arguments, true);
        ASSERT_TRUE(first.waiting());
        const QStringList itsScratch = ScratchIn(Tree(Root()));
        ASSERT_FALSE(itsScratch.isEmpty());
        RunToTheEnd(c.tool, arguments);
        const auto afterTheOther = Tree(Root());
        EXPECT_EQ(ScratchIn(afterTheOther), itsScratch);
        first.stop(SIGINT);
        EXPECT_TRUE(WIFEXITED(first.end().status));
        auto expected = afterTheOther;
        for (const QString &path : itsScratch)
            expected.erase(path);
        EXPECT_EQ(Tree(Root()), expected);
    }
}

// Another account's file at a scratch name of the tool's, which nobody holds, stays through runs
// of the tool, as does a file of the account's own of another form.
TEST_F(StoppedToolTest, TheToolLeavesOtherFilesAtScratchNamesAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account to plant it";
    Fresh();
    const QStringList arguments = Prepare(Tool::Install);
    RunToTheEnd(Tool::Install, arguments);
    Write(QStringLiteral("Program/.pemberic.new-student000"), "a student's", 0600);
    ASSERT_EQ(
        ::chown(
            QFile::encodeName(At(QStringLiteral("Program/.pemberic.new-student000"))).constData(),
            65534, 65534),
        0);
    Write(QStringLiteral("Program/.pemberic.new-mine"), "kept by hand", 0600);
    RunToTheEnd(Tool::Install, arguments);
    EXPECT_EQ(ScratchIn(Tree(Root())),
              QStringList({QStringLiteral("/Program/.pemberic.new-mine"),
                           QStringLiteral("/Program/.pemberic.new-student000")}));
}

// Stopped once it has put the program in place and while it writes the tool, the install says
// what it had changed, not that nothing was: the program is the new one, the tool the old one,
// and no scratch file is left.
TEST_F(StoppedToolTest, AStopAfterAChangeSaysWhatWasChanged)
{
    Fresh();
    const QStringList arguments = Prepare(Tool::Install);
    RunToTheEnd(Tool::Install, arguments);
    Write(QStringLiteral("build/pemberic"), "the program, second build", 0755);
    Write(QStringLiteral("build/pemberic-class"), "the tool, second build", 0755);
    ToolRun run = Run(Tool::Install, arguments, true, 2);
    ASSERT_TRUE(run.waiting());
    run.stop(SIGINT);
    const Ended ended = run.end();
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 128 + SIGINT);
    const QString program = QFileInfo(At(QStringLiteral("Program/pemberic"))).canonicalFilePath();
    EXPECT_TRUE(ended.said.startsWith("pemberic-class was stopped by Ctrl+C (SIGINT) after it had "
                                      "changed files: put the new " +
                                      QFile::encodeName(program) +
                                      " in place. The rest of what it was asked to do was not "
                                      "done.\n"))
        << ended.said.constData();
    EXPECT_EQ(ScratchIn(Tree(Root())), QStringList());
    const auto bytes = [this](const char *name) {
        QFile file(At(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    EXPECT_EQ(bytes("Program/pemberic"), "the program, second build");
    EXPECT_EQ(bytes("Program/pemberic-class"), "the tool");
}

// Whether the process catches every one of the signals, as the system says.
bool Catches(pid_t pid, std::initializer_list<int> signals)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) {
            const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return std::all_of(signals.begin(), signals.end(),
                               [&](int signal) { return caught & (1ull << (signal - 1)); });
        }
    return false;
}

// The built tool catches the stops from its first moment: stopped while it waits to write its
// usage on an error output that is full, it says it was stopped and that nothing was changed.
TEST_F(StoppedToolTest, TheBuiltToolSaysItWasStopped)
{
    int error[2];
    ASSERT_EQ(::pipe2(error, O_CLOEXEC), 0);
    // The pipe full: the tool's first word on it waits until the test reads.
    ASSERT_GT(::fcntl(error[1], F_SETPIPE_SZ, 4096), 0);
    ::fcntl(error[1], F_SETFL, O_NONBLOCK);
    const QByteArray filler(4096, 'x');
    while (::write(error[1], filler.constData(), size_t(filler.size())) > 0) {
    }
    const pid_t tool = ::fork();
    if (tool == 0) {
        pf::test::StopsAsFromAShell();
        ::fcntl(error[1], F_SETFL, 0);
        ::dup2(error[1], STDERR_FILENO);
        ::execl(pf::test::built::kClassTool, "pemberic-class", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(error[1]);
    bool catches = false;
    for (int waited = 0; waited < pf::test::kHangLimitMs && !catches; waited += 10) {
        catches = Catches(tool, {SIGINT, SIGTERM, SIGHUP});
        if (!catches)
            ::usleep(10000);
    }
    EXPECT_TRUE(catches);
    ::kill(tool, SIGTERM);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(error[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(error[0]);
    int status = 0;
    pf::test::WaitForChild(tool, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_TRUE(said.contains("pemberic-class was stopped by SIGTERM before it changed anything: "
                              "nothing was changed.\n"))
        << said.right(400).constData();
}

// Each file a tool puts in place is flushed under its scratch name before it takes its name, so
// that a power cut never leaves the name on a file whose bytes never reached the disk. Run again
// under strace, this test runs the tool named to it to its end, its files made at their scratch
// names (where the file system cannot make them without one); each first rename from a scratch
// name must come after an fsync that strace names as that very file.
TEST_F(StoppedToolTest, EachFileAToolPutsInPlaceIsFlushedBeforeItTakesItsName)
{
    if (const char *named = std::getenv("PEMBERIC_FLUSHED_TOOL")) {
        Fresh();
        const Tool tool = Tool(std::atoi(named));
        const FilesMade scratchNames(true);
        RunToTheEnd(tool, Prepare(tool));
        return;
    }
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    const QRegularExpression flush(QStringLiteral(R"re(f(?:data)?sync\(\d+<([^>]*)>\) = 0)re"));
    const QRegularExpression renamed(QStringLiteral(
        R"re(rename(?:at2?)?\((?:\d+<([^>]*)>, )?"([^"]*)", (?:\d+<[^>]*>, )?"[^"]*"[^)]*\) = 0)re"));
    const QRegularExpression scratch(QStringLiteral(R"re(^\..+\.new-[a-z0-9]+$)re"));
    const struct {
        const char *what;
        Tool tool;
    } cases[] = {
        {"install", Tool::Install},
        {"copy", Tool::Copy},
        // Its lists, and the class's empty records file where there is none.
        {"make-files", Tool::MakeFiles},
        {"network-mode", Tool::NetworkMode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const pf::test::TracedRun run = pf::test::RunTraced(
            QStringLiteral("StoppedToolTest.EachFileAToolPutsInPlaceIsFlushedBeforeItTakesItsName"),
            QStringLiteral("PEMBERIC_FLUSHED_TOOL"), QString::number(int(c.tool)),
            QStringLiteral("fsync,fdatasync,rename,renameat,renameat2"),
            dir.filePath(QStringLiteral("trace")));
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        const QString &lines = run.trace;
        QSet<QString> flushed;
        QSet<QString> put;
        for (const QString &line : lines.split(u'\n')) {
            if (const QRegularExpressionMatch f = flush.match(line); f.hasMatch()) {
                flushed.insert(f.captured(1));
                continue;
            }
            const QRegularExpressionMatch r = renamed.match(line);
            if (!r.hasMatch() || !scratch.match(r.captured(2).section(u'/', -1)).hasMatch())
                continue;
            const QString from = r.captured(2).startsWith(u'/')
                                     ? r.captured(2)
                                     : r.captured(1) + u'/' + r.captured(2);
            // A swap leaves the old file at the scratch name: only the first rename is the put.
            if (put.contains(from))
                continue;
            put.insert(from);
            EXPECT_TRUE(flushed.contains(from)) << line.toStdString();
        }
        EXPECT_FALSE(put.isEmpty()) << lines.toStdString();
    }
}

} // namespace
