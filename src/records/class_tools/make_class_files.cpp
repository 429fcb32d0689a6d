// pemberic-class make-files [--offset N] LIST FOLDER: writes the network class list (classes.dat)
// and student list (students.dat) from a plain list, in the fixed-length layout the network login
// reads (docs/record-files.md, "The network lists"), and an empty RECORDS.DAT of the teacher's
// where the folder has none.
//
// The list has one entry a line; blank lines and lines that begin with # are skipped:
//   class   <number 1-98> <passing percent 1-100> <class name, up to 25 characters>
//   student <number 1-99> <password of 1-6 letters A-Z and digits, or -> <name, up to 21
//   characters>
// Each student belongs to the class above it. Passwords are stored scrambled with the password
// offset (--offset, by default 7).
//
// The class folder is walked as the program walks it (links in a folder others share are
// followed only when root, this account or the folder's owner made them), and everything after
// is done in the folder the walk opened, never by its path again: a folder others may write
// without the sticky bit is refused, as the program refuses it, since whoever may write it could
// put their own file or link at any name made there. Every file is read through the descriptor
// that was checked, never waiting (a pipe at a name is refused), and every length is bounded.
// Nothing is written unless the whole list is sound and each list already there is a network
// list, in one spelling, that this account may replace. Both lists change or neither does: the
// new lists are made beside the old ones, born closed, read back and flushed, given their
// owner, group, mode and access list through their descriptors, and only then renamed into
// place. A folder without RECORDS.DAT is given the teacher's empty one, which takes the name
// only where nothing is there by then; a records file that is another account's, a link, has a
// second name or cannot be read is named, with the mend its folder's owner runs.

#include "records/class_tools/make_class_files.h"

#include "platform/cp1252.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_list.h"
#include "records/class_tools/class_tools.h"

