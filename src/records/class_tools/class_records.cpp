// The records' part of a run (class_files_run.h): the class folder's RECORDS.DAT made for the
// class where there is none, named with the mend where it is not safely the class's, or added to
// under its lock.

#include "records/class_tools/class_files_run.h"

#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "records/class_tools/held_records.h"
#include "records/class_tools/test_hooks.h"
#include "records/record_files.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace class_tools
{

namespace
{

// The mode as `ls -l` shows it ("-rw-rw-r--").
QString ModeText(mode_t mode)
{
    QString text = S_ISREG(mode) ? QStringLiteral("-") : QStringLiteral("?");
    const char *letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QChar::fromLatin1(letters[bit]) : u'-';
    return text;
}

// A class carried into RECORDS.DAT before under another number: that number, how many of the
// class's records it holds (each the same but for the class), and how many records it holds.
struct CarriedBefore {
    int number = 0; // none
    qint64 ofTheClass = 0;
    qint64 under = 0;
};

// The number other than `number` under which the whole records `held` hold the class being moved,
// whose records `moved` are each under `number`. Two classes of one teacher working one lesson on
// one day may share a few records alike (the same student number, day, lesson and counts); a class
// carried in before holds every record it had then, so a number counts where at least half of the
// fewer of the two, the class's records or those under the number, are the class's: where either
// has saved since, most of the fewer still are.
CarriedBefore ClassUnderAnotherNumber(const QByteArray &held, const QByteArray &moved, int number)
{
    CarriedBefore found;
    const qint64 classRecords = moved.size() / kActivityRecordLength;
    if (classRecords == 0)
        return found;
    const QByteArray field = QByteArray::number(number).rightJustified(2, '0');
    // The records of each other number, each put under `number` to be told from the class's.
    std::map<int, QByteArray> others;
    for (qsizetype at = 0; at + kActivityRecordLength <= held.size(); at += kActivityRecordLength) {
        const int under = FieldNumber(held.constData() + at + 2, 2);
        if (under == number)
            continue;
        QByteArray &records = others[under];
        records += held.mid(at, 2) + field + held.mid(at + 4, kActivityRecordLength - 4);
    }
    HeldRecords theClass(moved);
    for (const auto &[under, records] : others) {
        theClass.restart();
        qint64 same = 0;
        for (qsizetype at = 0; at < records.size(); at += kActivityRecordLength)
            same += theClass.lacks(records.constData() + at) ? 0 : 1;
        const qint64 fewer = std::min<qint64>(classRecords, records.size() / kActivityRecordLength);
        if (same > 0 && 2 * same >= fewer && same > found.ofTheClass)
            found = {under, same, records.size() / kActivityRecordLength};
    }
    return found;
}

} // namespace

QString ClassFilesRun::recordsMend(const QByteArray &name, const struct stat &info,
                                   bool readable) const
{
    const uid_t keeper = folderInfo_.st_uid;
    const QString command = OwnersMendRecords();
    const bool unreadable = S_ISREG(info.st_mode) &&
                            !(readable && pf::AccountMayRead(keeper, info, folderInfo_.st_gid));
    // What the mend does with the old file, said as it is: a file with a second name, or one the
    // folder's owner cannot read, is put aside unread, and none of its records is kept.
    const QString keeps =
        S_ISREG(info.st_mode) && pf::HasSecondName(info)
            ? QStringLiteral("and %1").arg(pf::SecondNameMendSaid())
        : unreadable ? QStringLiteral("which puts the file aside unread and gives the class a "
                                      "new file of the folder owner's that the class may write, "
                                      "holding no record of the old one until that file can be "
                                      "read")
        : S_ISREG(info.st_mode)
            ? QStringLiteral("which keeps every record of the file in a new file of the folder "
                             "owner's that the class may write, and keeps the old file aside")
            : QStringLiteral("which puts what is at the name aside, unfollowed, and gives the "
                             "class a new file of the folder owner's that the class may write");
    const QString mend = QStringLiteral("the folder's owner, %1, mends it with the command below, "
                                        "%2:\n    %3")
                             .arg(pf::AccountName(keeper), keeps, command);
    // Only the file's owner may make it readable, and only a file of one name is that owner's
    // alone to open up: another name may be another class's records. Nobody is given a command
    // on a file that is not theirs, and root none on a file in a folder others may change.
    const QString capitalised = mend.left(1).toUpper() + mend.mid(1);
    if (!unreadable)
        return capitalised;
    if (pf::HasSecondName(info) || info.st_uid == 0)
        return QStringLiteral("%1 cannot read it (its owner is %2). %3")
            .arg(pf::AccountName(keeper), pf::AccountName(info.st_uid), capitalised);
    const QString open = MendOpenToReadCommand(info, pf::WholePath(folder_), name);
    return QStringLiteral("%1 cannot read it. First its owner, %2, who alone may make it "
                          "readable, runs on that file of its own:\n    %3\nThen %4")
        .arg(pf::AccountName(keeper), pf::AccountName(info.st_uid), open, mend);
}

int ClassFilesRun::makeRecords(QString *said)
{
    const QString lead = QStringLiteral("Both lists were replaced, but ");
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(folderFd_, folderInfo_, QByteArray(kRecordsDat), folder_);
    // Several spellings that count: the mend says what each is, keeps the class's and puts the
    // others aside; an rm of one may remove the class's only copy.
    if (spelling.name.isEmpty()) {
        warnings_.append(
            QStringLiteral("warning: RECORDS.DAT: the folder %1 holds it in several spellings, "
                           "and the class saves to none of them. The folder's owner, %2, runs "
                           "the mend, which says what each one is, keeps the class's and puts "
                           "the others aside:\n    %3")
                .arg(shownFolder(), pf::AccountName(folderInfo_.st_uid), OwnersMendRecords()));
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
        if (!S_ISREG(there.st_mode))
            why = QStringLiteral("is %1, no records file").arg(pf::DescribeWhatIsAt(there));
        else if (!pf::IsTrustedAccount(there.st_uid, folderInfo_.st_uid))
            why = QStringLiteral("belongs to the account %1, who may take the class's writing "
                                 "away or the records themselves")
                      .arg(pf::AccountName(there.st_uid));
        else if (pf::HasSecondName(there))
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
    if (!makeScratch(name, &made, &error))
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: could not "
                                            "make a file in %2 (%3). Run the command again.")
                                 .arg(shownPath(name), shownFolder(), SystemReason(error)));
    // Root makes it the folder owner's: where root may not give a file away (a file system that
    // maps root to nobody), it would be root's, not the teacher's, and is not made.
    if (::geteuid() == 0 && folderInfo_.st_uid != 0 &&
        ::fchown(made.fd, folderInfo_.st_uid, gid_t(-1)) != 0)
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: root could "
                                            "not give it to the folder's owner, %2 (%3). The "
                                            "folder's owner, %2, runs this command instead.")
                                 .arg(shownPath(name), pf::AccountName(folderInfo_.st_uid),
                                      SystemReason(errno)));
    struct stat file;
    if (pf::WidenToClass(made.fd, folderFd_, pf::Writers::Class) == mode_t(-1) ||
        ::fstat(made.fd, &file) != 0)
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: could not "
                                            "give it its mode (%2). Run the command again.")
                                 .arg(shownPath(name), SystemReason(errno)));
    // Its mode and owner on disk before it has the name: after a power cut the class finds the
    // file it may write, not one only its maker may.
    if (::fsync(made.fd) != 0)
        return refuse(lead + QStringLiteral("the empty records file %1 was not made: could not "
                                            "write it to the disk (%2). Run the command again.")
                                 .arg(shownPath(name), SystemReason(errno)));
    Reached(MakeFilesStep::Making, name);
    // Never replacing: a file a classmate made at the name meanwhile stays, and is said.
    if (const int putError =
            pf::PutInPlace(folderFd_, made.name, name, pf::PutRule::OnlyWhereFree)) {
        if (putError == EEXIST &&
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
                                 .arg(shownPath(name), SystemReason(putError)));
    }
    *said = QStringLiteral("Made the empty records file %1 (%2, group %3), where the class's "
                           "records go.")
                .arg(shownPath(name), ModeText(file.st_mode), pf::GroupName(file.st_gid));
    return 0;
}

