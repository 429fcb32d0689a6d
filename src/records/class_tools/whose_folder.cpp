// Who runs a class tool and what the folder it is pointed at is (class_tools.h): asked by every
// tool before it advises or changes anything, so that a tool run by a student, by a second
// teacher or by root, or pointed at a home or at the other layout's folder, says so and changes
// nothing, rather than advising the folder's owner to undo a healthy class.

#include "records/class_tools/class_tools.h"

#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace class_tools
{

namespace
{

// Whether the open folder holds something at `name` (never followed); its description in *info.
bool Holds(int folder, const char *name, struct stat *info = nullptr)
{
    struct stat seen;
    const bool there = ::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && info)
        *info = seen;
    return there;
}

// Whether the open folder holds, in any spelling (OwnFileNamed), one of the class's files
// `wanted` that `counts` takes by its description (never followed).
bool HoldsNamed(int folder, std::initializer_list<OwnFile> wanted,
                const std::function<bool(const struct stat &)> &counts)
{
    bool found = false;
    pf::EachEntryIn(folder, [&](const QByteArray &name) {
        struct stat info;
        found = std::find(wanted.begin(), wanted.end(), OwnFileNamed(name)) != wanted.end() &&
                Holds(folder, name.constData(), &info) && counts(info);
        return !found;
    });
    return found;
}

// Whether the open folder holds a class's list or records in any spelling, of whatever kind: a
// folder with none holds no class.
bool HoldsAClassFile(int folder)
{
    return HoldsNamed(folder, {OwnFile::Students, OwnFile::Records},
                      [](const struct stat &) { return true; });
}

// The owner of the open folder, or nobody where it cannot be told.
uid_t OwnerOf(int folder)
{
    struct stat info;
    return ::fstat(folder, &info) == 0 ? info.st_uid : pf::kNoOtherOwner;
}

// The program at its name in the open folder, put there by root, this account or `also` (the
// owner of the class folder judged), and a program by what it begins with (IsProgramAt): anyone
// else's file of that name, or a file that is no program, is not the class's program.
bool HoldsProgram(int folder, uid_t also)
{
    struct stat info;
    return Holds(folder, "pemberic", &info) && pf::IsTrustedAccount(info.st_uid, also) &&
           IsProgramAt(folder, "pemberic", info);
}

// Whether the open folder holds a network class's program folder, Program, the program in it (put
// there as HoldsProgram says): the place of a class folder, with or without its lists.
bool HoldsProgramFolder(int folder, uid_t also)
{
    const int program = ::openat(folder, "Program", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool holds = program >= 0 && HoldsProgram(program, also);
    if (program >= 0)
        ::close(program);
    return holds;
}

// The home folder of the account `uid`, as the system resolved it; empty when it has none but
// "/", which is everyone's folder and nobody's home.
QString HomeOf(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    const QString home = pf::ResolvedPath(pf::PathOfNative(found->pw_dir));
    return home == QLatin1String("/") ? QString() : home;
}

bool IsHome(int folder)
{
    const QString real = pf::RealPathOf(folder);
    struct stat info;
    if (real.isEmpty() || ::fstat(folder, &info) != 0)
        return false;
    QStringList homes = {HomeOf(::geteuid()), HomeOf(info.st_uid)};
    const QString named = pf::EnvironmentPath("HOME");
    const QString fromEnvironment = named.isEmpty() ? QString() : pf::ResolvedPath(named);
    if (!fromEnvironment.isEmpty() && fromEnvironment != QLatin1String("/"))
        homes.append(fromEnvironment);
    return homes.contains(real);
}

// The account a home folder is whose, in words.
QString WhoseHome(int folder)
{
    struct stat info;
    return ::fstat(folder, &info) == 0 ? pf::AccountName(info.st_uid) : QString();
}

// The real path of the folder above the open folder `folder` (given as `path`); the one above
// `path` where it has none.
QString FolderAbove(int folder, const QString &path)
{
    const int above = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QString real = above >= 0 ? pf::RealPathOf(above) : QString();
    if (above >= 0)
        ::close(above);
    return real.isEmpty() ? QFileInfo(path).absolutePath() : real;
}

QString Joined(const QString &folder, const char *name)
{
    return QDir::cleanPath(folder + u'/' + QLatin1String(name));
}

} // namespace

QString ToolCommand(const char *mode, const QStringList &words)
{
    const QString tool = QDir::cleanPath(pf::ProgramFolder() + u'/' + QLatin1String(kToolName));
    if (const QString none = UnprintableCommand(QStringList(words) << tool); !none.isEmpty())
        return none;
    QString command = pf::ShellWord(tool) + u' ' + QLatin1String(mode);
    for (const QString &word : words)
        command += u' ' + pf::ShellWord(word);
    return command;
}

namespace
{

// What is at `path`, looked at by its name only (to word a message): whether it is a regular
// file (a folder where `folder`), its description then in *seen.
bool Is(const QString &path, bool folder, struct stat *seen = nullptr)
{
    struct stat info;
    if (::lstat(pf::NativePath(path).constData(), &info) != 0 ||
        (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)))
        return false;
    if (seen)
        *seen = info;
    return true;
}

// The class's own installed tool, as the account `runner` runs it: the tool beside the program
// in the program folder of the class whose folder is `folder` (the folder itself, a one-computer
// class's or a network class's program folder, or its Program), where it is one name, and nobody
// but the runner and root may change it, the program beside it or the way to them (a folder
// above the class's, say, that the refused account owns could swap the whole class for a tree
// of its own before the runner types the command); empty where there is none.
QString ClassesOwnTool(const QString &folder, uid_t runner)
{
    for (const QString &programFolder :
         {folder, QDir::cleanPath(folder + QStringLiteral("/Program"))}) {
        const QString tool = Joined(programFolder, kToolName);
        const QString program = Joined(programFolder, "pemberic");
        struct stat seen;
        if (Is(programFolder, true) && Is(tool, false, &seen) && seen.st_nlink == 1 &&
            (seen.st_mode & S_IXUSR) && Is(program, false) &&
            pf::OthersWhoMayChangeTheWayTo(tool, runner).nobody() &&
            pf::OthersWhoMayChangeTheWayTo(program, runner).nobody())
            return pf::ShellWord(tool);
    }
    return QString();
}

} // namespace

