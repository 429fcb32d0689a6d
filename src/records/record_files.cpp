#include "records/record_files.h"

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/folder_run_lock.h"
#include "platform/forms.h"
#include "platform/journal.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "records/class_tools/class_tools.h"
#include "records/lesson_status.h"
#include "records/login.h"
#include "records/records_state.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// --- The record files -------------------------------------------------------------------------

namespace
{

// Reads move about a megabyte at a time, a whole number of records.
constexpr int kBlockBytes = 1 << 20;

QString dataFile(const QString &name)
{
    return gDataPath + name;
}

// Whether the program rewrites the file in this record-keeping mode, so that an interrupted
// rewrite found beside it is finished: the records and the roster on a single computer. On a
// network it rewrites nothing, and it never changes the class files.
pf::Rewrites rewritesOf(const QString &name)
{
    if (gversion == pf::kRecordModeNetwork)
        return pf::Rewrites::None;
    for (const char16_t *rewritten : {kRecordsFileName, kStudentsFileName}) {
        if (name.compare(QString::fromUtf16(rewritten), Qt::CaseInsensitive) == 0)
            return pf::Rewrites::Journalled;
    }
    return pf::Rewrites::None;
}

// The files students write, which a class's accounts share; every other file is its maker's alone.
pf::Writers writersOf(const QString &name)
{
    for (const char16_t *shared : {kRecordsFileName, kDiagnosticFileName}) {
        if (name.compare(QString::fromUtf16(shared), Qt::CaseInsensitive) == 0)
            return pf::Writers::Class;
    }
    return pf::Writers::Owner;
}

int recordsPerBlock(int recordLength)
{
    return std::max(1, kBlockBytes / recordLength);
}

bool gWaitingForLockedFile = false;

void pauseBeforeRetry(double seconds)
{
    const bool wasWaiting = gWaitingForLockedFile;
    gWaitingForLockedFile = true;
    pf::Sleep(seconds);
    gWaitingForLockedFile = wasWaiting;
}

// What the user sees while the program waits for a file another holds locked, from the first
// refusal until the wait ends: the busy pointer, and a note on the active window that names the
// file. Input made meanwhile (clicks, keys) is dropped, not handled during the wait nor replayed
// after it: a click on a button while the window seemed still would otherwise run its action
// again once the wait is over.
class LockWaitShown final : public QObject
{
  public:
    explicit LockWaitShown(const QString &waitingFor, double seconds)
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        if (!app)
            return;
        app->installEventFilter(this);
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            window = QApplication::activeWindow();
        note_ = new QLabel(window, window ? Qt::Widget : Qt::ToolTip);
        note_->setObjectName(QStringLiteral("lockWaitNote"));
        note_->setText(
            QStringLiteral("Waiting for %1: another program is using it. The program tries "
                           "again for up to %2 seconds; what you click or type meanwhile is "
                           "not used.")
                .arg(waitingFor.isEmpty() ? QStringLiteral("a records file") : waitingFor,
                     QString::number(qRound(seconds))));
        note_->setWordWrap(true);
        note_->setMargin(6);
        note_->setFrameStyle(QFrame::Box | QFrame::Plain);
        note_->setAutoFillBackground(true);
        QPalette palette = note_->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 225));
        palette.setColor(QPalette::WindowText, Qt::black);
        note_->setPalette(palette);
        const int width = window ? std::min(window->width() - 16, 420) : 420;
        note_->setFixedWidth(std::max(width, 120));
        note_->adjustSize();
        if (window)
            note_->move((window->width() - note_->width()) / 2, 8);
        note_->show();
        note_->raise();
        note_->repaint(); // seen at once, before the first pause
    }
    ~LockWaitShown() override
    {
        if (!QCoreApplication::instance())
            return;
        // Input queued while the program waited reaches the filter now, and goes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        QCoreApplication::instance()->removeEventFilter(this);
        delete note_.data();
    }
    LockWaitShown(const LockWaitShown &) = delete;
    LockWaitShown &operator=(const LockWaitShown &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

  private:
    pf::WaitCursor busy_;
    QPointer<QLabel> note_;
};

// The runtime's error number and text of a file error, as the save failure reports them.
QString errorText(pf::FileError error)
{
    switch (error) {
    case pf::FileError::None:
        return QStringLiteral("0 - ");
    case pf::FileError::LockConflict:
        return QStringLiteral("70 - Permission denied");
    case pf::FileError::NotFound:
        return QStringLiteral("76 - Path not found");
    case pf::FileError::ReadOnly:
        return QStringLiteral("75 - Path/File access error (read-only)");
    case pf::FileError::NotRegular:
        return QStringLiteral("75 - Path/File access error (not a regular file)");
    case pf::FileError::Unfinished:
        return QStringLiteral("75 - Path/File access error (an interrupted change)");
    case pf::FileError::Untrusted:
        return QStringLiteral("75 - Path/File access error (not its owner)");
    case pf::FileError::UntrustedLink:
        return QStringLiteral("75 - Path/File access error (another account's link)");
    case pf::FileError::TooLarge:
        return QStringLiteral("75 - Path/File access error (longer than any class writes)");
    case pf::FileError::TwoSpellings:
        return QStringLiteral("75 - Path/File access error (its name in two spellings)");
    case pf::FileError::Io:
        break;
    }
    return QStringLiteral("75 - Path/File access error");
}

QString saveFailedMessage()
{
    return QStringLiteral("We have tried to save your data, \r\n"
                          "but after 45 seconds it is still not possible.");
}

// The name of a data file as the messages write it.
QString shownName(const QString &fileName)
{
    return fileName.toUpper();
}

// The message, and after it the mend of the file, when there is one.
QString WithMend(const QString &message, const QString &mend)
{
    return mend.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + mend;
}

// Tells the user, once while the program runs, of other spellings of a data file's name that
// were found beside it and not used (see pf::RecordFile::ignoredSpellings), so that whoever
// looks after the folder hears of them.
void tellIgnoredSpellings(const QString &fileName, const QString &ignored)
{
    static QSet<QString> told;
    if (ignored.isEmpty() || told.contains(ignored))
        return;
    told.insert(ignored);
    pf::MsgBox(QStringLiteral("The file ") + shownName(fileName) + QStringLiteral(": ") + ignored +
                   u'.',
               pf::vbInformation);
}

// The path of a data file as the wait for it names it: as the last open found it.
QString waitedPath(const pf::RecordFile &file, const QString &fileName)
{
    return QDir::toNativeSeparators(
        QDir::cleanPath(file.path().isEmpty() ? dataFile(fileName) : file.path()));
}

// Opens `file` with `open`, waiting out a lock another holds for `seconds`. The tries of the
// wait reuse what the first walk found (see pf::RecordFile::open); before the file is said to be
// still locked, it is looked at afresh, for the name may lead to another file by now.
pf::FileError openWaiting(pf::RecordFile &file, const QString &fileName,
                          const std::function<pf::FileError()> &open,
                          double seconds = kLockRetrySeconds)
{
    pf::FileError error = open();
    if (error != pf::FileError::LockConflict)
        return error;
    const bool unlocked = RetryForLockWindow(
        [&] {
            error = open();
            return error != pf::FileError::LockConflict;
        },
        seconds, waitedPath(file, fileName));
    if (unlocked)
        return error;
    file.close();
    return open();
}