std::optional<int> ClassFilesRun::readRecords()
{
    const QString path = folder_ + u'/' + QLatin1String(kRecordsDat);
    recordsPath_ = pf::ShellWord(path);
    const QString mend = OwnersMendRecords();
    const auto refused = [&](const QString &why) {
        return refuse(QStringLiteral("Nothing was changed: the class's records file %1 %2, so the "
                                     "class's records are not added to it. The folder's owner, "
                                     "%3, mends it with the command below, which gives the class "
                                     "a new file of the folder owner's that the class may write "
                                     "and keeps the old file aside, and says which of its "
                                     "records it kept (none of a file it may not read or one "
                                     "with a second name); then run this command again:\n"
                                     "    %4")
                          .arg(recordsPath_, why, pf::AccountName(folderInfo_.st_uid), mend));
    };
    // Opened as the program opens it to add a record: the same walk, the same refusals (a link
    // or a folder another account made, a second name, a file over the bound), the same lock;
    // one that is not there is made as the program makes it where records are added. A
    // classmate's save holds the lock for a moment only.
    auto file = std::make_unique<pf::RecordFile>();
    pf::FileError error = pf::FileError::None;
    pf::WaitForLock([&] {
        error = moving_
                    ? file->open(path, kActivityRecordLength, pf::OpenMode::ForReadWrite,
                                 pf::Sharing::LockReadWrite, pf::Rewrites::None, pf::Writers::Class)
                    : file->open(path, kActivityRecordLength, pf::OpenMode::ForReading);
        if (error != pf::FileError::LockConflict)
            return true;
        errno = EAGAIN;
        return false;
    });
    // Nothing is read while a change of this account's to the file is unfinished: one sealed in
    // its journal is finished first where the file is held to write (a class moving in), else the
    // run is refused with the mend, which finishes it.
    if (file->descriptor() >= 0) {
        const UnfinishedChange change = SettleUnfinishedChange(
            file->folderDescriptor(), file->nameInFolder(), folder_, file->descriptor(),
            error == pf::FileError::LockConflict ? HeldAs::LockedElsewhere
            : moving_                            ? HeldAs::Writers
                                                 : HeldAs::Readers);
        const QString said =
            UnfinishedChangeSaid(change, recordsPath_, pf::AccountName(::geteuid()), again(),
                                 pf::AccountName(folderInfo_.st_uid), mend);
        if (change.kind == UnfinishedChange::Kind::Finished)
            notes_.append(said);
        else if (change.kind != UnfinishedChange::Kind::None)
            return refuse(said);
    }
    if (error == pf::FileError::LockConflict)
        return refuse(QStringLiteral("Nothing was changed: the class's records file %1 was held "
                                     "locked all the while this command waited (%2 seconds; a "
                                     "classmate's save takes a moment): %3. The folder's owner, "
                                     "%4, gives the class a new file of its own that holds every "
                                     "record of the old one, whatever holds the old one locked, "
                                     "the old one put aside, with the command below; then run "
                                     "this command again:\n    %5")
                          .arg(recordsPath_, QString::number(pf::kToolLockWaitSeconds),
                               file->reason(), pf::AccountName(folderInfo_.st_uid), mend));
    if (!moving_ && error != pf::FileError::None) {
        // A file that is there but cannot be read as it is (a second name, another account's
        // link, past the bound): what it holds is not known, and nothing is dropped for it.
        if (error != pf::FileError::NotFound)
            recordsUnread_ = file->reason();
        return std::nullopt;
    }
    if (error != pf::FileError::None)
        return refused(QStringLiteral("cannot take records (%1)").arg(file->reason()));
    // Only the folder owner's own file is the class's: anyone else's could be taken away.
    if (moving_ && file->checkMayRewrite() != pf::FileError::None)
        return refused(QStringLiteral("is not this account's (%1)").arg(file->reason()));
    const qint64 size = file->size(); // measured again, after a change finished
    if (size < 0 || (moving_ && size % kActivityRecordLength != 0))
        return refused(size < 0 ? QStringLiteral("cannot be measured (%1)").arg(file->reason())
                                : QStringLiteral("ends in part of a record"));
    const qint64 count = size / kActivityRecordLength;
    recordsHeld_.resize(qsizetype(count * kActivityRecordLength));
    if (file->readRecordsInto(1, count, recordsHeld_.data()) != recordsHeld_.size())
        return refused(QStringLiteral("could not be read whole (%1)").arg(file->reason()));
    recordsBefore_ = count;
    records_ = std::move(file);
    return std::nullopt;
}

