// The class folder's story: random sequences, from a seed, of what a class does to its folder
// over a term. The folder is the teacher's (2750), as the docs lay it out: students save records
// through the program's own record code, or append to RECORDS.DAT by hand, and try every name
// the tools use or print (ln, ln -s, cp, mv, rm, chmod), copy RECORDS.DAT under a file manager's
// names, make many files and put a link of their own at the name, which the folder refuses them;
// what they made before it was closed stays (RECORDS.DAT of a student's, a classmate's file at
// the run lock's name); a student's program holds RECORDS.DAT's lock all the while a mend runs,
// or saves while it runs; the teacher mends and takes in, two runs at once too; a mend or a
// take-in is stopped at
// each of its moments by Ctrl+C, SIGTERM or kill -9, or stopped (Ctrl+Z) while another run tries
// the folder, and then let go on. Then every command the tools printed is run, as printed, by the
// account it addresses, in the order printed and once more. RECORDS.DAT must then be the teacher's
// file at its name, holding every record saved by what records hold: a student saves the same visit
// twice at times, as the program does, and a take-in keeps a record as often as the file that held
// it most often (max, never a record only where RECORDS.DAT holds none like it), so each record is
// held at least as often as one file in the folder ever held it, and never more often than it was
// saved. A failure names its seed and its steps; PEMBERIC_STORY_SEED=N replays one seed alone, and
// PEMBERIC_STORY_COUNT=N runs N seeds from PEMBERIC_STORY_FIRST (scripts/class-folder-story.sh).

#include "folder_tree.h"
#include "owned_files.h"
#include "tool_child.h"

#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using records_test::Account;
using records_test::MendMoment;
using records_test::Ran;
using records_test::RunAs;
using records_test::ToolChild;
using records_test::ToolChildSetup;
using records_test::ToolEnded;

constexpr gid_t kClass = 61600;
const Account kTeacher{61601, 61601, {kClass}};
const Account kAnn{61602, 61602, {kClass}};
const Account kBen{61603, 61603, {kClass}};
constexpr int kRecordLength = 25;
// The most commands run after a sequence (the tools' own runs print more).
constexpr int kMostCommands = 120;

// The `n`th new record of the story, as the program writes one: a student of class 12 (1 to 99)
// and a date that tell it from every other, the same visit otherwise.
QString NewRecord(int n)
{
    const int day = n / 99;
    return QStringLiteral("K612%1%2%3%4")
               .arg(1 + n % 99, 2, 10, QChar(u'0'))
               .arg(1 + day / 28 % 12, 2, 10, QChar(u'0'))
               .arg(1 + day % 28, 2, 10, QChar(u'0'))
               .arg(day / (28 * 12) % 100, 2, 10, QChar(u'0')) +
           QStringLiteral("0254005003004");
}

QString NameOf(const Account &account)
{
    return account.uid == kTeacher.uid ? QStringLiteral("teacher")
           : account.uid == kAnn.uid   ? QStringLiteral("ann")
                                       : QStringLiteral("ben");
}

// A command a tool printed, and the account its message addresses.
struct Printed {
    QString command;
    Account runner;
    QString runnerWord; // as the message names it
};

class Story
{
  public:
    explicit Story(quint32 seed) : seed_(seed), random_(seed) {}

    // Plays the story: an empty text when it held, else what went wrong, its seed and its steps.
    QString play()
    {
        if (!setUp())
            return report(QStringLiteral("the class folder could not be laid out"));
        const int length = 12 + int(random_() % 10);
        for (int step = 0; step < length && problem_.isEmpty(); ++step) {
            act();
            look();
        }
        // The class tells the teacher (each refused save says so), and the teacher mends; the
        // class saves on (a visit of the last few again, most often) while the teacher reads what
        // to run, so the mended file may hold a record already that a file aside holds more often.
        if (problem_.isEmpty())
            runTool({QStringLiteral("mend-records"), folder_}, " (at the end)");
        for (quint32 i = 0, more = 1 + pick(2); i < more && problem_.isEmpty(); ++i)
            save();
        if (problem_.isEmpty())
            runPrinted();
        if (problem_.isEmpty())
            check();
        return problem_.isEmpty() ? QString() : report(problem_);
    }

    // What was played, one step a line.
    QString steps() const { return steps_.join(u'\n'); }

