#include "records/class_tools/numbers_with_records.h"

#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/recordfile.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/program_entries.h"
#include "records/record_files.h"

#include <QStringList>
#include <cerrno>
#include <fcntl.h>

namespace class_tools
{

namespace
{
// The one computer's class, whose records a number of its list holds.
constexpr int kOneComputerClass = 99;
} // namespace

void CountRecordsOfNumbers(const char *records, qint64 count, RecordsOfNumbers *counts)
{
    for (qint64 i = 0; i < count; ++i) {
        const char *record = records + i * kActivityRecordLength;
        const int number = FieldNumber(record + 4, 2);
        if (FieldNumber(record + 2, 2) == kOneComputerClass && number >= 1 &&
            number <= kMostStudents)
            ++(*counts)[size_t(number)];
    }
}

QString UnnamedNumbersSaid(const RecordsOfNumbers &records, const NamedNumbers &named)
{
    QStringList numbers;
    for (int number = 1; number <= kMostStudents; ++number) {
        const qint64 count = records[size_t(number)];
        if (count > 0 && !named[size_t(number)])
            numbers.append(QStringLiteral("%1 (%2)").arg(
                QString::number(number),
                CountOf(count, QStringLiteral("record"), QStringLiteral("records"))));
    }
    if (numbers.isEmpty())
        return QString();
    const bool one = numbers.size() == 1;
    const QString listed = one ? numbers.front()
                               : numbers.mid(0, numbers.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" and ") + numbers.back();
    return QStringLiteral("RECORDS.DAT holds records of %1 %2, which no name in the list has: %3 "
                          "theirs, and no new name is given %4.")
        .arg(one ? QStringLiteral("the student number") : QStringLiteral("the student numbers"),
             listed,
             one ? QStringLiteral("that number stays") : QStringLiteral("those numbers stay"),
             one ? QStringLiteral("it") : QStringLiteral("one of them"));
}

bool CountFolderRecordsOfNumbers(int folder, const struct stat &folderInfo,
                                 const QString &folderPath, RecordsOfNumbers *counts,
                                 QString *problem)
{
    counts->fill(0);
    const pf::SpellingChoice spelling =
        pf::ChooseSpelling(folder, folderInfo, QByteArray(kRecordsDat), folderPath);
    if (spelling.name.isEmpty()) {
        *problem = spelling.refusal;
        return false;
    }
    struct stat info;
    if (::fstatat(folder, spelling.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        *problem = SystemReason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("it is %1").arg(pf::DescribeWhatIsAt(info));
        return false;
    }
    const pf::HeldFd opened(pf::OpenOneNamed(folder, spelling.name, info,
                                             O_RDONLY | O_NONBLOCK | O_NOCTTY, problem, &info));
    if (!opened.isOpen()) {
        if (problem->isEmpty())
            *problem = SystemReason(errno);
        return false;
    }
    const EntriesJudged judged =
        JudgeEntriesWith(opened.get(), info, kActivityRecordLength, RecordFault,
                         [&](const char *record) { CountRecordsOfNumbers(record, 1, counts); });
    if (judged.kind == EntriesJudged::Kind::NotRead) {
        *problem = SystemReason(judged.error);
        return false;
    }
    return true;
}

} // namespace class_tools
