#include "records/login.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/folder_run_lock.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/lesson_status.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QListWidgetItem>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

pf::FixedArray<LoginListEntry, 1, kMaxLoginEntries> gStudentList;
pf::FixedArray<LoginListEntry, 1, kMaxLoginEntries> gClassList;
int16_t gDialogResult = 0;
QString gNewStudentName;

namespace
{
// How long the login waits for a records file that another program holds locked. Another copy
// appending holds it for a moment; a longer lock is someone's doing, and the student should not
// sit out the 45 seconds a record's save waits.
constexpr double kLoginLockWaitSeconds = 5.0;

// Reads the logged-in student's progress. A records file that cannot be read (whatever another
// account did to it) ends nobody's work: the student is told in plain words, and works on with
// nothing saved this run.
bool LoadProgressAtLogin()
{
    QString problem;
    pf::FileError failure = pf::FileError::None;
    if (LoadLessonStatus(gClassNum, gStudentNum, &problem, kLoginLockWaitSeconds, &failure))
        return true;
    gRecordsFileUsable = false;
    // One look at the file serves the whole message: where it is, what is at its name ("... but
    // a pipe"), whose it is and the mend.
    const QString fileName = QString::fromUtf16(kRecordsFileName);
    const pf::RecordFileFound found = pf::LookAtRecordFile(gDataPath + fileName);
    if (failure == pf::FileError::NotRegular && found.detail.startsWith(problem))
        problem = found.detail;
    const QString path = QDir::toNativeSeparators(
        QDir::cleanPath(found.path.isEmpty() ? gDataPath + fileName : found.path));
    const QString owner = found.exists ? QStringLiteral("; it belongs to the account %1")
                                             .arg(pf::AccountName(found.info.st_uid))
                                       : QString();
    // A lock held all the while is no fault of the file: who holds it, and how root finds out.
    const QString mend = failure == pf::FileError::LockConflict
                             ? UnreadableRecordsMend(fileName, failure)
                             : DataFileMend(found, fileName);
    pf::MsgBox(QStringLiteral("Your progress cannot be shown or saved now: the records file %1 "
                              "cannot be read (%2)%3.\r\n\r\nPlease tell your teacher. You can "
                              "go on working, but what you do this time is not saved.")
                       .arg(path, problem, owner) +
                   (mend.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + mend),
               pf::vbExclamation);
    return false;
}

// A student whose work cannot be saved is told once, before starting, rather than at the end of
// the first problem.
void WarnWhenRecordsCannotBeSaved()
{
    if (gRecordKeepingEnabled != 1 || !LoadProgressAtLogin())
        return;
    QString problem;
    QString mend;
    QString where;
    if (DataFileChangeable(QString::fromUtf16(kRecordsFileName), &problem, false, &mend, &where))
        return;
    pf::MsgBox(QStringLiteral("We will not be able to save your data in the file RECORDS.DAT: ") +
                   problem + u'.' + (where.isEmpty() ? QString() : u' ' + where) +
                   QStringLiteral("\r\n\r\nPlease tell your teacher before you start working.") +
                   (mend.isEmpty() ? QString()
                                   : QStringLiteral("\r\n\r\nTo let this account add "
                                                    "records:\r\n\r\n") +
                                         mend),
               pf::vbExclamation);
}
} // namespace

void RunLogin(int mode)
{
    gRecordsFileUsable = true;
    if (mode == pf::kRecordModeNetwork) {
        std::unique_ptr<FrmNetworkLogin> login(new FrmNetworkLogin);
        pf::ShowModal(login.get());
    } else {
        std::unique_ptr<FrmLogin> login(new FrmLogin);
        pf::ShowModal(login.get());
    }
    WarnWhenRecordsCannotBeSaved();
}

int NetworkPasswordOffset()
{
    const int offset = pf::PasswordOffset(kStandardPasswordOffset);
    return offset >= 1 && offset <= 127 ? offset : kStandardPasswordOffset;
}

QString DecodePassword(const QString &text, int offset)
{
    QString plain = pf::Trim(text);
    for (QChar &c : plain)
        c = QChar(static_cast<char16_t>(c.unicode() - offset));
    return plain;
}

int ClassPassingPercent(const QString &field)
{
    const QString digits = pf::Trim(field);
    if (digits.isEmpty())
        return 60;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return 60;
    const int percent = digits.toInt();
    return percent >= 1 && percent <= 100 ? percent : 60;
}