// What a student is told of a record not saved because the class's records file, open as
// `file`, has no room left below the bound every open judges (pf::RoomToAppend): the file, whose
// it is, and the mend that makes room, run by the folder's owner (the teacher), built for that
// account (class_tools::CommandFor). Nothing is told to root, whose folder is no class's.
QString pastBoundMessage(const pf::RecordFile &file)
{
    const QString path = QDir::cleanPath(file.path());
    struct stat info;
    struct stat folder;
    if (!file.describe(&info, &folder))
        return QStringLiteral("We could not save your data in the file %1: it is full, and one "
                              "more record would make it longer than any records file the "
                              "program opens. Please tell your teacher.")
            .arg(pf::ShownPath(path));
    QString text =
        QStringLiteral("We could not save your data: the class's records file %1, a file of the "
                       "account %2, is full. It is %3 bytes long, and one more record would take "
                       "it past the %4 bytes (%5 MiB) that the program opens, after which nobody's "
                       "records in it could be read or saved. Nothing was written to it.\r\n\r\n"
                       "Please tell your teacher. ")
            .arg(pf::ShownPath(path), pf::AccountName(info.st_uid),
                 QString::number(qint64(info.st_size)), QString::number(pf::kMaxRecordFileBytes),
                 QString::number(pf::kMaxRecordFileBytes >> 20));
    const QString folderPath = QDir::cleanPath(gDataPath);
    if (folder.st_uid == 0)
        return text + QStringLiteral("Its folder %1 belongs to the system, not to a teacher: "
                                     "whoever looks after this computer makes room in it.")
                          .arg(pf::ShownPath(folderPath));
    const QString command = class_tools::CommandFor(folder.st_uid, folderPath, "mend-records",
                                                    {class_tools::CommandWord(folderPath)});
    text += QStringLiteral("The account %1, who owns the folder, keeps the newest records in a "
                           "new file with room for at least %2 more, the oldest kept in the old "
                           "one, put aside under a name it prints (nothing is deleted)")
                .arg(pf::AccountName(folder.st_uid),
                     QString::number(pf::kRoomForSavesBytes / kActivityRecordLength));
    if (class_tools::IsWithheld(command))
        return text + QStringLiteral(": ") + class_tools::WithheldWords(command);
    // The command may be followed by a line of its own (the install that makes the tool): the
    // box's lines end as all of its text does.
    return text + QStringLiteral(", with:\r\n\r\n    ") +
           pf::ShownCommand(command).replace(u'\n', QStringLiteral("\r\n"));
}

QString NoRecordsFileSaid(const pf::RecordFileFound &found, QString *mend);

// The entries of a list of the data folder (whole records of `recordLength`) for which `each`
// is called, read whole under the readers' lock; false, with why in *problem, where the list
// could not be read (a missing list has none).
bool eachListEntry(const char16_t *fileName, int recordLength,
                   const std::function<void(const char *entry)> &each, QString *problem)
{
    return ReadRecordBlocks(
        QString::fromUtf16(fileName), recordLength,
        [&](const char *entries, qsizetype count) {
            for (qsizetype i = 0; i < count; ++i)
                each(entries + i * recordLength);
        },
        problem);
}

// Opens the file exclusively and runs `write` on it. Only a lock held by another copy is
// waited out, for the lock window; when it has passed the user is told and may try again.
// Declining goes on without the record (lost then, but not silently): the lock may be another
// account's, held for as long as it likes, and what another account does to a shared file never
// ends this one's program. A record the file has no room for below the bound (the write gave
// TooLarge) is told by `pastBound`, when given, with the file still open. Any other failure is
// reported at once with its reason; the user may try again or go on without the record. True
// when the record was written.
bool writeLocked(const QString &fileName, int recordLength,
                 const std::function<pf::FileError(pf::RecordFile &)> &write,
                 const std::function<QString(pf::FileError)> &failureMessage,
                 const std::function<QString(const pf::RecordFile &)> &pastBound = {})
{
    for (;;) {
        pf::SetHourglass(false);
        pf::RecordFile file;
        pf::FileError error = openWaiting(file, fileName, [&] {
            return file.open(dataFile(fileName), recordLength, pf::OpenMode::ForWriting,
                             pf::Sharing::LockReadWrite, rewritesOf(fileName), writersOf(fileName));
        });
        const QString ignored = file.ignoredSpellings();
        // The student's number is looked up under the write's own lock, which every change of
        // the lists holds too: nothing is written under a number that now names another student.
        if (error == pf::FileError::None) {
            const LoginCheck check = CheckLoginStillNamed();
            if (check.named != LoginNamed::Named) {
                file.close();
                pf::SetHourglass(false);
                if (check.named == LoginNamed::NotNamed) {
                    // Nothing more of this run is saved: every later save would be refused alike.
                    gRecordsFileUsable = false;
                    pf::MsgBox(LoginNotNamedMessage(check), pf::vbExclamation);
                    return false;
                }
                if (pf::MsgBox(LoginNotNamedMessage(check), pf::vbYesNo + pf::vbExclamation) !=
                    pf::vbYes)
                    return false;
                continue;
            }
        }
        QString full;
        if (error == pf::FileError::None) {
            error = write(file);
            if (error == pf::FileError::TooLarge && pastBound)
                full = pastBound(file);
        }
        QString reason = file.reason();
        const pf::FileError closed = file.close();
        if (error == pf::FileError::None) {
            error = closed;
            reason = file.reason();
        }
        pf::SetHourglass(false);
        if (error == pf::FileError::None) {
            tellIgnoredSpellings(fileName, ignored);
            return true;
        }
        if (error == pf::FileError::LockConflict) {
            const QString prompt =
                failureMessage(error) + QStringLiteral("\r\n\r\nDo you want to try again? If not, "
                                                       "the program goes on without saving this "
                                                       "record; if this goes on, please tell your "
                                                       "teacher.");
            if (pf::MsgBox(prompt, pf::vbYesNo) != pf::vbYes)
                return false;
            continue;
        }
        if (!full.isEmpty()) {
            // Room is made by the teacher's mend alone; the student may try again once it ran.
            if (pf::MsgBox(full + QStringLiteral("\r\n\r\nDo you want to try again (once it has "
                                                 "run)? If not, the program goes on without "
                                                 "saving this record."),
                           pf::vbYesNo + pf::vbExclamation) != pf::vbYes)
                return false;
            continue;
        }
        // No records file, and none this account may make: its owner's mend makes one, after
        // which the same save goes there.
        QString mend;
        const QString none =
            fileName.compare(QString::fromUtf16(kRecordsFileName), Qt::CaseInsensitive) == 0
                ? NoRecordsFileSaid(pf::LookAtRecordFile(dataFile(fileName)), &mend)
                : QString();
        const QString prompt =
            QStringLiteral("We could not save your data in the file ") + shownName(fileName) +
            QStringLiteral(": ") + (none.isEmpty() ? reason : none) + u'.' +
            (mend.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + mend) +
            QStringLiteral("\r\n\r\nDo you want to try again%1? If not, the program goes on "
                           "without saving this record.")
                .arg(none.isEmpty() ? QString() : QStringLiteral(" (once it has run)"));
        if (pf::MsgBox(prompt, pf::vbYesNo + pf::vbExclamation) != pf::vbYes)
            return false;
    }
}

