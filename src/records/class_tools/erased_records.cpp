#include "records/class_tools/erased_records.h"

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/record_files.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace class_tools
{

ErasedRead ReadErasedRecords(int folder, const struct stat &folderInfo, const QString &folderPath)
{
    ErasedRead read;
    const QByteArray name = QByteArray(kErasedDat);
    const pf::SpellingChoice spelling = pf::ChooseSpelling(folder, folderInfo, name, folderPath);
    if (!spelling.refusal.isEmpty()) {
        read.problem = spelling.refusal;
        return read;
    }
    struct stat info;
    if (::fstatat(folder, spelling.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            read.problem = SystemReason(errno);
        return read;
    }
    // Another account's file at the name is no erase of the teacher's: the program refuses to keep
    // one there.
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return read;
    if (!S_ISREG(info.st_mode)) {
        read.problem = QStringLiteral("it is %1, which the tools never follow or read")
                           .arg(pf::DescribeWhatIsAt(info));
        return read;
    }
    // A file of several names holds no erase of the teacher's, under any of them: the program
    // keeps its erases in a file of one name, and another name may be the class's own records
    // (a student's `ln RECORDS.DAT ERASED.DAT`), which would then count as erased.
    if (pf::HasSecondName(info))
        return read;
    QString problem;
    const pf::HeldFd opened(pf::OpenOneNamed(folder, spelling.name, info,
                                             O_RDONLY | O_NONBLOCK | O_NOCTTY, &problem, &info));
    if (!opened.isOpen()) {
        read.problem = problem.isEmpty() ? SystemReason(errno) : problem;
        return read;
    }
    // A record past the bound is none the program wrote.
    if (!pf::ReadUpTo(opened.get(), pf::kMaxRecordFileBytes, &read.records)) {
        read.problem = SystemReason(errno);
        read.records.clear();
        return read;
    }
    read.records.truncate(read.records.size() / kActivityRecordLength * kActivityRecordLength);
    read.found = true;
    read.info = info;
    return read;
}

QString ErasedUnreadSaid(const ErasedRead &read, const QString &folderPath)
{
    return QStringLiteral("%1, which keeps the records the teacher erased so that no take-in "
                          "brings them back, could not be read (%2), so nothing is taken in. "
                          "Once it can be, the same command takes in what the class lacks.")
        .arg(pf::ShellWord(QDir(folderPath).filePath(QString::fromUtf16(kErasedFileName))),
             read.problem);
}

} // namespace class_tools
