// pemberic-class install [--check] FOLDER: the program and this tool, from the tool's own folder,
// installed into the program's folder.
//
// The program's folder and every folder above it are judged as the program judges its own folder
// when it starts: every part must be nobody else's to change (root's, this account's, or kept by
// a sticky bit), and the program's folder itself nobody else's to write. A folder another
// account made or may change is refused before anything is made or copied, naming it, its owner
// and the mend. Missing folders are made one at a time in the folder the walk opened, then
// opened without following a link and given drwxr-xr-x (drwxr-sr-x where a setgid folder passes
// the bit down) whatever the umask. Each file is written into a new file of its own in the walked
// folder, born closed, widened to rwxr-xr-x, flushed, and renamed over the old one, so a classmate
// starting the program meanwhile starts the old program or the new, never half of one.

#include "records/class_tools/class_tools.h"

#include "platform/clean_up.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace class_tools
{

namespace
{

// The files installed, each from the tool's own folder.
constexpr const char *kInstalledFiles[] = {"pemberic", kToolName};

// The largest program file copied: far above any build, and a bound on a file that grows.
constexpr qint64 kLargestProgram = qint64(1) << 30;

void Say(const QString &text)
{
    Print(stderr, text);
}

// This account's name and the name of its group, as a command names them.
QString UserWord()
{
    return pf::AccountWord(::geteuid());
}

// Commands run in order, each only once the one before it succeeded, as `runner` runs them.
QString Commands(const QStringList &commands, const QString &runner = QString())
{
    QStringList words;
    for (const QString &command : commands)
        words.append(runner + command);
    return words.join(QStringLiteral(" && "));
}

// Root's commands as this account has root run them: through sudo where sudo is installed, else
// as root itself.
void SayRootRuns(const QStringList &commands)
{
    if (::geteuid() == 0) {
        Say(QStringLiteral("    ") + Commands(commands));
    } else if (!QStandardPaths::findExecutable(QStringLiteral("sudo")).isEmpty()) {
        Say(QStringLiteral("    ") + Commands(commands, QStringLiteral("sudo ")));
    } else {
        Say(QStringLiteral("  sudo is not installed here: as root (su -, or a root login), run"));
        Say(QStringLiteral("    ") + Commands(commands));
    }
}

// The commands that make `folder` anew, this account's: root's mkdir makes it only where nothing
// is at its name (it never follows a link there), and chown -h acts on what is at the name itself,
// never on what a link planted there would lead to. (install -d would follow a link to a folder
// that a classmate put at the name, and give that folder to this account.)
QStringList MakeFolderCommands(const QString &folder)
{
    const QString word = pf::ShellWord(folder);
    return {QStringLiteral("mkdir -m 755 ") + word,
            QStringLiteral("chown -h %1:%2 %3").arg(UserWord(), pf::GroupWord(::getegid()), word)};
}

// This account's own home: the one the system names for it, or else $HOME where that is a folder
// of this account's own (a $HOME of anybody else's, or of root's, is no home of this account's);
// empty where neither is.
QString OwnHome()
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        const QString home = QDir::cleanPath(pf::PathOfNative(found->pw_dir));
        const QString real = pf::ResolvedPath(home);
        if (home != QLatin1String("/"))
            return real.isEmpty() ? home : real;
    }
    const QString named = pf::EnvironmentPath("HOME").isEmpty()
                              ? QString()
                              : pf::ResolvedPath(pf::EnvironmentPath("HOME"));
    struct stat info;
    if (!named.isEmpty() && named != QLatin1String("/") &&
        ::lstat(pf::NativePath(named).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid())
        return named;
    return QString();
}

} // namespace