// Opens a file of the data folder exclusively for reading and writing, waiting out other
// copies' locks for the lock window.
pf::FileError openExclusive(pf::RecordFile &file, const QString &fileName, int recordLength)
{
    return openWaiting(file, fileName, [&] {
        return file.open(dataFile(fileName), recordLength, pf::OpenMode::ForReadWrite,
                         pf::Sharing::LockReadWrite, rewritesOf(fileName), writersOf(fileName));
    });
}

// Hands the whole records of an open file, read in blocks of the file's record length (a
// whole number of records), to `consume`; a trailing fragment is left out. False on a read
// error.
bool readBlocks(pf::RecordFile &file, int recordLength,
                const std::function<void(const char *, qsizetype)> &consume)
{
    const qint64 length = file.size();
    if (length < 0)
        return false;
    const qint64 perBlock = file.recordLength() / recordLength;
    qint64 left = length / recordLength;
    // One buffer for every block, so that a large file costs no more memory than a small one.
    QByteArray bytes(left > 0 ? file.recordLength() : 0, Qt::Uninitialized);
    for (qint64 block = 1; left > 0; ++block) {
        const qsizetype got = file.readRecordInto(block, bytes.data());
        if (got < 0)
            return false;
        // Past the end of the file the block reads as NUL, as a record read alone does.
        std::memset(bytes.data() + got, 0, static_cast<std::size_t>(bytes.size() - got));
        const qint64 count = std::min(left, perBlock);
        consume(bytes.constData(), count);
        left -= count;
    }
    return true;
}

} // namespace

bool WaitingForLockedFile()
{
    return gWaitingForLockedFile;
}

bool RetryForLockWindow(const std::function<bool()> &attempt, double seconds,
                        const QString &waitingFor)
{
    // The one wait for a lock, its pauses made in the event loop. From the first refusal on, the
    // wait is shown (see LockWaitShown); it goes however the wait ends.
    std::optional<LockWaitShown> shown;
    return pf::WaitForLock(
        [&] {
            if (attempt())
                return true;
            errno = EAGAIN;
            return false;
        },
        seconds,
        [&](double pause) {
            if (!shown)
                shown.emplace(waitingFor, seconds);
            pauseBeforeRetry(pause);
        });
}

LoginCheck CheckLoginStillNamed()
{
    LoginCheck check;
    // Only a login names a student; the program saves nothing without one.
    if (gRecordKeepingEnabled != 1 || pf::Trim(gStudentName).isEmpty())
        return check;
    const bool network = gversion == pf::kRecordModeNetwork;
    const char16_t *listName = network ? kNetworkStudentsFileName : kStudentsFileName;
    const int length = network ? kNetworkStudentRecordLength : kStudentRecordLength;
    const QString name = pf::RTrim(gStudentName);
    // Every entry of the number bears the name, and one does: a number the list gives two names
    // is no longer this student's alone.
    bool bearsIt = false;
    bool another = false;
    const auto unread = [&](const char16_t *file, const QString &problem) {
        check.named = LoginNamed::ListUnread;
        check.list = QString::fromUtf16(file);
        check.problem = problem;
        return check;
    };
    QString problem;
    if (!eachListEntry(
            listName, length,
            [&](const char *entry) {
                if (FieldNumber(entry + 21, 2) != gStudentNum ||
                    (network && FieldNumber(entry + 23, 2) != gClassNum))
                    return;
                const bool same = pf::RTrim(pf::DecodeCp1252Bytes(QByteArray(entry, 21))) == name;
                bearsIt = bearsIt || same;
                another = another || !same;
            },
            &problem))
        return unread(listName, problem);
    check.list = QString::fromUtf16(listName);
    if (network) {
        bool listed = false;
        if (!eachListEntry(
                kClassesFileName, kClassRecordLength,
                [&](const char *entry) {
                    listed = listed || FieldNumber(entry + 30, 2) == gClassNum;
                },
                &problem))
            return unread(kClassesFileName, problem);
        if (!listed) {
            check.classGone = true;
            check.list = QString::fromUtf16(kClassesFileName);
        }
    }
    if (!bearsIt || another || check.classGone)
        check.named = LoginNamed::NotNamed;
    return check;
}

QString LoginNotNamedMessage(const LoginCheck &check)
{
    const QString student = pf::CodesToUnicode(pf::RTrim(gStudentName));
    if (check.named == LoginNamed::ListUnread)
        return QStringLiteral("We could not save your data: the class list, which says whose each "
                              "student number is, could not be read, so the program cannot tell "
                              "that student number %1 is still yours, %2. ")
                   .arg(QString::number(gStudentNum), student) +
               ListReadFailedMessage(check.list, check.problem) +
               QStringLiteral("\r\n\r\nDo you want to try again? If not, the program goes on "
                              "without saving this record; if this goes on, please tell your "
                              "teacher.");
    const QString removed =
        check.classGone
            ? QStringLiteral("the teacher has removed your class, %1, from the class list %2 "
                             "since you logged in")
                  .arg(pf::CodesToUnicode(pf::RTrim(gClassName)), check.list)
            : QStringLiteral("the teacher has removed the name %1 from the class list %2 since "
                             "you logged in: student number %3 is no longer yours there")
                  .arg(student, check.list, QString::number(gStudentNum));
    return QStringLiteral("This work was not saved: %1. Saved under that number, it would have "
                          "gone into another student's records.\r\n\r\nNothing more you do "
                          "this time is saved. Please tell your teacher.")
        .arg(removed);
}

bool AppendRecord(const QString &record)
{
    const QByteArray bytes = pf::EncodeCp1252(PadField(record, kActivityRecordLength));
    return writeLocked(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](pf::RecordFile &file) { return file.append(bytes); },
        [](pf::FileError) { return saveFailedMessage(); }, pastBoundMessage);
}

void WriteDiagnosticRecord(const QString &record, int32_t recordNumber)
{
    const QByteArray bytes = pf::EncodeCp1252(PadField(record, kDiagnosticRecordLength));
    writeLocked(
        QString::fromUtf16(kDiagnosticFileName), kDiagnosticRecordLength,
        [&](pf::RecordFile &file) {
            return recordNumber == -1 ? file.append(bytes) : file.writeRecord(recordNumber, bytes);
        },
        [](pf::FileError error) {
            return saveFailedMessage() + QStringLiteral("\r\n\r\nError message: ") +
                   errorText(error);
        });
}

bool ReadRecordBlocks(const QString &fileName, int recordLength,
                      const std::function<void(const char *, qsizetype)> &consume, QString *problem,
                      const std::function<void(qint64 records)> &sized, double lockWaitSeconds,
                      pf::FileError *failure)
{
    const int perBlock = recordsPerBlock(recordLength);
    pf::RecordFile file;
    // Another copy appending holds the file for a moment only: wait it out.
    const pf::FileError error = openWaiting(
        file, fileName,
        [&] {
            return file.open(dataFile(fileName), perBlock * recordLength, pf::OpenMode::ForReading,
                             pf::Sharing::Shared, rewritesOf(fileName));
        },
        lockWaitSeconds);
    if (error == pf::FileError::NotFound)
        return true;
    if (failure)
        *failure = error;
    if (error != pf::FileError::None) {
        if (problem)
            *problem = file.reason();
        return false;
    }

    // Nobody appends while the shared lock is held, so the length stays as measured.
    if (sized) {
        const qint64 length = file.size();
        if (length < 0) {
            if (problem)
                *problem = file.reason();
            file.close();
            return false;
        }
        sized(length / recordLength);
    }
    const bool read = readBlocks(file, recordLength, consume);
    if (problem && !read)
        *problem = file.reason();
    if (failure && !read)
        *failure = pf::FileError::Io;
    const bool closed = file.close() == pf::FileError::None;
    tellIgnoredSpellings(fileName, file.ignoredSpellings());
    return closed && read;
}

