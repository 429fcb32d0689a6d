// pemberic-class move-class FROM CLASS PERCENT NAME TO: carries a one-computer class (the class
// list STUDENTS.DAT and the records RECORDS.DAT in the program's folder FROM) into the network
// class folder TO as class CLASS, with the passing percent PERCENT and the name NAME: its students,
// with the numbers they have (and no password), are added to classes.dat and students.dat there,
// keeping the classes already in them, and its records (every record of a student number, as the
// one computer's login shows them) are added to RECORDS.DAT there under the class's number, so
// that every student's records stay the student's.
//
// FROM is walked as the program walks its data folder, and its two files are read through what
// the walk opened, never through a link, never waiting, each within the records' bound. TO is
// changed as make-files changes it (AddClassToFolder): the records first, under their lock, then
// both lists, and a step that fails takes back what was done.

#include "records/class_tools/class_list.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/make_class_files.h"
#include "records/class_tools/numbers_with_records.h"

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace class_tools
{

namespace
{

// How long the reading waits for a classmate's save to let go of the records.

// The folder FROM, as the walk reached it.
struct FromFolder {
    QString shown;
    int fd = -1;
    struct stat info = {};
    ~FromFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The mend of the one-computer file `name` (STUDENTS.DAT or RECORDS.DAT) of the folder FROM that
// this command may not read as it is: the folder's owner gives the class a new file of its own
// with the class's mend, which no lock stops, the old one put aside; then this command runs
// again. `readsIt` says whether the mend reads the old file (not one with a second name, nor one
// the folder's owner may not read), so that what the message says it keeps is what it keeps.
QString FromMend(const FromFolder &from, const char *name, bool readsIt)
{
    const bool list = OwnFileNamed(name) == OwnFile::Students;
    const QString folder = pf::WholePath(from.shown);
    const QString keeps =
        !readsIt ? QStringLiteral("puts the old file aside unread, and says how what it holds "
                                  "comes back")
        : list   ? QStringLiteral("keeps every student of the old list with the number they "
                                    "had, the old one put aside")
                 : QStringLiteral("keeps every record of the old file, the old one put aside");
    return QStringLiteral("The account %1, who owns the folder %2, gives it a new %3 of its own "
                          "that the class may use, whatever holds the old one (the mend %4), "
                          "with:\n\n    %5\n\nand then runs this command again.")
        .arg(pf::AccountName(from.info.st_uid), pf::ShellWord(from.shown), QLatin1String(name),
             keeps,
             CommandFor(from.info.st_uid, QDir::cleanPath(folder),
                        list ? "mend-list" : "mend-records", {QDir::cleanPath(folder)}));
}

// Reads the file `name` of the walked folder whole, under its lock: nothing (true, empty, *found
// false) when it is not there; false with a whole message in *problem when it may not be read,
// or, when what it says is `believed`, when another account could have changed it. A change of
// this account's own to it that is unfinished (SettleUnfinishedChange) is finished first where
// this account may write the file (held then with the writers' lock), said in *note, or else
// refused, this run's own command `again` given for once it is done.
bool ReadFromFile(const FromFolder &from, const char *name, bool believed, const QString &again,
                  bool *found, QByteArray *bytes, QString *problem, QString *note)
{
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(from.fd, from.info, QByteArray(name), from.shown);
    if (spelling.name.isEmpty()) {
        *problem = QStringLiteral("%1 holds %2 in more than one spelling: %3; nothing was changed.")
                       .arg(pf::ShellWord(from.shown), QLatin1String(name), spelling.refusal);
        return false;
    }
    const QString shown = pf::ShellWord(from.shown + u'/' + pf::PathOfNative(spelling.name));
    struct stat info;
    if (::fstatat(from.fd, spelling.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        *found = false;
        if (errno == ENOENT)
            return true;
        *problem = QStringLiteral("%1 could not be looked at (%2); nothing was changed.")
                       .arg(shown, SystemReason(errno));
        return false;
    }
    *found = true;
    QString why;
    if (S_ISLNK(info.st_mode))
        why = QStringLiteral("is a symbolic link (the account %1's): the tool reads only the file "
                             "itself")
                  .arg(pf::AccountName(info.st_uid));
    else if (!S_ISREG(info.st_mode))
        why = pf::DescribeNotRegular(info.st_mode);
    else if (info.st_size > pf::kMaxRecordFileBytes)
        why =
            QStringLiteral("is %1 bytes long, longer than any file the program writes (%2 MiB)")
                .arg(QString::number(info.st_size), QString::number(pf::kMaxRecordFileBytes >> 20));
    else if (pf::HasSecondName(info))
        why = QStringLiteral("is not read: ") + pf::SecondNameReason(info);
    if (!why.isEmpty()) {
        *problem = QStringLiteral("%1 %2; nothing was changed. ").arg(shown, why) +
                   FromMend(from, name, S_ISREG(info.st_mode) && !pf::HasSecondName(info));
        return false;
    }
    // To write where this account may, so that a change of its own cut short there is finished.
    int fd = info.st_uid == ::geteuid()
                 ? pf::OpenOneNamed(from.fd, spelling.name, info, O_RDWR, &why)
                 : -1;
    const bool writable = fd >= 0;
    if (fd < 0)
        fd = pf::OpenOneNamed(from.fd, spelling.name, info, O_RDONLY, &why);
    if (fd < 0) {
        *problem =
            QStringLiteral("%1 could not be read (%2; it belongs to the account %3); "
                           "nothing was changed. ")
                .arg(shown, why, pf::AccountName(info.st_uid)) +
            FromMend(from, name, pf::AccountMayRead(from.info.st_uid, info, from.info.st_gid));
        return false;
    }
    struct stat now;
    bool read = ::fstat(fd, &now) == 0;
    // The class list's words go into the class's lists: only a list nobody else could change.
    const pf::Others others =
        read && believed ? pf::OthersWhoMayChange(now, from.info.st_uid, fd) : pf::Others();
    if (!others.nobody()) {
        ::close(fd);
        *problem = QStringLiteral("%1 is not used: %2, and what it says would be written into the "
                                  "class's lists; nothing was changed.")
                       .arg(shown, pf::OthersWords(others));
        // The list is the only such file: its mend makes it the folder owner's, every student
        // keeping their number.
        *problem += QStringLiteral(" The account %1, who owns the folder %2, makes the list its "
                                   "own with every student's number kept, with:\n\n    %3\n\n"
                                   "and then runs this again.")
                        .arg(pf::AccountName(from.info.st_uid), pf::ShellWord(from.shown),
                             CommandFor(from.info.st_uid, pf::WholePath(from.shown), "mend-list",
                                        {pf::WholePath(from.shown)}));
        return false;
    }
    // A save or a rewrite in progress finishes first: the file is read as one whole.
    if (read) {
        const bool locked = pf::WaitForRecordFileLock(fd, writable);
        const int error = errno;
        const UnfinishedChange change =
            SettleUnfinishedChange(from.fd, spelling.name, from.shown, fd,
                                   locked ? (writable ? HeldAs::Writers : HeldAs::Readers)
                                   : pf::IsLockHeldElsewhere(error) ? HeldAs::LockedElsewhere
                                                                    : HeldAs::Readers);
        const QString mend = CommandFor(
            from.info.st_uid, QDir::cleanPath(QDir::current().absoluteFilePath(from.shown)),
            "mend-records", {QDir::cleanPath(QDir::current().absoluteFilePath(from.shown))});
        const QString said = UnfinishedChangeSaid(change, shown, pf::AccountName(::geteuid()),
                                                  again, pf::AccountName(from.info.st_uid), mend);
        if (change.kind != UnfinishedChange::Kind::None &&
            change.kind != UnfinishedChange::Kind::Finished) {
            ::close(fd);
            *problem = said;
            return false;
        }
        if (!locked) {
            const QString holder = pf::DescribeLockHolder(fd, writable);
            ::close(fd);
            *problem = QStringLiteral("%1 was held locked all the while this command waited (%2 "
                                      "seconds; a save takes a moment): %3. Nothing was "
                                      "changed. ")
                           .arg(shown, QString::number(pf::kToolLockWaitSeconds), holder) +
                       FromMend(from, name, true);
            return false;
        }
        if (change.kind == UnfinishedChange::Kind::Finished)
            *note += said + u' ';
        read = ::fstat(fd, &now) == 0;
    }
    read = read && now.st_size <= pf::kMaxRecordFileBytes;
    if (read) {
        bytes->resize(qsizetype(now.st_size));
        read = pf::ReadAll(fd, bytes->data(), now.st_size, 0);
    }
    const int error = errno;
    ::close(fd);
    if (!read) {
        *problem = QStringLiteral("%1 could not be read whole (%2); nothing was changed.")
                       .arg(shown, SystemReason(error));
        return false;
    }
    return true;
}

// The students of the one-computer list as students.dat records of class `number`, or a problem;
// *damaged tells whether it is the list's damage, which the list's mend leaves out.
QString StudentsOf(const QByteArray &list, const QString &shown, int number, MovingClass *moving,
                   bool *damaged)
{
    *damaged = true;
    if (list.size() % kStudentRecordLength != 0 ||
        list.size() / kStudentRecordLength > kMostStudents)
        return QStringLiteral("%1 is not a one-computer class list (%2-character records, at "
                              "most %3); nothing was changed.")
            .arg(shown, QString::number(kStudentRecordLength), QString::number(kMostStudents));
    QSet<int> numbers;
    for (qsizetype at = 0; at < list.size(); at += kStudentRecordLength) {
        const QByteArray record = list.mid(at, kStudentRecordLength);
        const qsizetype index = at / kStudentRecordLength + 1;
        const int student = NumberIn(QString::fromLatin1(record.mid(21, 2)).trimmed(), 99);
        bool text = true;
        for (const char c : record.left(21))
            text = text && static_cast<unsigned char>(c) >= 32 && c != 127;
        if (student == 0 || record.mid(23, 2) != "99" || !text)
            return QStringLiteral("%1, record %2, is not a one-computer student (a name, a number "
                                  "1 to 99, class 99); nothing was changed.")
                .arg(shown, QString::number(index));
        *damaged = numbers.contains(student) ? false : *damaged;
        if (numbers.contains(student))
            return QStringLiteral("%1 lists student %2 twice; nothing was changed.")
                .arg(shown, QString::number(student));
        numbers.insert(student);
        moving->students += record.left(21) + QByteArray::number(student).leftJustified(2) +
                            QByteArray::number(number).rightJustified(2, '0') + QByteArray(6, ' ');
        ++moving->studentCount;
    }
    return QString();
}

// Why FROM or TO is not the kind of folder it names, or empty: FROM a one-computer class's
// folder, TO a network class folder. The two swapped, each the other's kind, are named with the
// command in its right order: read the other way round, a network list is no one-computer list,
// and its mend would make one of it.
QString WrongFolders(const FromFolder &from, const QString &fromPath, const QString &toPath,
                     const MovingClass &moving, int percent)
{
    const FolderKind fromKind = KindOfFolder(from.fd);
    pf::TrustedPath to =
        pf::WalkTrustedPath(toPath + u'/' + QLatin1String(kRecordsDat), pf::kNoOtherOwner,
                            pf::MissingFolders::Leave, false, pf::WalkRule::LinksInSharedFolders);
    const FolderKind toKind =
        to.refused.isEmpty() && to.folder >= 0 ? KindOfFolder(to.folder) : FolderKind::Other;
    if (fromKind == FolderKind::NetworkClass &&
        (toKind == FolderKind::OneComputer || toKind == FolderKind::NetworkProgram))
        return QStringLiteral("The two folders are the wrong way round: %1 is a network class "
                              "folder (it holds classes.dat), and %2 the program folder of a "
                              "one-computer class. Nothing was read or changed. The one-computer "
                              "class comes first, the network class folder last:\n\n    %3")
            .arg(pf::ShellWord(fromPath), pf::ShellWord(toPath),
                 ToolCommand("move-class", {toPath, QString::number(moving.number),
                                            QString::number(percent), moving.name, fromPath}));
    return WrongFolder(FolderUse::OneComputerList, from.fd, fromPath);
}

// Whether FROM and TO were given the wrong way round: FROM a network class folder, TO a
// one-computer class's folder or a network class's program folder. Looked at by their paths only,
// to know whose class it is and to build another account's command in its right order; the run's
// own walks judge the folders after.
bool FoldersSwapped(const QString &fromPath, const QString &toPath)
{
    const FolderKind toKind = KindOfFolderAt(toPath);
    return (toKind == FolderKind::OneComputer || toKind == FolderKind::NetworkProgram) &&
           KindOfFolderAt(fromPath) == FolderKind::NetworkClass;
}

// Whether this account may look into the folder at `path`, to see what kind it is.
bool MayLookInto(const QString &path)
{
    return ::access(pf::NativePath(path).constData(), R_OK | X_OK) == 0;
}

// The owner of the folder at `path`, looked at by its path only to say whose it is, or
// kNoOtherOwner where it cannot be seen (the run's own walk then says why).
uid_t OwnerOf(const QString &path)
{
    struct stat info;
    return ::stat(pf::NativePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
               ? info.st_uid
               : pf::kNoOtherOwner;
}

// The two folders as the run meant them: given the wrong way round, the right way round, for
// another account's command and for whose class it is.
struct MeantMove {
    MovingClass moving; // FROM as another account's command names it (empty where unknown)
    QString fromPath;   // the one-computer class's folder
    QString classPath;  // the network class folder
    QString to;         // the class folder another account's command names (empty where unknown)
};

MeantMove Meant(const MovingClass &moving, const QString &fromPath, const QString &toPath)
{
    MeantMove meant;
    const bool swapped = FoldersSwapped(fromPath, toPath);
    // Where this account may not look into a folder, which is which is not known here: another
    // account's command then names neither, and that account names its own.
    const bool known = MayLookInto(fromPath) && MayLookInto(toPath);
    meant.moving = moving;
    meant.fromPath = swapped ? toPath : moving.from;
    meant.moving.from = known ? meant.fromPath : QString();
    meant.classPath = swapped ? QDir::cleanPath(fromPath) : toPath;
    // Given a network class's program folder, the command printed for another account names the
    // class folder above it, which that account's run takes (its own run is told so itself).
    meant.to = known ? meant.classPath : QString();
    if (known && KindOfFolderAt(meant.classPath) == FolderKind::NetworkProgram)
        meant.to = QFileInfo(meant.classPath).absolutePath();
    return meant;
}

// Why this account may not run the move, judged first, before the folders' kinds and order, or
// empty: root makes no class files (what it made would be root's; the class folder's owner is
// named), and the one-computer class, as meant, is its folder owner's to carry. Nothing of this
// run's (its copy of the tool, its words) reaches another account's `command`.
QString WrongRunner(const MeantMove &meant, const CommandForOwner &command)
{
    if (::geteuid() == 0) {
        pf::TrustedPath to = pf::WalkTrustedPath(
            meant.classPath + u'/' + QLatin1String(kRecordsDat), pf::kNoOtherOwner,
            pf::MissingFolders::Leave, false, pf::WalkRule::LinksInSharedFolders);
        const uid_t owner = to.refused.isEmpty() && to.folder >= 0 ? to.folderInfo.st_uid : 0;
        if (const QString wrong = WrongAccount(
                pf::ShellWord(meant.classPath), owner,
                QStringLiteral("adds a class to its lists and records"), command(owner));
            !wrong.isEmpty())
            return wrong;
        return QStringLiteral("The teacher, who owns the class folder, runs this command, never "
                              "root; nothing was changed.");
    }
    const uid_t owner = OwnerOf(meant.fromPath);
    if (owner == ::geteuid())
        return QString();
    return WrongAccount(pf::ShellWord(meant.fromPath), owner,
                        QStringLiteral("carries its one-computer class elsewhere"), command(owner));
}

// Why the move carries nothing while the one-computer records `records` (whole records, of the
// file shown as `shownRecords`) hold records of a student number that the list (shown as
// `shownList`, whose students `moving` holds) gives no name and the teacher named for the move
// (--name): each such number said with what its records are, so that the teacher can tell whose
// they are. Empty where there is none; then the numbers the teacher named join the class's
// students, each under its name. A name given to a number the list names already, or that holds
// no records, is refused too.
QString NumbersWithoutNames(const QByteArray &records, const QString &shownRecords,
                            const QString &shownList, MovingClass *moving)
{
    RecordsOfNumbers counts{};
    CountRecordsOfNumbers(records.constData(), records.size() / kActivityRecordLength, &counts);
    NamedNumbers listed{};
    for (qsizetype at = 0; at < moving->students.size(); at += kNetworkStudentRecordLength)
        listed[size_t(FieldNumber(moving->students.constData() + at + 21, 2))] = true;
    NamedNumbers given{};
    for (const auto &[number, name] : moving->named) {
        if (listed[size_t(number)] || given[size_t(number)])
            return QStringLiteral("Student number %1 was given a name with --name, but %2 names "
                                  "it already; --name is for a number that holds records and no "
                                  "name. Nothing was changed.")
                .arg(QString::number(number),
                     given[size_t(number)] ? QStringLiteral("another --name") : shownList);
        if (counts[size_t(number)] == 0)
            return QStringLiteral("Student number %1 was given a name with --name, but %2 holds "
                                  "no record of it; --name is for a number that holds records "
                                  "and no name. Nothing was changed.")
                .arg(QString::number(number), shownRecords);
        given[size_t(number)] = true;
    }
    QStringList said;
    for (int number = 1; number <= kMostStudents; ++number) {
        if (counts[size_t(number)] == 0 || listed[size_t(number)] || given[size_t(number)])
            continue;
        QByteArray its;
        for (qsizetype at = 0; at < records.size(); at += kActivityRecordLength)
            if (RecordsStudentIn(records.constData() + at, kOneComputerClass) == number)
                its.append(records.constData() + at, kActivityRecordLength);
        said.append(QStringLiteral("  - student number %1: %2")
                        .arg(QString::number(number), RecordsDescribed(its, kOneComputerClass)));
    }
    if (!said.isEmpty())
        return QStringLiteral("%1 holds records of student numbers that %2 gives no name: moved, "
                              "they would be class %3's under no name, which no login shows and "
                              "whose name the class's lists would ask for.\n%4\n\nNothing was "
                              "changed. Only the teacher can tell from them whose records these "
                              "are. Where the teacher knows, it names each for the move with "
                              "--name, the number and the name of the student whose records they "
                              "are, given before the one-computer class's folder, and runs the "
                              "move again; the move carries a number's records only under a name "
                              "the teacher gave it.")
            .arg(shownRecords, shownList, QString::number(moving->number), said.join(u'\n'));
    const QByteArray classField = QByteArray::number(moving->number).rightJustified(2, '0');
    for (const auto &[number, name] : moving->named) {
        moving->students += Field(name, 21) + QByteArray::number(number).leftJustified(2) +
                            classField + QByteArray(6, ' ');
        ++moving->studentCount;
    }
    return QString();
}

} // namespace

bool MoveClassNamesRunnersOwnFrom(const MovingClass &moving, uid_t runner)
{
    if (runner == ::geteuid())
        return false;
    struct stat info;
    return ::lstat(pf::NativePath(moving.from).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
           info.st_uid != runner || !PathPrintableFor(runner, moving.from);
}

QString MoveClassCommand(const MovingClass &moving, uid_t runner, const QString &to)
{
    const QString whole = to.isEmpty() ? QString() : pf::WholePath(to);
    // The class's number, passing percent and name are the runner's to choose, as a class's
    // place in the folder's lists; this run's are not repeated, and the tool cannot find them.
    if (runner != ::geteuid()) {
        const QString from = MoveClassNamesRunnersOwnFrom(moving, runner)
                                 ? QStringLiteral("its own one-computer class's program folder "
                                                  "(~/Pemberic/Program, where the run command "
                                                  "installs it)")
                                 : QStringLiteral("the one-computer class's program folder, %1")
                                       .arg(pf::ShellWord(moving.from));
        const QString into = ClassFolderWords(runner, whole);
        return CommandInWords(
            QStringLiteral("The account %1 runs its own move-class, giving it %2, then a class "
                           "number from 1 to 98 that the class folder's lists do not hold yet, "
                           "the class's passing percent and its name, each of its own choosing, "
                           "and last %3 (docs/teachers.md, Moving a class to a shared folder).")
                .arg(pf::AccountName(runner), from, into));
    }
    QStringList words;
    for (const auto &[number, name] : moving.named)
        words << QStringLiteral("--name") << QString::number(number) << name;
    return ToolCommand("move-class",
                       words + QStringList{moving.from, QString::number(moving.number),
                                           QString::number(moving.percent), moving.name, whole});
}

namespace
{

// Every record of the one computer's file (`records`, whole records) is its student number's, as
// its login shows it (RecordsStudentIn), whatever its class field: each goes into
// moving->records under the class's number. How many are of no student number, left out.
qint64 CarryUnderTheClass(const QByteArray &records, MovingClass *moving)
{
    qint64 others = 0;
    moving->records.reserve(records.size());
    const QByteArray number = QByteArray::number(moving->number).rightJustified(2, '0');
    for (qsizetype at = 0; at < records.size(); at += kActivityRecordLength) {
        const int student = RecordsStudentIn(records.constData() + at, kOneComputerClass);
        if (student < 1 || student > kMostStudents) {
            ++others;
            continue;
        }
        moving->records += records.mid(at, 2) + number + records.mid(at + 4, 21);
    }
    return others;
}

} // namespace

int MoveClass(const QStringList &arguments)
{
    const auto usage = [] {
        Print(stderr, QStringLiteral("Usage: pemberic-class move-class [--name NUMBER NAME]... "
                                     "FROM CLASS PERCENT NAME TO (--name: a student number that "
                                     "holds records in FROM and no name in its list, and the name "
                                     "of the student whose records they are; FROM: the "
                                     "one-computer program folder; CLASS: 1-98; PERCENT: the "
                                     "passing percent, 1-100; NAME: the class's name, up to 25 "
                                     "characters; TO: the network class folder)"));
        return 2;
    };
    MovingClass moving;
    QStringList rest = arguments;
    while (rest.size() > 5 && rest.front() == u"--name") {
        const int number = NumberIn(rest[1], kMostStudents);
        const QString name = rest[2].trimmed();
        if (number == 0)
            return usage();
        if (const QString problem = NameProblem(name, 21, "student"); !problem.isEmpty())
            return Refuse(QStringLiteral("The name given student number %1: %2; nothing was "
                                         "changed.")
                              .arg(QString::number(number), problem));
        moving.named.emplace_back(number, name);
        rest = rest.mid(3);
    }
    if (rest.size() != 5 || rest[0].isEmpty() || rest[4].isEmpty())
        return usage();
    const QStringList &given = rest;
    moving.number = NumberIn(given[1], 98);
    const int percent = NumberIn(given[2], 100);
    moving.name = given[3].trimmed();
    if (moving.number == 0 || percent == 0)
        return usage();
    const QString nameProblem = NameProblem(moving.name, 25, "class");
    if (!nameProblem.isEmpty())
        return Refuse(
            QStringLiteral("The class's name: %1; nothing was changed.").arg(nameProblem));
    FromFolder from;
    from.shown = FolderAsJudged(given[0]);
    const QString fromPath = from.shown;
    const QString toPath = FolderAsJudged(given[4]);
    moving.from = QDir::cleanPath(fromPath);
    moving.percent = percent;
    const MeantMove meant = Meant(moving, fromPath, toPath);
    const auto command = [&](uid_t runner) {
        return runner == ::geteuid() ? MoveClassCommand(moving, runner, toPath)
                                     : MoveClassCommand(meant.moving, runner, meant.to);
    };
    if (const QString wrong = WrongRunner(meant, command); !wrong.isEmpty())
        return Refuse(wrong);
    // No lock is taken here: the class folder's run lock is taken by the step that adds the
    // class, once it has judged the folder and who runs it, so a refused run makes none. A class
    // folder others may make names in is refused first all the same, as every tool refuses it,
    // before anything is read.
    {
        pf::TrustedPath to = pf::WalkTrustedPath(toPath + u'/' + QLatin1String(kRecordsDat),
                                                 pf::kNoOtherOwner, pf::MissingFolders::Leave,
                                                 false, pf::WalkRule::LinksInSharedFolders);
        if (to.refused.isEmpty() && to.folder >= 0)
            if (const QString open = pf::ClassFolderOpenToOthers(to.folderInfo, to.folder, toPath);
                !open.isEmpty())
                return Refuse(open);
    }
    {
        pf::TrustedPath walk = pf::WalkTrustedPath(from.shown + u'/' + QLatin1String(kStudentsDat),
                                                   pf::kNoOtherOwner, pf::MissingFolders::Leave,
                                                   false, pf::WalkRule::LinksInSharedFolders);
        if (!walk.refused.isEmpty())
            return Refuse(MendWalkRefusal(
                QStringLiteral("The folder %1 is not used").arg(pf::ShellWord(from.shown)), walk,
                from.shown));
        if (walk.folder < 0 && walk.error == EACCES)
            if (const QString wrong = WrongFolder(FolderUse::OneComputerList, fromPath, command);
                !wrong.isEmpty())
                return Refuse(wrong);
        if (walk.folder < 0)
            return Refuse(QStringLiteral("No folder at %1 (%2); nothing was changed.")
                              .arg(pf::ShellWord(from.shown), SystemReason(walk.error)));
        from.fd = std::exchange(walk.folder, -1);
        from.info = walk.folderInfo;
    }
    if (const QString wrong = WrongFolders(from, fromPath, toPath, moving, percent);
        !wrong.isEmpty())
        return Refuse(wrong);
    if (const QString wrong = WrongAccount(
            pf::ShellWord(from.shown), from.info.st_uid,
            QStringLiteral("carries its one-computer class elsewhere"), command(from.info.st_uid));
        !wrong.isEmpty())
        return Refuse(wrong);
    // The one-computer class's folder is a class folder too: one others may make names in is
    // refused before its files are read.
    if (const QString open = pf::ClassFolderOpenToOthers(from.info, from.fd, from.shown);
        !open.isEmpty())
        return Refuse(open);
    QString problem;
    QString finished;
    bool found = false;
    QByteArray list;
    const QString again = MoveClassCommand(moving, ::geteuid(), toPath);
    if (!ReadFromFile(from, kStudentsDat, true, again, &found, &list, &problem, &finished))
        return Refuse(problem);
    const QString shownList = pf::ShellWord(from.shown + u'/' + QLatin1String(kStudentsDat));
    if (!found || list.isEmpty())
        return Refuse(QStringLiteral("%1 lists no student: is %2 the one-computer program "
                                     "folder? Nothing was changed.")
                          .arg(shownList, pf::ShellWord(from.shown)));
    bool damaged = false;
    problem = StudentsOf(list, shownList, moving.number, &moving, &damaged);
    if (!problem.isEmpty())
        return Refuse(damaged ? problem + u' ' + FromMend(from, kStudentsDat, true) : problem);
    QByteArray records;
    if (!ReadFromFile(from, kRecordsDat, false, again, &found, &records, &problem, &finished))
        return Refuse(problem);
    const QString shownRecords = pf::ShellWord(from.shown + u'/' + QLatin1String(kRecordsDat));

    const qsizetype whole = records.size() - records.size() % kActivityRecordLength;
    const qint64 others = CarryUnderTheClass(records.left(whole), &moving);
    const QByteArray number = QByteArray::number(moving.number).rightJustified(2, '0');
    if (const QString unnamed =
            NumbersWithoutNames(records.left(whole), shownRecords, shownList, &moving);
        !unnamed.isEmpty())
        return Refuse(unnamed);
    moving.classRecord =
        Field(moving.name, 25) + "  " + QByteArray::number(percent).leftJustified(3) + number;

    if (!finished.isEmpty())
        Print(stdout, finished.trimmed());
    const int code = AddClassToFolder(moving, toPath);
    if (code != 0)
        return code;
    if (others > 0)
        Print(stdout, QStringLiteral("%1 record%2 of %3 of no student number %4 left out.")
                          .arg(QString::number(others), others == 1 ? "" : "s", shownRecords,
                               others == 1 ? "was" : "were"));
    if (records.size() > whole)
        Print(stdout, QStringLiteral("The last %1 bytes of %2, part of a record, were left out.")
                          .arg(QString::number(records.size() - whole), shownRecords));
    Print(stdout, (finished.isEmpty() ? QStringLiteral("The one-computer class in %1 is as it was.")
                                      : QStringLiteral("The one-computer class in %1 is as it "
                                                       "was, but for the change finished above."))
                      .arg(pf::ShellWord(from.shown)));
    return 0;
}

} // namespace class_tools