bool PathPrintableFor(uid_t runner, const QString &path)
{
    if (!path.startsWith(u'/') || QDir::cleanPath(path) != path)
        return false;
    if (pf::OthersWhoMayChangeTheWayTo(path, runner).nobody())
        return true;
    if (path == QLatin1String("/"))
        return false;
    const QString above = QFileInfo(path).absolutePath();
    struct stat info;
    if (::lstat(pf::NativePath(path).constData(), &info) != 0) {
        // Not there yet: the runner's own to make only in a folder nobody else may add a name
        // to. The sticky bit keeps the names that are there, not the free ones: in a folder the
        // class writes, anyone could put a link at the name before the runner's command runs.
        struct stat folder;
        if (errno == ENOENT)
            return ::lstat(pf::NativePath(above).constData(), &folder) != 0 && errno == ENOENT
                       ? PathPrintableFor(runner, above)
                       : pf::OthersWhoMayChangeTheWayTo(above, runner).nobody();
        // In a folder of the runner's that this account may not enter, and nobody else may add
        // a name to: nothing in it is another account's doing, and the runner's own run judges
        // what it finds there; the way to that folder is what this account can judge.
        return errno == EACCES && ::stat(pf::NativePath(above).constData(), &folder) == 0 &&
               S_ISDIR(folder.st_mode) && (folder.st_uid == runner || folder.st_uid == 0) &&
               ::access(pf::NativePath(above).constData(), X_OK) != 0 &&
               pf::OthersWhoMayChangeTheWayTo(above, runner).nobody();
    }
    // A folder others may write keeps what is in it only by its sticky bit; the way to it is
    // then the way to the folder above.
    return S_ISDIR(info.st_mode) && (info.st_uid == runner || info.st_uid == 0) &&
           (info.st_mode & S_ISVTX) && PathPrintableFor(runner, above);
}