namespace
{

// Whether `path` is `folder` or inside it, judged by whole names: /home/t10 is not inside
// /home/t1.
bool AtOrInside(const QString &path, const QString &folder)
{
    return path == folder ||
           (folder == QLatin1String("/") ? path.startsWith(u'/') : path.startsWith(folder + u'/'));
}

// Whether `path` is one of the four folders where programs and classes go, or in one.
bool UnderATop(const QString &path)
{
    for (const char *top : {"/srv", "/mnt", "/media", "/opt"})
        if (AtOrInside(path, QLatin1String(top)))
            return true;
    return false;
}

// The part of `path` below the folder `top` it is at or in ("" at it), by whole names.
QString Below(const QString &path, const QString &top)
{
    if (path == top)
        return QString();
    return path.mid(top == QLatin1String("/") ? 1 : top.size() + 1);
}

// `folder` and the part `below` it, as one path.
QString JoinedBelow(const QString &folder, const QString &below)
{
    if (below.isEmpty())
        return folder;
    return folder == QLatin1String("/") ? u'/' + below : folder + u'/' + below;
}

// The other paths at which the mounts show the folder at `path`: every other mount of its file
// system that shows it (a bind of a folder above it, a second view of the whole file system)
// gives it another path. (A mount that shows a folder inside it elsewhere is one that shows a
// folder of elsewhere, which no folder is made through.)
QStringList ViewsOf(const QString &path, const std::vector<MountSeen> &mounts)
{
    // The mount it is in: the deepest mount point at or above it, the last mounted of several
    // at one point.
    const MountSeen *in = nullptr;
    for (const MountSeen &mount : mounts)
        if (AtOrInside(path, mount.mountPoint) &&
            (!in || mount.mountPoint.size() >= in->mountPoint.size()))
            in = &mount;
    if (!in)
        return {};
    const QString onItsDisk = JoinedBelow(in->root, Below(path, in->mountPoint));
    QStringList views;
    for (const MountSeen &other : mounts) {
        if (&other == in || other.device != in->device)
            continue;
        if (AtOrInside(onItsDisk, other.root))
            views << JoinedBelow(other.mountPoint, Below(onItsDisk, other.root));
    }
    return views;
}

// A field of /proc/self/mountinfo as the kernel wrote it: a space, a tab, a line break and a
// backslash as \ and three octal digits.
QString MountField(const QByteArray &field)
{
    QByteArray bytes;
    for (qsizetype at = 0; at < field.size(); ++at) {
        if (field.at(at) == '\\' && at + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(at + 1, 3).toInt(&ok, 8);
            if (ok && value < 256) {
                bytes += char(value);
                at += 3;
                continue;
            }
        }
        bytes += field.at(at);
    }
    return pf::PathOfNative(bytes);
}

// Where the absolute `path` is, whether or not all of it is there yet: every link on the way
// followed, whoever made it and whether or not what it names is there, and the parts not there
// added as they are. A home listed as /srv/HL/v, /srv/HL a link to /srv/H, is made at /srv/H/v,
// and a folder made there is that home.
QString WhereItWouldBe(const QString &path)
{
    std::deque<QByteArray> parts;
    const auto queue = [&](const QByteArray &text) {
        const QList<QByteArray> split = text.split('/');
        for (auto part = split.crbegin(); part != split.crend(); ++part)
            if (!part->isEmpty() && *part != ".")
                parts.push_front(*part);
    };
    queue(pf::NativePath(path));
    QByteArray way = "/";
    bool there = true;
    int links = 0;
    while (!parts.empty()) {
        const QByteArray part = parts.front();
        parts.pop_front();
        if (part == "..") {
            // The way so far is a real path while it is there: its folder above is the one "..".
            way = way.left(std::max<qsizetype>(1, way.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = way.endsWith('/') ? way + part : way + '/' + part;
        struct stat info;
        if (there && ::lstat(next.constData(), &info) == 0 && S_ISLNK(info.st_mode) &&
            ++links <= 40) {
            std::vector<char> target(PATH_MAX);
            const ssize_t length = ::readlink(next.constData(), target.data(), target.size());
            if (length > 0 && size_t(length) < target.size()) {
                const QByteArray said(target.data(), length);
                if (said.startsWith('/'))
                    way = "/";
                queue(said);
                continue;
            }
        }
        there = there && ::lstat(next.constData(), &info) == 0;
        way = next;
    }
    return pf::PathOfNative(way);
}

// The homes the system lists (every account's, root's too), by their names and by where they
// are, whether they are there yet or not.
std::vector<AccountHome> ListedHomes()
{
    std::vector<AccountHome> homes;
    ::setpwent();
    while (const struct passwd *entry = ::getpwent()) {
        if (!entry->pw_dir || entry->pw_dir[0] != '/')
            continue;
        const QString home = QDir::cleanPath(pf::PathOfNative(entry->pw_dir));
        homes.push_back({entry->pw_uid, home});
        if (const QString real = WhereItWouldBe(home); real != home)
            homes.push_back({entry->pw_uid, real});
    }
    ::endpwent();
    return homes;
}

// The mounts of this process's view of the file systems.
std::vector<MountSeen> ListedMounts()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return MountsListed(file.readAll());
}

} // namespace

std::vector<MountSeen> MountsListed(const QByteArray &mountinfo)
{
    std::vector<MountSeen> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        mounts.push_back({QString::fromLatin1(fields.at(2)), MountField(fields.at(3)),
                          QDir::cleanPath(MountField(fields.at(4)))});
    }
    return mounts;
}

bool RootMayShapeFolder(const QString &path, uid_t me, const QString &ownHome,
                        const std::vector<AccountHome> &homes, const std::vector<MountSeen> &mounts)
{
    if (!path.startsWith(u'/') || QDir::cleanPath(path) != path)
        return false;
    const bool ownHomes = !ownHome.isEmpty() && AtOrInside(path, ownHome);
    bool wherePrograms = ownHomes;
    for (const char *top : {"/srv/", "/mnt/", "/media/", "/opt/"})
        wherePrograms = wherePrograms || path.startsWith(QLatin1String(top));
    if (!wherePrograms)
        return false;
    // A home made there, or a folder above one, would be the account's to change: its .profile
    // runs when its own account logs in. (A home at "/" is no place, as the system lists it for
    // an account that has none.) A home is there wherever a mount shows it.
    for (const AccountHome &home : homes) {
        if (home.path == QLatin1String("/") || home.path.isEmpty())
            continue;
        const QStringList seenAt = QStringList(home.path) + ViewsOf(home.path, mounts);
        for (const QString &seen : seenAt) {
            const bool own = home.uid == me || seen == ownHome;
            if (AtOrInside(seen, path) && !(own && seen == path))
                return false;
            if (AtOrInside(path, seen) && !own)
                return false;
        }
    }
    // A mount on the way, under the four folders, that shows a folder of elsewhere (a bind of /etc,
    // of the homes) leads there whatever its path says: its root is not its file system's own, or
    // its file system is mounted elsewhere too.
    for (const MountSeen &mount : mounts) {
        if (!AtOrInside(path, mount.mountPoint) || !UnderATop(mount.mountPoint))
            continue;
        if (mount.root != QLatin1String("/"))
            return false;
        for (const MountSeen &other : mounts)
            if (other.device == mount.device && other.mountPoint != mount.mountPoint)
                return false;
    }
    return true;
}

bool RootMayShapeFolderAt(const QString &path)
{
    return RootMayShapeFolder(path, ::geteuid(), OwnHome(), ListedHomes(), ListedMounts());
}

namespace
{

// That where a folder at `path` goes is root's to decide: it is not where the docs put programs
// and classes, so no command of root's for it is given.
QString RootDecides(const QString &path)
{
    return QStringLiteral("%1 is not where programs and classes go (under /srv, /mnt, /media or "
                          "/opt, or this account's own home, where no other account's home is at "
                          "it, in it or above it and no mount on the way shows a folder of "
                          "elsewhere): where a folder goes there, and whose it is, is root's to "
                          "decide, so no command of root's is given here.")
        .arg(pf::ShellWord(path));
}

// A name beside `path` that nothing held when it was looked at, to move what is at `path` aside
// to. Only a message uses it. mv -T never moves into a folder at the new name, but it does
// replace a file or a link put there before it runs: what is lost then is whatever was put there,
// and what is moved aside stays whole under the name.
QString AsideName(const QString &path)
{
    const QString first = path + QStringLiteral(".moved-aside");
    QString name = first;
    struct stat info;
    for (int n = 2; n < 100 && ::lstat(pf::NativePath(name).constData(), &info) == 0; ++n)
        name = first + u'-' + QString::number(n);
    return name;
}

// Whether this account may write the folder `info` describes through its group or as others.
bool OthersMayWrite(const struct stat &info)
{
    if (info.st_mode & S_IWOTH)
        return true;
    if (!(info.st_mode & S_IWGRP))
        return false;
    if (info.st_gid == ::getegid())
        return true;
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(0, count), info.st_gid) !=
           groups.begin() + std::max(0, count);
}

// Where a program of this account's own goes instead, with its install: a folder of its own
// (root installs where it chooses: empty).
QString OwnFolderAdvice()
{
    const QString home = pf::HomeFolder();
    if (::geteuid() == 0 || home.isEmpty() || home == QLatin1String("/"))
        return QString();
    return QStringLiteral("A program of this account's own goes into a folder of its own, "
                          "installed with:\n\n    %1")
        .arg(ToolCommand("install", {home + QStringLiteral("/Pemberic/Program")}));
}

void SayOwnFolder()
{
    if (const QString advice = OwnFolderAdvice(); !advice.isEmpty())
        Say(advice);
}

// The install the account `owner` runs for a refused run given `folder`, into the folder its own
// run takes: a home's program goes into ~/Pemberic/Program, a network class's into its Program,
// and a folder inside a program folder is that program folder (the owner's run would refuse the
// first two, and the last is no place for a program). Looked at by path only to word the message.
QString OwnersInstall(uid_t owner, const QString &folder)
{
    const FolderKind kind = KindOfFolderAt(folder);
    if (kind == FolderKind::Home)
        return CommandFor(owner, folder, "install",
                          {CommandWord::InRunnersHome("Pemberic/Program")}, true);
    // Any other folder this account may not look into may be a class folder, which the owner's
    // own install refuses: no command is given for it.
    struct stat seen;
    if (::stat(pf::NativePath(folder).constData(), &seen) == 0 && S_ISDIR(seen.st_mode) &&
        ::access(pf::NativePath(folder).constData(), R_OK | X_OK) != 0)
        return UnseenFolderCommand(FolderUse::Program, folder, owner);
    if (kind == FolderKind::NetworkClass)
        return CommandFor(owner, folder, "install",
                          {QDir::cleanPath(folder + QStringLiteral("/Program"))}, true);
    for (QString above = QFileInfo(folder).absolutePath(); above != QLatin1String("/");
         above = QFileInfo(above).absolutePath()) {
        const FolderKind aboveKind = KindOfFolderAt(above);
        if (aboveKind == FolderKind::OneComputer || aboveKind == FolderKind::NetworkProgram)
            return CommandFor(owner, above, "install", {above}, true);
    }
    return CommandFor(owner, folder, "install", {folder}, true);
}

// Why this account may not install into `folder`, the folder as the tool judged it
// (FolderAsJudged: through a link of this account's or root's, the folder the link leads to), or
// empty: the first folder on the way to it that is another account's (not root's) is that
// account's tree, and the install there is that account's to run, unless this account could have
// had it planted: in a folder of this account's, or in a shared folder this account may write
// (then the walk's refusal says whose it is), and it holds no program of that account's. A way
// that a link of any other account's stops is left to the program's walk to refuse. Looked at by
// path only to word the message: nothing is changed here.
QString WrongAccountForInstall(const QString &folder)
{
    const uid_t me = ::geteuid();
    struct stat above;
    if (pf::WhereTheWalkLeads(folder).stopped || ::lstat("/", &above) != 0)
        return QString();
    QString path;
    for (const QString &part : folder.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        struct stat info;
        if (::lstat(pf::NativePath(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return QString();
        if (info.st_uid != 0 && info.st_uid != me) {
            struct stat program;
            const bool holdsTheirs =
                ::lstat(pf::NativePath(folder + QStringLiteral("/pemberic")).constData(),
                        &program) == 0 &&
                S_ISREG(program.st_mode) && program.st_uid == info.st_uid;
            const bool planted =
                (me != 0 && above.st_uid == me) || (OthersMayWrite(above) && !holdsTheirs);
            if (planted)
                return QString();
            // The owner installs its own copy of the program, the one the docs name, never the
            // copy this run was started from (this account's, which this account could have
            // changed) nor one in the folder itself; and only the install, whatever this run was
            // asked (a check of this account's is no question of the owner's).
            const QString command = OwnersInstall(info.st_uid, folder);
            QString text =
                WrongAccount(pf::ShellWord(path), info.st_uid,
                             QStringLiteral("installs the program there, from its own install "
                                            "(~/Pemberic/Program, where the run command puts it)"),
                             command);
            if (const QString advice = OwnFolderAdvice(); !advice.isEmpty())
                text += QStringLiteral("\n\n") + advice;
            return text;
        }
        above = info;
    }
    return QString();
}

// Says why the walk refused the program's folder, and the mend, with who runs it.
void SayRefused(const QString &folder, const pf::TrustedPath &place)
{
    Say(QStringLiteral("The program cannot be installed into %1: %2. Nothing was copied.")
            .arg(folder, place.refused));
    const QString part = place.refusedPart;
    if (!pf::PrintableWord(part)) {
        Say(pf::UnprintableWordSaid(part));
        return;
    }
    // Whose it is decides who mends it. Looked at by its name only to word the message: the
    // commands below act on the name alone, whatever is there when they run.
    struct stat info;
    const bool seen = ::lstat(pf::NativePath(part).constData(), &info) == 0;
    if (seen && !pf::IsTrustedAccount(info.st_uid)) {
        // Moved aside, not removed: whatever is in it is kept. mv -T renames the name itself,
        // never what a link there leads to, and never moves it into a folder at the new name
        // (AsideName says what it may replace).
        const QString aside =
            QStringLiteral("mv -T %1 %2").arg(pf::ShellWord(part), pf::ShellWord(AsideName(part)));
        struct stat holder;
        const QByteArray above = pf::NativePath(QFileInfo(part).path());
        if (::geteuid() != 0 && ::lstat(above.constData(), &holder) == 0 &&
            holder.st_uid == ::geteuid()) {
            // The folder that holds it is this account's: in it, sticky or not, this account may
            // rename any name, and its own mkdir makes the folder anew only where nothing is at
            // the name.
            Say(QStringLiteral("%1 is the account %2's, in a folder of this account's: move it "
                               "aside and make the folder anew:")
                    .arg(part, pf::AccountName(info.st_uid)));
            Say(QStringLiteral("    ") +
                Commands({aside, QStringLiteral("mkdir -m 755 ") + pf::ShellWord(part)}));
            return;
        }
        // Anywhere else it may hold what its owner made or another account needs (a class's
        // files, a program, a home): nothing of it is moved, removed or given to anybody here.
        Say(QStringLiteral("%1 is the account %2's, in a folder that is not this account's: it "
                           "may hold what that account made or the class needs, so no command "
                           "here moves it, removes it or gives it to anybody.")
                .arg(part, pf::AccountName(info.st_uid)));
        SayOwnFolder();
        return;
    }
    if (place.mend.isEmpty() || !seen) {
        Say(QStringLiteral("Have the owner of the folder that holds %1 move it aside.").arg(part));
        return;
    }
    // Its owner is root or this account, and others may write it. The program's folder must be
    // nobody else's to write, and so must a class folder above it (setgid: only its owner makes
    // names there); any other folder above may stay others' to write where its sticky bit keeps
    // each name its owner's.
    QString mend = QStringLiteral("chmod go-w ") + pf::ShellWord(part);
    QString what = QStringLiteral("take the others' write away");
    if (part != folder && S_ISDIR(info.st_mode) && !(info.st_mode & S_ISGID)) {
        mend = QStringLiteral("chmod +t ") + pf::ShellWord(part);
        what = QStringLiteral("give it the sticky bit, which keeps each name in it its owner's "
                              "(or take the others' write away with chmod go-w, where nobody "
                              "else need write it)");
    }
    if (info.st_uid == ::geteuid() && ::geteuid() != 0) {
        Say(QStringLiteral("%1 is this account's: %2:").arg(part, what));
        Say(QStringLiteral("    ") + mend);
    } else if (const QString real = pf::ResolvedPath(part);
               ::geteuid() != 0 && !RootMayShapeFolderAt(real.isEmpty() ? part : real)) {
        // A folder of the system's (a mail spool the mail group writes, say) keeps its mode for
        // what it serves: root decides, and this account installs elsewhere.
        Say(QStringLiteral("%1 is root's, and others may change it. ").arg(part) +
            RootDecides(part));
        SayOwnFolder();
    } else {
        Say(QStringLiteral("%1 is root's: have root %2:").arg(part, what));
        SayRootRuns({mend});
    }
}

// Says why the folder `missing`, on the way to the program's `folder`, cannot be made: the folder
// the walk stands in (`place`) is another account's that this account may not write. Root's
// commands make it this account's only where programs and classes go (RootMayShapeFolderAt), and
// name the folder by its real path only where nobody but root may change the way to it: a link of
// this account's on the way could lead root's mkdir anywhere by the time root types it.
void SayMayNotMake(const QString &folder, const pf::TrustedPath &place, const QString &missing)
{
    Say(QStringLiteral("The program cannot be installed into %1: the folder %2, where %3 would be "
                       "made, is the account %4's, and this account, %5, may not write it. "
                       "Nothing was copied.")
            .arg(folder, QFileInfo(missing).path(), missing,
                 pf::AccountName(place.folderInfo.st_uid), pf::AccountName(::geteuid())));
    const QString real = pf::RealPathOf(place.folder);
    if (real.isEmpty() || !PathPrintableFor(0, real)) {
        SayOwnFolder();
        return;
    }
    const QString made = QDir::cleanPath(real + u'/' + pf::PathOfNative(place.name));
    if (!pf::PrintableWord(made)) {
        Say(pf::UnprintableWordSaid(made));
        return;
    }
    if (!RootMayShapeFolderAt(made)) {
        Say(RootDecides(made));
        SayOwnFolder();
        return;
    }
    Say(QStringLiteral("Have root make %1 this account's:").arg(pf::ShellWord(made)));
    SayRootRuns(MakeFolderCommands(made));
}

// Whether this account may add names to the open folder.
bool MayWriteIn(int folder)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(folder);
    return ::access(self.constData(), W_OK | X_OK) == 0;
}

// Walks the program's folder under the program's rule. Where folders are missing on the way, the
// walk that counts is the one to the first missing folder (`*missing` then names it, and
// `place` ends in the folder it would be made in): everything above it is judged, and what is
// made there will be this account's.
pf::TrustedPath WalkToFolder(const QString &folder, QString *missing)
{
    QString path = folder;
    for (;;) {
        pf::TrustedPath place = pf::WalkTrustedPath(path);
        const QString above = QFileInfo(path).path();
        if (place.refused.isEmpty() && place.error == ENOENT && place.folder < 0 && above != path) {
            path = above;
            continue;
        }
        *missing = path == folder && place.exists ? QString() : path;
        return place;
    }
}

// Copies the open file `from` into the open file `to`; an empty text, or what failed.
QString CopyBytes(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QStringLiteral("it could not be read (%1)").arg(SystemReason(errno));
        if (got == 0)
            return QString();
        total += got;
        if (total > kLargestProgram)
            return QStringLiteral("it is longer than %1 bytes").arg(kLargestProgram);
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return QStringLiteral("it could not be written (%1)").arg(SystemReason(errno));
            done += put;
        }
    }
}

// Installs the file `name` from the tool's folder into the open program folder `into`.
bool InstallFile(const QString &toolFolder, uid_t toolOwner, int into, const QString &folder,
                 const char *name)
{
    const QString source = toolFolder + u'/' + QLatin1String(name);
    const QString target = folder + u'/' + QLatin1String(name);
    // The tool runs as its owner's code already: what that account may change is trusted here
    // as the program trusts the account that installed it.
    const pf::TrustedPath from = pf::WalkTrustedPath(source, toolOwner);
    if (!from.refused.isEmpty()) {
        Say(QStringLiteral("%1 is not installed: %2 (%3). Nothing more was copied.")
                .arg(source, from.refused, from.refusedPart));
        return false;
    }
    if (from.error != 0 || !from.exists) {
        Say(QStringLiteral("%1 is not installed: %2. Build it first (bash scripts/build.sh "
                           "pemberic %3). Nothing more was copied.")
                .arg(source, SystemReason(from.error != 0 ? from.error : ENOENT),
                     QLatin1String(kToolName)));
        return false;
    }
    QString problem;
    const int input = pf::OpenWhatTheWalkFound(from, O_RDONLY, &problem);
    if (input < 0) {
        Say(QStringLiteral("%1 is not installed: %2. Nothing more was copied.")
                .arg(source, problem));
        return false;
    }
    // A scratch name of its own, so that the program at the name stays whole until it is
    // replaced in one step; the folder is nobody else's to change.
    const pf::ScratchFile scratch = pf::MakeScratchFile(into, name, O_WRONLY, 0600);
    const int output = scratch.fd;
    if (output < 0) {
        Say(QStringLiteral("%1 could not be written: no new file could be made in %2 (%3).")
                .arg(target, folder, SystemReason(scratch.error)));
        ::close(input);
        return false;
    }
    QString failed = CopyBytes(input, output);
    ::close(input);
    if (failed.isEmpty() && ::fchmod(output, 0755) != 0)
        failed = QStringLiteral("its mode could not be set (%1)").arg(SystemReason(errno));
    if (failed.isEmpty() && ::fsync(output) != 0)
        failed = QStringLiteral("it could not be flushed (%1)").arg(SystemReason(errno));
    if (failed.isEmpty()) {
        if (const int error = pf::PutInPlace(into, scratch.name, name, pf::PutRule::Replace))
            failed = QStringLiteral("it could not take the name %1 (%2)")
                         .arg(target, SystemReason(error));
    }
    QString left;
    if (!failed.isEmpty()) {
        const QString at = pf::ShellWord(folder + u'/' + pf::PathOfNative(scratch.name));
        left = pf::LeftAfterCleanUp(
            {QStringLiteral("unlinkat"), at, pf::RemoveScratch(into, scratch.name, output)},
            QStringLiteral("The new file it had begun"), ::geteuid(),
            pf::RemoveCommandFor(::geteuid(), at));
    }
    ::close(output); // flushed already
    if (!failed.isEmpty()) {
        Say(QStringLiteral("%1 was not installed: %2; the program there is as it was.")
                .arg(target, failed) +
            (left.isEmpty() ? QString() : u' ' + left));
        return false;
    }
    return true;
}

} // namespace