pf::FileError OpenDataFileExclusive(pf::RecordFile &file, const QString &fileName, int recordLength)
{
    return openExclusive(file, fileName, recordLength);
}

QString ReadFailedMessage(const QString &shownName, const QString &problem)
{
    QString message = QStringLiteral("Failed in attempt to read file ") + shownName;
    if (!problem.isEmpty())
        message += QStringLiteral(": ") + problem + u'.';
    return message;
}

QString ChangeRefusedMessage(const QString &fileName, const QString &problem)
{
    return QStringLiteral("The file ") + shownName(fileName) +
           QStringLiteral(" cannot be changed: ") + problem +
           QStringLiteral(".\r\n\r\nNothing has been changed.");
}

namespace
{

// Whether this account is in the group.
bool InGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? size_t(count) : 0);
    return count > 0 && ::getgroups(count, groups.data()) == count &&
           std::find(groups.begin(), groups.end(), group) != groups.end();
}

// For a file of the data folder that this account may not write: what would let it write the
// file, each command with the account that runs it, worded from what the walk found. First, for
// an account outside the folder's group (the class), the one root runs to put it there: nothing
// done to the file helps before that. Then the mend of the file itself (DataFileMend). Empty when
// nothing is known to mend it.
QString ClassWriteMend(const pf::RecordFileFound &found, const QString &fileName)
{
    QStringList steps;
    if (found.exists && S_ISREG(found.info.st_mode) && found.readOnly && found.folderKnown)
        steps.append(JoinClassGroupMend(found.folderInfo.st_gid));
    steps.removeAll(QString());
    const QString mend = DataFileMend(found, fileName);
    if (!mend.isEmpty())
        steps.append(mend);
    return steps.join(QStringLiteral("\r\n\r\n"));
}

// Whether the class tool beside the program is root's, in folders of root's, so that root may be
// told to run it; for the words of a message only.
bool ToolIsRoots()
{
    const pf::TrustedPath tool = pf::WalkTrustedPath(pf::ProgramFolder() + u'/' +
                                                     QString::fromLatin1(class_tools::kToolName));
    return tool.refused.isEmpty() && tool.exists && tool.info.st_uid == 0 &&
           tool.folderInfo.st_uid == 0;
}

// Whether the account that owns the folder may read the file, as far as its mode tells: the
// teacher is in the class's group, the folder's.
bool FolderOwnerMayRead(const struct stat &file, const struct stat &folder)
{
    return pf::AccountMayRead(folder.st_uid, file, folder.st_gid);
}

// Why this account cannot save to RECORDS.DAT where there is none yet and it may make no file in
// the class folder (a class folder of the teacher's, 2750, before make-files or the mend made the
// file), and the mend that makes it, the folder owner's, into *mend; empty otherwise. Looked at
// by the folder's name, for the words only.
QString NoRecordsFileSaid(const pf::RecordFileFound &found, QString *mend)
{
    const QByteArray folder = pf::NativePath(QDir::cleanPath(gDataPath));
    const QByteArray file = pf::NativePath(
        found.path.isEmpty() ? dataFile(QString::fromUtf16(kRecordsFileName)) : found.path);
    struct stat info;
    if (found.exists || ::lstat(file.constData(), &info) == 0 || errno != ENOENT ||
        ::geteuid() == 0 || ::stat(folder.constData(), &info) != 0 || info.st_uid == ::geteuid() ||
        ::access(folder.constData(), W_OK) == 0)
        return QString();
    // Built for the folder's owner, through the class's own tool, as a full file's mend is.
    const QString folderPath = QDir::cleanPath(gDataPath);
    if (mend && info.st_uid != 0) {
        const QString command = class_tools::CommandFor(info.st_uid, folderPath, "mend-records",
                                                        {class_tools::CommandWord(folderPath)});
        *mend = QStringLiteral("The account %1, who owns the folder, makes an empty %2 of its own "
                               "that the class may write, where the next save goes")
                    .arg(pf::AccountName(info.st_uid), QString::fromUtf16(kRecordsFileName));
        *mend += class_tools::IsWithheld(command)
                     ? QStringLiteral(": ") + class_tools::WithheldWords(command)
                     : QStringLiteral(", with:\r\n\r\n    ") +
                           pf::ShownCommand(command).replace(u'\n', QStringLiteral("\r\n"));
    }
    return QStringLiteral("the class folder %1 holds no %2 yet, and only its owner, the account "
                          "%3, makes files there")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(gDataPath)),
             QString::fromUtf16(kRecordsFileName), pf::AccountName(info.st_uid));
}

// The mend of a data file other than the records that is another account's, or has a second
// name, in a folder whose owner is not root. The class list: the folder's owner makes a new list
// of its own with the class tool, every student keeping the number they had (the records of a
// number are that student's), the old one put aside. Any other file: the folder's owner moves the
// name aside, with a command that acts on the name alone and never replaces one that is taken,
// and the program makes the file anew, the folder owner's. Either way the file itself stays as it
// is, under the new name.
QString OtherListMend(const pf::RecordFileFound &found, const QString &fileName,
                      const QString &path)
{
    const QString keeper = pf::AccountName(found.folderInfo.st_uid);
    const bool roster =
        fileName.compare(QString::fromUtf16(kStudentsFileName), Qt::CaseInsensitive) == 0;
    QString why =
        found.info.st_uid != found.folderInfo.st_uid
            ? QStringLiteral("belongs to the account %1, not to the account %2 who owns "
                             "its folder")
                  .arg(pf::AccountName(found.info.st_uid), keeper)
            : QStringLiteral("is a file of the account %1").arg(pf::AccountName(found.info.st_uid));
    const bool secondName = pf::HasSecondName(found.info);
    if (secondName)
        why += QStringLiteral(", and has %1 names").arg(found.info.st_nlink);
    if (roster) {
        QString text =
            QStringLiteral("The file %1 %2. The account %3, who owns the folder, makes a new "
                           "list of its own with every student in it and the number they had "
                           "(the records of a number are that student's), the old one put aside "
                           "under a name it prints (nothing is deleted, no link is followed), "
                           "with:\r\n\r\n    %4")
                .arg(pf::ShownPath(path), why, keeper,
                     class_tools::MendListCommand(pf::ProgramFolder(), QDir::cleanPath(gDataPath)));
        if (secondName || !FolderOwnerMayRead(found.info, found.folderInfo))
            text += QStringLiteral("\r\n\r\nThe account %1 %2, so the mend puts it aside "
                                   "unread and says how each student gets their number back.")
                        .arg(keeper, secondName
                                         ? QStringLiteral("never reads a list with a second name")
                                         : QStringLiteral("cannot read it"));
        return text;
    }
    return QStringLiteral("The file %1 %2. The account %3, who owns the folder, moves it aside "
                          "with a command that moves the name alone (the file, and any other "
                          "name it has, stay as they are) and never replaces a name that is "
                          "taken (when it is, nothing moves: pick another name):\r\n\r\n"
                          "    %4\r\n\r\nThe program then makes the file anew when it next "
                          "writes it.")
        .arg(pf::ShownPath(path), why, keeper, MoveNameAsideCommand(path));
}