namespace
{

// The account's own install of the tool, in its home, where the run command puts it.
constexpr char kOwnToolInHome[] = "Pemberic/Program/pemberic-class";

// Whether the account `runner` has its own install of the tool in its home, as this account can
// see it: one name, executable, the runner's or root's, in a home the system names.
bool HasOwnTool(uid_t runner)
{
    const QString home = HomeOf(runner);
    struct stat seen;
    return !home.isEmpty() && Is(home + u'/' + QLatin1String(kOwnToolInHome), false, &seen) &&
           !pf::HasSecondName(seen) && (seen.st_mode & S_IXUSR) &&
           (seen.st_uid == runner || seen.st_uid == 0);
}

// The first line of a command that was withheld.
constexpr char kWithheld[] = "# No command is given here. ";

// The word as the runner's shell reads it, or empty where it may not be printed.
QString WordFor(uid_t runner, const CommandWord &word, QString *withheld)
{
    const QString quoted = pf::ShellWord(word.text());
    switch (word.kind()) {
    case CommandWord::Kind::Plain:
        return quoted;
    case CommandWord::Kind::RunnersHome:
        return QStringLiteral("~/") + quoted;
    case CommandWord::Kind::Path:
        break;
    }
    if (PathPrintableFor(runner, word.text()))
        return quoted;
    // The path another account's link or folder led through may lead to a place whose way is
    // the runner's: that place, never the way given.
    const QString real = pf::ResolvedPath(word.text());
    if (!real.isEmpty() && PathPrintableFor(runner, real))
        return pf::ShellWord(real);
    if (withheld->isEmpty())
        *withheld = pf::ShellWord(word.text());
    return QString();
}

} // namespace

QString CommandFor(uid_t runner, const QString &folder, const char *mode, const CommandWords &words,
                   bool ownInstall)
{
    if (runner == ::geteuid()) {
        QStringList plain;
        for (const CommandWord &word : words)
            plain << (word.kind() == CommandWord::Kind::RunnersHome
                          ? pf::HomeFolder() + u'/' + word.text()
                          : word.text());
        return ToolCommand(mode, plain);
    }
    // The class folder first: where its own name is unprintable, its owner renames it before
    // any command on it is given.
    QStringList paths{folder};
    for (const CommandWord &word : words)
        if (word.kind() != CommandWord::Kind::RunnersHome)
            paths << word.text();
    if (const QString none = UnprintableCommand(paths); !none.isEmpty())
        return none;
    // Never the path this run was started from: that copy is this account's, which the runner
    // might not reach, and which this account could have changed.
    QString tool = ownInstall ? QString() : ClassesOwnTool(folder, runner);
    const bool ownTool = tool.isEmpty();
    if (ownTool)
        tool = QStringLiteral("~/") + QLatin1String(kOwnToolInHome);
    QString command = tool + u' ' + QLatin1String(mode);
    QString withheld;
    for (const CommandWord &word : words)
        command += u' ' + WordFor(runner, word, &withheld);
    if (!withheld.isEmpty())
        return QLatin1String(kWithheld) +
               QStringLiteral("The way to %1 passes through a folder or link that another "
                              "account than %2 and root may change, or a name there that is "
                              "not there yet and that another account could make first, so a "
                              "command naming it could be made to act elsewhere; the account %2 "
                              "names its own folder or file by a way only it and root may "
                              "change.")
                   .arg(withheld, pf::AccountName(runner));
    // The runner's own install, where this account cannot see it there, comes with the install
    // that makes it: a teacher who installed elsewhere has no such file.
    if (ownTool && !HasOwnTool(runner))
        command += QStringLiteral("\n\n(Where that account has no ~/%1 of its own, its own "
                                  "install puts it there first: bash scripts/run.sh, from its own "
                                  "copy of the program's source, as README.md, Run it, says.)")
                       .arg(QLatin1String(kOwnToolInHome));
    return command;
}

QString ClassFolderWords(uid_t runner, const QString &path)
{
    return PathPrintableFor(runner, path)
               ? QStringLiteral("the class folder %1").arg(pf::ShellWord(path))
               : QStringLiteral("its class folder, by a way only it and root may change");
}

QString CommandInWords(const QString &words)
{
    return QLatin1String(kWithheld) + words;
}

QString UnprintableCommand(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!pf::PrintableWord(path))
            return CommandInWords(pf::UnprintableWordSaid(path));
    return QString();
}

bool IsWithheld(const QString &command)
{
    return command.startsWith(QLatin1String(kWithheld));
}

QString WithheldWords(const QString &command)
{
    return command.mid(2); // without the comment's "# "
}