void AddSortedItem(QListWidget *list, QListWidgetItem *item)
{
    int row = list->count();
    while (row > 0 &&
           QString::compare(list->item(row - 1)->text(), item->text(), Qt::CaseInsensitive) > 0)
        --row;
    list->insertItem(row, item);
}

QListWidgetItem *MakeLoginItem(const LoginListEntry &entry)
{
    auto *item = new QListWidgetItem(pf::CodesToUnicode(pf::RTrim(entry.name)));
    item->setData(kNameFieldRole, entry.name);
    item->setData(kNumberRole, entry.number);
    if (!entry.scrambledPassword.isEmpty())
        item->setData(kScrambledPasswordRole, entry.scrambledPassword);
    if (!entry.passingPercent.isEmpty())
        item->setData(kPassingPercentRole, entry.passingPercent);
    return item;
}

bool ReadDataRecords(const QString &fileName, int recordLength, QStringList *records,
                     QString *problem, qsizetype most,
                     const std::function<bool(const char *record)> &keep)
{
    records->clear();
    return ReadRecordBlocks(
        fileName, recordLength,
        [&](const char *block, qsizetype count) {
            for (qsizetype i = 0; i < count && records->size() < most; ++i) {
                const char *record = block + i * recordLength;
                if (!keep || keep(record))
                    records->append(pf::DecodeCp1252Bytes(QByteArray(record, recordLength)));
            }
        },
        problem);
}

QString ListReadFailedMessage(const QString &fileName, const QString &problem)
{
    // Where the walk reaches the list, for the words of the message only.
    const pf::RecordFileFound found = pf::LookAtRecordFile(gDataPath + fileName);
    const QString path = QDir::toNativeSeparators(
        QDir::cleanPath(found.path.isEmpty() ? gDataPath + fileName : found.path));
    QString message = ReadFailedMessage(path, problem);
    if (!found.exists || !found.folderKnown || !S_ISREG(found.info.st_mode))
        return message;
    const QString owner = pf::AccountName(found.info.st_uid);
    message += QStringLiteral("\r\n\r\nThe list belongs to the account %1.").arg(owner);
    // chmod follows a link, so it is given only to the file's owner, and only where nobody but
    // that owner could put one at the name: a folder nobody else may change, or a sticky one of
    // the file's owner. The class reads the list through the folder's group (the class's): the
    // list is the owner's to write and the class's to read, and nothing for anyone else.
    const bool nameKept =
        pf::OthersWhoMayReplaceIn(found.folderInfo, found.info.st_uid, found.info.st_uid).nobody();
    // Only a class's folder has a class to be outside of: in any other folder, an account that
    // may not read the list is given its owner's chmod.
    const bool classMayRead = pf::ClassMayRead(found.folderInfo, found.info);
    if (!problem.contains(pf::SystemReason(EACCES)))
        return message;
    if (classMayRead) {
        // The list is the class's to read already: what keeps this account out is that it is
        // not in the class.
        const QString join = JoinClassGroupMend(found.folderInfo.st_gid);
        if (!join.isEmpty())
            message += u' ' + join;
    } else if (nameKept) {
        const QString word = pf::ShellWord(path);
        const QString command = found.info.st_gid == found.folderInfo.st_gid
                                    ? QStringLiteral("chmod 640 %1").arg(word)
                                    : QStringLiteral("chgrp %1 %2 && chmod 640 %2")
                                          .arg(pf::GroupWord(found.folderInfo.st_gid), word);
        message += QStringLiteral(" It is in the folder %1, and every account of the class reads "
                                  "it to log in: the account %2, who owns the list, lets them "
                                  "with:\r\n\r\n    %3")
                       .arg(QDir::toNativeSeparators(QFileInfo(path).path()), owner,
                            pf::ShownCommand(command));
    }
    return message;
}

QString OpenClassFolderForItsOwner(const QString &classFolder)
{
    const int fd = ::open(pf::NativePath(QDir::cleanPath(classFolder)).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    const bool seen = fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid();
    const pf::OpenClassFolder judged =
        seen ? pf::JudgeClassFolderNames(info, fd, classFolder) : pf::OpenClassFolder();
    if (fd >= 0)
        ::close(fd);
    // Ending on its command's line: the login puts the next paragraph one blank line below.
    QString said = pf::OpenClassFolderSaid(
        judged, QStringLiteral("The class's saves still go to RECORDS.DAT, but the class tools "
                               "(pemberic-class) take no such folder until it is closed."));
    while (said.endsWith(u'\n'))
        said.chop(1);
    return said.replace(u'\n', QStringLiteral("\r\n"));
}