// The mend of the file `found` at `fileName`'s name, as DataFileMend gives it, without what is
// said first of a class folder others may make names in.
QString MendOfTheFile(const pf::RecordFileFound &found, const QString &fileName)
{
    const bool records =
        fileName.compare(QString::fromUtf16(kRecordsFileName), Qt::CaseInsensitive) == 0;
    const QString path = QDir::cleanPath(found.path.isEmpty() ? dataFile(fileName) : found.path);
    const QString folderPath = QDir::cleanPath(gDataPath);
    const QString mendCommand = class_tools::MendRecordsCommand(pf::ProgramFolder(), folderPath);
    if (!found.folderKnown) {
        // A link or folder another account put on the way, refused before the folder was
        // reached: the mend walks the same way and says what it finds.
        if (!records || found.error != pf::FileError::UntrustedLink)
            return QString();
        return QStringLiteral("The folder's owner keeps every record that can be read in a new "
                              "%1 of its own that the class may write, the old one put aside "
                              "under a name it prints (nothing is deleted, no link is "
                              "followed), with:\r\n\r\n    %2")
            .arg(path, mendCommand);
    }
    const struct stat &folder = found.folderInfo;
    const struct stat &file = found.info;
    if (folder.st_uid == 0 && !ToolIsRoots())
        return QString(); // root is never given a program an ordinary account may change
    const QString keeper = pf::AccountName(folder.st_uid);
    const QString keeperWord = pf::AccountWord(folder.st_uid);
    const bool regular = found.exists && S_ISREG(file.st_mode);
    const bool othersFile = regular && file.st_uid != folder.st_uid;
    const bool secondName = regular && pf::HasSecondName(file);
    const bool notWidened = regular && !pf::ClassMayWrite(folder, file);
    const bool unusable = (found.exists && !regular) || found.error == pf::FileError::TooLarge;
    const bool unreadable = regular && !FolderOwnerMayRead(file, folder);
    // No command is given to root here: whatever is at a name in a folder others may change may
    // be a second name of any file a student may reach, and changing its owner or mode would
    // change that file. The folder's owner mends by moving names, which leaves every file as it
    // is.
    if (!records) {
        if (!othersFile && !secondName)
            return QString();
        return OtherListMend(found, fileName, path);
    }
    if (!othersFile && !secondName && !unusable && !notWidened && !unreadable)
        return QString();
    QStringList facts;
    if (othersFile)
        facts.append(QStringLiteral("belongs to the account %1, not to the account %2 who owns "
                                    "its folder")
                         .arg(pf::AccountName(file.st_uid), keeper));
    else if (found.exists) // "is a file of the account ...", "is a pipe of ..."
        facts.append(QStringLiteral("is ") + pf::DescribeWhatIsAt(file));
    if (secondName)
        facts.append(QStringLiteral("has %1 names").arg(file.st_nlink));
    if (notWidened && !othersFile)
        facts.append(QStringLiteral("the class may not write it"));
    QString text = QStringLiteral("The file %1 %2.")
                       .arg(pf::ShownPath(path), facts.join(QStringLiteral(", ")));
    if (secondName)
        text += QStringLiteral(" A file with a second name may be another class's, and %1.")
                    .arg(pf::SecondNameMendSaid());
    else if (unreadable)
        text += QStringLiteral(" The account %1 cannot read it: the mend puts it aside unread, "
                               "and only its owner %2 can let its records be read.")
                    .arg(keeper, pf::AccountName(file.st_uid));
    text += QStringLiteral(" The account %1, who owns the folder, keeps every record in it that "
                           "can be read in a new %2 of its own that the class may write, the old "
                           "one put aside under a name it prints (nothing is deleted, no link is "
                           "followed), with:\r\n\r\n    %3")
                .arg(keeper, QString::fromUtf16(kRecordsFileName), mendCommand);
    return text;
}

} // namespace

QString DataFileMend(const pf::RecordFileFound &found, const QString &fileName)
{
    const QString mend = MendOfTheFile(found, fileName);
    if (mend.isEmpty() || !found.folderKnown)
        return mend;
    // The class tools take no class folder others may make names in (an old class folder, 3770):
    // its owner closes it first, with the one command that does.
    const pf::OpenClassFolder judged =
        pf::JudgeClassFolderNames(found.folderInfo, -1, QDir::cleanPath(gDataPath));
    if (!judged.open())
        return mend;
    return pf::OpenClassFolderSaid(judged, QStringLiteral("The class tools take no such folder "
                                                          "until it is closed."))
               .replace(u'\n', QStringLiteral("\r\n")) +
           QStringLiteral("\r\n") + mend;
}

QString DataFileMend(const QString &fileName)
{
    return DataFileMend(pf::LookAtRecordFile(dataFile(fileName)), fileName);
}

bool DataFileChangeable(const QString &fileName, QString *problem, bool rewrite, QString *mend,
                        QString *where)
{
    // One walk: the decision, the reason and the mend all come from what it found.
    const pf::RecordFileFound found = pf::LookAtRecordFile(
        dataFile(fileName), rewrite ? pf::LookFor::Rewrite : pf::LookFor::Change);
    // The records of a class whose folder this account may make no file in: there is no file to
    // save to until its owner makes one.
    if (!found.exists &&
        fileName.compare(QString::fromUtf16(kRecordsFileName), Qt::CaseInsensitive) == 0)
        if (const QString none = NoRecordsFileSaid(found, mend); !none.isEmpty()) {
            *problem = none;
            return false;
        }
    if (found.error == pf::FileError::None)
        return true;
    *problem = found.detail.isEmpty() ? pf::DescribeFileError(found.error, found.systemError)
                                      : found.detail;
    if (mend)
        *mend = ClassWriteMend(found, fileName);
    if (where && found.exists)
        *where = QStringLiteral("The file is %1; it belongs to the account %2.")
                     .arg(QDir::toNativeSeparators(QDir::cleanPath(found.path)),
                          pf::AccountName(found.info.st_uid));
    return false;
}

bool ConfirmDataFilesChangeable(std::initializer_list<const char16_t *> fileNames, bool rewrite)
{
    for (const char16_t *name : fileNames) {
        const QString fileName = QString::fromUtf16(name);
        QString problem;
        QString mend;
        if (!DataFileChangeable(fileName, &problem, rewrite, &mend)) {
            pf::MsgBox(WithMend(ChangeRefusedMessage(fileName, problem), mend), pf::vbExclamation);
            return false;
        }
    }
    return true;
}

