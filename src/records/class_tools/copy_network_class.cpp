// pemberic-class copy FOLDER CLASS COPY: one class of a network classroom copied into a folder of
// the teacher's own, as a single computer's class that the program opens there with Manage
// Student Records: the class's students (under class 99, the single computer's), the class's
// records as they are, and the class's program. Run again, it brings the same copy up to date.
//
// The copy's program runs as the teacher, so it is taken only where nobody but root, this account
// and one more account could have changed it or any folder on its way: the owner of the class
// folder when nobody else may change the folder it is in, else the owner of that folder, which
// others share (below a folder others may change, only its owner is trusted). The class folder's
// files are looked at and opened in the folder that walk reached, never through a link and never
// waiting, each read through the descriptor that was checked. Everything is read before anything
// is written; the copy's files are made in the copy folder, born the teacher's alone, and renamed
// into place.

#include "records/class_tools/test_hooks.h"

#include "platform/clean_up.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace class_tools
{

namespace
{

void (*gLookedHook)(const QByteArray &) = nullptr;
void (*gCopyingHook)(const QByteArray &) = nullptr;

// The program is no record file, but no build of it comes near this: a longer file is not it.
constexpr qint64 kMaxProgramBytes = qint64(1) << 30;
// The copy's mark: the class folder and the class it is the copy of.
constexpr char kMarkName[] = ".network-class-copy";
constexpr qint64 kMaxMarkBytes = 64 << 10;
// The files the copy writes, each under a scratch name of its own (pf::MakeScratchFile) until all
// are written and renamed into place.
constexpr const char *kCopyFiles[] = {kMarkName, "pemberic", kStudentsDat, kRecordsDat};

QString Joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Why the copy ends, before anything was changed (or with everything put back).
struct Refusal {
    QString text;
    QStringList left = {}; // what the clean-up after it could not remove, each said whole
    bool whole = false;    // the text is the whole message, which says what was changed
};

// An open descriptor, closed with its owner.
class Fd
{
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

QString KindWords(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// The path of an open folder or file as the system resolved it; `fallback` when unknown.
QString RealPathOf(int fd, const QString &fallback)
{
    const QString path = pf::RealPathOf(fd);
    return path.isEmpty() ? fallback : path;
}

// The class folder, walked: open (O_PATH), what it is, the path as messages name it, and the
// account trusted beside root and this one.
struct ClassFolder {
    Fd fd;
    struct stat info = {};
    QString path;
    uid_t trusted = pf::kNoOtherOwner;
};

// The mend for a file of the class folder that is not the folder owner's, or cannot be read by
// this account: the records kept, in a file of the folder owner's.
QString RecordsMend(const ClassFolder &folder, bool readable)
{
    const QString owner = pf::AccountName(folder.info.st_uid);
    const QString mend = CommandFor(folder.info.st_uid, folder.path, "mend-records", {folder.path});
    if (readable)
        return QStringLiteral("to make it a file of the class folder's owner again, keeping every "
                              "record, the account %1 runs: %2")
            .arg(owner, mend);
    // Nothing is given to root: the name may be a second name of anyone's file.
    return QStringLiteral("the account %1 runs the mend, which puts the file aside unread and "
                          "keeps the class's records in a new file of its own (only the file's "
                          "owner can let the records in the old one be read): %2")
        .arg(owner, mend);
}

// The mend for a class list of the class folder that this account cannot read: the folder's
// owner moves the name aside, with a command that moves the name alone and never replaces a
// taken one, and writes the lists anew; the file, and any other name it has, stay as they are.
QString ListMend(const ClassFolder &folder, const QString &file)
{
    return QStringLiteral("the account %1, who owns the class folder, moves it aside with a "
                          "command that moves the name alone and never replaces a taken one "
                          "(when that name is taken, nothing moves: pick another): %2; then "
                          "writes the class lists anew with %3 make-files")
        .arg(pf::AccountName(folder.info.st_uid), MoveNameAsideCommand(file),
             QString::fromLatin1(kToolName));
}

// A file of the class folder, opened and read whole through the descriptor that was checked.
struct ClassFile {
    QString path;     // as messages name it, in the folder's spelling; empty when none is there
    QByteArray bytes; // what it holds
    struct stat info = {};
};

// Reads the file `name` of the class folder into `file`: for the records, only once no change of
// the folder owner's to them is unfinished (SettleUnfinishedChange), which the copy, writing
// nothing in the class folder, never finishes itself; this copy runs `again` once it is done.
std::optional<Refusal> ReadClassFile(const ClassFolder &folder, const QByteArray &name,
                                     const QString &again, ClassFile *file, QStringList *notes)
{
    QString ignored;
    QString refusal;
    const pf::LastNamePicker pick = pf::RecordFileSpellingPicker(folder.path, &ignored);
    const QByteArray spelling = pick(folder.fd.get(), folder.info, name, &refusal);
    const QString shownName = QString::fromLatin1(name);
    if (spelling.isEmpty())
        return Refusal{shownName + QStringLiteral(": ") + refusal};
    if (!ignored.isEmpty())
        notes->append(shownName + QStringLiteral(": ") + ignored + u'.');
    const QString path = Joined(folder.path, pf::PathOfNative(spelling));
    const QString word = pf::ShellWord(path);
    struct stat looked;
    if (::fstatat(folder.fd.get(), spelling.constData(), &looked, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return std::nullopt; // none there
        return Refusal{QStringLiteral("Could not look at %1 (%2)").arg(word, SystemReason(errno))};
    }
    file->path = path;
    const auto notRegular = [&](mode_t mode) {
        return Refusal{QStringLiteral("%1 is %2, not a regular file: the copy reads only the files "
                                      "themselves")
                           .arg(word, KindWords(mode))};
    };
    const auto tooLong = [&](qint64 length) {
        return Refusal{
            QStringLiteral("%1 is %2 bytes long, longer than any file the program writes (%3 "
                           "MiB): it is damage or a prank; its owner, %4, or the class folder's "
                           "owner moves it out of the folder (mv, which moves the name and follows "
                           "no link), and the teacher puts back a backup of it")
                .arg(word, QString::number(length), QString::number(pf::kMaxRecordFileBytes >> 20),
                     pf::AccountName(looked.st_uid))};
    };
    if (!S_ISREG(looked.st_mode))
        return notRegular(looked.st_mode); // never opened
    if (looked.st_size > pf::kMaxRecordFileBytes)
        return tooLong(looked.st_size);
    // A file with a second name is never read: it may be another class's. The class's records
    // then stay out of the copy, and the note says why; a list stops it.
    if (pf::HasSecondName(looked)) {
        file->info = looked;
        if (OwnFileNamed(name) == OwnFile::Records)
            return std::nullopt;
        return Refusal{QStringLiteral("%1 is not read: %2; %3")
                           .arg(word, pf::SecondNameReason(looked), ListMend(folder, path))};
    }
    if (gLookedHook)
        gLookedHook(spelling);
    // A file made at the name meanwhile may take the old one's inode number: what was opened must
    // be the file looked at (OpenOneNamed), and unchanged since the look.
    Fd fd(pf::OpenOneNamed(folder.fd.get(), spelling, looked, O_RDONLY, nullptr, &file->info));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ELOOP)
            return notRegular(S_IFLNK);
        if (error == ENOENT || error == ENXIO || error == ESTALE || error == EMLINK)
            return Refusal{QStringLiteral("%1 was replaced while it was looked at: run the copy "
                                          "again")
                               .arg(word)};
        QString why = QStringLiteral("Could not read %1 (%2): it is the account %3's, with mode %4")
                          .arg(word, SystemReason(error), pf::AccountName(looked.st_uid),
                               pf::OctalMode(looked.st_mode));
        if (error == EACCES && OwnFileNamed(name) == OwnFile::Records)
            why += QStringLiteral("; ") + RecordsMend(folder, false);
        else if (error == EACCES)
            why += QStringLiteral("; ") + ListMend(folder, path);
        return Refusal{why};
    }
    if (file->info.st_ctim.tv_sec != looked.st_ctim.tv_sec ||
        file->info.st_ctim.tv_nsec != looked.st_ctim.tv_nsec)
        return Refusal{
            QStringLiteral("%1 was replaced while it was looked at: run the copy again").arg(word)};
    // A save holds the records' lock for a moment; a change of the folder owner's may be half
    // made while its lock, or its journal, says so.
    if (OwnFileNamed(name) == OwnFile::Records) {
        const bool locked = pf::WaitForRecordFileLock(fd.get(), false);
        const UnfinishedChange change = SettleUnfinishedChange(
            folder.fd.get(), spelling, folder.path, fd.get(),
            locked || !pf::IsLockHeldElsewhere(errno) ? HeldAs::Readers : HeldAs::LockedElsewhere);
        if (change.kind != UnfinishedChange::Kind::None)
            return Refusal{UnfinishedChangeSaid(change, word, pf::AccountName(::geteuid()), again,
                                                pf::AccountName(folder.info.st_uid),
                                                CommandFor(folder.info.st_uid, folder.path,
                                                           "mend-records", {folder.path})),
                           {},
                           true};
    }
    // Read through what was opened, within the bound however it grows meanwhile.
    if (!pf::ReadUpTo(fd.get(), pf::kMaxRecordFileBytes + 1, &file->bytes))
        return Refusal{QStringLiteral("Could not read %1 (%2)").arg(word, SystemReason(errno))};
    if (file->bytes.size() > pf::kMaxRecordFileBytes)
        return tooLong(file->bytes.size());
    return std::nullopt;
}

// Keeps, of the records of the given length (a part of a record at the end is no record), those
// whose two-character class field at `at` reads as `number` (as the program reads such a field:
// blanks skipped, then the digits: "05", " 5" and "5x" read as 5), each cut to `keep` bytes and
// followed by `suffix`: in place, since a kept record is never longer than the record it comes
// from, so that a file at the bound needs no second buffer.
void KeepClassRecords(QByteArray *bytes, int length, int at, int number, int keep,
                      const QByteArray &suffix)
{
    char *data = bytes->data();
    qsizetype out = 0;
    const qsizetype whole = bytes->size() - bytes->size() % length;
    for (qsizetype i = 0; i < whole; i += length) {
        if (FieldNumber(data + i + at, 2) != number)
            continue;
        std::memmove(data + out, data + i, size_t(keep));
        out += keep;
        std::memcpy(data + out, suffix.constData(), size_t(suffix.size()));
        out += suffix.size();
    }
    bytes->truncate(out);
}

// A class record's percent field as the network login reads it: digits between blanks, 1 to 100,
// else 60.
int PassingPercent(const char *field)
{
    QByteArray digits = QByteArray(field, 3).trimmed();
    if (digits.isEmpty() || digits.size() > 3 ||
        !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return 60;
    const int percent = digits.toInt();
    return percent >= 1 && percent <= 100 ? percent : 60;
}

// The class's name as the list holds it, without the blanks that fill its field: a text others
// wrote, for a message to show through pf::ShownName.
QString ClassName(const char *field)
{
    QString name = pf::CodesToUnicode(pf::DecodeCp1252Bytes(QByteArray(field, 25)));
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

// Walks the class folder and its program. The account trusted beside root and this one is the
// class folder's owner where nobody else may change the folder it is in, else the owner of that
// folder, which others share; every folder from "/" to the program, and the program, must then be
// nobody else's to change (WalkRule::EveryPart).
std::optional<Refusal> WalkClassFolder(const QString &given, ClassFolder *folder,
                                       pf::TrustedPath *program)
{
    if (pf::NativePath(given).size() >= PATH_MAX)
        return Refusal{QStringLiteral("The class folder's name is %1 characters long, longer than "
                                      "any path the system opens")
                           .arg(given.size())};
    const QString path = pf::WholePath(given);
    const QString word = pf::ShellWord(path);
    const pf::TrustedPath seen =
        pf::WalkTrustedPath(path, pf::kNoOtherOwner, pf::MissingFolders::Leave, true,
                            pf::WalkRule::LinksInSharedFolders);
    if (!seen.refused.isEmpty())
        return Refusal{
            QStringLiteral("The class folder %1 is not used: %2").arg(word, seen.refused)};
    if (seen.folder < 0 || !seen.exists)
        return Refusal{QStringLiteral("No folder at %1").arg(word)};
    if (!S_ISDIR(seen.info.st_mode))
        return Refusal{
            QStringLiteral("%1 is %2, not a folder").arg(word, KindWords(seen.info.st_mode))};
    const uid_t owner = seen.info.st_uid;
    folder->trusted = pf::OthersWhoMayChange(seen.folderInfo, owner, seen.folder).nobody()
                          ? owner
                          : seen.folderInfo.st_uid;
    folder->path = path;

    if (gLookedHook)
        gLookedHook("Program");
    const QString programFolder = Joined(path, QStringLiteral("Program"));
    const QString programFile = Joined(programFolder, QStringLiteral("pemberic"));
    *program = pf::WalkTrustedPath(programFile, folder->trusted, pf::MissingFolders::Leave, false,
                                   pf::WalkRule::EveryPart);
    if (!program->refused.isEmpty()) {
        const QString part = program->refusedPart;
        QString mend;
        // The program and its folder are nobody else's to write; a folder above, as the walk
        // mends it.
        if (program->mend.startsWith(QStringLiteral("chmod")))
            mend = QStringLiteral("%1 mends it with: %2")
                       .arg(pf::MendRunner(program->mendBy),
                            part == programFolder || part == programFile
                                ? QStringLiteral("chmod go-w ") + pf::ShellWord(part)
                                : program->mend);
        else
            mend = QStringLiteral("copy the class from the folder the teacher or root made for it "
                                  "(docs/teachers.md, Network mode)");
        const QString trusted = pf::IsTrustedAccount(folder->trusted)
                                    ? QString()
                                    : QStringLiteral(" (there, only root, this account and %1 are "
                                                     "trusted)")
                                          .arg(pf::AccountName(folder->trusted));
        return Refusal{QStringLiteral("The class's program %1 is not copied: %2%3, so another "
                                      "account could put a program of its own in the copy, which "
                                      "runs as this account; %4")
                           .arg(pf::ShellWord(programFile), program->refused, trusted, mend)};
    }
    if (program->error == ENOENT || (program->folder >= 0 && !program->exists))
        return Refusal{QStringLiteral("No program at %1, where the class's computers start it")
                           .arg(pf::ShellWord(programFile))};
    if (program->folder < 0)
        return Refusal{QStringLiteral("Could not look at %1 (%2)")
                           .arg(pf::ShellWord(programFile), SystemReason(program->error))};
    if (program->throughLink || S_ISLNK(program->info.st_mode))
        return Refusal{QStringLiteral("%1 is a symbolic link: the copy takes the program only from "
                                      "the class's own program folder")
                           .arg(pf::ShellWord(programFile))};
    // The class folder is the folder that holds the walked program folder: the very one the first
    // look found, or the copy stops.
    folder->fd = Fd(::openat(program->folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder->fd.get() < 0 || ::fstat(folder->fd.get(), &folder->info) != 0 ||
        !pf::SameFile(folder->info, seen.info))
        return Refusal{QStringLiteral("%1/Program is not the program folder of the class folder "
                                      "%1, or the folder was replaced while it was looked at")
                           .arg(word)};
    return std::nullopt;
}

// The copy folder: its folder (walked), its name there, and the folder itself, open.
struct CopyFolder {
    Fd parent;
    QByteArray name;
    Fd fd;
    QString path;
    bool made = false; // this run made it
};

std::optional<Refusal> ReadMark(const CopyFolder &copy, const QString &classPath, int number)
{
    struct stat looked;
    if (::fstatat(copy.fd.get(), kMarkName, &looked, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const QString word = pf::ShellWord(copy.path);
    struct stat info;
    Fd fd(S_ISREG(looked.st_mode) && looked.st_uid == ::geteuid() && looked.st_size <= kMaxMarkBytes
              ? pf::OpenWhatWasSeen(copy.fd.get(), kMarkName, looked, O_RDONLY, nullptr, &info)
              : -1);
    QByteArray mark(kMaxMarkBytes, '\0');
    const qint64 got = fd.get() >= 0 ? ::pread(fd.get(), mark.data(), size_t(mark.size()), 0) : -1;
    if (got < 0)
        return Refusal{QStringLiteral("%1 holds a mark of a copy (%2) that is not this account's "
                                      "file: name another folder")
                           .arg(word, QString::fromLatin1(kMarkName))};
    mark.truncate(got);
    QString earlierFolder;
    QString earlierClass;
    for (const QByteArray &line : mark.split('\n')) {
        if (line.startsWith("folder=") && earlierFolder.isNull())
            earlierFolder = pf::PathOfNative(QByteArray::fromPercentEncoding(line.mid(7)));
        else if (line.startsWith("class=") && earlierClass.isNull())
            earlierClass = QString::fromLatin1(line.mid(6));
    }
    if (earlierFolder == classPath && earlierClass == QString::number(number))
        return std::nullopt;
    // A class number as a mark holds it is shown as it is; anything else, quoted.
    static const QRegularExpression classNumber(QStringLiteral("^[0-9]{1,2}$"));
    const QString shownClass =
        classNumber.match(earlierClass).hasMatch() ? earlierClass : pf::ShownName(earlierClass);
    return Refusal{QStringLiteral("%1 is the copy of class %2 of %3: name another folder for "
                                  "class %4 of %5")
                       .arg(word, shownClass, pf::ShellWord(earlierFolder), QString::number(number),
                            pf::ShellWord(classPath))};
}

// The names in an open folder, sorted, without "." and ".."; false, errno set, when it could not
// be listed to its end (the names then are only some of them).
bool Entries(int folder, QList<QByteArray> *names)
{
    const bool listed = pf::EachEntryIn(folder, [&](const QByteArray &name) {
                            names->append(name);
                            return true;
                        }) >= 0;
    std::sort(names->begin(), names->end());
    return listed;
}

std::optional<Refusal> OpenCopyFolder(const QString &given, const QString &classPath, int number,
                                      CopyFolder *copy)
{
    if (pf::NativePath(given).size() >= PATH_MAX)
        return Refusal{QStringLiteral("The copy folder's name is %1 characters long, longer than "
                                      "any path the system opens")
                           .arg(given.size())};
    const QString path = pf::WholePath(given);
    const QString word = pf::ShellWord(path);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parentPath = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    copy->name = pf::NativePath(path.mid(slash + 1));
    copy->path = path;
    if (copy->name.isEmpty() || parentPath == QStringLiteral("/"))
        return Refusal{QStringLiteral("%1 cannot hold a copy: name a folder in one of your own "
                                      "folders")
                           .arg(word)};
    // The folders down to the one that holds the copy are walked as the program walks its own
    // (WalkRule::EveryPart): whoever else could change one of them, or rename the copy in it,
    // could put a program of their own at the copy's name. The walk stops at the copy's name,
    // keeping the folder it reached; the copy folder itself is judged below, and made this
    // account's alone.
    struct stat parentInfo = {};
    const pf::LastNamePicker stopThere = [&](int folder, const struct stat &info,
                                             const QByteArray &, QString *reached) {
        copy->parent = Fd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        parentInfo = info;
        *reached = QStringLiteral("reached");
        return QByteArray();
    };
    const pf::TrustedPath walked =
        pf::WalkTrustedPath(path, pf::kNoOtherOwner, pf::MissingFolders::Leave, false,
                            pf::WalkRule::EveryPart, stopThere);
    QString whoElse = walked.refused;
    QString part = walked.refusedPart;
    if (copy->parent.get() >= 0) {
        whoElse = pf::OthersWords(pf::OthersWhoMayReplaceIn(parentInfo, ::geteuid(),
                                                            pf::kNoOtherOwner, copy->parent.get()));
        part = parentPath;
    }
    if (!whoElse.isEmpty())
        return Refusal{QStringLiteral("The copy would be made in %1, but %2 (%3), so another "
                                      "account could put a program of its own in the copy: name a "
                                      "folder in one of your own folders")
                           .arg(pf::ShellWord(parentPath), whoElse, pf::ShellWord(part))};
    if (copy->parent.get() < 0)
        return Refusal{
            QStringLiteral("Could not make %1 (%2)").arg(word, SystemReason(walked.error))};
    struct stat info;
    struct stat looked;
    if (::fstatat(copy->parent.get(), copy->name.constData(), &looked, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return Refusal{
                QStringLiteral("Could not look at %1 (%2)").arg(word, SystemReason(errno))};
        return std::nullopt; // made when everything has been read
    }
    if (!S_ISDIR(looked.st_mode))
        return Refusal{
            QStringLiteral("%1 is %2, not a folder").arg(word, KindWords(looked.st_mode))};
    if (looked.st_uid != ::geteuid())
        return Refusal{QStringLiteral("The folder %1 belongs to another account, %2: name a folder "
                                      "of your own")
                           .arg(word, pf::AccountName(looked.st_uid))};
    copy->fd = Fd(pf::OpenWhatWasSeen(copy->parent.get(), copy->name, looked,
                                      O_RDONLY | O_DIRECTORY, nullptr, &info));
    if (copy->fd.get() < 0)
        return Refusal{
            QStringLiteral("Could not open %1: it was replaced while it was looked at").arg(word)};
    if (::faccessat(copy->fd.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return Refusal{QStringLiteral("Could not write %1 (%2)").arg(word, SystemReason(errno))};
    struct stat mark;
    if (::fstatat(copy->fd.get(), kMarkName, &mark, AT_SYMLINK_NOFOLLOW) == 0)
        return ReadMark(*copy, classPath, number);
    // Only a folder this account made and left empty is taken (a scratch file of a run that was
    // stopped is this tool's own, and goes as its file is written again): any other folder holds
    // files of its own.
    QList<QByteArray> entries;
    // A folder not listed to its end may hold files of its own among those not seen.
    if (!Entries(copy->fd.get(), &entries))
        return Refusal{QStringLiteral("Could not list %1 (%2)").arg(word, SystemReason(errno))};
    QStringList others;
    for (const QByteArray &entry : std::as_const(entries))
        if (std::none_of(std::begin(kCopyFiles), std::end(kCopyFiles),
                         [&](const char *file) { return pf::IsScratchNameOf(entry, file); }))
            others.append(pf::ShownName(entry));
    if (others.isEmpty())
        return std::nullopt;
    const qsizetype count = others.size();
    others = others.mid(0, 5);
    if (count > 5)
        others.append(QStringLiteral("..."));
    return Refusal{QStringLiteral("%1 holds files that this tool did not write (%2): name a new "
                                  "folder, or one that is empty")
                       .arg(word, others.join(QStringLiteral(", ")))};
}

// The copy's files written under scratch names, renamed into place only once all are written;
// the scratch files (and a copy folder this run made, when nothing went into it) are removed
// when the run fails.
class CopyWriter
{
  public:
    explicit CopyWriter(CopyFolder &copy) : copy_(copy) {}
    ~CopyWriter() { cleanUp(); }

    // Removes the scratch files not yet in place, and a copy folder this run made when nothing
    // went into it: what could not be removed, each said whole (the copy folder is this
    // account's alone, so this account removes it).
    QStringList cleanUp()
    {
        QStringList left;
        for (const Written &written : std::as_const(scratch_)) {
            const QString path =
                pf::ShellWord(Joined(copy_.path, pf::PathOfNative(written.file.name)));
            left.append(pf::LeftAfterCleanUp(
                {QStringLiteral("unlinkat"), path,
                 pf::RemoveScratch(copy_.fd.get(), written.file.name, written.file.fd)},
                QStringLiteral("A file the copy had begun, which holds nothing but a copy,"),
                ::geteuid(), pf::RemoveCommand(path)));
            ::close(written.file.fd);
        }
        scratch_.clear();
        if (copy_.made && !placed_) {
            const int error =
                ::unlinkat(copy_.parent.get(), copy_.name.constData(), AT_REMOVEDIR) == 0 ? 0
                                                                                          : errno;
            pf::KeepOnStop(copy_.name);
            const QString path = pf::ShellWord(copy_.path);
            left.append(pf::LeftAfterCleanUp({QStringLiteral("unlinkat"), path, error},
                                             QStringLiteral("The folder the copy made"),
                                             ::geteuid(), pf::RemoveCommand(path, true)));
            copy_.made = false;
        }
        left.removeAll(QString());
        return left;
    }

    // Writes the bytes, or the file open at `from` (read through it, at most `bound` bytes), into
    // a new scratch file of the name, born this account's alone, then given `mode` and flushed.
    std::optional<Refusal> write(const QByteArray &name, const QByteArray &bytes, mode_t mode,
                                 int from = -1, qint64 bound = 0)
    {
        const pf::ScratchFile file = pf::MakeScratchFile(copy_.fd.get(), name, O_WRONLY, 0600);
        if (file.fd < 0)
            return failed(name, file.error);
        scratch_.append({file, name});
        const int fd = file.fd;
        if (from < 0) {
            if (!pf::WriteAll(fd, bytes.constData(), bytes.size(), 0))
                return failed(name, errno);
        } else {
            QByteArray block(1 << 20, '\0');
            qint64 at = 0;
            for (;;) {
                const ssize_t got = ::pread(from, block.data(), size_t(block.size()), at);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return failed(name, errno);
                if (got == 0)
                    break;
                if (at + got > bound)
                    return Refusal{QStringLiteral("The class's program grew past %1 MiB while it "
                                                  "was copied: it is not the program")
                                       .arg(bound >> 20)};
                if (!pf::WriteAll(fd, block.constData(), got, at))
                    return failed(name, errno);
                at += got;
                if (gCopyingHook)
                    gCopyingHook(name);
            }
        }
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            return failed(name, errno);
        return std::nullopt;
    }

    // Renames every scratch file into place, in the order written: a stop meanwhile waits until
    // all are in place.
    std::optional<Refusal> place()
    {
        const pf::StopsWait wait;
        while (!scratch_.isEmpty()) {
            const Written &written = scratch_.front();
            // The copy folder is this account's alone, so what was at the name may go.
            const int error = pf::PutInPlace(copy_.fd.get(), written.file.name, written.name,
                                             pf::PutRule::Replace);
            if (error != 0)
                return failed(written.name, error);
            ::close(written.file.fd); // flushed already
            scratch_.pop_front();
            placed_ = true;
        }
        if (copy_.made)
            pf::KeepOnStop(copy_.name);
        return std::nullopt;
    }

  private:
    Refusal failed(const QByteArray &name, int error)
    {
        return Refusal{QStringLiteral("Could not write %1 (%2)")
                           .arg(pf::ShellWord(Joined(copy_.path, pf::PathOfNative(name))),
                                SystemReason(error))};
    }

    // A file being written: its scratch file, and the name it takes.
    struct Written {
        pf::ScratchFile file;
        QByteArray name;
    };
    CopyFolder &copy_;
    QList<Written> scratch_;
    bool placed_ = false;
};

QString Counted(qint64 n, const char *what)
{
    return QStringLiteral("%1 %2%3").arg(QString::number(n), QLatin1String(what),
                                         n == 1 ? "" : "s");
}

// What the copy says of the class's passing percent: the copy, like every single-computer start,
// judges tests at 60 percent until a choice of Test Passing Percent (60 to 100 in tens) is clicked.
QString PercentAdvice(int percent)
{
    if (percent == 60)
        return QStringLiteral("The class's tests pass at 60 percent, as the copy judges them when "
                              "it starts.");
    if (percent > 60 && percent % 10 == 0)
        return QStringLiteral("The class's tests pass at %1 percent; the copy judges them at 60 "
                              "percent until told: in Records > Manage Student Records, click "
                              "\"%1 %\" under Test Passing Percent before Display or Print.")
            .arg(percent);
    if (percent > 60)
        return QStringLiteral("The class's tests pass at %1 percent, which the copy cannot choose: "
                              "in Records > Manage Student Records, click \"%2 %\" under Test "
                              "Passing Percent, the choice below it, and read the test scores "
                              "themselves.")
            .arg(QString::number(percent), QString::number(percent / 10 * 10));
    return QStringLiteral(
               "The class's tests pass at %1 percent, below the copy's lowest choice, 60 "
               "percent: read the test scores themselves.")
        .arg(percent);
}

// The class number a copy is asked for, 1 to 98.
std::optional<Refusal> ReadClassNumber(const QString &number, int *classNumber)
{
    const bool digits =
        !number.isEmpty() && number.size() <= 2 &&
        std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    *classNumber = digits ? number.toInt() : 0;
    if (*classNumber < 1 || *classNumber > 98)
        return Refusal{
            QStringLiteral("A network class number is 1 to 98, not %1").arg(pf::ShownName(number))};
    return std::nullopt;
}

// Opens the class's program, the very file the walk looked at (OpenWhatTheWalkFound), unchanged
// since, and no longer than a program is.
std::optional<Refusal> OpenClassProgram(const ClassFolder &folder,
                                        const pf::TrustedPath &programPlace, Fd *program)
{
    if (gLookedHook)
        gLookedHook("pemberic");
    QString problem;
    *program = Fd(pf::OpenWhatTheWalkFound(programPlace, O_RDONLY, &problem));
    struct stat programInfo;
    if (program->get() >= 0 && (::fstat(program->get(), &programInfo) != 0 ||
                                programInfo.st_ctim.tv_sec != programPlace.info.st_ctim.tv_sec ||
                                programInfo.st_ctim.tv_nsec != programPlace.info.st_ctim.tv_nsec)) {
        program->reset();
        problem = QStringLiteral("another file was put at its name while it was looked at");
    }
    if (program->get() < 0)
        return Refusal{
            QStringLiteral("Could not read %1 (%2)")
                .arg(pf::ShellWord(Joined(folder.path, QStringLiteral("Program/pemberic"))),
                     problem)};
    if (programInfo.st_size > kMaxProgramBytes)
        return Refusal{
            QStringLiteral("%1 is %2 bytes long: it is not the program")
                .arg(pf::ShellWord(Joined(folder.path, QStringLiteral("Program/pemberic"))),
                     QString::number(programInfo.st_size))};
    return std::nullopt;
}

// The class's record in the class list (*record), or a refusal naming the classes the list holds.
std::optional<Refusal> FindClass(const ClassFile &classes, int classNumber, const char **record)
{
    const char *classData = classes.bytes.constData();
    const qsizetype classCount = classes.bytes.size() / kClassRecordLength;
    qsizetype found = -1;
    QStringList listed;
    for (qsizetype i = 0; i < classCount && found < 0; ++i) {
        const char *listedRecord = classData + i * kClassRecordLength;
        const int listedNumber = FieldNumber(listedRecord + 30, 2);
        if (listedNumber == classNumber)
            found = i;
        else if (listed.size() < 20)
            listed.append(QStringLiteral("%1 (%2)").arg(QString::number(listedNumber),
                                                        pf::ShownName(ClassName(listedRecord))));
    }
    if (found >= 0) {
        *record = classData + found * kClassRecordLength;
        return std::nullopt;
    }
    if (classCount == 0)
        return Refusal{QStringLiteral("Class %1 is not in %2, which lists no class")
                           .arg(QString::number(classNumber), pf::ShellWord(classes.path))};
    QString shown = listed.join(QStringLiteral(", "));
    if (classCount > listed.size())
        shown += QStringLiteral(", and %1 more").arg(classCount - listed.size());
    return Refusal{QStringLiteral("Class %1 is not in %2; the classes there are %3")
                       .arg(QString::number(classNumber), pf::ShellWord(classes.path), shown)};
}

// What the copy tells of the class's records: not read for a second name, or another account's.
void NoteRecordsOwner(const ClassFolder &folder, const ClassFile &records, QStringList *notes)
{
    if (records.path.isEmpty())
        return;
    const bool others = records.info.st_uid != folder.info.st_uid;
    QString mend = RecordsMend(folder, true);
    mend[0] = mend[0].toUpper();
    if (pf::HasSecondName(records.info))
        notes->append(
            QStringLiteral("%1 (the account %2's) is not read: %3. None of its "
                           "records were copied, and the class's programs refuse "
                           "it. The account %4 runs the mend (%5), and %6.")
                .arg(pf::ShellWord(records.path), pf::AccountName(records.info.st_uid),
                     pf::SecondNameReason(records.info), pf::AccountName(folder.info.st_uid),
                     CommandFor(folder.info.st_uid, folder.path, "mend-records", {folder.path}),
                     pf::SecondNameMendSaid()));
    else if (others)
        notes->append(
            QStringLiteral("%1 is the account %2's, not the class folder owner's, "
                           "and that account may take the class's writing away; "
                           "its records were copied. %3.")
                .arg(pf::ShellWord(records.path), pf::AccountName(records.info.st_uid), mend));
}

// The copy folder made when it is missing, and made this account's alone either way.
std::optional<Refusal> MakeCopyFolder(CopyFolder &copy)
{
    if (copy.fd.get() < 0) {
        const pf::StopsWait wait; // until a stop would remove the folder made
        if (::mkdirat(copy.parent.get(), copy.name.constData(), 0700) != 0)
            return Refusal{QStringLiteral("Could not make %1 (%2)")
                               .arg(pf::ShellWord(copy.path), SystemReason(errno))};
        copy.made = true;
        copy.fd = Fd(pf::OpenInFolder(copy.parent.get(), copy.name, O_RDONLY | O_DIRECTORY));
        struct stat made;
        if (copy.fd.get() < 0 || ::fstat(copy.fd.get(), &made) != 0 || made.st_uid != ::geteuid()) {
            const int error =
                ::unlinkat(copy.parent.get(), copy.name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
            const QString path = pf::ShellWord(copy.path);
            Refusal refusal{QStringLiteral("Could not make %1").arg(path), {}};
            // Made by this run, empty, and this account's (or nobody's it could remove).
            if (error != 0)
                refusal.left.append(pf::LeftAfterCleanUp({QStringLiteral("unlinkat"), path, error},
                                                         QStringLiteral("The folder the copy made"),
                                                         ::geteuid(),
                                                         pf::RemoveCommand(path, true)));
            return refusal;
        }
        // A stop before the copy's files are in place leaves no folder behind either.
        pf::RemoveOnStop(copy.parent.get(), copy.name, copy.fd.get());
    }
    // The records are the teacher's alone to read, and the program trusts the settings file there
    // only in a folder nobody else may change.
    if (::fchmod(copy.fd.get(), 0700) != 0)
        return Refusal{QStringLiteral("Could not make %1 this account's alone (%2)")
                           .arg(pf::ShellWord(copy.path), SystemReason(errno))};
    return std::nullopt;
}

// The copy's files: its mark, the program, the students and the records, each written whole
// under a scratch name and then put in place together.
std::optional<Refusal> WriteAndPlace(CopyWriter &writer, CopyFolder &copy, const QString &classPath,
                                     int classNumber, int program, const QByteArray &studentsCopy,
                                     const QByteArray &recordsCopy)
{
    const QByteArray mark =
        "# The copy of a network class that pemberic-class copy makes and brings up to date:\n"
        "# it writes only into a folder that holds this mark for the same class.\n"
        "folder=" +
        pf::NativePath(classPath).toPercentEncoding("/") +
        "\nclass=" + QByteArray::number(classNumber) + '\n';
    if (auto refused = writer.write(kMarkName, mark, 0600))
        return refused;
    if (auto refused = writer.write("pemberic", {}, 0700, program, kMaxProgramBytes))
        return refused;
    if (auto refused = writer.write(kStudentsDat, studentsCopy, 0600))
        return refused;
    if (auto refused = writer.write(kRecordsDat, recordsCopy, 0600))
        return refused;
    // A journal of an erase in the old copy belongs to the files being replaced: left beside
    // the new ones, it would be finished on them at the next start. It goes with them, in
    // the step a stop waits for, or the new files do not go in.
    const pf::StopsWait wait;
    QList<QByteArray> entries;
    if (!Entries(copy.fd.get(), &entries))
        return Refusal{QStringLiteral("Could not look for the old copy's erase journals: %1")
                           .arg(pf::CleanUpFailed(
                               {QStringLiteral("readdir"), pf::ShellWord(copy.path), errno}))};
    const auto journalOf = [](const QByteArray &entry, const char *file) {
        return entry.compare(pf::JournalNameOf(QByteArray(file)), Qt::CaseInsensitive) == 0;
    };
    for (const QByteArray &entry : std::as_const(entries)) {
        if ((journalOf(entry, kStudentsDat) || journalOf(entry, kRecordsDat)) &&
            ::unlinkat(copy.fd.get(), entry.constData(), 0) != 0 && errno != ENOENT)
            return Refusal{
                QStringLiteral("Could not remove the old copy's erase journal, which would be "
                               "finished on the new files at the next start: %1")
                    .arg(pf::CleanUpFailed(
                        {QStringLiteral("unlinkat"),
                         pf::ShellWord(Joined(copy.path, pf::PathOfNative(entry))), errno}))};
    }
    return writer.place();
}

std::optional<Refusal> WriteCopy(CopyFolder &copy, const QString &classPath, int classNumber,
                                 int program, const QByteArray &studentsCopy,
                                 const QByteArray &recordsCopy)
{
    CopyWriter writer(copy);
    std::optional<Refusal> refused =
        WriteAndPlace(writer, copy, classPath, classNumber, program, studentsCopy, recordsCopy);
    const QStringList left = writer.cleanUp();
    if (refused)
        refused->left = left;
    return refused;
}

// The copy the class folder's owner makes of its own class, in words: which class and which copy
// folder are that account's to choose (this run's class number is no word of the owner's, and a
// copy folder of this run's choosing may hold another class's copy, which the owner's run
// refuses).
QString OwnersCopyInWords(uid_t owner, const QString &classPath)
{
    const QString from = ClassFolderWords(owner, classPath);
    return CommandInWords(
        QStringLiteral("The account %1 runs its own copy, giving it %2, then the number of the "
                       "class it copies, one the class's lists hold, of its own choosing, and last "
                       "a copy folder of its own that is empty or holds that class's copy "
                       "already (docs/teachers.md, Network mode).")
            .arg(pf::AccountName(owner), from));
}

std::optional<Refusal> Copy(const QStringList &arguments, pf::FolderRun *run)
{
    int classNumber = 0;
    if (auto refused = ReadClassNumber(arguments[1], &classNumber))
        return refused;

    // A class folder others may make names in is refused, as every tool refuses it, before
    // anything in it is read; root's copy of another account's class is refused below first, for
    // who runs.
    {
        const QString path = pf::WholePath(arguments[0]);
        const pf::TrustedPath walk = pf::WalkTrustedPath(
            path + u'/' + QLatin1String(kRecordsDat), pf::kNoOtherOwner, pf::MissingFolders::Leave,
            false, pf::WalkRule::LinksInSharedFolders);
        if (walk.refused.isEmpty() && walk.folder >= 0 &&
            (::geteuid() != 0 || walk.folderInfo.st_uid == 0))
            if (const QString open =
                    pf::ClassFolderOpenToOthers(walk.folderInfo, walk.folder, path);
                !open.isEmpty())
                return Refusal{open, {}, true};
    }
    ClassFolder folder;
    pf::TrustedPath programPlace;
    if (auto refused = WalkClassFolder(arguments[0], &folder, &programPlace))
        return refused;
    // Root copies no class of another account's: the copy's program, the class's, would run as
    // root, and whatever root made would be root's. The class folder's owner copies it.
    if (::geteuid() == 0)
        if (const QString wrong =
                WrongAccount(pf::ShellWord(folder.path), folder.info.st_uid,
                             QStringLiteral("copies its class, into a folder of its own"),
                             OwnersCopyInWords(folder.info.st_uid, folder.path));
            !wrong.isEmpty())
            return Refusal{wrong, {}, true};

    // The copy folder is judged before anything else is done: a copy refused there takes no
    // lock and opens nothing for writing. It is made or brought up to date only once everything
    // is read.
    CopyFolder copy;
    const QString classPath = RealPathOf(folder.fd.get(), folder.path);
    if (auto refused = OpenCopyFolder(arguments[2], classPath, classNumber, &copy))
        return refused;
    // Judged, the run holds the class folder while it reads it, as every class tool does.
    if (const QString held = pf::HoldFolderForRun(arguments[0], run); !held.isEmpty())
        return Refusal{held, {}, true};

    // This run again, once what holds it up is mended.
    const QString again = ToolCommand("copy", {classPath, QString::number(classNumber), copy.path});

    // Every file is looked at and read before anything is written.
    QStringList notes;
    ClassFile classes, students, records;
    for (const auto &[name, file] :
         {std::pair{kClassesDat, &classes}, std::pair{kNetworkStudentsDat, &students},
          std::pair{kRecordsDat, &records}})
        if (auto refused = ReadClassFile(folder, name, again, file, &notes))
            return refused;
    if (classes.path.isEmpty())
        return Refusal{QStringLiteral("%1 holds no class list (classes.dat): is it the shared "
                                      "folder of the network classes, the folder above the "
                                      "program's?")
                           .arg(pf::ShellWord(folder.path))};
    Fd program;
    if (auto refused = OpenClassProgram(folder, programPlace, &program))
        return refused;

    // The class, and the classes the list holds, for a message when it is not there.
    const char *classRecord = nullptr;
    if (auto refused = FindClass(classes, classNumber, &classRecord))
        return refused;
    const QString className = ClassName(classRecord);
    const int percent = PassingPercent(classRecord + 27);

    // The class's students, each as a single computer's student: name and number, then class 99;
    // and the class's records as they are.
    QByteArray &studentsCopy = students.bytes;
    KeepClassRecords(&studentsCopy, kNetworkStudentRecordLength, 23, classNumber, 23, "99");
    QByteArray &recordsCopy = records.bytes;
    KeepClassRecords(&recordsCopy, kActivityRecordLength, 2, classNumber, kActivityRecordLength,
                     {});
    NoteRecordsOwner(folder, records, &notes);

    if (auto refused = MakeCopyFolder(copy))
        return refused;
    if (auto refused =
            WriteCopy(copy, classPath, classNumber, program.get(), studentsCopy, recordsCopy))
        return refused;

    for (const QString &note : notes)
        Print(stderr, note);
    const QString copyPath = RealPathOf(copy.fd.get(), copy.path);
    Print(stdout,
          QStringLiteral("Copied class %1, %2, into %3: %4 and %5.")
              .arg(QString::number(classNumber), pf::ShownName(className), pf::ShellWord(copyPath),
                   Counted(studentsCopy.size() / kStudentRecordLength, "student"),
                   Counted(recordsCopy.size() / kActivityRecordLength, "record")));
    Print(stdout, PercentAdvice(percent));
    Print(stdout, QStringLiteral("Start the copy with:\n    PEMBERIC_SETTINGS=%1 %2")
                      .arg(pf::ShellWord(Joined(copyPath, QStringLiteral("pemberic.ini"))),
                           pf::ShellWord(Joined(copyPath, QStringLiteral("pemberic")))));
    return std::nullopt;
}

} // namespace

void SetCopyLookedHookForTest(void (*hook)(const QByteArray &name))
{
    gLookedHook = hook;
}

void SetCopyingHookForTest(void (*hook)(const QByteArray &name))
{
    gCopyingHook = hook;
}

int CopyNetworkClass(const QStringList &given)
{
    if (given.size() != 3) {
        Print(stderr, QStringLiteral("Usage: pemberic-class copy <class folder> <class number "
                                     "1-98> <copy folder>"));
        return 2;
    }
    // Each folder is taken where the path given leads; one longer than any path the system
    // opens is refused as it was given.
    QStringList arguments = given;
    for (const int folder : {0, 2})
        if (!arguments[folder].isEmpty() && pf::NativePath(arguments[folder]).size() < PATH_MAX)
            arguments[folder] = FolderAsJudged(arguments[folder]);
    pf::FolderRun run;
    const std::optional<Refusal> refused = Copy(arguments, &run);
    std::fflush(stdout);
    if (!refused)
        return 0;
    if (refused->whole)
        return Refuse(refused->text);
    Print(stderr, refused->text + QStringLiteral("; nothing was changed."));
    for (const QString &left : refused->left)
        Print(stderr, left);
    std::fflush(stderr);
    return 1;
}

} // namespace class_tools