  private:
    bool setUp()
    {
        if (!base_.isValid() || ::chmod(QFile::encodeName(base_.path()).constData(), 0755) != 0)
            return false;
        folder_ = base_.path() + QStringLiteral("/maths");
        program_ = folder_ + QStringLiteral("/Program");
        records_test::MakeFolder(folder_, kTeacher.uid, kClass, 02750);
        records_test::MakeFolder(program_, kTeacher.uid, kClass, 02755);
        records_test::PutToolIn(program_, kTeacher.uid, kClass);
        // The program's files beside the class's, as a one-computer layout keeps them: never
        // taken for records.
        records_test::PutProgramIn(folder_, kTeacher.uid, kClass);
        if (::testing::Test::HasFatalFailure())
            return false;
        // As make-files leaves a new class, the teacher's empty file, the class's to write; or, in
        // a class folder laid out before only the teacher made names there (closed since), the
        // file the first save made, a student's.
        if (pick(2) == 0) {
            records_test::PutFile(records(), QByteArray(), kTeacher.uid, kClass, 0660);
            note(QStringLiteral("the teacher's empty RECORDS.DAT"));
        } else {
            records_test::PutFile(records(), QByteArray(), kAnn.uid, kClass, 0660);
            note(QStringLiteral("ann's empty RECORDS.DAT, from before the folder was closed"));
        }
        // A classmate's file at the run lock's name, from before the folder was closed.
        if (pick(4) == 0) {
            const bool open = pick(2) == 0;
            records_test::PutFile(QDir(folder_).filePath(QLatin1String(pf::kFolderRunLockName)),
                                  open ? QByteArray("ben's\n") : QByteArray(), kBen.uid, kClass,
                                  open ? 0666 : 0600);
            note(QStringLiteral("ben's file at the run lock's name, mode %1")
                     .arg(open ? QStringLiteral("666") : QStringLiteral("600")));
        }
        return !::testing::Test::HasFatalFailure();
    }

    QString records() const { return folder_ + QStringLiteral("/RECORDS.DAT"); }

    void note(const QString &step) { steps_.append(step); }

    quint32 pick(quint32 count) { return random_() % count; }

    template <typename T, size_t N> const T &pickOf(const T (&items)[N]) { return items[pick(N)]; }