namespace
{

// ERASED.DAT during an erase: once every file of the erase is held and journalled, the records
// it drops from RECORDS.DAT are added to it under its writers' lock (taken after the records
// file's, as every erase takes them), and flushed before any journal is sealed. Given up, it is
// cut back to what it held.
class ErasedKeeper
{
  public:
    // Adds `count` records of RECORDS.DAT at `records`; the file is opened at the first. False,
    // with the reason, when that could not be done.
    bool add(const char *records, qsizetype count);
    // Makes what was added reach the disk.
    bool flush();
    // Takes off what was added, and lets go of the file.
    void undo();
    void close() { file_.close(); }

    QString fileName() const { return QString::fromUtf16(kErasedFileName); }
    const QString &problem() const { return problem_; }
    pf::FileError failure() const { return failure_; }

  private:
    bool failed(pf::FileError failure)
    {
        failure_ = failure;
        problem_ = file_.reason();
        return false;
    }

    pf::RecordFile file_;
    qint64 kept_ = -1; // the whole records it held before the erase; -1 before it is opened
    bool added_ = false;
    QString problem_;
    pf::FileError failure_ = pf::FileError::Io;
};

bool ErasedKeeper::add(const char *records, qsizetype count)
{
    if (count == 0)
        return true;
    if (kept_ < 0) {
        const pf::FileError opened = openExclusive(file_, fileName(), kActivityRecordLength);
        if (opened != pf::FileError::None)
            return failed(opened);
        // Only the teacher's own file keeps what the teacher erased: one another account may
        // change could be emptied behind the teacher's back, and its records brought back.
        if (file_.checkMayRewrite() != pf::FileError::None)
            return failed(pf::FileError::Untrusted);
        kept_ = file_.count();
        if (kept_ < 0)
            return failed(pf::FileError::Io);
    }
    added_ = true;
    return file_.appendRecords(QByteArray::fromRawData(records, count * kActivityRecordLength)) ==
               pf::FileError::None ||
           failed(file_.error());
}

bool ErasedKeeper::flush()
{
    return !added_ || file_.flush() == pf::FileError::None || failed(pf::FileError::Io);
}

void ErasedKeeper::undo()
{
    if (added_ && kept_ >= 0)
        file_.truncate(kept_);
    file_.close();
}

// One file's part of a drop: held exclusively from prepare() until it is finished or
// abandoned. The kept records go to the journal block by block, so memory does not grow with the
// file. The journal is begun only once there is something to leave out: the records before the
// first one dropped stay where they are.
class FileDrop
{
  public:
    explicit FileDrop(const DropRequest &request) : request_(request) {}

    // Opens the file and writes the records it keeps into the journal. False, with the reason,
    // when that could not be done; nothing has changed then.
    bool prepare();
    // Adds the records the drop removes to `erased`, where its request keeps them, once every
    // file of the drop is prepared. False, with the reason, when they could not be kept.
    bool keepDropped(ErasedKeeper &erased);
    // Seals the journal of a file that changes: from then on the change is decided.
    bool seal();
    // Puts the new records in the file and closes it.
    DropOutcome finish();
    // Before finish(): the file stays as it was.
    void abandon();

    const QString &fileName() const { return request_.fileName; }
    const QString &problem() const { return problem_; }
    // What kept the file from being opened (a lock held all the while, say), or Io.
    pf::FileError failure() const { return failure_; }
    // Whether the failure was ERASED.DAT's, which could not take the records dropped.
    bool erasedFailed() const { return erasedFailed_; }

  private:
    bool failed();

    const DropRequest &request_;
    pf::RecordFile file_;
    pf::JournalledRewrite rewrite_{file_};
    QString problem_;
    pf::FileError failure_ = pf::FileError::Io;
    bool erasedFailed_ = false;
};

bool FileDrop::failed()
{
    problem_ = file_.error() != pf::FileError::None ? file_.reason() : rewrite_.reason();
    abandon();
    return false;
}

bool FileDrop::prepare()
{
    const int recordLength = request_.recordLength;
    const int perBlock = recordsPerBlock(recordLength);
    failure_ = openExclusive(file_, fileName(), perBlock * recordLength);
    if (failure_ != pf::FileError::None) {
        problem_ = file_.reason();
        return false;
    }
    // Measured on the open file: a file moved meanwhile is still the one being read.
    const qint64 length = file_.size();
    if (length < 0)
        return failed();
    const qint64 records = length / recordLength;
    const qint64 blocks = (records + perBlock - 1) / perBlock;
    QByteArray kept(qsizetype(perBlock) * recordLength, '\0');
    for (qint64 block = 1; block <= blocks; ++block) {
        const QByteArray bytes = file_.readRecord(block);
        if (file_.error() != pf::FileError::None)
            return failed();
        char *next = kept.data();
        const qint64 count = std::min<qint64>(perBlock, records - (block - 1) * perBlock);
        for (qint64 i = 0; i < count; ++i) {
            const char *record = bytes.constData() + i * recordLength;
            if (!request_.drop(record)) {
                if (rewrite_.begun()) {
                    std::memcpy(next, record, static_cast<std::size_t>(recordLength));
                    next += recordLength;
                }
            } else if (!rewrite_.begun() && rewrite_.begin(((block - 1) * perBlock + i) *
                                                           recordLength) != pf::FileError::None) {
                return failed();
            }
        }
        if (rewrite_.begun() &&
            rewrite_.write(kept.constData(), next - kept.constData()) != pf::FileError::None)
            return failed();
    }
    // A trailing fragment is dropped as well.
    if (!rewrite_.begun() && length % recordLength != 0 &&
        rewrite_.begin(records * recordLength) != pf::FileError::None)
        return failed();
    return true;
}

bool FileDrop::keepDropped(ErasedKeeper &erased)
{
    // The file is held unchanged until finish(): it is read again, so that ERASED.DAT is made
    // only once every file of the drop is held and journalled, and memory does not grow with it.
    const int recordLength = request_.recordLength;
    const qint64 length = file_.size();
    if (length < 0)
        return failed();
    const qint64 records = length / recordLength;
    const qint64 perBlock = file_.recordLength() / recordLength;
    QByteArray dropped(file_.recordLength(), '\0');
    for (qint64 block = 1; (block - 1) * perBlock < records; ++block) {
        const QByteArray bytes = file_.readRecord(block);
        if (file_.error() != pf::FileError::None)
            return failed();
        char *next = dropped.data();
        const qint64 count = std::min<qint64>(perBlock, records - (block - 1) * perBlock);
        for (qint64 i = 0; i < count; ++i) {
            const char *record = bytes.constData() + i * recordLength;
            if (request_.drop(record)) {
                std::memcpy(next, record, static_cast<std::size_t>(recordLength));
                next += recordLength;
            }
        }
        if (!erased.add(dropped.constData(), (next - dropped.constData()) / recordLength)) {
            problem_ = QStringLiteral("%1, which keeps what the teacher erases so that no copy "
                                      "brings it back, could not take them: %2")
                           .arg(erased.fileName(), erased.problem());
            failure_ = erased.failure();
            erasedFailed_ = true;
            return false;
        }
    }
    return true;
}

bool FileDrop::seal()
{
    return !rewrite_.begun() || rewrite_.seal() == pf::FileError::None || failed();
}

DropOutcome FileDrop::finish()
{
    if (!rewrite_.begun()) { // nothing to change
        file_.close();
        return DropOutcome::Done;
    }
    // The lock is held until the file holds its new content.
    if (rewrite_.finish() != pf::FileError::None) {
        // The new content is safe in the sealed journal, and any open of the file finishes
        // it: one more open now, so that the user is not left with half of a change made.
        problem_ = rewrite_.reason();
        file_.close();
        pf::RecordFile again;
        if (openExclusive(again, fileName(), request_.recordLength) == pf::FileError::None &&
            again.close() == pf::FileError::None)
            return DropOutcome::Done;
        return DropOutcome::FinishedAtNextOpen;
    }
    if (file_.close() != pf::FileError::None) {
        problem_ = file_.reason();
        return DropOutcome::NotChanged;
    }
    return DropOutcome::Done;
}

void FileDrop::abandon()
{
    rewrite_.abandon();
    file_.close();
}

} // namespace