std::optional<int> ClassFilesRun::takeOnlyLacking()
{
    HeldRecords held(recordsHeld_);
    qint64 under = 0;
    for (qsizetype at = 0; at < recordsHeld_.size(); at += kActivityRecordLength)
        under += FieldNumber(recordsHeld_.constData() + at + 2, 2) == moving_->number;
    const QByteArray &moved = moving_->records;
    for (qsizetype at = 0; at < moved.size(); at += kActivityRecordLength) {
        const char *record = moved.constData() + at;
        if (held.lacks(record))
            toAdd_.append(record, kActivityRecordLength);
        else
            ++alreadyHeld_;
    }
    // The class carried in before under another number: adding it again would hold each of its
    // records twice, under two classes.
    if (const CarriedBefore before = ClassUnderAnotherNumber(recordsHeld_, moved, moving_->number);
        before.number != 0)
        return refuse(
            QStringLiteral("Nothing was changed: the class's records file %1 already "
                           "holds, under class %5, %2 of the class in %4 (which holds "
                           "%3), each the same but for the class, and %6 under class %5 "
                           "in all: the class was carried in before, as class %5. A "
                           "class is carried in once; its students log in to class %5, "
                           "and their records there are theirs.")
                .arg(
                    recordsPath_,
                    CountOf(before.ofTheClass, QStringLiteral("record"), QStringLiteral("records")),
                    CountOf(moved.size() / kActivityRecordLength, QStringLiteral("record"),
                            QStringLiteral("records")),
                    pf::ShellWord(moving_->from), QString::number(before.number),
                    CountOf(before.under, QStringLiteral("record"), QStringLiteral("records"))));
    // Records under the number, none of them this class's: another class's, which would become
    // this one's students' records.
    if (under > 0 && alreadyHeld_ == 0)
        return refuse(QStringLiteral("Nothing was changed: the class's records file %1 holds %2 "
                                     "under class %3 already, and none of them is a record of the "
                                     "class in %4: they are another class's, whose students "
                                     "would be taken for this class's. Choose a class number "
                                     "that neither the lists nor %1 hold.")
                          .arg(recordsPath_,
                               CountOf(under, QStringLiteral("record"), QStringLiteral("records")),
                               QString::number(moving_->number), pf::ShellWord(moving_->from)));
    return std::nullopt;
}

std::optional<int> ClassFilesRun::appendRecords()
{
    const qint64 size = records_->size();
    if (size < 0 || size + toAdd_.size() > pf::kMaxRecordFileBytes)
        return refuse(QStringLiteral("Nothing was changed: the class's records file %1 holds %2 "
                                     "bytes, and with the %3 records added it would be longer "
                                     "than any records file the program reads (%4 MiB).")
                          .arg(recordsPath_, QString::number(size),
                               QString::number(toAdd_.size() / kActivityRecordLength),
                               QString::number(pf::kMaxRecordFileBytes >> 20)));
    appended_ = true;
    if (!toAdd_.isEmpty() && records_->appendRecords(toAdd_) != pf::FileError::None)
        return refuse(QStringLiteral("Nothing was changed: the records could not be added to %1 "
                                     "(%2).")
                          .arg(recordsPath_, records_->reason()));
    return std::nullopt;
}

} // namespace class_tools