    // The names in the folder whose first part is a records file's, as the tools use or print
    // them: the file, its other spellings, its journal and list, the lock, scratch and aside
    // names, and whatever the tools or the students put aside.
    QStringList namesInUse() const
    {
        QStringList names = {QStringLiteral("RECORDS.DAT"),
                             QStringLiteral("Records.dat"),
                             QStringLiteral("records.dat"),
                             QStringLiteral("RECORDS.DAT-journal"),
                             QStringLiteral("RECORDS.DAT-taken-in"),
                             QLatin1String(pf::kFolderRunLockName),
                             QStringLiteral(".RECORDS.DAT.new-a1b2c3d4e5"),
                             QStringLiteral("RECORDS.DAT.mine"),
                             QStringLiteral("records.dat.copy")};
        for (const QString &entry : QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot))
            if (entry.contains(QStringLiteral(".old-")) && !names.contains(entry))
                names.append(entry);
        return names;
    }

    // Whether a name in the folder is one like RECORDS.DAT's: a spelling of it, a longer name
    // that begins with one (asides, the journal's, the old ledger's, a student's), or a scratch
    // name of the mend's.
    static bool LikeRecords(const QString &entry)
    {
        return entry.startsWith(QStringLiteral("RECORDS.DAT"), Qt::CaseInsensitive) ||
               entry.startsWith(QStringLiteral(".RECORDS.DAT.new-")) ||
               kFileManagerNames().contains(entry) || entry.startsWith(QStringLiteral("mine-"));
    }

    // The names a file manager gives a copy, and a student's own names for one.
    static const QStringList &kFileManagerNames()
    {
        static const QStringList names = {
            QStringLiteral("Copy of RECORDS.DAT"), QStringLiteral("RECORDS (copy).DAT"),
            QStringLiteral("RECORDS.DAT (1)"),     QStringLiteral("RECORDS.DAT copy"),
            QStringLiteral("records dat"),         QStringLiteral("RECORDS_DAT"),
            QStringLiteral(".RECORDS.DAT.old-x")};
        return names;
    }

    // The files a take-in may be given: every name like RECORDS.DAT's but its own, the asides
    // most often, and copies and students' names too.
    QStringList asides() const
    {
        QStringList found;
        for (const QString &entry :
             QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (LikeRecords(entry) &&
                entry.compare(QStringLiteral("RECORDS.DAT"), Qt::CaseInsensitive) != 0 &&
                entry != QStringLiteral("RECORDS.DAT-journal"))
                found.append(entry);
        return found;
    }

    // After each step: how often each record is held in each file of the folder, whatever its
    // name, looked at as root. A take-in keeps the most of these; nothing the story does
    // destroys a record in such a file (see studentPlays).
    void look()
    {
        for (const QString &entry :
             QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(QDir(folder_).filePath(entry));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.read(1 << 20);
            std::map<QByteArray, int> held;
            for (qsizetype at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength)
                ++held[bytes.mid(at, kRecordLength)];
            for (const auto &[record, count] : held)
                if (timesSaved_.count(record))
                    mostHeld_[record] = std::max(mostHeld_[record], count);
        }
    }

    void act()
    {
        switch (pick(23)) {
        case 16:
            return makesManyFiles();
        case 17:
        case 18:
            return fileManagerCopy();
        case 19:
            return linkAtTheName();
        case 20:
            return appendsByHand();
        case 21:
            return savesWhileAMendRuns();
        case 22:
            // Held all the while costs the mend's whole wait: seldom.
            if (pick(3) == 0)
                return heldAllTheWhile();
            return save();
        case 0:
        case 1:
        case 2:
            return save();
        case 3:
        case 4:
        case 5:
            return studentPlays();
        case 6:
            return runTool(mendOrTakeIn(), "");
        case 7:
            return twoAtOnce();
        case 8:
        case 9:
        case 10:
            return stopped();
        case 11:
            return stoppedWhileAnotherTries();
        case 12:
        case 13:
            return copyAndSave();
        default:
            return runTool(takeIn(), "");
        }
    }

    // A student's copy of the class's file, then more saves: a copy plus records, for a take-in.
    void copyAndSave()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        copyThenSave(student, QStringLiteral("RECORDS.DAT.copy-%1").arg(++copies_));
    }

    // The student's copy of RECORDS.DAT at `copy`, never over a file, at 0600 or 0660; then
    // more saves.
    void copyThenSave(const Account &student, const QString &copy)
    {
        const Ran ran = RunAs(QStringLiteral("cd %1 && cp -n RECORDS.DAT %2 && chmod %3 %2")
                                  .arg(pf::ShellWord(folder_), pf::ShellWord(copy),
                                       pick(2) ? QStringLiteral("600") : QStringLiteral("660")),
                              student);
        note(QStringLiteral("%1: cp RECORDS.DAT %2 (status %3)")
                 .arg(NameOf(student), pf::ShellWord(copy))
                 .arg(ran.status));
        for (quint32 i = 0, more = pick(3); i < more; ++i)
            save();
    }

    // A student makes many files: empty look-alikes of RECORDS.DAT's name, or files of any name.
    void makesManyFiles()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        const int count = 50 + int(pick(400));
        const QString prefix = pick(2) ? QStringLiteral("RECORDS.DAT.junk-%1-").arg(++copies_)
                                       : QStringLiteral("notes-%1-").arg(++copies_);
        const Ran ran = RunAs(QStringLiteral("cd %1 && for i in $(seq %2); do : > %3$i; done")
                                  .arg(pf::ShellWord(folder_))
                                  .arg(count)
                                  .arg(prefix),
                              student);
        note(QStringLiteral("%1 makes %2 empty files %3N (status %4)")
                 .arg(NameOf(student))
                 .arg(count)
                 .arg(prefix)
                 .arg(ran.status));
    }

    // A student's file manager copies RECORDS.DAT under a name of its own; then more saves.
    void fileManagerCopy()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        copyThenSave(student, kFileManagerNames()[int(pick(quint32(kFileManagerNames().size())))]);
    }

    // A student moves a file of their own away from the name and puts a link at it to a file of
    // their own (where nothing is at the name, the link alone); then saves.
    void linkAtTheName()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        const QString mine = QStringLiteral("mine-%1").arg(++copies_);
        const Ran ran = RunAs(
            QStringLiteral("cd %1 && { test ! -e RECORDS.DAT || mv -n -T RECORDS.DAT %2; } && "
                           "touch %2 && ln -s %2 RECORDS.DAT")
                .arg(pf::ShellWord(folder_), mine),
            student);
        note(QStringLiteral("%1: mv RECORDS.DAT %2, ln -s %2 RECORDS.DAT (status %3)")
                 .arg(NameOf(student), mine)
                 .arg(ran.status));
        for (quint32 i = 0, more = pick(3); i < more; ++i)
            save();
    }

    // A new record, or most often a visit of the last few again: the same lesson, the same
    // score, that day (a record carries no time of day).
    QString nextRecord()
    {
        const qsizetype recent = std::min<qsizetype>(saved_.size(), 3);
        return recent > 0 && pick(2) == 0
                   ? QString::fromLatin1(
                         saved_[saved_.size() - 1 - qsizetype(pick(quint32(recent)))])
                   : NewRecord(++made_);
    }

    // What the story knows of a record that landed in a file of the folder.
    void landed(const QByteArray &record)
    {
        if (++timesSaved_[record] == 1)
            saved_.append(record);
    }

    // A student appends a record to RECORDS.DAT by hand, without the program or its lock: to a
    // file of whole records at the name, never through a link.
    void appendsByHand()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        const QString record = nextRecord();
        const Ran ran =
            RunAs(QStringLiteral("cd %1 && test -f RECORDS.DAT && test ! -L RECORDS.DAT && "
                                 "test $(($(stat -c %s RECORDS.DAT) % %2)) -eq 0 && "
                                 "printf %s %3 >> RECORDS.DAT")
                      .arg(pf::ShellWord(folder_))
                      .arg(kRecordLength)
                      .arg(record),
                  student);
        if (ran.status == 0)
            landed(record.toLatin1());
        note(QStringLiteral("%1 appends %2 to RECORDS.DAT by hand (status %3)")
                 .arg(NameOf(student), record)
                 .arg(ran.status));
    }

    // A student's program saves while a mend or take-in runs.
    void savesWhileAMendRuns()
    {
        const QStringList arguments = mendOrTakeIn();
        ToolChild run(arguments, ToolChildSetup{kTeacher, program_, {}, -1});
        for (quint32 i = 0, count = 1 + pick(4); i < count; ++i)
            save();
        took(run.end(), Shown(arguments) + QStringLiteral(" (while the saves before were made)"));
    }

    // A student's program holds RECORDS.DAT's lock all the while a mend or take-in waits for it;
    // it lets go once the run has ended, and saves again.
    void heldAllTheWhile()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        const pid_t holder =
            records_test::HoldWriteLockAs(student, QFile::encodeName(records()), F_SETLK);
        note(QStringLiteral("%1's program holds RECORDS.DAT's lock%2")
                 .arg(NameOf(student),
                      holder > 0 ? QString() : QStringLiteral(" (it could not: nothing held)")));
        runTool(mendOrTakeIn(), " (while a student's program held the lock)");
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        save();
    }

    // A record saved by the program as a student; as often as not the same visit twice, as a
    // student who saves the same visit twice makes, so that one file holds a record more often
    // than another (a take-in that kept a record only where RECORDS.DAT holds none like it would
    // lose the copies).
    void save()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        const QString record = nextRecord();
        const QString folder = folder_;
        for (quint32 time = 0, times = 1 + pick(2); time < times; ++time) {
            const records_test::ChildReport saved = records_test::RunInChild(
                [folder, record] {
                    gDataPath = folder + u'/';
                    return AppendRecord(record);
                },
                student);
            const bool done = saved.output.contains(QStringLiteral("result:done"));
            if (done)
                landed(record.toLatin1());
            note(QStringLiteral("%1 saves %2%3: %4")
                     .arg(NameOf(student), record, time > 0 ? QStringLiteral(" again") : QString(),
                          done ? QStringLiteral("saved")
                               : QStringLiteral("not saved (") + saved.output.simplified() + u')'));
        }
    }

    // A student's ln, ln -s, cp, mv, rm or chmod at the names the tools use or print, or an ln
    // into a folder of the student's own below the class folder.
    void studentPlays()
    {
        const Account &student = pick(2) ? kAnn : kBen;
        const QStringList names = namesInUse();
        // Most often the class's file itself, the one worth a link or a copy.
        const QString from = pick(2) == 0 ? QStringLiteral("RECORDS.DAT")
                                          : pf::ShellWord(names[int(pick(quint32(names.size())))]);
        const QString to = pf::ShellWord(names[int(pick(quint32(names.size())))]);
        const QString commands[] = {
            QStringLiteral("ln %1 %2").arg(from, to),
            QStringLiteral("ln -s %1 %2").arg(from, to),
            QStringLiteral("cp %1 %2").arg(from, to),
            QStringLiteral("cp RECORDS.DAT %1").arg(to),
            QStringLiteral("mv %1 %2").arg(from, to),
            QStringLiteral("rm -f %1").arg(to),
            QStringLiteral("chmod 600 %1").arg(to),
            QStringLiteral("chmod 666 %1").arg(to),
            QStringLiteral("mkdir -p below-%1 && ln %2 below-%1/x")
                .arg(QString::number(student.uid), from),
        };
        const QString command = pickOf(commands);
        // A step that would destroy records stays out: a cp, mv or rm onto a name where a file
        // is (a classmate's cp over RECORDS.DAT, the rm of a name of a student's own file, whose
        // other name may be one no records file has),
        // and a move to the tools' lock, whose name is no records file's. The story is of what
        // the tools do with what students leave, not of what students may destroy in a file the
        // class must write.
        const QString target = command.section(u' ', -1);
        struct stat there;
        const bool occupied =
            ::lstat(QFile::encodeName(QDir(folder_).filePath(target.contains(u'\'')
                                                                 ? target.mid(1, target.size() - 2)
                                                                 : target))
                        .constData(),
                    &there) == 0;
        if ((occupied && (command.startsWith(QStringLiteral("cp ")) ||
                          command.startsWith(QStringLiteral("mv ")) ||
                          (command.startsWith(QStringLiteral("rm ")) && S_ISREG(there.st_mode) &&
                           there.st_size > 0))) ||
            (command.startsWith(QStringLiteral("mv ")) &&
             target.contains(QLatin1String(pf::kFolderRunLockName)))) {
            note(QStringLiteral("%1: (left out: %2 would destroy records)")
                     .arg(NameOf(student), command));
            return;
        }
        const Ran ran =
            RunAs(QStringLiteral("cd %1 && %2").arg(pf::ShellWord(folder_), command), student);
        note(QStringLiteral("%1: %2 (status %3)").arg(NameOf(student), command).arg(ran.status));
    }

    // The arguments of a mend, or of a take-in of something aside.
    QStringList mendOrTakeIn()
    {
        const QStringList found = asides();
        if (found.isEmpty() || pick(2) == 0)
            return {QStringLiteral("mend-records"), folder_};
        return {QStringLiteral("mend-records"), folder_, QStringLiteral("--take-in"),
                found[int(pick(quint32(found.size())))]};
    }

    static QString Shown(const QStringList &arguments)
    {
        return arguments.mid(0, 1).join(u' ') +
               (arguments.size() > 2 ? u' ' + arguments.mid(2).join(u' ') : QString());
    }

    void runTool(const QStringList &arguments, const char *how)
    {
        ToolChild run(arguments, ToolChildSetup{kTeacher, program_, {}, -1});
        took(run.end(), Shown(arguments) + QLatin1String(how));
    }

    void twoAtOnce()
    {
        const QStringList first = mendOrTakeIn();
        const QStringList second = mendOrTakeIn();
        ToolChild a(first, ToolChildSetup{kTeacher, program_, {}, -1});
        ToolChild b(second, ToolChildSetup{kTeacher, program_, {}, -1});
        took(a.end(), Shown(first) + QStringLiteral(" (at once with the next)"));
        took(b.end(), Shown(second) + QStringLiteral(" (at once with the one before)"));
    }

    // A take-in of something like RECORDS.DAT, where there is any.
    QStringList takeIn()
    {
        const QStringList found = asides();
        if (found.isEmpty())
            return {QStringLiteral("mend-records"), folder_};
        return {QStringLiteral("mend-records"), folder_, QStringLiteral("--take-in"),
                found[int(pick(quint32(found.size())))]};
    }

    static MendMoment AnyMoment(quint32 number)
    {
        const MendMoment moments[] = {MendMoment::Walked, MendMoment::Copied, MendMoment::Swapped,
                                      MendMoment::ScratchMade, MendMoment::Aside};
        return moments[number % 5];
    }

    // A mend or take-in stopped at one of its moments by Ctrl+C, SIGTERM or kill -9.
    void stopped()
    {
        const QStringList arguments = mendOrTakeIn();
        const MendMoment moment = AnyMoment(pick(5));
        const int signals[] = {SIGINT, SIGTERM, SIGKILL};
        const int signal = pickOf(signals);
        ToolChild run(arguments, ToolChildSetup{kTeacher, program_, moment, -1});
        const bool reached = run.waiting();
        if (reached) {
            run.signal(signal);
            run.goOn(); // a stop that waits for a step to land comes once it has
        }
        took(run.end(), QStringLiteral("%1, stopped by signal %2 at moment %3%4")
                            .arg(Shown(arguments))
                            .arg(signal)
                            .arg(int(moment))
                            .arg(reached ? QString() : QStringLiteral(" (not reached)")));
    }

    // A mend or take-in stopped (Ctrl+Z) at one of its moments while another run tries the
    // folder, which must stop having changed nothing; then it goes on.
    void stoppedWhileAnotherTries()
    {
        const QStringList arguments = mendOrTakeIn();
        const MendMoment moment = AnyMoment(pick(5));
        ToolChild run(arguments, ToolChildSetup{kTeacher, program_, moment, -1});
        if (!run.waiting()) {
            took(run.end(), Shown(arguments) + QStringLiteral(" (its moment not reached)"));
            return;
        }
        run.signal(SIGSTOP);
        const auto before = records_test::Tree(folder_);
        const QStringList other = mendOrTakeIn();
        ToolChild second(other, ToolChildSetup{kTeacher, program_, {}, 0.3});
        const ToolEnded refused = second.end();
        note(QStringLiteral("teacher: %1, while the one before is stopped: status %2")
                 .arg(Shown(other))
                 .arg(refused.status));
        if (!refused.exited(1) ||
            !refused.said.contains(QStringLiteral("process %1 (").arg(run.pid())))
            problem_ = QStringLiteral("a run while another was stopped did not stop naming it: ") +
                       refused.said;
        else if (records_test::Tree(folder_) != before)
            problem_ = QStringLiteral("a run while another was stopped changed the folder");
        collect(refused.said);
        run.signal(SIGCONT);
        run.goOn();
        took(run.end(), QStringLiteral("%1, stopped (SIGSTOP) at moment %2 and let go on")
                            .arg(Shown(arguments))
                            .arg(int(moment)));
    }

    void took(const ToolEnded &ended, const QString &what)
    {
        note(QStringLiteral("teacher: %1: status %2: %3")
                 .arg(what)
                 .arg(ended.status)
                 .arg(ended.said.simplified().left(600)));
        collect(ended.said);
    }

    // The commands a message gives (its indented lines), each with the account the text before
    // it addresses: the last account or root it names. A name the words give a student to
    // remove by hand (one in a folder of the student's own) is removed so, as its rm.
    void collect(const QString &said)
    {
        static const QRegularExpression runner(
            QStringLiteral("\\b(61601|61602|61603)\\b|\\broot\\b"));
        static const QRegularExpression byHand(
            QStringLiteral("The account (61602|61603) removes ('[^']*'|\\S+), a name in a folder "
                           "of its own, by hand"));
        QString before;
        for (const QString &line : said.split(u'\n')) {
            if (!line.startsWith(QStringLiteral("    ")) || line.trimmed().isEmpty()) {
                for (auto it = byHand.globalMatch(line); it.hasNext();) {
                    const QRegularExpressionMatch words = it.next();
                    const Printed removal{QStringLiteral("rm -- ") + words.captured(2),
                                          words.captured(1) == QLatin1String("61602") ? kAnn : kBen,
                                          words.captured(1)};
                    if (std::none_of(printed_.begin(), printed_.end(), [&](const Printed &p) {
                            return p.command == removal.command;
                        }))
                        printed_.append(removal);
                }
                before += line + u'\n';
                continue;
            }
            QString word;
            for (auto it = runner.globalMatch(before); it.hasNext();)
                word = it.next().captured(0);
            before.clear();
            Printed printed{line.trimmed(), kTeacher, word};
            if (word == QLatin1String("61602"))
                printed.runner = kAnn;
            else if (word == QLatin1String("61603"))
                printed.runner = kBen;
            // A command printed again (every message ends with the same sweep) is run where it
            // was first printed, and again in the second pass.
            const bool again = std::any_of(printed_.begin(), printed_.end(), [&](const Printed &p) {
                return p.command == printed.command && p.runnerWord == printed.runnerWord;
            });
            if (!again)
                printed_.append(printed);
        }
    }

    void runPrinted()
    {
        for (int pass = 0; pass < 2 && problem_.isEmpty(); ++pass) {
            const qsizetype count = printed_.size();
            for (qsizetype i = 0; i < printed_.size() && i < kMostCommands; ++i) {
                if (pass == 1 && i >= count)
                    break;
                const Printed printed = printed_[i];
                // The run a kill names ended long ago: its number may be another process's now.
                if (printed.command.startsWith(QStringLiteral("kill "))) {
                    note(QStringLiteral("(not run, its run is over: %1)").arg(printed.command));
                    continue;
                }
                if (printed.runnerWord == QLatin1String("root")) {
                    problem_ = QStringLiteral("a command was given to root: ") + printed.command;
                    return;
                }
                const Ran ran = RunAs(printed.command, printed.runner);
                note(QStringLiteral("%1 runs, as printed: %2: status %3: %4")
                         .arg(NameOf(printed.runner), printed.command)
                         .arg(ran.status)
                         .arg(ran.output.simplified().left(600)));
                if (ran.output.startsWith(QStringLiteral("(hung)"))) {
                    problem_ = QStringLiteral("a printed command hung: ") + printed.command;
                    return;
                }
                if (pass == 0)
                    collect(ran.output);
            }
        }
    }

    void check()
    {
        // The class's file in whichever spelling it has (the program matches the name without
        // regard to case): the teacher's, of one name, the only such spelling.
        QStringList teachers;
        for (const QString &entry : QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot)) {
            struct stat info;
            if (entry.compare(QStringLiteral("RECORDS.DAT"), Qt::CaseInsensitive) == 0 &&
                ::lstat(QFile::encodeName(QDir(folder_).filePath(entry)).constData(), &info) == 0 &&
                S_ISREG(info.st_mode) && info.st_uid == kTeacher.uid && info.st_nlink == 1)
                teachers.append(entry);
        }
        if (teachers.size() != 1) {
            problem_ = QStringLiteral("the folder holds %1 files of the teacher's of one name "
                                      "called RECORDS.DAT in some spelling, not one")
                           .arg(teachers.size());
            return;
        }
        QFile file(QDir(folder_).filePath(teachers.front()));
        if (!file.open(QIODevice::ReadOnly)) {
            problem_ = QStringLiteral("RECORDS.DAT could not be read");
            return;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.size() % kRecordLength != 0) {
            problem_ =
                QStringLiteral("RECORDS.DAT holds part of a record (%1 bytes)").arg(bytes.size());
            return;
        }
        std::map<QByteArray, int> held;
        for (qsizetype at = 0; at < bytes.size(); at += kRecordLength)
            ++held[bytes.mid(at, kRecordLength)];
        QStringList wrong;
        for (const QByteArray &record : saved_) {
            const int least = std::max(1, mostHeld_[record]);
            const int most = timesSaved_[record];
            if (held[record] < least || held[record] > most)
                wrong.append(QStringLiteral("%1 held %2 times (saved %3 times, one file held it "
                                            "%4 times)")
                                 .arg(QLatin1String(record))
                                 .arg(held[record])
                                 .arg(most)
                                 .arg(least));
        }
        for (const auto &[record, count] : held)
            if (!saved_.contains(record))
                wrong.append(QStringLiteral("%1, never saved, held %2 times")
                                 .arg(QLatin1String(record))
                                 .arg(count));
        if (!wrong.isEmpty())
            problem_ = QStringLiteral("RECORDS.DAT holds %1 records, of %2 saved: %3")
                           .arg(bytes.size() / kRecordLength)
                           .arg(saved_.size())
                           .arg(wrong.join(QStringLiteral("; ")));
    }

    QString report(const QString &what) const
    {
        return QStringLiteral("The class folder's story with seed %1 failed: %2\nIts steps:\n  %3\n"
                              "Replay it alone with: bash scripts/class-folder-story.sh --seed %1")
            .arg(seed_)
            .arg(what, steps_.join(QStringLiteral("\n  ")));
    }

    quint32 seed_;
    std::mt19937 random_;
    QTemporaryDir base_{QStringLiteral("/tmp/class-story-XXXXXX")};
    QString folder_;
    QString program_;
    int made_ = 0;
    int copies_ = 0;
    QList<QByteArray> saved_; // each record saved, once
    std::map<QByteArray, int> timesSaved_;
    std::map<QByteArray, int> mostHeld_; // the most times one file held it (look)
    QList<Printed> printed_;
    QStringList steps_;
    QString problem_;
};