DropOutcome DropRecordsTogether(std::initializer_list<DropRequest> requests, QString *problem,
                                QString *failedFile, pf::FileError *failure)
{
    std::vector<std::unique_ptr<FileDrop>> drops;
    ErasedKeeper erased;
    for (const DropRequest &request : requests)
        drops.push_back(std::make_unique<FileDrop>(request));
    const auto notChanged = [&](const QString &why, const QString &file, pf::FileError failed) {
        *problem = why;
        if (failedFile)
            *failedFile = file;
        if (failure)
            *failure = failed;
        for (const auto &drop : drops)
            drop->abandon();
        erased.undo();
        return DropOutcome::NotChanged;
    };
    // Every file is held and every journal written, what is erased kept on disk, then every
    // journal sealed, before any file is changed.
    for (const auto &drop : drops) {
        if (!drop->prepare())
            return notChanged(drop->problem(), drop->fileName(), drop->failure());
    }
    for (size_t i = 0; i < drops.size(); ++i) {
        if (requests.begin()[i].keepErased && !drops[i]->keepDropped(erased))
            return notChanged(drops[i]->problem(),
                              drops[i]->erasedFailed() ? erased.fileName() : drops[i]->fileName(),
                              drops[i]->failure());
    }
    if (!erased.flush())
        return notChanged(erased.problem(), erased.fileName(), erased.failure());
    for (const auto &drop : drops) {
        if (!drop->seal())
            return notChanged(drop->problem(), drop->fileName(), drop->failure());
    }
    erased.close();
    DropOutcome outcome = DropOutcome::Done;
    for (const auto &drop : drops) {
        const DropOutcome finished = drop->finish();
        if (finished != DropOutcome::Done && outcome == DropOutcome::Done) {
            outcome = finished;
            *problem = drop->problem();
            if (failedFile)
                *failedFile = drop->fileName();
        }
    }
    return outcome;
}

DropOutcome DropRecords(const QString &fileName, int recordLength,
                        const std::function<bool(const char *record)> &drop, QString *problem,
                        pf::FileError *failure)
{
    return DropRecordsTogether({{fileName, recordLength, drop}}, problem, nullptr, failure);
}

QString ChangeFailedMessage(const QString &attempt, DropOutcome outcome, const QString &problem,
                            const QString &unchanged)
{
    return attempt + QStringLiteral(": ") + problem +
           (outcome == DropOutcome::FinishedAtNextOpen
                ? QStringLiteral(".\r\nThe change is kept beside the file and will be finished "
                                 "the next time the file is opened.")
                : QStringLiteral(".\r\n") + unchanged);
}

namespace
{
// The logged-in student's progress codes, reloaded and redrawn after the records changed.
void ShowChangedRecords()
{
    // A file that cannot be read now shows no progress codes; the erase itself is done.
    if (gRecordKeepingEnabled == 1 && gRecordsFileUsable)
        LoadLessonStatus(gClassNum, gStudentNum);
    UpdateUnitStatus();
    LessonStatusChanged();
}

QString EraseFailedAttempt(const QString &fileName)
{
    return QStringLiteral("Failed in attempt to erase records in file ") + shownName(fileName);
}
} // namespace

bool EraseStudentRecords(int16_t studentNumber, int16_t eraseCase)
{
    const QString recordsFile = QString::fromUtf16(kRecordsFileName);
    QString problem;
    QString failedFile = recordsFile;
    pf::FileError failure = pf::FileError::Io;
    DropOutcome outcome = DropOutcome::Done;
    // Every record erased is kept in ERASED.DAT: erasing them all is a drop of every record.
    if (eraseCase == 1 || eraseCase == 2)
        outcome = DropRecordsTogether({{recordsFile, kActivityRecordLength,
                                        [&](const char *record) {
                                            return eraseCase == 2 ||
                                                   RecordsStudentIn(record, kOneComputerClass) ==
                                                       studentNumber;
                                        },
                                        true}},
                                      &problem, &failedFile, &failure);
    if (outcome != DropOutcome::Done) {
        // The progress codes stand as they are until the file holds its new records.
        pf::MsgBox(WithMend(ChangeFailedMessage(EraseFailedAttempt(recordsFile), outcome, problem),
                            FileFailureMend(failedFile, failure)),
                   pf::vbExclamation);
        return false;
    }
    ShowChangedRecords();
    return true;
}

bool EraseStudentAndName(int16_t studentNumber)
{
    const QString recordsFile = QString::fromUtf16(kRecordsFileName);
    const QString rosterFile = QString::fromUtf16(kStudentsFileName);
    QString problem;
    QString failedFile;
    pf::FileError failure = pf::FileError::Io;
    // The records' journal is sealed before the roster's. A crash between the two seals leaves
    // the records erased and the name on the roster, and deleting the student again finishes
    // the job. The other order would leave the name gone and the records kept, and the next
    // new student, who takes the lowest free number, would inherit them.
    const DropOutcome outcome = DropRecordsTogether(
        {{recordsFile, kActivityRecordLength,
          [&](const char *record) {
              return RecordsStudentIn(record, kOneComputerClass) == studentNumber;
          },
          true},
         {rosterFile, kStudentRecordLength,
          [&](const char *record) { return FieldNumber(record + 21, 2) == studentNumber; }}},
        &problem, &failedFile, &failure);
    if (outcome != DropOutcome::Done) {
        const QString attempt =
            failedFile != rosterFile
                ? EraseFailedAttempt(recordsFile)
                : QStringLiteral("Failed in attempt to write file ") + shownName(rosterFile);
        pf::MsgBox(
            WithMend(ChangeFailedMessage(attempt, outcome, problem,
                                         QStringLiteral("Neither RECORDS.DAT nor "
                                                        "STUDENTS.DAT has been changed.")),
                     failedFile.isEmpty() ? QString() : FileFailureMend(failedFile, failure)),
            pf::vbExclamation);
        return false;
    }
    ShowChangedRecords();
    return true;
}

bool CreateRecordsFileIfMissing()
{
    const QString recordsFile = QString::fromUtf16(kRecordsFileName);
    pf::RecordFile file;
    const pf::FileError opened =
        file.open(dataFile(recordsFile), kActivityRecordLength, pf::OpenMode::Append,
                  pf::Sharing::Shared, rewritesOf(recordsFile), writersOf(recordsFile));
    // Another copy holding the file locked has it made already.
    if (opened == pf::FileError::LockConflict ||
        (opened == pf::FileError::None && file.close() == pf::FileError::None))
        return true;
    pf::MsgBox(QStringLiteral("The student list was written, but the file ") +
                   shownName(recordsFile) + QStringLiteral(" could not be made beside it: ") +
                   file.reason() +
                   QStringLiteral(".\r\n\r\nIt is made with the list so that the account that "
                                  "writes the list owns the records too; until it is made, the "
                                  "first record a student saves makes it, and that student's "
                                  "account then owns it."),
               pf::vbExclamation);
    return false;
}