int InstallProgram(const QStringList &arguments)
{
    const bool checkOnly = !arguments.isEmpty() && arguments.front() == QLatin1String("--check");
    const QStringList rest = arguments.mid(checkOnly ? 1 : 0);
    if (rest.size() != 1 || rest.front().isEmpty()) {
        Say(QStringLiteral("Usage: %1 install [--check] FOLDER").arg(QLatin1String(kToolName)));
        return 2;
    }
    const QString folder = FolderAsJudged(rest.front());
    if (folder == QLatin1String("/")) {
        Say(QStringLiteral("The program cannot be installed into /: name a folder of its own."));
        return 1;
    }
    if (const QString wrong = WrongAccountForInstall(folder); !wrong.isEmpty()) {
        Say(QStringLiteral("The program cannot be installed into %1. ").arg(pf::ShellWord(folder)) +
            wrong);
        return 1;
    }
    // A class folder is refused before the program's rule judges it: that rule would take the
    // class's write away.
    if (const QString wrong = WrongFolder(FolderUse::Program, folder); !wrong.isEmpty()) {
        Say(QStringLiteral("The program cannot be installed into %1: ").arg(pf::ShellWord(folder)) +
            wrong);
        return 1;
    }
    // Each round makes one missing folder, judged by the walk to it, and walks again: a path of
    // more parts than this is refused by the walk before.
    for (int round = 0; round < 4096; ++round) {
        QString missing;
        const pf::TrustedPath place = WalkToFolder(folder, &missing);
        if (!place.refused.isEmpty()) {
            SayRefused(folder, place);
            return 1;
        }
        if (place.error != 0 || place.folder < 0) {
            Say(QStringLiteral("The program cannot be installed into %1: %2. Nothing was copied.")
                    .arg(folder, SystemReason(place.error != 0 ? place.error : ENOENT)));
            return 1;
        }
        if (!missing.isEmpty()) {
            if (place.exists && S_ISDIR(place.info.st_mode))
                continue; // made meanwhile: walked again, whole
            if (place.exists) {
                Say(QStringLiteral("The program cannot be installed into %1: %2 is not a folder. "
                                   "Nothing was copied.")
                        .arg(folder, missing));
                return 1;
            }
            if (!MayWriteIn(place.folder)) {
                SayMayNotMake(folder, place, missing);
                return 1;
            }
            if (checkOnly)
                return 0;
            if (::mkdirat(place.folder, place.name.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue; // made meanwhile: the next walk judges it
                Say(QStringLiteral("The program cannot be installed into %1: %2 could not be made "
                                   "(%3). Nothing was copied.")
                        .arg(folder, missing, SystemReason(errno)));
                return 1;
            }
            // The folder just made, opened without following a link: it gets its mode only when
            // it is the one this account made (a link or a folder put there meanwhile is left
            // for the next walk to judge).
            const int made = pf::OpenInFolder(place.folder, place.name, O_RDONLY | O_DIRECTORY);
            struct stat info;
            if (made >= 0 && ::fstat(made, &info) == 0 && info.st_uid == ::geteuid())
                (void)::fchmod(made, 0755 | (info.st_mode & S_ISGID));
            if (made >= 0)
                ::close(made);
            continue;
        }
        if (!S_ISDIR(place.info.st_mode)) {
            Say(QStringLiteral("The program cannot be installed into %1: it is not a folder. "
                               "Nothing was copied.")
                    .arg(folder));
            return 1;
        }
        QString problem;
        const int into = pf::OpenWhatTheWalkFound(place, O_RDONLY | O_DIRECTORY, &problem);
        if (into < 0 && errno == ESTALE)
            continue; // changed since the walk: walked again
        struct stat info;
        if (into < 0 || ::fstat(into, &info) != 0) {
            if (into >= 0)
                ::close(into);
            Say(QStringLiteral("The program cannot be installed into %1: it could not be opened "
                               "(%2). Nothing was copied.")
                    .arg(folder, problem.isEmpty() ? SystemReason(errno) : problem));
            return 1;
        }
        if (!MayWriteIn(into)) {
            ::close(into);
            // A folder that is there may hold what its owner or the class needs: it is given to
            // nobody here.
            Say(QStringLiteral("The program cannot be installed into %1: it is the account %2's, "
                               "and this account, %3, may not write it. Nothing was copied; the "
                               "folder is given to nobody here.")
                    .arg(folder, pf::AccountName(info.st_uid), pf::AccountName(::geteuid())));
            SayOwnFolder();
            return 1;
        }
        if (checkOnly) {
            ::close(into);
            return 0;
        }
        // Only its owner may change the program's folder, whatever the umask it was made under
        // (the walk let a group write it only where the group is its owner's alone).
        if (info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)))
            (void)::fchmod(into, info.st_mode & 07755);
        const QString toolFolder = pf::ProgramFolder();
        struct stat tool;
        const uid_t toolOwner =
            ::stat("/proc/self/exe", &tool) == 0 ? tool.st_uid : pf::kNoOtherOwner;
        bool done = true;
        for (const char *name : kInstalledFiles)
            done = done && InstallFile(toolFolder, toolOwner, into, folder, name);
        const int flushed = done ? pf::FlushFolder(into) : 0;
        if (flushed != 0) {
            Print(stderr, QStringLiteral("The program was copied into %1, but the folder could not "
                                         "be flushed (%2): after a power cut the new files may "
                                         "be lost. Run the install again.")
                              .arg(folder, SystemReason(flushed)));
            done = false;
        }
        ::close(into);
        if (!done)
            return 1;
        Print(stdout, QStringLiteral("Installed %1 and %2.")
                          .arg(pf::ShellWord(folder + QStringLiteral("/pemberic")),
                               pf::ShellWord(folder + u'/' + QLatin1String(kToolName))));
        return 0;
    }
    Say(QStringLiteral("The program cannot be installed into %1: its folders kept changing while "
                       "they were made. Nothing was copied.")
            .arg(folder));
    return 1;
}

} // namespace class_tools