namespace
{

// A refusal's `lead`, then that only `who` ("the account jo", "root") does `what`, with its
// `command` (or the words of a withheld one).
QString OnlyThatAccount(const QString &lead, const QString &who, const QString &what,
                        const QString &command)
{
    if (IsWithheld(command))
        return QStringLiteral("%1 Nothing was made or changed. Only %2 %3. %4")
            .arg(lead, who, what, WithheldWords(command));
    return QStringLiteral("%1 Nothing was made or changed. Only %2 %3, with:\n\n    %4")
        .arg(lead, who, what, pf::ShownCommand(command));
}

} // namespace

QString WrongAccount(const QString &shownFolder, uid_t owner, const QString &what,
                     const QString &command)
{
    const uid_t me = ::geteuid();
    if (owner == 0 || owner == me || owner == pf::kNoOtherOwner)
        return QString();
    const QString whose = pf::AccountName(owner);
    const QString lead =
        me == 0 ? QStringLiteral("The folder %1 is the account %2's, and root runs no class tool "
                                 "there: what root made would be root's, and whatever is at a "
                                 "name in a class folder may be another class's file.")
                      .arg(shownFolder, whose)
                : QStringLiteral("The folder %1 is the account %2's, not this account's (%3).")
                      .arg(shownFolder, whose, pf::AccountName(me));
    return OnlyThatAccount(lead, QStringLiteral("the account ") + whose, what, command);
}

QString WrongAccountInRootsFolder(const QString &shownFolder, const QString &what,
                                  const QString &command)
{
    if (::geteuid() == 0)
        return QString();
    const QString lead =
        QStringLiteral("The folder %1 is root's, not this account's (%2): what this account wrote "
                       "there would be this account's, and a class's files are its folder "
                       "owner's, so that no student's word steers the class.")
            .arg(shownFolder, pf::AccountName(::geteuid()));
    return OnlyThatAccount(lead, QStringLiteral("root"), what, command);
}

bool HoldsNetworkLists(int folder)
{
    const uid_t owner = OwnerOf(folder);
    const auto trusted = [&](const struct stat &info) {
        return pf::IsTrustedAccount(info.st_uid, owner);
    };
    if (HoldsNamed(folder, {OwnFile::Classes}, trusted))
        return true;
    // A list of students alone is a network class's where the folder is a class folder, its
    // program folder in it; beside the program, or with no program, it is a one-computer class's
    // list, whatever its spelling.
    if (!HoldsNamed(folder, {OwnFile::Students}, trusted))
        return false;
    return HoldsProgramFolder(folder, owner);
}

bool SetUpAsNetworkClassFolder(int folder, uid_t owner)
{
    // 2750: its group enters and reads it, and the files made in it take that group. An old
    // class folder (3770, its group writes it too) has these bits as well, so that its teacher is
    // told to close it rather than offered a one-computer class beside its program. Others get
    // nothing in either.
    constexpr mode_t kClassFolderBits = S_IRGRP | S_IXGRP | S_ISGID;
    struct stat info;
    return ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner &&
           (info.st_mode & kClassFolderBits) == kClassFolderBits && !(info.st_mode & S_IRWXO);
}

bool HoldsOneComputerClass(int folder, uid_t also)
{
    // A class file counts where root, this account or `also` made it, as the program does.
    const auto classFile = [&](const struct stat &info) {
        return S_ISREG(info.st_mode) && pf::IsTrustedAccount(info.st_uid, also);
    };
    return pf::IsTrustedAccount(OwnerOf(folder), also) && HoldsProgram(folder, also) &&
           HoldsNamed(folder, {OwnFile::Students, OwnFile::Records}, classFile);
}

FolderKind KindOfFolder(int folder)
{
    if (IsHome(folder))
        return FolderKind::Home;
    if (HoldsNetworkLists(folder))
        return FolderKind::NetworkClass;
    const uid_t owner = OwnerOf(folder);
    if (HoldsProgram(folder, owner)) {
        if (HoldsOneComputerClass(folder, owner))
            return FolderKind::OneComputer;
        const int above = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        const bool network = above >= 0 && HoldsNetworkLists(above);
        if (above >= 0)
            ::close(above);
        return network ? FolderKind::NetworkProgram : FolderKind::OneComputer;
    }
    if (HoldsNamed(folder, {OwnFile::Students},
                   [](const struct stat &info) { return S_ISREG(info.st_mode); }))
        return FolderKind::OneComputer;
    // A class folder before its first lists: the program's folder in it holds the program.
    return HoldsProgramFolder(folder, owner) ? FolderKind::NetworkClass : FolderKind::Other;
}