QString TeacherToolsRefusal()
{
    const uid_t self = ::geteuid();
    if (self == 0)
        return QString();
    // Decided from one walk to each class file, the one that opens them (the same links,
    // folders and spellings), and the message from what that walk found. It only opens the
    // tools: every change they make is decided again on the descriptor it writes through (only
    // the file's owner or root may rewrite it, see MayChangeRoster and pf::MayRewrite), so
    // nothing is written on the strength of this look.
    for (const char16_t *name : {kStudentsFileName, kRecordsFileName}) {
        const QString fileName = QString::fromUtf16(name);
        const pf::RecordFileFound found = pf::LookAtRecordFile(dataFile(fileName));
        if (!found.exists && found.error == pf::FileError::NotFound)
            continue; // no such file yet
        if (!found.exists) {
            // What cannot be looked at may be anyone's: the tools stay closed until it is mended.
            return WithMend(
                QStringLiteral("The teacher's tools stay closed: the class file %1 cannot be "
                               "looked at: %2.")
                    .arg(shownName(fileName),
                         found.detail.isEmpty()
                             ? pf::DescribeFileError(found.error, found.systemError)
                             : found.detail),
                DataFileMend(found, fileName));
        }
        if (found.info.st_uid == self)
            continue;
        const QString owner = pf::AccountName(found.info.st_uid);
        const QString path = QDir::toNativeSeparators(QDir::cleanPath(found.path));
        // Another account's file in this class's folder (a student's save made it first, while
        // the class could make names there): the folder's owner makes it its own again, whether
        // others share the folder still or it was closed since.
        if (found.folderKnown && found.info.st_uid != found.folderInfo.st_uid &&
            found.folderInfo.st_uid != 0 && (found.folderShared || found.folderInfo.st_uid == self))
            return WithMend(
                QStringLiteral("The teacher's tools stay closed: the class file %1 belongs to "
                               "the account %2, not to the account %3 who owns its folder, so "
                               "only the account %2 (or root) could change it, whatever teacher "
                               "password this account has.")
                    .arg(path, owner, pf::AccountName(found.folderInfo.st_uid)),
                DataFileMend(found, fileName));
        if (!found.folderShared)
            continue;
        return QStringLiteral("This class belongs to the account %1: its file %2 is that "
                              "account's, and other accounts share its folder, so only that "
                              "account (or root) may open the teacher's tools, whatever teacher "
                              "password this account has. Manage the class from the account %1.")
            .arg(owner, path);
    }
    return QString();
}

bool MayChangeRoster(pf::RecordFile &roster)
{
    // The one rule of who may rewrite a file: its owner or root.
    if (roster.checkMayRewrite() == pf::FileError::None)
        return true;
    const QString fileName = QString::fromUtf16(kStudentsFileName);
    pf::MsgBox(WithMend(ChangeRefusedMessage(fileName, roster.reason()), DataFileMend(fileName)),
               pf::vbExclamation);
    return false;
}

QString UnreadableRecordsMend(const QString &fileName, pf::FileError failure)
{
    return FileFailureMend(fileName, failure);
}

QString FileFailureMend(const QString &fileName, pf::FileError failure)
{
    // Where the file is, as the walk reaches it: for the words of the message only.
    const pf::RecordFileFound found = pf::LookAtRecordFile(dataFile(fileName));
    const QString path =
        pf::ShellWord(QDir::cleanPath(found.path.isEmpty() ? dataFile(fileName) : found.path));
    switch (failure) {
    case pf::FileError::LockConflict: {
        // The records and the class list have a mend that no lock stops: the folder's owner
        // gives the class a new file, keeping what the old one holds. Root is given nothing: a
        // lock on a file in a class folder is the class's business.
        const bool records =
            fileName.compare(QString::fromUtf16(kRecordsFileName), Qt::CaseInsensitive) == 0;
        const bool roster =
            fileName.compare(QString::fromUtf16(kStudentsFileName), Qt::CaseInsensitive) == 0;
        const QString folderPath = QDir::cleanPath(gDataPath);
        if ((records || roster) && found.folderKnown &&
            (found.folderInfo.st_uid != 0 || ToolIsRoots()))
            return QStringLiteral("The file is %1. Another program has kept it locked all the "
                                  "while. When that lasts, the account %2, who owns the folder, "
                                  "gives the class a new file of its own that holds %3, "
                                  "whatever holds the old one locked, the old one put aside "
                                  "(nothing is deleted), with:\r\n\r\n    %4")
                .arg(path, pf::AccountName(found.folderInfo.st_uid),
                     records ? QStringLiteral("every record of the old one")
                             : QStringLiteral("every student of the old one with the number "
                                              "they had"),
                     records ? class_tools::MendRecordsCommand(pf::ProgramFolder(), folderPath)
                             : class_tools::MendListCommand(pf::ProgramFolder(), folderPath));
        return QStringLiteral("The file is %1. Another program has kept it locked all the while: "
                              "the account that runs it ends it.")
            .arg(path);
    }
    default: {
        // Whatever else keeps it from being read (another account's file the reader may not
        // read, a link, a pipe, a file too long): the mend of the file, from the same look. A
        // disk with no room left says so, with the file and whose it is.
        const QString mend = DataFileMend(found, fileName);
        if (mend.isEmpty() && found.exists && pf::NoRoomAt(QDir::cleanPath(gDataPath)))
            return pf::NoRoomWords(path, found.info.st_uid, QDir::cleanPath(gDataPath), ENOSPC);
        return mend;
    }
    }
}

QString JoinClassGroupMend(gid_t group)
{
    if (InGroup(group))
        return QString();
    const QString word = pf::GroupWord(group);
    // The system's list of groups may name the account in the group already: put there after
    // this session began, which keeps the groups it had at its login. A file of the group's, read
    // by the group only, is one the account may read by that list (the one rule of it).
    struct stat ofTheGroup = {};
    ofTheGroup.st_uid = ::geteuid() + 1;
    ofTheGroup.st_gid = group;
    ofTheGroup.st_mode = S_IFREG | S_IRGRP;
    if (::geteuid() != 0 && pf::AccountMayRead(::geteuid(), ofTheGroup, gid_t(-1)))
        return QStringLiteral("This account, %1, is in the class's group %2 by the system's list "
                              "of groups, but this session began before it was put there, and an "
                              "account takes its groups as it logs in: the student logs out and "
                              "in again.")
            .arg(pf::AccountName(::geteuid()), pf::GroupName(group));
    return QStringLiteral("This account, %1, is not in the class's group %2: root puts it there "
                          "with:\r\n\r\n    %3\r\n\r\nand the student then logs out and in "
                          "again, as an account takes a group at its login.")
        .arg(pf::AccountName(::geteuid()), pf::GroupName(group),
             pf::ShownCommand(
                 QStringLiteral("usermod -a -G %1 %2").arg(word, pf::AccountWord(::geteuid()))));
}
