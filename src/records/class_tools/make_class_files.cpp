// pemberic-class make-files [--offset N] [--drop] [--rename CLASS:STUDENT]... LIST FOLDER: writes
// the network class list (classes.dat) and student list (students.dat) from a plain list
// (class_list.h), in the fixed-length layout the network login reads (docs/record-files.md, "The
// network lists"), and an empty RECORDS.DAT of the teacher's where the folder has none. A number
// that holds records keeps the name the lists give it unless --rename says otherwise for it.
//
// The class folder is walked as the program walks it (links in a folder others share are
// followed only when root, this account or the folder's owner made them), and everything after
// is done in the folder the walk opened, never by its path again: a folder others may make names
// in is refused, as every class tool refuses it, since whoever may could put their own file or
// link at any name made there. Every file is read through the descriptor
// that was checked, never waiting (a pipe at a name is refused), and every length is bounded.
// Nothing is written unless the whole list is sound and each list already there is a network
// list, in one spelling, that this account may replace. Both lists change or neither does: the
// new lists are made beside the old ones, born closed, read back and flushed, given their
// owner, group, mode and access list through their descriptors, and only then renamed into
// place. A folder without RECORDS.DAT is given the teacher's empty one, which takes the name
// only where nothing is there by then; a records file that is another account's, a link, has a
// second name or cannot be read is named, with the mend its folder's owner runs.

#include "records/class_tools/class_files_run.h"
#include "records/class_tools/test_hooks.h"

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <csignal>

namespace class_tools
{

namespace
{

// No class list is longer than this (98 classes of 99 students are under 100 lines a class): a
// longer one is not a class list, and is refused before it is read.
constexpr qint64 kMaxListBytes = qint64(1) << 20;

// The first by name of the folders in the open folder `folder` (`folderInfo`) that is a
// one-computer class's, whatever its name (HoldsOneComputerClass); empty where none is. In a
// folder of root's that nobody else may change, each folder in it is there by root's doing, and
// its own owner's files are its class's; in an account's folder, only that account's count, so
// that a student's folder of a student's files (made while the class folder let the class make
// names in it, or made since in one that still does) is no class's.
QByteArray OneComputerClassIn(int folder, const struct stat &folderInfo)
{
    const bool kept = folderInfo.st_uid == 0 &&
                      pf::OthersWhoMayChange(folderInfo, folderInfo.st_uid, folder).nobody();
    QByteArray first;
    pf::EachEntryIn(folder, [&](const QByteArray &name) {
        struct stat info;
        if ((!first.isEmpty() && name >= first) ||
            ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode))
            return true;
        const int inside =
            ::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inside >= 0 && HoldsOneComputerClass(inside, kept ? info.st_uid : folderInfo.st_uid))
            first = name;
        if (inside >= 0)
            ::close(inside);
        return true;
    });
    return first;
}

// The command as the account `runner` runs it, from any folder (CommandFor). This account's own
// run again keeps its offset; another account's never: the offset is the class's, which its
// accounts' settings hold (WritesTheLists says so in words), not the refused run's.
QString MakeFilesCommand(uid_t runner, int offset, const QString &list, const QString &folder,
                         const QStringList &options = {})
{
    CommandWords words;
    if (offset != 7 && runner == ::geteuid()) {
        words.push_back(CommandWord::Plain(QStringLiteral("--offset")));
        words.push_back(CommandWord::Plain(QString::number(offset)));
    }
    if (runner == ::geteuid())
        for (const QString &option : options)
            words.push_back(CommandWord::Plain(option));
    const QString whole = pf::WholePath(folder);
    // Another account's own run finds its list itself, where the docs keep it: a list this run
    // named (this account's, or an old one of that account's) is this run's choice, never its.
    words.push_back(runner != ::geteuid() ? CommandWord::InRunnersHome("class-list.txt")
                                          : CommandWord(pf::WholePath(list)));
    words.push_back(whole);
    return CommandFor(runner, whole, "make-files", words);
}