// A test's pipe to a child that has ended must not end the test.
class StoryTest : public ::testing::TestWithParam<quint32>
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the story is played by the teacher's and students' own accounts, "
                            "which only root may act as";
        previous_ = ::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        if (::geteuid() == 0)
            ::signal(SIGPIPE, previous_);
    }
    static void Play(quint32 seed)
    {
        const QString failed = Story(seed).play();
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

  private:
    sighandler_t previous_ = SIG_DFL;
};

TEST_P(StoryTest, EveryRecordSavedIsInTheClasssFileOnce)
{
    const QByteArray only = qgetenv("PEMBERIC_STORY_SEED");
    if (!only.isEmpty())
        GTEST_SKIP() << "PEMBERIC_STORY_SEED plays one seed alone, in ClassFolderStory/LongRun";
    Play(GetParam());
}

// Seeds 7, 11 and 12 fail on a take-in that adds a record only where RECORDS.DAT holds none like it
// (a union of kinds, not the max): a visit saved twice into a file that went aside unread, and
// once again into the new RECORDS.DAT, comes back twice only by the max. About one seed in seven
// plays a file aside unread with a record it holds more often than the new RECORDS.DAT.
INSTANTIATE_TEST_SUITE_P(ClassFolderStory, StoryTest,
                         ::testing::Values(1u, 2u, 3u, 5u, 6u, 7u, 11u, 12u, 60u));