#include "platform/file_io.h"
#include "records/record_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace class_tools
{

namespace
{

void (*gStepHook)(MakeFilesStep, const QByteArray &) = nullptr;

void Reached(MakeFilesStep step, const QByteArray &name)
{
    if (gStepHook)
        gStepHook(step, name);
}

// No class list is longer than this (98 classes of 99 students are under 100 lines a class): a
// longer one is not a class list, and is refused before it is read.
constexpr qint64 kMaxListBytes = qint64(1) << 20;
// How long a run waits for the records' lock, which a classmate's save holds for a moment.
constexpr int kRecordsLockWaitMs = 10000;

// The mode as `ls -l` shows it ("-rw-rw-r--").
QString ModeText(mode_t mode)
{
    QString text = S_ISREG(mode) ? QStringLiteral("-") : QStringLiteral("?");
    const char *letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QChar::fromLatin1(letters[bit]) : u'-';
    return text;
}

// --- Files in the walked folder ----------------------------------------------------------------

// A file the walk or the folder's listing found at a name of the class folder, opened through
// pf::OpenWhatTheWalkFound: only the very file looked at, never through a link, never waiting.
int OpenLookedAt(int folder, const QByteArray &name, const struct stat &info, int flags,
                 QString *problem)
{
    const int fd = pf::OpenWhatTheWalkFound(folder, name, info, flags, problem);
    // A link or nothing where the file was looked at a moment ago: it was swapped or taken away.
    if (fd < 0 && (errno == ELOOP || errno == ENOENT))
        *problem = QStringLiteral("another file was put at its name while it was looked at");
    return fd;
}

// Reads the whole open file of `size` bytes; false with errno set when it fails.
bool ReadWhole(int fd, qint64 size, QByteArray *into)
{
    into->resize(qsizetype(size));
    qsizetype done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into->data() + done, size_t(size - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    into->truncate(done);
    return true;
}

// A file this run made in the class folder under a name of its own, removed again unless kept.
struct Made {
    QByteArray name;
    int fd = -1;
    struct stat info = {};
};

// Access-list entry tags and the write permission (the kernel's xattr layout: a 4-byte header,
// then entries of a 2-byte tag, a 2-byte permission and a 4-byte id).
constexpr quint16 kAclGroupObject = 0x04;
constexpr quint16 kAclMask = 0x10;
constexpr quint16 kAclOther = 0x20;
constexpr quint16 kAclWrite = 0x02;
constexpr char kAccessList[] = "system.posix_acl_access";

class MakeFiles
{
  public:
    explicit MakeFiles(int offset, QString list, QString folder)
        : offset_(offset), list_(std::move(list)), folder_(std::move(folder))
    {
    }
    // Adds a class to the lists already in the folder, and its records to the folder's records.
    MakeFiles(const MovingClass &moving, QString folder)
        : offset_(0), folder_(std::move(folder)), moving_(&moving)
    {
    }
    ~MakeFiles()
    {
        // Records added by a run that failed are taken back before their lock is released.
        if (records_ && !keepRecords_)
            (void)records_->truncate(recordsBefore_);
        records_.reset();
        for (Made &made : made_)
            forget(made, true);
        if (folderFd_ >= 0)
            ::close(folderFd_);
    }
    int run();

  private:
    // The path of a name in the folder, as messages show it.
    QString pathOf(const QByteArray &name) const
    {
        return folder_ + u'/' + QFile::decodeName(name);
    }
    QString shownPath(const QByteArray &name) const { return pf::ShellWord(pathOf(name)); }
    QString shownFolder() const { return pf::ShellWord(folder_); }

    int refuse(const QString &message)
    {
        Print(stderr, message);
        return 1;
    }
    // Ends before either list has changed.
    int notReplaced(const QString &why)
    {
        return refuse(QStringLiteral("The lists were not replaced: %1. Nothing has changed: the "
                                     "old lists in %2 are as they were.")
                          .arg(why, shownFolder()));
    }

    bool walkFolder(QString *problem);
    std::optional<int> refuseTheProgramsFolder();
    bool readList(QByteArray *bytes, QString *problem);

    struct Old {
        QByteArray name; // the spelling to write to
        bool exists = false;
        bool trusted = false; // root's, this account's or the folder owner's
        int fd = -1;
        struct stat info = {};
        QByteArray bytes; // what it holds
    };
    std::optional<int> pickList(const char *name, const char *what, int length, int classAt,
                                Old *old);
    std::optional<int> writeBeside(const QByteArray &records, const Old &old, const char *what,
                                   Made *made);
    std::optional<int> takeAttributes(const Old &old, const char *what, Made &made);
    bool makeName(const QByteArray &prefix, Made *made, int *error);
    bool linkAside(const Old &old, Made *aside, int *error);
    void forget(Made &made, bool remove);

    int makeRecords(QString *said);
    std::optional<int> addToOldLists(const Old &classes, const Old &students, ParsedList *parsed);
    std::optional<int> appendRecords();
    QString recordsMend(const QByteArray &name, const struct stat &info, bool readable) const;

    int offset_;
    QString list_;
    QString folder_; // as given, cleaned
    int folderFd_ = -1;
    struct stat folderInfo_ = {};
    QString realFolder_; // the folder as the system resolved it
    std::vector<Made> made_;
    QStringList notes_;
    QStringList warnings_;
    const MovingClass *moving_ = nullptr;
    std::unique_ptr<pf::RecordFile> records_; // the folder's records, locked, when added to
    qint64 recordsBefore_ = 0;                // the records it held before
    bool keepRecords_ = false;
    QString recordsPath_; // as messages show it
};

bool MakeFiles::walkFolder(QString *problem)
{
    // Walked as the program walks its data files: to a name in the folder, the name itself not
    // followed (a list there is never reached through a link).
    pf::TrustedPath walk =
        pf::WalkTrustedPath(folder_ + QStringLiteral("/classes.dat"), pf::kNoOtherOwner,
                            pf::MissingFolders::Leave, false, pf::WalkRule::LinksInSharedFolders);
    if (!walk.refused.isEmpty()) {
        *problem = QStringLiteral("The folder %1 is not used: %2; nothing was written.")
                       .arg(shownFolder(), walk.refused);
        return false;
    }
    if (walk.folder < 0) {
        *problem = walk.error == ENOENT || walk.error == ENOTDIR
                       ? QStringLiteral("No folder at %1.").arg(shownFolder())
                       : QStringLiteral("The folder %1 could not be reached (%2); nothing was "
                                        "written.")
                             .arg(shownFolder(), SystemReason(walk.error));
        return false;
    }
    folderFd_ = std::exchange(walk.folder, -1);
    folderInfo_ = walk.folderInfo;
    realFolder_ = pf::RealPathOf(folderFd_);
    if (realFolder_.isEmpty())
        realFolder_ = QDir(folder_).canonicalPath();
    // The lists already there are found by listing the folder.
    if (::faccessat(folderFd_, ".", R_OK | X_OK, AT_EACCESS) != 0) {
        *problem = QStringLiteral("This account may not list the folder %1; nothing was written.")
                       .arg(shownFolder());
        return false;
    }
    // Whoever else may write a folder without the sticky bit may rename or remove anything in
    // it, and put a link of their own at a name the tool is about to use.
    if (pf::WhoElseMayReplaceIn(folderInfo_, ::geteuid(), folderInfo_.st_uid, folderFd_).isEmpty())
        return true;
    *problem =
        QStringLiteral("The folder %1 may be changed by another account (%2), and it has no "
                       "sticky bit: whoever may write it could put a file or a link of "
                       "their own at any name made there, and the program refuses such a "
                       "class folder. Its owner, %3, gives it the sticky bit, which "
                       "keeps each file to its owner and the folder's owner: chmod +t %1 "
                       "(or, for a folder only the teacher writes, chmod go-w %1); nothing "
                       "was written.")
            .arg(shownFolder(), pf::WhoElseMayChange(folderInfo_, folderInfo_.st_uid, folderFd_),
                 pf::AccountName(folderInfo_.st_uid));
    return false;
}

std::optional<int> MakeFiles::refuseTheProgramsFolder()
{
    // The program reads the network lists from the folder above its own. Only a program that
    // the folder's trusted accounts put there counts: anyone else's file of that name is not
    // the program, and sends nobody elsewhere.
    struct stat info;
    if (::fstatat(folderFd_, "pemberic", &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    QString why;
    if (!S_ISREG(info.st_mode))
        why = pf::DescribeNotRegular(info.st_mode);
    else if (!pf::IsTrustedAccount(info.st_uid, folderInfo_.st_uid))
        why = QStringLiteral("it belongs to the account %1").arg(pf::AccountName(info.st_uid));
    else if (!(info.st_mode & 0111))
        why = QStringLiteral("it is not executable");
    if (why.isEmpty())
        return refuse(
            QStringLiteral("%1 holds the program (pemberic), which reads the network "
                           "lists from the folder above its own, %2: name that folder; "
                           "nothing was written.")
                .arg(shownFolder(), pf::ShellWord(QFileInfo(realFolder_).absolutePath())));
    warnings_.append(QStringLiteral("warning: %1 is not the program (%2), so the lists were "
                                    "written beside it.")
                         .arg(shownPath("pemberic"), why));
    return std::nullopt;
}

bool MakeFiles::readList(QByteArray *bytes, QString *problem)
{
    const QString shown = pf::ShellWord(list_);
    pf::TrustedPath walk = pf::WalkTrustedPath(list_, pf::kNoOtherOwner, pf::MissingFolders::Leave,
                                               true, pf::WalkRule::LinksInSharedFolders);
    if (!walk.refused.isEmpty()) {
        *problem = QStringLiteral("The list %1 is not read: %2.").arg(shown, walk.refused);
        return false;
    }
    if (walk.folder < 0 || !walk.exists) {
        *problem =
            walk.error == 0 || walk.error == ENOENT || walk.error == ENOTDIR
                ? QStringLiteral("No list at %1.").arg(shown)
                : QStringLiteral("Could not read %1 (%2).").arg(shown, SystemReason(walk.error));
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
    // What the list says is written into the class's files: only its owner's word counts, and
    // that must be an account trusted here.
    const QString others =
        read ? pf::WhoElseMayChange(info, walk.folderInfo.st_uid, fd) : QString();
    if (read && !others.isEmpty()) {
        ::close(fd);
        *problem = QStringLiteral("The list %1 is not used: %2, and what it says would be written "
                                  "into the class's files; copy it into a file of your own.")
                       .arg(shown, others);
        return false;
    }
    if (read && info.st_size > kMaxListBytes) {
        ::close(fd);
        *problem = QStringLiteral("%1 is %2 bytes long, and a class list is at most %3 bytes "
                                  "(1 MiB): is it the class list? Nothing was written.")
                       .arg(shown)
                       .arg(info.st_size)
                       .arg(kMaxListBytes);
        return false;
    }
    // Read up to one byte past the bound: a list that grew meanwhile is refused too.
    read = read && ReadWhole(fd, kMaxListBytes + 1, bytes);
    const int error = errno;
    ::close(fd);
    if (!read) {
        *problem = QStringLiteral("Could not read %1 (%2).").arg(shown, SystemReason(error));
        return false;
    }
    if (bytes->size() > kMaxListBytes) {
        *problem = QStringLiteral("%1 is longer than a class list (at most %2 bytes, 1 MiB): is "
                                  "it the class list? Nothing was written.")
                       .arg(shown)
                       .arg(kMaxListBytes);
        return false;
    }
    return true;
}

std::optional<int> MakeFiles::pickList(const char *name, const char *what, int length, int classAt,
                                       Old *old)
{
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(folderFd_, folderInfo_, QByteArray(name), folder_);
    if (spelling.name.isEmpty())
        return refuse(QStringLiteral("%1 holds %2 in more than one spelling, and the program "
                                     "reads none of them: %3; nothing was written.")
                          .arg(shownFolder(), QLatin1String(name), spelling.refusal));
    if (!spelling.ignored.isEmpty())
        notes_.append(QStringLiteral("%1: %2.").arg(QLatin1String(name), spelling.ignored));
    old->name = spelling.name;
    const QString shown = shownPath(old->name);
    if (::fstatat(folderFd_, old->name.constData(), &old->info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return notReplaced(
            QStringLiteral("%1 could not be looked at (%2)").arg(shown, SystemReason(errno)));
    }
    old->exists = true;
    old->trusted = pf::IsTrustedAccount(old->info.st_uid, folderInfo_.st_uid);
    // A list already there must be a plain file (a link would be replaced by a file, and another
    // account may have planted it), a network list, this account's to change, and the file's
    // only name, so that nothing else keeps reading the old list.
    if (S_ISLNK(old->info.st_mode))
        return notReplaced(QStringLiteral("%1 is a symbolic link (the account %2's); put the list "
                                          "itself at that name")
                               .arg(shown, pf::AccountName(old->info.st_uid)));
    if (!S_ISREG(old->info.st_mode))
        return notReplaced(QStringLiteral("%1: %2; the tool reads only the files themselves")
                               .arg(shown, pf::DescribeNotRegular(old->info.st_mode)));
    if (old->info.st_size > pf::kMaxRecordFileBytes)
        return notReplaced(QStringLiteral("%1 is longer than any file the program writes (%2 "
                                          "MiB): it is damage or a prank; put back a backup of "
                                          "it, or move it out of the folder")
                               .arg(shown)
                               .arg(pf::kMaxRecordFileBytes >> 20));
    Reached(MakeFilesStep::Looked, old->name);
    QString why;
    old->fd = OpenLookedAt(folderFd_, old->name, old->info, O_RDONLY, &why);
    if (old->fd < 0)
        return notReplaced(QStringLiteral("%1 could not be read (%2); it belongs to the account %3")
                               .arg(shown, why, pf::AccountName(old->info.st_uid)));
    QByteArray &bytes = old->bytes;
    struct stat now;
    if (::fstat(old->fd, &now) != 0 || now.st_size > pf::kMaxRecordFileBytes ||
        !ReadWhole(old->fd, now.st_size, &bytes))
        return notReplaced(QStringLiteral("%1 could not be read whole").arg(shown));
    old->info = now;
    // Records of this length whose class field is a network class, 01 to 98: a single-computer
    // roster (class 99) fails this even where its length is a multiple of the network one.
    bool network = bytes.size() % length == 0;
    for (qsizetype at = 0; network && at < bytes.size(); at += length) {
        const char tens = bytes[at + classAt];
        const char ones = bytes[at + classAt + 1];
        const int number = (tens - '0') * 10 + (ones - '0');
        network =
            tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9' && number >= 1 && number <= 98;
    }
    if (!network)
        return refuse(QStringLiteral("%1 is not a network %2 list (%3-character records), so it "
                                     "was not replaced; nothing was written. Is %4 the shared "
                                     "folder of the network classes?")
                          .arg(shown, QLatin1String(what))
                          .arg(length)
                          .arg(shownFolder()));
    if (old->trusted) {
        const QByteArray through = "/proc/self/fd/" + QByteArray::number(old->fd);
        if (::faccessat(AT_FDCWD, through.constData(), W_OK, AT_EACCESS) != 0)
            return notReplaced(QStringLiteral("%1 is read-only for this account").arg(shown));
    } else {
        notes_.append(
            QStringLiteral("The old %1 belonged to the account %2, who could change "
                           "it; the new one is a new file of %3's.")
                .arg(shown, pf::AccountName(old->info.st_uid),
                     pf::AccountName(::geteuid() == 0 ? folderInfo_.st_uid : ::geteuid())));
    }
    if (old->info.st_nlink > 1)
        return notReplaced(QStringLiteral("%1 has %2 names (hard links), which would keep the old "
                                          "list")
                               .arg(shown)
                               .arg(old->info.st_nlink));
    return std::nullopt;
}

bool MakeFiles::makeName(const QByteArray &prefix, Made *made, int *error)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 20; ++tries) {
        QByteArray name = prefix;
        for (int i = 0; i < 8; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        Reached(MakeFilesStep::Making, name);
        // Made anew, never through a link at the name, born readable and writable by this
        // account alone.
        const int fd = pf::OpenInFolder(folderFd_, name, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            *error = errno;
            return false;
        }
        if (::fchmod(fd, 0600) != 0 || ::fstat(fd, &made->info) != 0) {
            *error = errno;
            ::close(fd);
            (void)::unlinkat(folderFd_, name.constData(), 0);
            return false;
        }
        made->name = name;
        made->fd = fd;
        Reached(MakeFilesStep::Made, name);
        return true;
    }
    *error = EEXIST;
    return false;
}

// Gives the old list a second name of this run's own, which it keeps if the lists are not
// replaced, to be put back: only the file that was read, never a link put in its place.
bool MakeFiles::linkAside(const Old &old, Made *aside, int *error)
{
    for (int tries = 0; tries < 20; ++tries) {
        QByteArray name = "." + old.name + ".old.";
        name += QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        Reached(MakeFilesStep::Making, name);
        // Another account's list may not be given a second name (where hard links are
        // protected): it is moved aside instead, the new list taking the free name.
        const bool moved = !old.trusted;
        if (moved
                ? ::renameat(folderFd_, old.name.constData(), folderFd_, name.constData()) != 0
                : ::linkat(folderFd_, old.name.constData(), folderFd_, name.constData(), 0) != 0) {
            if (errno == EEXIST)
                continue;
            *error = errno;
            return false;
        }
        aside->name = name;
        aside->fd = ::openat(folderFd_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        aside->info = {};
        made_.push_back(*aside);
        struct stat kept;
        if (aside->fd < 0 ||
            ::fstatat(folderFd_, name.constData(), &kept, AT_SYMLINK_NOFOLLOW) != 0 ||
            kept.st_dev != old.info.st_dev || kept.st_ino != old.info.st_ino) {
            *error = aside->fd < 0 ? errno : EAGAIN;
            if (moved) // whatever was moved goes back to its name
                (void)::renameat(folderFd_, name.constData(), folderFd_, old.name.constData());
            return false;
        }
        made_.back().info = kept;
        return true;
    }
    *error = EEXIST;
    return false;
}

void MakeFiles::forget(Made &made, bool remove)
{
    if (made.fd < 0)
        return;
    // Removed only while the name still holds this run's file.
    struct stat there;
    if (remove && ::fstatat(folderFd_, made.name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        there.st_dev == made.info.st_dev && there.st_ino == made.info.st_ino)
        (void)::unlinkat(folderFd_, made.name.constData(), 0);
    ::close(made.fd);
    made.fd = -1;
}

std::optional<int> MakeFiles::writeBeside(const QByteArray &records, const Old &old,
                                          const char *what, Made *made)
{
    int error = 0;
    if (!makeName("." + old.name + ".new.", made, &error))
        return notReplaced(QStringLiteral("could not make a file in %1 (%2)")
                               .arg(shownFolder(), SystemReason(error)));
    made_.push_back(*made);
    const QString list = QLatin1String(what);
    if (!pf::WriteAll(made->fd, records.constData(), records.size(), 0))
        return notReplaced(QStringLiteral("could not write the new %1 list beside the old one (%2)")
                               .arg(list, SystemReason(errno)));
    if (::fsync(made->fd) != 0)
        return notReplaced(QStringLiteral("could not flush the new %1 list to disk (%2)")
                               .arg(list, SystemReason(errno)));
    QByteArray back;
    if (!ReadWhole(made->fd, records.size() + 1, &back) || back != records)
        return notReplaced(
            QStringLiteral("the new %1 list beside the old one did not read back whole").arg(list));
    return takeAttributes(old, what, *made);
}

std::optional<int> MakeFiles::takeAttributes(const Old &old, const char *what, Made &made)
{
    const QString list = QLatin1String(what);
    const bool root = ::geteuid() == 0;
    // A list replaced keeps its owner (when root runs this) and group, where they are accounts
    // trusted here; any other new list is this account's, or, as root, the folder owner's:
    // root never gives a list to anyone else.
    if (old.exists && old.trusted) {
        if (::fchown(made.fd, root ? old.info.st_uid : uid_t(-1), old.info.st_gid) != 0)
            return notReplaced(
                QStringLiteral("could not give the new %1 list the old one's %2 (%3)")
                    .arg(list, root ? QStringLiteral("owner and group") : QStringLiteral("group"),
                         SystemReason(errno)));
    } else if (root && folderInfo_.st_uid != 0 &&
               ::fchown(made.fd, folderInfo_.st_uid, gid_t(-1)) != 0) {
        return notReplaced(QStringLiteral("could not give the new %1 list to the folder's owner "
                                          "(%2)")
                               .arg(list, SystemReason(errno)));
    }
    // The class reads the lists, the teacher alone writes them, and no account outside the class
    // reads them, whatever the umask: the old mode without the group's write or anything of
    // others', or a first list given to the class as the program gives its own.
    if (old.exists && old.trusted
            ? ::fchmod(made.fd, old.info.st_mode & 0750) != 0
            : pf::WidenToClass(made.fd, folderFd_, pf::Writers::Owner) == mode_t(-1))
        return notReplaced(QStringLiteral("could not give the new %1 list its mode (%2)")
                               .arg(list, SystemReason(errno)));
    if (old.exists && old.trusted) {
        // The old list's access list, with the write taken off its mask (which bounds every
        // entry but the owner's) and everything off others, so no entry grants writing, nor
        // others reading, not even for a moment: it is set so from the start.
        const ssize_t size = ::fgetxattr(old.fd, kAccessList, nullptr, 0);
        if (size > 0) {
            QByteArray entries(size, '\0');
            const ssize_t got = ::fgetxattr(old.fd, kAccessList, entries.data(), size_t(size));
            if (got != size || (got - 4) % 8 != 0)
                return notReplaced(
                    QStringLiteral("could not read the old %1 list's access list").arg(list));
            bool hasMask = false;
            for (qsizetype at = 4; at < got; at += 8)
                hasMask =
                    hasMask || qFromLittleEndian<quint16>(entries.constData() + at) == kAclMask;
            for (qsizetype at = 4; at < got; at += 8) {
                const quint16 tag = qFromLittleEndian<quint16>(entries.constData() + at);
                if (tag == kAclMask || tag == kAclOther || (!hasMask && tag == kAclGroupObject)) {
                    const quint16 permission =
                        tag == kAclOther
                            ? 0
                            : qFromLittleEndian<quint16>(entries.constData() + at + 2) & ~kAclWrite;
                    qToLittleEndian<quint16>(permission, entries.data() + at + 2);
                }
            }
            if (::fsetxattr(made.fd, kAccessList, entries.constData(), size_t(got), 0) != 0)
                return notReplaced(
                    QStringLiteral("could not give the new %1 list the old one's access list (%2)")
                        .arg(list, SystemReason(errno)));
        } else if (size < 0 && errno != ENODATA && errno != EOPNOTSUPP) {
            return notReplaced(QStringLiteral("could not read the old %1 list's access list (%2)")
                                   .arg(list, SystemReason(errno)));
        }
    }
    struct stat now;
    // Others may read a list only where everyone may write the folder, and so is the class.
    const mode_t closed = folderInfo_.st_mode & S_IWOTH ? 022 : 027;
    if (::fstat(made.fd, &now) != 0 || (now.st_mode & closed) != 0)
        return notReplaced(QStringLiteral("could not take the group's write and everything of "
                                          "others' off the new %1 list")
                               .arg(list));
    if (old.exists && old.trusted && (old.info.st_mode & 027)) {
        QStringList lost;
        if (old.info.st_mode & 020)
            lost.append(QStringLiteral("its group change it"));
        if (old.info.st_mode & 002)
            lost.append(QStringLiteral("every account change it"));
        if (old.info.st_mode & 005)
            lost.append(QStringLiteral("accounts outside the class read it"));
        notes_.append(QStringLiteral("The old %1 let %2 (mode %3); the new one's mode is %4: the "
                                     "class reads the lists, the teacher alone writes them, and "
                                     "no account outside the class reads them.")
                          .arg(shownPath(old.name), lost.join(QStringLiteral(" and ")),
                               pf::OctalMode(old.info.st_mode), pf::OctalMode(now.st_mode)));
    }
    return std::nullopt;
}

QString MakeFiles::recordsMend(const QByteArray &name, const struct stat &info, bool readable) const
{
    const uid_t keeper = folderInfo_.st_uid;
    const QString command =
        MendRecordsCommand(pf::ProgramFolder(), QFileInfo(folder_).absoluteFilePath());
    const QString mend = QStringLiteral("the folder's owner, %1, mends it with the command below, "
                                        "which keeps every record it can read in a new file of "
                                        "the folder owner's that the class may write, and keeps "
                                        "the old file aside:\n    %2")
                             .arg(pf::AccountName(keeper), command);
    const bool unreadable = S_ISREG(info.st_mode) &&
                            !(readable && pf::AccountMayRead(keeper, info, folderInfo_.st_gid));
    // Only the file's owner may make it readable, and only a file of one name is that owner's
    // alone to open up: another name may be another class's records. Nobody is given a command
    // on a file that is not theirs, and root none on a file in a folder others may change.
    const QString capitalised = mend.left(1).toUpper() + mend.mid(1);
    if (!unreadable)
        return capitalised;
    if (info.st_nlink > 1 || info.st_uid == 0)
        return QStringLiteral("%1 cannot read it (its owner is %2). %3")
            .arg(pf::AccountName(keeper), pf::AccountName(info.st_uid), capitalised);
    const QString path = pf::ShellWord(QFileInfo(pathOf(name)).absoluteFilePath());
    QString open;
    if (info.st_uid == keeper) {
        open = QStringLiteral("chmod u+r %1").arg(path);
    } else {
        struct stat groupReads = info;
        groupReads.st_mode |= S_IRGRP;
        open = pf::AccountMayRead(keeper, groupReads, folderInfo_.st_gid)
                   ? QStringLiteral("chmod g+r %1").arg(path)
                   : QStringLiteral("chgrp %1 %2 && chmod g+r %2")
                         .arg(pf::GroupWord(folderInfo_.st_gid), path);
    }
    return QStringLiteral("%1 cannot read it. First its owner, %2, who alone may make it "
                          "readable, runs on that file of its own:\n    %3\nThen %4")
        .arg(pf::AccountName(keeper), pf::AccountName(info.st_uid), open, mend);
}

int MakeFiles::makeRecords(QString *said)
{
    const QString lead = QStringLiteral("Both lists were replaced, but ");
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(folderFd_, folderInfo_, QByteArray("RECORDS.DAT"), folder_);
    if (spelling.name.isEmpty()) {
        warnings_.append(QStringLiteral("warning: RECORDS.DAT: %1.").arg(spelling.refusal));
        return 0;
    }
    if (!spelling.ignored.isEmpty())
        notes_.append(QStringLiteral("RECORDS.DAT: %1.").arg(spelling.ignored));
    const QByteArray name = spelling.name;
    struct stat there;
    if (::fstatat(folderFd_, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        // One that is there is left as it is, unless the class's records in it are not safe.
        QString why;
        bool readable = true;
        if (S_ISLNK(there.st_mode))
            why = QStringLiteral("is a symbolic link, which the account %1 made")
                      .arg(pf::AccountName(there.st_uid));
        else if (!S_ISREG(there.st_mode))
            why =
                QStringLiteral("is no records file: %1").arg(pf::DescribeNotRegular(there.st_mode));
        else if (!pf::IsTrustedAccount(there.st_uid, folderInfo_.st_uid))
            why = QStringLiteral("belongs to the account %1, who may take the class's writing "
                                 "away or the records themselves")
                      .arg(pf::AccountName(there.st_uid));
        else if (there.st_nlink > 1)
            why = QStringLiteral("has %1 names (hard links): whoever holds another name keeps "
                                 "the class's records")
                      .arg(there.st_nlink);
        if (why.isEmpty()) {
            QString problem;
            const int fd = OpenLookedAt(folderFd_, name, there, O_RDONLY, &problem);
            if (fd >= 0) {
                ::close(fd);
                return 0;
            }
            readable = false;
            why = QStringLiteral("cannot be read by this account (%1; it belongs to the account "
                                 "%2, mode %3)")
                      .arg(problem, pf::AccountName(there.st_uid), pf::OctalMode(there.st_mode));
        }
        return refuse(lead + QStringLiteral("the class's records file %1 %2. %3")
                                 .arg(shownPath(name), why, recordsMend(name, there, readable)));
    }
    // None there: the teacher's empty one, made as the program makes its own: born this account's
    // alone, then given to the class as the program gives it (pf::WidenToClass). It takes its
    // name only where nothing is there by then.
    Made made;
    int error = 0;
    if (!makeName(".RECORDS.DAT.", &made, &error))
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: could not "
                                            "make a file in %2 (%3). Run the command again.")
                                 .arg(shownPath(name), shownFolder(), SystemReason(error)));
    made_.push_back(made);
    if (::geteuid() == 0 && folderInfo_.st_uid != 0)
        (void)::fchown(made.fd, folderInfo_.st_uid, gid_t(-1));
    struct stat file;
    if (pf::WidenToClass(made.fd, folderFd_, pf::Writers::Class) == mode_t(-1) ||
        ::fstat(made.fd, &file) != 0)
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: could not "
                                            "give it its mode (%2). Run the command again.")
                                 .arg(shownPath(name), SystemReason(errno)));
    Reached(MakeFilesStep::Making, name);
    // A second name, never replacing: a file a classmate made at the name meanwhile stays, and
    // is said.
    if (::linkat(folderFd_, made.name.constData(), folderFd_, name.constData(), 0) != 0) {
        const int linkError = errno;
        if (linkError == EEXIST &&
            ::fstatat(folderFd_, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            return refuse(lead + QStringLiteral("the account %1 put %2 at %3 while this command "
                                                "made the class's own, so the class's records "
                                                "would go into a file of %1's. %4")
                                     .arg(pf::AccountName(there.st_uid),
                                          S_ISLNK(there.st_mode) ? QStringLiteral("a symbolic link")
                                                                 : QStringLiteral("a file"),
                                          shownPath(name), recordsMend(name, there, true)));
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: could not "
                                            "give it its name (%2). Run the command again; until "
                                            "then, the first student's program to save a record "
                                            "makes it, and that student owns it.")
                                 .arg(shownPath(name), SystemReason(linkError)));
    }
    *said = QStringLiteral("Made the empty records file %1 (%2, group %3), where the class's "
                           "records go.")
                .arg(shownPath(name), ModeText(file.st_mode), pf::GroupWord(file.st_gid));
    return 0;
}

std::optional<int> MakeFiles::addToOldLists(const Old &classes, const Old &students,
                                            ParsedList *parsed)
{
    // What the lists there say is kept: only a list nobody else could have changed is believed.
    for (const Old *old : {&classes, &students})
        if (old->exists && !old->trusted)
            return notReplaced(QStringLiteral("%1 belongs to the account %2, who could have "
                                              "changed what it says, and its entries would be "
                                              "kept; the folder's owner, %3, moves it out of the "
                                              "folder, or writes the whole lists anew with "
                                              "make-files")
                                   .arg(shownPath(old->name), pf::AccountName(old->info.st_uid),
                                        pf::AccountName(folderInfo_.st_uid)));
    const auto classAt = [](const QByteArray &bytes, qsizetype at) {
        return (bytes[at] - '0') * 10 + (bytes[at + 1] - '0');
    };
    for (qsizetype at = 0; at < classes.bytes.size(); at += kClassRecordLength)
        if (classAt(classes.bytes, at + 30) == moving_->number) {
            const QString name =
                pf::CodesToUnicode(pf::DecodeCp1252Bytes(classes.bytes.mid(at, 25)));
            return notReplaced(QStringLiteral("class %1 is already in %2, \"%3\": choose a "
                                              "class number not in use")
                                   .arg(moving_->number)
                                   .arg(shownPath(classes.name), Shown(name.trimmed())));
        }
    for (qsizetype at = 0; at < students.bytes.size(); at += kNetworkStudentRecordLength)
        if (classAt(students.bytes, at + 23) == moving_->number)
            return notReplaced(QStringLiteral("%1 already holds students of class %2: choose a "
                                              "class number not in use")
                                   .arg(shownPath(students.name))
                                   .arg(moving_->number));
    parsed->classes = classes.bytes + parsed->classes;
    parsed->students = students.bytes + parsed->students;
    return std::nullopt;
}

std::optional<int> MakeFiles::appendRecords()
{
    const QString path = folder_ + QStringLiteral("/RECORDS.DAT");
    recordsPath_ = pf::ShellWord(path);
    const QString mend =
        MendRecordsCommand(pf::ProgramFolder(), QFileInfo(folder_).absoluteFilePath());
    const auto refused = [&](const QString &why) {
        return refuse(QStringLiteral("Nothing was changed: the class's records file %1 %2, so the "
                                     "class's records are not added to it. The folder's owner, "
                                     "%3, mends it with the command below, which keeps every "
                                     "record it can read in a new file of the folder owner's "
                                     "that the class may write, and keeps the old file aside; "
                                     "then run this command again:\n    %4")
                          .arg(recordsPath_, why, pf::AccountName(folderInfo_.st_uid), mend));
    };
    // Opened as the program opens it to add a record: the same walk, the same refusals (a link
    // or a folder another account made, a second name, a file over the bound), the same lock;
    // one that is not there is made as the program makes it. A classmate's save holds the lock
    // for a moment only.
    auto file = std::make_unique<pf::RecordFile>();
    QElapsedTimer waited;
    waited.start();
    pf::FileError error;
    while ((error = file->open(path, kActivityRecordLength, pf::OpenMode::Append,
                               pf::Sharing::LockReadWrite, pf::Rewrites::None,
                               pf::Writers::Class)) == pf::FileError::LockConflict &&
           waited.elapsed() < kRecordsLockWaitMs)
        ::usleep(100 * 1000);
    if (error == pf::FileError::LockConflict)
        return refuse(QStringLiteral("Nothing was changed: another program has held the class's "
                                     "records file %1 for %2 seconds (a classmate's save takes "
                                     "a moment; `fuser -v %1` names who holds it). Run this "
                                     "command again when the class is not working.")
                          .arg(recordsPath_)
                          .arg(kRecordsLockWaitMs / 1000));
    if (error != pf::FileError::None)
        return refused(QStringLiteral("cannot take records (%1)").arg(file->reason()));
    // Only the folder owner's own file is the class's: anyone else's could be taken away.
    if (file->checkMayRewrite() != pf::FileError::None)
        return refused(QStringLiteral("is not this account's (%1)").arg(file->reason()));
    const qint64 size = file->size();
    if (size < 0 || size % kActivityRecordLength != 0)
        return refused(size < 0 ? QStringLiteral("cannot be measured (%1)").arg(file->reason())
                                : QStringLiteral("ends in part of a record"));
    if (size + moving_->records.size() > pf::kMaxRecordFileBytes)
        return refuse(QStringLiteral("Nothing was changed: the class's records file %1 holds %2 "
                                     "bytes, and with the %3 records added it would be longer "
                                     "than any records file the program reads (%4 MiB).")
                          .arg(recordsPath_)
                          .arg(size)
                          .arg(moving_->records.size() / kActivityRecordLength)
                          .arg(pf::kMaxRecordFileBytes >> 20));
    recordsBefore_ = size / kActivityRecordLength;
    records_ = std::move(file);
    if (!moving_->records.isEmpty() &&
        records_->appendRecords(moving_->records) != pf::FileError::None)
        return refuse(QStringLiteral("Nothing was changed: the records could not be added to %1 "
                                     "(%2).")
                          .arg(recordsPath_, records_->reason()));
    return std::nullopt;
}

int MakeFiles::run()
{
    QString problem;
    if (!walkFolder(&problem))
        return refuse(problem);
    if (const std::optional<int> refused = refuseTheProgramsFolder())
        return *refused;
    ParsedList parsed;
    if (moving_) {
        parsed.classes = moving_->classRecord;
        parsed.students = moving_->students;
        parsed.classCount = 1;
        parsed.studentCount = moving_->studentCount;
    } else {
        QByteArray bytes;
        if (!readList(&bytes, &problem))
            return refuse(problem);
        parsed = ParseList(bytes, pf::ShellWord(list_), offset_);
        if (!parsed.problem.isEmpty())
            return refuse(parsed.problem);
        warnings_ = parsed.warnings + warnings_;
    }

    Old classes;
    Old students;
    if (const auto refused = pickList("classes.dat", "class", kClassRecordLength, 30, &classes))
        return *refused;
    if (const auto refused =
            pickList("students.dat", "student", kNetworkStudentRecordLength, 23, &students))
        return *refused;
    if (moving_)
        if (const auto refused = addToOldLists(classes, students, &parsed))
            return *refused;
    const auto closeOld = [&] {
        for (Old *old : {&classes, &students})
            if (old->fd >= 0)
                ::close(std::exchange(old->fd, -1));
    };
    Made newClasses;
    Made newStudents;
    std::optional<int> failed = writeBeside(parsed.classes, classes, "class", &newClasses);
    if (!failed)
        failed = writeBeside(parsed.students, students, "student", &newStudents);
    closeOld();
    if (failed)
        return *failed;
    // The records go in first, under their lock, which is held until both lists are in place:
    // a list that cannot follow takes them back out.
    if (moving_)
        if (const auto refused = appendRecords())
            return *refused;

    // A second name of the old student list, to put it back if the class list cannot follow it.
    Made aside;
    if (students.exists) {
        int error = 0;
        if (!linkAside(students, &aside, &error))
            return notReplaced(QStringLiteral("could not keep the old student list aside (%1)")
                                   .arg(SystemReason(error)));
    }
    const QString studentsPath = shownPath(students.name);
    const QString classesPath = shownPath(classes.name);
    // A list's name the folder did not hold is new: a rename takes it whatever was put there
    // meanwhile, never following it.
    if (!students.exists)
        Reached(MakeFilesStep::Making, students.name);
    if (::renameat(folderFd_, newStudents.name.constData(), folderFd_, students.name.constData()) !=
        0)
        return notReplaced(QStringLiteral("could not put the new student list in place (%1)")
                               .arg(SystemReason(errno)));
    if (!classes.exists)
        Reached(MakeFilesStep::Making, classes.name);
    if (::renameat(folderFd_, newClasses.name.constData(), folderFd_, classes.name.constData()) !=
        0) {
        const QString said = SystemReason(errno);
        int back = 0;
        if (students.exists)
            back = ::renameat(folderFd_, aside.name.constData(), folderFd_,
                              students.name.constData()) == 0
                       ? 0
                       : errno;
        else
            back = ::unlinkat(folderFd_, students.name.constData(), 0) == 0 ? 0 : errno;
        if (back != 0) {
            // The old student list stays at its second name.
            for (Made &made : made_)
                if (made.name == aside.name)
                    forget(made, false);
            return refuse(QStringLiteral("The class list was not replaced (%1), and the old "
                                         "student list could not be put back (%2): it is kept "
                                         "as %3; %4 holds the new one.")
                              .arg(said, SystemReason(back),
                                   students.exists ? shownPath(aside.name)
                                                   : QStringLiteral("nothing, there was none"),
                                   studentsPath));
        }
        return notReplaced(
            QStringLiteral("could not put the new class list in place (%1)").arg(said));
    }
    // The new lists have their names now: nothing of them is removed, nor of the records added.
    for (Made &made : made_)
        if (made.name == newClasses.name || made.name == newStudents.name)
            forget(made, false);
    keepRecords_ = true;

    QString recordsMade;
    const int records = moving_ ? 0 : makeRecords(&recordsMade);
    // Both renames reach the disk before the command says they are done.
    const int flush = ::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = flush >= 0 && ::fsync(flush) == 0;
    const int flushError = errno;
    if (flush >= 0)
        ::close(flush);
    for (Made &made : made_)
        forget(made, true);
    made_.clear();
    records_.reset();
    if (records != 0)
        return records;
    if (!flushed)
        return refuse(QStringLiteral("Both lists were replaced, but %1 could not be flushed to "
                                     "disk (%2): until the system writes it, a power cut may "
                                     "bring back the old lists.")
                          .arg(shownFolder(), SystemReason(flushError)));
    const auto count = [](int n, const char *what) {
        return QStringLiteral("%1 %2 record%3")
            .arg(n)
            .arg(QLatin1String(what))
            .arg(n == 1 ? "" : "s");
    };
    if (moving_)
        Print(stdout,
              QStringLiteral("Added class %1, \"%2\", and its %3 to %4 and %5, and its %6 "
                             "to %7.")
                  .arg(QString::number(moving_->number), Shown(moving_->name),
                       count(moving_->studentCount, "student"), classesPath, studentsPath,
                       count(int(moving_->records.size() / kActivityRecordLength), "activity"),
                       recordsPath_));
    else
        Print(stdout, QStringLiteral("Wrote %1 to %2 and %3 to %4.")
                          .arg(count(parsed.classCount, "class"), classesPath,
                               count(parsed.studentCount, "student"), studentsPath));
    if (!recordsMade.isEmpty())
        Print(stdout, recordsMade);
    for (const QString &note : notes_)
        Print(stdout, note);
    if (!parsed.passwords.isEmpty()) {
        Print(stdout, QStringLiteral("These students have a password to type at login (a line "
                                     "without \"-\" before a name makes the name's first word the "
                                     "password):"));
        for (const QString &line : parsed.passwords)
            Print(stdout, line);
    }
    std::fflush(stdout);
    for (const QString &warning : warnings_)
        Print(stderr, warning);
    return 0;
}

} // namespace

void SetMakeFilesStepHookForTest(void (*hook)(MakeFilesStep step, const QByteArray &name))
{
    gStepHook = hook;
}

int AddClassToFolder(const MovingClass &moving, const QString &folder)
{
    ::signal(SIGXFSZ, SIG_IGN);
    return MakeFiles(moving, QDir::cleanPath(folder)).run();
}

int MakeClassFiles(const QStringList &arguments)
{
    // A write past the file-size limit fails with EFBIG and is told, rather than ending the tool.
    ::signal(SIGXFSZ, SIG_IGN);
    QStringList rest = arguments;
    int offset = 7;
    bool sound = true;
    if (!rest.isEmpty() && rest.front() == u"--offset") {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        sound = rest.size() >= 2 && digits.match(rest[1]).hasMatch();
        offset = sound ? rest[1].toInt() : 0;
        sound = sound && offset >= 1 && offset <= 127;
        rest = rest.mid(2);
    }
    if (!sound || rest.size() != 2 || rest[0].isEmpty() || rest[1].isEmpty()) {
        Print(stderr, QStringLiteral("Usage: pemberic-class make-files [--offset N (1-127)] LIST "
                                     "FOLDER (bash scripts/make-class-files.sh takes the same)"));
        return 2;
    }
    QString folder = QDir::cleanPath(rest[1]);
    return MakeFiles(offset, rest[0], folder).run();
}

} // namespace class_tools