// What another account does, for a refusal's words: writes the lists, from its own plain list,
// with its class's own password offset, which no file of the class holds: that account gives it
// where it is not the standard one, never this run's.
QString WritesTheLists()
{
    return QStringLiteral("writes its class lists, from its own plain list (docs/teachers.md, "
                          "Class files, keeps it as ~/class-list.txt; not the one this run was "
                          "given, which is this run's choice), with the password offset its "
                          "class's accounts use (where that is not 7, the account gives it first, "
                          "as --offset and the number; docs/teachers.md, The password offset)");
}

// Why the one-computer class's folder `shown` takes no network lists, naming the network class
// folder the teacher makes for them; `moving` for move-class, whose last folder it was.
QString OneComputerClassRefused(const QString &shown, bool moving)
{
    return QStringLiteral("%1 is a one-computer class's folder: it holds the program with the "
                          "class's own files (STUDENTS.DAT, which Manage Student Names writes, "
                          "and RECORDS.DAT). Network lists go neither there nor into the folder "
                          "above it, which would make this class's folder a network class's "
                          "program folder. Nothing was written. %2 goes into a network class "
                          "folder of its own, such as /mnt/maths, which root gives the teacher "
                          "with the commands of docs/teachers.md, Network mode (chown "
                          "ACCOUNT:GROUP /mnt/maths && chmod 2750 /mnt/maths), and into whose "
                          "Program folder the teacher installs the program; %3")
        .arg(shown, moving ? QStringLiteral("The class moved") : QStringLiteral("A network class"),
             moving ? QStringLiteral("then move-class names the one-computer class's folder "
                                     "first and that one last (docs/teachers.md, Moving a class "
                                     "to a shared folder).")
                    : QStringLiteral("make-files then names that folder, and this class is "
                                     "carried into it with move-class (docs/teachers.md, Moving "
                                     "a class to a shared folder)."));
}

// The names a one-computer class the program wrote keeps beside its program: its list, its
// records and what an interrupted change of either leaves.
const QByteArray kWelcomeClassNames[] = {kStudentsDat, kRecordsDat,
                                         pf::JournalNameOf(QByteArray(kStudentsDat)),
                                         pf::JournalNameOf(QByteArray(kRecordsDat))};