FolderKind KindOfFolderAt(const QString &path)
{
    const int fd = ::open(pf::NativePath(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const FolderKind kind = fd >= 0 ? KindOfFolder(fd) : FolderKind::Other;
    if (fd >= 0)
        ::close(fd);
    return kind;
}

QString WrongFolder(FolderUse use, int folder, const QString &path)
{
    const FolderKind kind = KindOfFolder(folder);
    const QString shown = pf::ShellWord(path);
    // The folder above the one opened, wherever the path came by.
    const QString above = FolderAbove(folder, path);
    const QString nothing = QStringLiteral(" Nothing was made or changed there.");
    // The command that was meant is the class folder owner's to run (`owner`), built for that
    // account, and said so where that is not this account.
    // A folder of root's is nobody's class: the command is this account's then.
    const auto meant = [](uid_t owner, const char *mode, const QString &on, bool ownInstall) {
        return CommandFor(owner == 0 ? ::geteuid() : owner, on, mode, {CommandWord(on)},
                          ownInstall);
    };
    const auto by = [](uid_t owner) {
        return owner == ::geteuid() || owner == 0
                   ? QString()
                   : QStringLiteral(" by the account %1").arg(pf::AccountName(owner));
    };
    const auto ownerOf = [](int fd) {
        struct stat info;
        return fd >= 0 && ::fstat(fd, &info) == 0 ? info.st_uid : ::geteuid();
    };
    switch (kind) {
    case FolderKind::Other:
        return QString();
    case FolderKind::Home: {
        const QString program = Joined(path, "Pemberic/Program");
        const QString lead = QStringLiteral("%1 is a home folder, the account %2's, not a class's "
                                            "folder.")
                                 .arg(shown, WhoseHome(folder));
        switch (use) {
        case FolderUse::Program:
            return lead + nothing +
                   QStringLiteral(" The program goes into a folder of its own, such as:\n\n    %1")
                       .arg(ToolCommand("install", {program}));
        case FolderUse::NetworkLists:
            return lead + nothing +
                   QStringLiteral(" The network lists go into the class folder, the folder above "
                                  "the network class's program folder (docs/teachers.md, Network "
                                  "mode).");
        case FolderUse::OneComputerList:
        case FolderUse::Records:
            return lead + nothing +
                   QStringLiteral(" A one-computer class keeps its files in the program's "
                                  "folder (%1, where the run command installs it), a network "
                                  "class in its class folder, the folder above its program's: "
                                  "name that folder.")
                       .arg(pf::ShellWord(program));
        }
        return lead;
    }
    case FolderKind::NetworkClass:
        if (use == FolderUse::Program)
            return QStringLiteral("%1 is a network class folder (it holds the network lists or "
                                  "the class's program folder), not a program folder.%2 The "
                                  "class's program goes into its folder Program%3:\n\n    %4")
                .arg(shown, nothing, by(ownerOf(folder)),
                     meant(ownerOf(folder), "install", Joined(path, "Program"), true));
        if (use == FolderUse::OneComputerList)
            return QStringLiteral("%1 is a network class folder: its lists, classes.dat and "
                                  "students.dat, are network lists, which make-files writes from "
                                  "the teacher's plain list (docs/teachers.md, Class files). "
                                  "The one-computer class list STUDENTS.DAT is in a one-computer "
                                  "class's program folder.%2")
                .arg(shown, nothing);
        return QString();
    case FolderKind::NetworkProgram:
        if (use == FolderUse::Records) {
            const int aboveFd = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            const uid_t owner = ownerOf(aboveFd);
            if (aboveFd >= 0)
                ::close(aboveFd);
            return QStringLiteral("%1 is the program folder of the network class in %2, whose "
                                  "records are in that folder, not here.%3 The class's records "
                                  "are mended%4 with:\n\n    %5")
                .arg(shown, pf::ShellWord(above), nothing, by(owner),
                     meant(owner, "mend-records", above, false));
        }
        if (use == FolderUse::OneComputerList)
            return QStringLiteral("%1 is the program folder of the network class in %2: a network "
                                  "class keeps no STUDENTS.DAT; its lists are in %2, written by "
                                  "make-files from the teacher's plain list (docs/teachers.md, "
                                  "Class files).%3")
                .arg(shown, pf::ShellWord(above), nothing);
        return QString();
    case FolderKind::OneComputer:
        // A folder that holds the program and none of a class's files is no class's records
        // folder yet, whatever its name or the folder above: a one-computer class's program makes
        // its files itself, and a network class's records are in its class folder, which may
        // hold no lists yet. A RECORDS.DAT made here no class would read, and the folder would
        // then pass for a one-computer class's, which takes the folder above from network lists.
        if (use == FolderUse::Records && !HoldsAClassFile(folder))
            return QStringLiteral("%1 holds the program and none of a class's files (no "
                                  "STUDENTS.DAT, no RECORDS.DAT): it is no class's records folder "
                                  "yet, and there is nothing to mend.%2 A one-computer class's "
                                  "program makes its files when its first student is added; a "
                                  "network class's records are in its class folder, the folder "
                                  "above its program folder, once make-files has written the "
                                  "class lists there (docs/teachers.md, Class files).")
                .arg(shown, nothing);
        // Named by make-files itself: a folder that holds the program with the folder above, a
        // one-computer list as no network list.
        return QString();
    }
    return QString();
}

QString UnseenFolderCommand(FolderUse use, const QString &folder, uid_t owner)
{
    const char *takes = "";
    switch (use) {
    case FolderUse::Program:
        takes = "a program folder";
        break;
    case FolderUse::NetworkLists:
        takes = "a network class folder (the folder above the class's program folder)";
        break;
    case FolderUse::OneComputerList:
        takes = "a one-computer class's folder (the program's folder, which holds STUDENTS.DAT)";
        break;
    case FolderUse::Records:
        takes = "a class's records folder (a one-computer class's program folder, or a network "
                "class folder)";
        break;
    }
    return CommandInWords(
        QStringLiteral("This account may not look into %1, so what kind of folder it is is not "
                       "known here, and the account %2's own run refuses a folder of another "
                       "kind than the tool takes: the account %2 runs the tool there only where "
                       "it is %3 (docs/teachers.md, Who runs a class tool, and which folder each "
                       "tool takes).")
            .arg(pf::ShellWord(folder), pf::AccountName(owner), QLatin1String(takes)));
}

namespace
{

// The walk every tool takes to the folder at `path` where it starts (to a name in it), as the
// program walks to its records.
pf::TrustedPath WalkToFolder(const QString &path)
{
    const QString folder = pf::WholePath(path);
    return pf::WalkTrustedPath(folder + u'/' + QLatin1String(kRecordsDat), pf::kNoOtherOwner,
                               pf::MissingFolders::Leave, false,
                               pf::WalkRule::LinksInSharedFolders);
}

// WrongFolder, once the folder at `path` was walked to (`walk`).
QString WrongWalkedFolder(FolderUse use, const pf::TrustedPath &walk, const QString &path,
                          const CommandForOwner &command, const CommandForOwner &what)
{
    const QString folder = pf::WholePath(path);
    // Looked at by its name only to say whose it is.
    struct stat info;
    if (walk.refused.isEmpty() && walk.folder < 0 && walk.error == EACCES && command &&
        ::stat(pf::NativePath(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        ::access(pf::NativePath(folder).constData(), X_OK) != 0)
        return WrongAccount(pf::ShellWord(folder), info.st_uid,
                            what ? what(info.st_uid) : QStringLiteral("runs this command there"),
                            UnseenFolderCommand(use, folder, info.st_uid));
    if (!walk.refused.isEmpty() || walk.folder < 0)
        return QString();
    return WrongFolder(use, walk.folder, folder);
}

// The walk to the deepest folder of `whole` that is there, `whole` itself where it is: a folder
// not made yet is named, once made, by the path of the folder above it as judged, since it is
// made there (by install, or by the mkdir it prints). The parts not made yet, in order, go to
// *notMade. Only where the first of them holds nothing at all in the folder the walk opened: a
// name holding a link that leads nowhere yet is left to the tool's own walk to judge, as given.
pf::TrustedPath WalkToDeepestFolder(const QString &whole, QStringList *notMade)
{
    QString deepest = whole;
    pf::TrustedPath walk = WalkToFolder(deepest);
    while (walk.refused.isEmpty() && walk.folder < 0 && walk.error == ENOENT &&
           deepest != QLatin1String("/")) {
        notMade->prepend(QFileInfo(deepest).fileName());
        deepest = QFileInfo(deepest).absolutePath();
        walk = WalkToFolder(deepest);
    }
    struct stat there;
    if (walk.folder >= 0 && !notMade->isEmpty() &&
        (::fstatat(walk.folder, pf::NativePath(notMade->front()).constData(), &there,
                   AT_SYMLINK_NOFOLLOW) == 0 ||
         errno != ENOENT)) {
        notMade->clear();
        return pf::TrustedPath();
    }
    return walk;
}

} // namespace

QString WrongFolder(FolderUse use, const QString &path, const CommandForOwner &command,
                    const CommandForOwner &what)
{
    return WrongWalkedFolder(use, WalkToFolder(path), path, command, what);
}

namespace
{

// `judged`, reached through another account's link where the walk stopped (`way`): that link,
// and whose it is.
JudgedFolder ThroughTheLink(JudgedFolder judged, const pf::WalkedWay &way)
{
    judged.link = way.path;
    // Looked at by its name only to say whose it is.
    struct stat link;
    judged.linkOwner =
        ::lstat(pf::NativePath(way.path).constData(), &link) == 0 ? link.st_uid : pf::kNoOtherOwner;
    return judged;
}

} // namespace

JudgedFolder JudgeFolder(const QString &given)
{
    JudgedFolder judged;
    const QString whole = pf::WholePath(given);
    const pf::WalkedWay way = pf::WhereTheWalkLeads(whole);
    judged.path = way.path.isEmpty() ? whole : way.path;
    if (!way.stopped)
        return judged;
    judged.path = whole;
    // The tools' own walk follows another account's link only where the rule for shared folders
    // does (a student's link in the student's own home, say); the folder it opened is then named
    // by its own path, so that no command printed after goes through the link, which its owner
    // may point at another class before the command is pasted.
    QStringList notMade;
    const pf::TrustedPath walk = WalkToDeepestFolder(whole, &notMade);
    if (!walk.refused.isEmpty() || walk.folder < 0)
        return judged;
    const QString real = pf::RealPathOf(walk.folder);
    if (real.isEmpty())
        return judged;
    const QString path =
        notMade.isEmpty() ? real : QDir::cleanPath(real + u'/' + notMade.join(u'/'));
    if (path == whole)
        return judged;
    judged.path = path;
    return ThroughTheLink(judged, way);
}

JudgedFile JudgeFile(const QString &given, pf::TrustedPath *walk)
{
    JudgedFile judged;
    QString path = pf::WholePath(given);
    // Each name is judged in the folder where it really is, whatever way led to it: a link at
    // the name is followed only as the rule for shared folders follows it there, and where it
    // leads is judged again where that is, so that a way through the links in an account's own
    // folder (a student's ~/lc that leads to the class folder) lends that account no trust in
    // the folders it leads to.
    for (int hop = 0; hop < 40; ++hop) {
        const JudgedFolder folder = JudgeFolder(QFileInfo(path).path());
        if (!folder.link.isEmpty())
            judged.links.push_back({folder.link, folder.linkOwner, folder.path});
        const QString there = QDir::cleanPath(folder.path + u'/' + QFileInfo(path).fileName());
        judged.path = there;
        // The one walk to the file: what it found is what the tool reads, by the walk, never by
        // a name again, and is named by the path of the folder it found it in.
        *walk = pf::WalkTrustedPath(there, pf::kNoOtherOwner, pf::MissingFolders::Leave, true,
                                    pf::WalkRule::LinksInSharedFolders);
        if (!walk->refused.isEmpty() || walk->folder < 0 || !walk->exists)
            return judged;
        const QString real = pf::RealPathOf(walk->folder);
        if (real.isEmpty())
            return judged;
        if (!walk->throughLink) {
            judged.path = QDir::cleanPath(real + u'/' + pf::PathOfNative(walk->name));
            return judged;
        }
        // The link at the name, which the rule follows there: what it says, read through the
        // folder the walk to it opened, is where the next name is.
        const pf::TrustedPath atLink =
            pf::WalkTrustedPath(there, pf::kNoOtherOwner, pf::MissingFolders::Leave, false,
                                pf::WalkRule::LinksInSharedFolders);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length =
            atLink.refused.isEmpty() && atLink.exists && S_ISLNK(atLink.info.st_mode)
                ? ::readlinkat(atLink.folder, atLink.name.constData(), target.data(),
                               size_t(target.size()))
                : -1;
        const QString folderThere = atLink.folder >= 0 ? pf::RealPathOf(atLink.folder) : QString();
        if (length <= 0 || length >= target.size() || folderThere.isEmpty())
            return judged; // changed meanwhile: the walk above is what is read
        target.truncate(length);
        const QString next = target.startsWith('/')
                                 ? QDir::cleanPath(pf::PathOfNative(target))
                                 : QDir::cleanPath(folderThere + u'/' + pf::PathOfNative(target));
        if (!pf::IsTrustedAccount(atLink.info.st_uid))
            judged.links.push_back(
                {QDir::cleanPath(folderThere + u'/' + pf::PathOfNative(atLink.name)),
                 atLink.info.st_uid, next});
        path = next;
    }
    *walk = pf::TrustedPath();
    walk->error = ELOOP;
    return judged;
}

namespace
{

// That `reached` was reached through `link`, a link of the account `owner`'s that led to
// `ledTo`, the `what` ("folder", "file") judged in its stead.
QString LinkLedWords(const QString &reached, const QString &link, uid_t owner, const QString &ledTo,
                     const char *what)
{
    const QString way = link == reached ? QStringLiteral("%1 is a link").arg(pf::ShellWord(link))
                                        : QStringLiteral("%1 was reached through %2, a link")
                                              .arg(pf::ShellWord(reached), pf::ShellWord(link));
    return QStringLiteral("%1 of the account %2's, which led to %3: that %4 is the one judged "
                          "here, named by its own path in every command below, never through "
                          "the link, which its owner may point elsewhere.")
        .arg(way, owner == pf::kNoOtherOwner ? QStringLiteral("unknown") : pf::AccountName(owner),
             pf::ShellWord(ledTo), QLatin1String(what));
}

} // namespace

QString ThroughLinkWords(const JudgedFolder &judged, const QString &given)
{
    if (judged.link.isEmpty())
        return QString();
    return LinkLedWords(pf::WholePath(given), judged.link, judged.linkOwner, judged.path, "folder");
}

QString ThroughLinksWords(const JudgedFile &judged, const QString &given)
{
    QStringList said;
    // The way as far as it was taken: past a link on the way to the name's folder, the name in
    // the folder it led to; past a link at the name, where that led.
    QString reached = pf::WholePath(given);
    for (const LinkOnTheWay &led : judged.links) {
        const bool atName = led.link == reached;
        said << LinkLedWords(reached, led.link, led.owner, led.ledTo, atName ? "file" : "folder");
        reached =
            atName ? led.ledTo : QDir::cleanPath(led.ledTo + u'/' + QFileInfo(reached).fileName());
    }
    return said.join(u' ');
}

QString FolderAsJudged(const QString &given)
{
    const JudgedFolder judged = JudgeFolder(given);
    // A paragraph of its own: the account it names runs nothing the message gives after it.
    if (const QString said = ThroughLinkWords(judged, given); !said.isEmpty())
        Print(stderr, said + u'\n');
    return judged.path;
}

QString StartFolderRun(FolderUse use, const QString &path, const CommandForOwner &command,
                       const NotOwnersRun &notOwners, pf::FolderRun *run, pf::TrustedPath *walk)
{
    // One walk to the folder: judged by it, and, where it is this account's (whose the folder is
    // decides whether this run may take its lock at all), its lock taken in the folder it
    // reached, which the run goes on to read through.
    *walk = WalkToFolder(path);
    // Who runs, first: a run of another account's hears whose the folder is before what kind it
    // is, and the owner is given a command only where the owner's own run takes the folder.
    if (walk->refused.isEmpty() && walk->folder >= 0 && walk->folderInfo.st_uid != ::geteuid())
        return notOwners(walk->folderInfo.st_uid, WrongFolder(use, walk->folder, path));
    if (const QString wrong = WrongWalkedFolder(use, *walk, path, command, CommandForOwner());
        !wrong.isEmpty())
        return wrong;
    if (!walk->refused.isEmpty() || walk->folder < 0 || walk->folderInfo.st_uid != ::geteuid())
        return QString();
    return pf::HoldWalkedFolderForRun(*walk, path, run);
}

} // namespace class_tools