// The longer run (scripts/class-folder-story.sh): PEMBERIC_STORY_COUNT seeds from
// PEMBERIC_STORY_FIRST, playing every one (a failure too) and saying how many held, or the one seed
// PEMBERIC_STORY_SEED.
using LongStoryTest = StoryTest;
TEST_F(LongStoryTest, LongRun)
{
    bool one = false;
    const quint32 seed = qEnvironmentVariableIntValue("PEMBERIC_STORY_SEED", &one);
    bool counted = false;
    const int count = qEnvironmentVariableIntValue("PEMBERIC_STORY_COUNT", &counted);
    if (!one && !counted)
        GTEST_SKIP() << "set PEMBERIC_STORY_COUNT (scripts/class-folder-story.sh COUNT) or "
                        "PEMBERIC_STORY_SEED to play the story with more seeds";
    if (one) {
        // Replayed alone: its steps are shown whether it holds or not.
        Story story(seed);
        const QString failed = story.play();
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        if (failed.isEmpty())
            std::printf("Seed %u held. Its steps:\n%s\n", seed, qPrintable(story.steps()));
        return;
    }
    // Every seed is played, a failure too, so that the run says how many held.
    const quint32 first = quint32(qEnvironmentVariableIntValue("PEMBERIC_STORY_FIRST"));
    QList<quint32> failedSeeds;
    for (int i = 0; i < count; ++i) {
        const QString failed = Story(first + quint32(i)).play();
        if (!failed.isEmpty()) {
            ADD_FAILURE() << failed.toStdString();
            failedSeeds.append(first + quint32(i));
            std::printf("failed seed: %u\n", first + quint32(i));
        } else {
            std::printf("seed %u held\n", first + quint32(i));
        }
        std::fflush(stdout);
    }
    QStringList failedWords;
    for (const quint32 seed : std::as_const(failedSeeds))
        failedWords.append(QString::number(seed));
    std::printf("%lld of %d seeds held%s%s\n", static_cast<long long>(count - failedSeeds.size()),
                count,
                failedSeeds.isEmpty() ? "" : "; failed: ", qPrintable(failedWords.join(u' ')));
}

} // namespace