// The one-computer class the program wrote into the program folder open as `program`, where its
// teacher started it before the network class had its lists (the welcome box): the names of its
// files there, each a file of this account's own of one name; empty where one of them is not
// (another account's, a link, a file with a second name), which is no class of the teacher's to
// set aside.
QList<QByteArray> WelcomeClassFiles(int program)
{
    QList<QByteArray> files;
    for (const QByteArray &name : kWelcomeClassNames) {
        struct stat info;
        if (::fstatat(program, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || pf::HasSecondName(info))
            return {};
        files.append(name);
    }
    return files;
}

// A name in the program folder open as `program` that nothing is at yet, for the folder the
// welcome box's class is kept in.
QByteArray FreeAsideFolderName(int program)
{
    QByteArray name = "one-computer-class";
    struct stat info;
    for (int n = 2; ::fstatat(program, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0; ++n)
        name = "one-computer-class-" + QByteArray::number(n);
    return name;
}

// The teacher's own way on from the welcome box's class (WelcomeClassFiles) in the program folder
// `program` of this account's network class folder: its files go, closed to the class, into a
// folder of their own inside the program folder (`aside`), where nothing is lost and move-class
// can carry them in; then `again`. Empty where the program folder's way may not be printed.
QString WelcomeClassWayOn(const QString &program, const QList<QByteArray> &files,
                          const QByteArray &aside, const QString &again)
{
    if (files.isEmpty() || !PathPrintableFor(::geteuid(), program))
        return QString();
    const QString folder = QDir(program).filePath(pf::PathOfNative(aside));
    QString commands = QStringLiteral("mkdir -m 700 -- %1").arg(pf::ShellWord(folder));
    QStringList named;
    for (const QByteArray &file : files) {
        const QString name = pf::PathOfNative(file);
        named.append(name);
        commands += QStringLiteral("\n    mv -n -T -- %1 %2")
                        .arg(pf::ShellWord(QDir(program).filePath(name)),
                             pf::ShellWord(QDir(folder).filePath(name)));
    }
    return QStringLiteral("%1 holds a one-computer class of this account's (%2), which the "
                          "program wrote there when it was started in it before the network "
                          "class had its lists. While those files are there, the program takes "
                          "%1 for a one-computer class's folder, not the network class's program "
                          "folder. Nothing was written. This account keeps them, closed to the "
                          "class, in a folder of their own inside %1, with:\n\n    %3\n\nand "
                          "then runs the command again, naming the class folder:\n\n    "
                          "%4\n\nNothing of them is lost: where their students and records "
                          "belong to the network class, move-class carries them in, naming %5 "
                          "first (docs/teachers.md, Moving a class to a shared folder).")
        .arg(pf::ShellWord(program), named.join(QStringLiteral(", ")), commands,
             pf::ShownCommand(again), pf::ShellWord(folder));
}

} // namespace

ClassFilesRun::ProgramsPlace ClassFilesRun::programsPlace() const
{
    ProgramsPlace place;
    place.below = OneComputerClassIn(folderFd_, folderInfo_);
    // The program reads the network lists from the folder above its own. Only a program that
    // the folder's trusted accounts put there counts: anyone else's file of that name is not
    // the program, and sends nobody elsewhere.
    struct stat info;
    if (::fstatat(folderFd_, "pemberic", &info, AT_SYMLINK_NOFOLLOW) != 0)
        return place;
    if (!S_ISREG(info.st_mode))
        place.notProgram = pf::DescribeNotRegular(info.st_mode);
    else if (!pf::IsTrustedAccount(info.st_uid, folderInfo_.st_uid))
        place.notProgram =
            QStringLiteral("it belongs to the account %1").arg(pf::AccountName(info.st_uid));
    else if (!IsProgramAt(folderFd_, "pemberic", info))
        place.notProgram = QStringLiteral("it does not begin as a program does");
    place.program = place.notProgram.isEmpty();
    return place;
}

QString ClassFilesRun::ownersRunRefuses(const QString &wrongFolder) const
{
    if (!wrongFolder.isEmpty())
        return wrongFolder;
    const ProgramsPlace place = programsPlace();
    if (!place.below.isEmpty())
        return OneComputerClassRefused(
            pf::ShellWord(QDir(realFolder_).filePath(pf::PathOfNative(place.below))),
            moving_ != nullptr);
    if (place.program && HoldsOneComputerClass(folderFd_, folderInfo_.st_uid))
        return OneComputerClassRefused(shownFolder(), moving_ != nullptr);
    if (place.program)
        return QStringLiteral("%1 holds the program (pemberic): it is a class's program folder, "
                              "and a network class's lists go into its class folder, the folder "
                              "above its program folder, set up as docs/teachers.md, Network "
                              "mode, says.")
            .arg(shownFolder());
    return QString();
}

std::optional<int> ClassFilesRun::welcomeClassWayOn(int program, const QString &programPath,
                                                    const QString &classFolder)
{
    const QList<QByteArray> files = WelcomeClassFiles(program);
    const QByteArray aside = FreeAsideFolderName(program);
    // The same command again, naming the class folder; a move of the welcome box's class itself
    // names it where it is kept.
    QString again;
    if (moving_) {
        MovingClass moved = *moving_;
        if (QDir::cleanPath(moved.from) == QDir::cleanPath(programPath))
            moved.from = QDir(programPath).filePath(pf::PathOfNative(aside));
        again = MoveClassCommand(moved, ::geteuid(), classFolder);
    } else {
        again = MakeFilesCommand(::geteuid(), offset_, list_, classFolder);
    }
    const QString wayOn = WelcomeClassWayOn(programPath, files, aside, again);
    if (wayOn.isEmpty())
        return std::nullopt;
    return refuse(wayOn);
}

std::optional<int> ClassFilesRun::refuseTheProgramsFolder()
{
    const ProgramsPlace place = programsPlace();
    // Nor does the folder above a one-computer class's, whatever that folder's name
    // (~/Pemberic above ~/Pemberic/Program, /srv above /srv/maths).
    if (!place.below.isEmpty()) {
        // In this account's network class folder, the teacher's own class the welcome box began
        // in its program folder is set aside by the teacher, and the command run again.
        const int program = ::openat(folderFd_, place.below.constData(),
                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const std::optional<int> wayOn =
            program >= 0 && folderInfo_.st_uid == ::geteuid() &&
                    SetUpAsNetworkClassFolder(folderFd_, ::geteuid())
                ? welcomeClassWayOn(program,
                                    QDir(realFolder_).filePath(pf::PathOfNative(place.below)),
                                    realFolder_)
                : std::nullopt;
        if (program >= 0)
            ::close(program);
        if (wayOn)
            return wayOn;
        return refuse(OneComputerClassRefused(
            pf::ShellWord(QDir(realFolder_).filePath(pf::PathOfNative(place.below))),
            moving_ != nullptr));
    }
    if (!place.program && place.notProgram.isEmpty())
        return std::nullopt;
    const QString why = place.notProgram;
    // A one-computer class's folder is that class's, whatever the folder above it holds: the
    // network lists written above would make it a network class's program folder.
    if (why.isEmpty() && HoldsOneComputerClass(folderFd_, folderInfo_.st_uid)) {
        // The program folder of this account's network class folder, named itself.
        const int above = ::openat(folderFd_, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        const std::optional<int> wayOn =
            above >= 0 && folderInfo_.st_uid == ::geteuid() &&
                    SetUpAsNetworkClassFolder(above, ::geteuid())
                ? welcomeClassWayOn(folderFd_, realFolder_, QFileInfo(realFolder_).absolutePath())
                : std::nullopt;
        if (above >= 0)
            ::close(above);
        if (wayOn)
            return wayOn;
        return refuse(OneComputerClassRefused(shownFolder(), moving_ != nullptr));
    }
    if (why.isEmpty()) {
        // The same command, naming the folder the program reads the lists from.
        const QString above = QFileInfo(realFolder_).absolutePath();
        // Only where this account's command can write them there: the folder above a
        // one-computer class's program (/srv above /srv/maths) is no class folder of this
        // account's, and a command there would only fail.
        struct stat aboveInfo;
        const int aboveFd = ::openat(folderFd_, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ours = aboveFd >= 0 && ::fstat(aboveFd, &aboveInfo) == 0 &&
                          ::faccessat(aboveFd, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
                          (aboveInfo.st_uid == ::geteuid() || HoldsNetworkLists(aboveFd));
        if (aboveFd >= 0)
            ::close(aboveFd);
        if (!ours)
            return refuse(QStringLiteral("%1 holds the program (pemberic) of a one-computer "
                                         "class: its class list is STUDENTS.DAT, which Manage "
                                         "Student Names writes, and the folder above it, %2, is "
                                         "no network class folder this account may write. "
                                         "Nothing was written. A network class's lists go into "
                                         "its class folder, set up as docs/teachers.md, Network "
                                         "mode, says; this one-computer class is carried into "
                                         "one with move-class (docs/teachers.md, Moving a class "
                                         "to a shared folder).")
                              .arg(shownFolder(), pf::ShellWord(above)));
        // move-class names its class and the folder above; make-files its list.
        const QString command = moving_ ? MoveClassCommand(*moving_, ::geteuid(), above)
                                        : MakeFilesCommand(::geteuid(), offset_, list_, above);
        return refuse(QStringLiteral("%1 holds the program (pemberic), which reads the network "
                                     "lists from the folder above its own, %2: name that "
                                     "folder; nothing was written. Write them there with:\n\n"
                                     "    %3")
                          .arg(shownFolder(), pf::ShellWord(above), pf::ShownCommand(command)));
    }
    warnings_.append(QStringLiteral("warning: %1 is not the program (%2), so the lists were "
                                    "written beside it.")
                         .arg(shownPath("pemberic"), why));
    return std::nullopt;
}

QString ClassFilesRun::listNotFound() const
{
    const QString shown = pf::ShellWord(list_);
    const pf::TrustedPath &walk = listWalk_;
    if (!walk.refused.isEmpty())
        return QStringLiteral("The list %1 is not read: %2.").arg(shown, walk.refused);
    if (walk.folder < 0 || !walk.exists)
        return walk.error == 0 || walk.error == ENOENT || walk.error == ENOTDIR
                   ? QStringLiteral("No list at %1.").arg(shown)
                   : QStringLiteral("Could not read %1 (%2).").arg(shown, SystemReason(walk.error));
    return QString();
}

bool ClassFilesRun::readList(QByteArray *bytes, QString *problem)
{
    const QString shown = pf::ShellWord(list_);
    // Never walked again by its name: the list is the file the walk that judged it found.
    const pf::TrustedPath &walk = listWalk_;
    if (const QString notFound = listNotFound(); !notFound.isEmpty()) {
        *problem = notFound;
        return false;
    }
    Reached(MakeFilesStep::Looked, walk.name);
    QString why;
    const int fd = pf::OpenWhatTheWalkFound(walk, O_RDONLY, &why);
    if (fd < 0) {
        *problem = QStringLiteral("Could not read %1: %2.").arg(shown, why);
        return false;
    }
    struct stat info;
    bool read = ::fstat(fd, &info) == 0;
    // What the list says is written into the class's files, the class folder owner's: only the
    // word of root, this account or that owner counts, wherever the list is and whatever way
    // led to it.
    const pf::Others others =
        read ? pf::OthersWhoMayChange(info, folderInfo_.st_uid, fd) : pf::Others();
    if (read && !others.nobody()) {
        ::close(fd);
        *problem = QStringLiteral("The list %1 is not used: %2, and what it says would be written "
                                  "into the class's files; copy it into a file of your own.")
                       .arg(shown, pf::OthersWords(others));
        return false;
    }
    if (read && info.st_size > kMaxListBytes) {
        ::close(fd);
        *problem = QStringLiteral("%1 is %2 bytes long, and a class list is at most %3 bytes "
                                  "(1 MiB): is it the class list? Nothing was written.")
                       .arg(shown, QString::number(info.st_size), QString::number(kMaxListBytes));
        return false;
    }
    // Read up to one byte past the bound: a list that grew meanwhile is refused too.
    read = read && pf::ReadUpTo(fd, kMaxListBytes + 1, bytes);
    const int error = errno;
    ::close(fd);
    if (!read) {
        *problem = QStringLiteral("Could not read %1 (%2).").arg(shown, SystemReason(error));
        return false;
    }
    if (bytes->size() > kMaxListBytes) {
        *problem = QStringLiteral("%1 is longer than a class list (at most %2 bytes, 1 MiB): is "
                                  "it the class list? Nothing was written.")
                       .arg(shown, QString::number(kMaxListBytes));
        return false;
    }
    return true;
}

QString ClassFilesRun::wrongRun() const
{
    const QString wrongFolder = WrongFolder(FolderUse::NetworkLists, folderFd_, realFolder_);
    const uid_t owner = folderInfo_.st_uid;
    // Root's make-files writes lists of the folder owner's (docs/teachers.md, Class files).
    if (owner == ::geteuid() || (!moving_ && ::geteuid() == 0))
        return wrongFolder;
    // Who runs is said first. The owner is given the command only where the owner's own run
    // takes the folder; where it would refuse it, the words say why in its place.
    const QString refusedKind = ownersRunRefuses(wrongFolder);
    const QString command =
        !refusedKind.isEmpty()
            ? CommandInWords(QStringLiteral("That account's own run refuses this folder too: %1")
                                 .arg(refusedKind))
        : moving_ ? MoveClassCommand(*moving_, owner, folder_)
                  : MakeFilesCommand(owner, offset_, list_, folder_);
    // A class folder of root's (root:class 2750, say): lists a student wrote there would be the
    // student's. Root writes them, each root's.
    // A class moved in is the teacher's to keep: root gives the folder to the teacher first.
    if (owner == 0 && moving_)
        return WrongAccountInRootsFolder(
            shownFolder(), QStringLiteral("decides whose the class folder is"),
            CommandInWords(QStringLiteral(
                "Root gives it to the teacher who keeps the class and to the class's group, as "
                "docs/teachers.md, Network mode, sets a class folder up, and that teacher then "
                "runs the move-class.")));
    if (owner == 0)
        return WrongAccountInRootsFolder(shownFolder(), WritesTheLists(), command);
    return WrongAccount(shownFolder(), owner,
                        moving_ ? (MoveClassNamesRunnersOwnFrom(*moving_, owner)
                                       ? QStringLiteral("adds a class to its lists and records, "
                                                        "its own one-computer class (not this "
                                                        "account's; docs/teachers.md keeps it in "
                                                        "~/Pemberic/Program)")
                                       : QStringLiteral("adds a class to its lists and records"))
                                : WritesTheLists(),
                        command);
}

QString ClassFilesRun::again() const
{
    return moving_ ? MoveClassCommand(*moving_, ::geteuid(), realFolder_)
                   : MakeFilesCommand(::geteuid(), offset_, list_, realFolder_);
}

QString ClassFilesRun::againWith(const QStringList &options) const
{
    return MakeFilesCommand(::geteuid(), offset_, list_,
                            realFolder_.isEmpty() ? folder_ : realFolder_, options);
}

int MakeClassFiles(const QStringList &arguments)
{
    // A write past the file-size limit fails with EFBIG and is told, rather than ending the tool.
    ::signal(SIGXFSZ, SIG_IGN);
    QStringList rest = arguments;
    int offset = 7;
    bool sound = true;
    bool drop = false;
    QSet<int> renames;
    while (sound && !rest.isEmpty() && rest.front().startsWith(u"--")) {
        if (rest.front() == u"--drop" && !drop) {
            drop = true;
            rest = rest.mid(1);
            continue;
        }
        if (rest.front() == u"--rename") {
            // CLASS:STUDENT, the class 1 to 98 and the student 1 to 99.
            const QStringList parts = rest.size() >= 2 ? rest[1].split(u':') : QStringList();
            const int classNumber = parts.size() == 2 ? NumberIn(parts[0], 98) : 0;
            const int student = parts.size() == 2 ? NumberIn(parts[1], 99) : 0;
            sound = classNumber != 0 && student != 0;
            renames.insert(classNumber * 100 + student);
            rest = rest.mid(2);
            continue;
        }
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        sound = rest.front() == u"--offset" && offset == 7 && rest.size() >= 2 &&
                digits.match(rest[1]).hasMatch();
        offset = sound ? rest[1].toInt() : 0;
        sound = sound && offset >= 1 && offset <= 127;
        rest = rest.mid(2);
    }
    if (!sound || rest.size() != 2 || rest[0].isEmpty() || rest[1].isEmpty()) {
        Print(stderr, QStringLiteral("Usage: pemberic-class make-files [--offset N (1-127)] "
                                     "[--drop] [--rename CLASS:STUDENT]... LIST FOLDER (bash "
                                     "scripts/make-class-files.sh takes the same)"));
        return 2;
    }
    // The list is read as the one walk to it found it, and named in any command given by its own
    // path: never through another account's link on the way or at its name, which its owner may
    // point at a list of its own before the command is pasted.
    pf::TrustedPath listWalk;
    const JudgedFile judgedList = JudgeFile(rest[0], &listWalk);
    // A paragraph of its own: the account it names runs nothing the message gives after it.
    if (const QString said = ThroughLinksWords(judgedList, rest[0]); !said.isEmpty())
        Print(stderr, said + u'\n');
    const QString list = judgedList.path;
    const QString folder = FolderAsJudged(rest[1]);
    // A class folder this account may not even enter is another account's. The run's lock is
    // taken only once the run has judged the folder and who runs it (ClassFilesRun::run).
    if (const QString refused = WrongFolder(
            FolderUse::NetworkLists, folder,
            [&](uid_t owner) { return MakeFilesCommand(owner, offset, list, folder); },
            [](uid_t) { return WritesTheLists(); });
        !refused.isEmpty())
        return Refuse(refused);
    return ClassFilesRun(offset, list, std::move(listWalk), folder, drop, renames).run();
}

} // namespace class_tools
