#include "records/class_tools/program_entries.h"

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <utility>

namespace class_tools
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The field of `width` bytes at `at`, as a message shows it.
QString Shown(const char *at, int width)
{
    return pf::ShellWord(QByteArray(at, width));
}

// The number a zero-padded field of digits holds, or -1 where it is not one.
int Digits(const char *at, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i) {
        if (!IsDigit(at[i]))
            return -1;
        value = value * 10 + (at[i] - '0');
    }
    return value;
}

// Why the zero-padded field `what` of `width` bytes at `at` is not a number from `least` to
// `most` as the writers write it; empty where it is.
QString NumberFault(const char *at, int width, int least, int most, const char *what)
{
    const int value = Digits(at, width);
    if (value >= least && value <= most)
        return QString();
    return QStringLiteral("its %1, %2, is not %3 to %4 in %5 digits")
        .arg(QLatin1String(what), Shown(at, width), QString::number(least), QString::number(most),
             QString::number(width));
}

// A byte no typed name holds: a control character, or a code Windows-1252 gives no character.
bool NoNameByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Whether the first bytes of a file are those a program begins with: an executable's header or
// a script's #!.
bool BeginsAsProgram(const char *bytes, qint64 size)
{
    static constexpr char kExecutable[] = {'\x7f', 'E', 'L', 'F'};
    return (size >= 4 && std::memcmp(bytes, kExecutable, 4) == 0) ||
           (size >= 2 && std::memcmp(bytes, "#!", 2) == 0);
}

// What a fault is said as where no words were asked for (EntryFault's `say`).
const QString kNoneSaid = QStringLiteral("it is none the program writes");

} // namespace

QString RecordFault(const char *record, bool say)
{
    if (std::memcmp(record, "K6", 2) != 0)
        return say ? QStringLiteral("its product code, %1, is not K6").arg(Shown(record, 2))
                   : kNoneSaid;
    // Each field as the writers fill it, in the order of the record: the first that is not is
    // the one said.
    const auto in = [](int value, int least, int most) { return value >= least && value <= most; };
    const int unit = Digits(record + 12, 2);
    const int lesson = Digits(record + 14, 2);
    const int month = Digits(record + 6, 2);
    const int day = Digits(record + 8, 2);
    const int year = Digits(record + 10, 2);
    const int attempted = Digits(record + 16, 3);
    const int right = Digits(record + 19, 3);
    const bool fields[] = {
        in(Digits(record + 2, 2), 1, 99), in(Digits(record + 4, 2), 1, 99), in(month, 1, 12),
        in(day, 1, 31), in(year, 0, 99),
        // The day the record was written, one the calendar has. The two digits stand for 1980
        // to 2079; a year of the 2000s with the same two digits has the same leap days (2000 had
        // one), so 2000 and them judge the day.
        year < 0 || QDate::isValid(2000 + year, month, day),
        // The unit's field carries 50 for a unit test, the lesson's for a lesson test; never both.
        in(unit, 1, 7) || in(unit, 51, 57), in(lesson, 0, 20) || (unit < 50 && in(lesson, 50, 70)),
        in(attempted, 1, 999), in(right, 0, 999),
        // The writers cap both counts at 999 alike: never more right than attempted.
        right <= attempted, in(Digits(record + 22, 3), 1, 999)};
    const auto first = std::find(std::begin(fields), std::end(fields), false);
    if (first == std::end(fields))
        return QString();
    // A judgement that needs no words (a sweep of a large file) formats no field.
    if (!say)
        return kNoneSaid;
    switch (first - std::begin(fields)) {
    case 0:
        return NumberFault(record + 2, 2, 1, 99, "class");
    case 1:
        return NumberFault(record + 4, 2, 1, 99, "student");
    case 2:
        return NumberFault(record + 6, 2, 1, 12, "month");
    case 3:
        return NumberFault(record + 8, 2, 1, 31, "day");
    case 4:
        return NumberFault(record + 10, 2, 0, 99, "year");
    case 5:
        return QStringLiteral("its date, %1, is no day of the calendar").arg(Shown(record + 6, 6));
    case 6:
        return QStringLiteral("its unit, %1, is not 01 to 07, nor 51 to 57 for a unit test")
            .arg(Shown(record + 12, 2));
    case 7:
        return QStringLiteral("its lesson, %1, is not 00 to 20, nor 50 to 70 for a lesson test")
            .arg(Shown(record + 14, 2));
    case 8:
        return NumberFault(record + 16, 3, 1, 999, "problems attempted");
    case 9:
        return NumberFault(record + 19, 3, 0, 999, "problems right");
    case 10:
        return QStringLiteral("its problems right, %1, are more than its problems attempted, %2")
            .arg(Shown(record + 19, 3), Shown(record + 16, 3));
    default:
        return NumberFault(record + 22, 3, 1, 999, "minutes");
    }
}

QString StudentFault(const char *entry, bool say)
{
    // A record of RECORDS.DAT is no student, though some would read as a name and a number.
    if (RecordFault(entry, false).isEmpty())
        return say ? QStringLiteral("it is an activity record of RECORDS.DAT, no student")
                   : kNoneSaid;
    int end = 21;
    while (end > 0 && entry[end - 1] == ' ')
        --end;
    const auto fault = [&](const QString &why) { return say ? why : kNoneSaid; };
    if (end == 0)
        return fault(QStringLiteral("its name is blank"));
    if (entry[0] == ' ')
        return fault(QStringLiteral("its name, %1, begins with a blank, which the name's box "
                                    "takes off")
                         .arg(Shown(entry, end)));
    for (int i = 0; i < end; ++i)
        if (NoNameByte(static_cast<unsigned char>(entry[i])))
            return fault(QStringLiteral("its name, %1, holds a byte no name is typed with")
                             .arg(Shown(entry, end)));
    // The number as the program reads it: one or two digits, 1 to 99, a blank beside one digit
    // on either side: "7 " as Manage Student Names writes it, and " 7" or "07", which the login
    // and the move to a network class read as 7 too.
    const char *number = entry + 21;
    const int value = number[0] == ' '   ? Digits(number + 1, 1)
                      : number[1] == ' ' ? Digits(number, 1)
                                         : Digits(number, 2);
    if (value < 1 || value > 99)
        return fault(QStringLiteral("its number, %1, is not 1 to 99 as the program reads it")
                         .arg(Shown(number, 2)));
    if (std::memcmp(entry + 23, "99", 2) != 0)
        return fault(QStringLiteral("its class, %1, is not 99, the one computer's class")
                         .arg(Shown(entry + 23, 2)));
    return QString();
}

OwnFile OwnFileNamed(const QByteArray &name)
{
    // The network list of students, students.dat, is the one-computer list's name in other
    // letters: it is found as STUDENTS.DAT is.
    const std::pair<const char *, OwnFile> names[] = {{kRecordsDat, OwnFile::Records},
                                                      {kStudentsDat, OwnFile::Students},
                                                      {kClassesDat, OwnFile::Classes},
                                                      {kErasedDat, OwnFile::Erased}};
    for (const auto &[own, file] : names)
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return file;
    if (name == "pemberic")
        return OwnFile::Program;
    return name == "pemberic-class" ? OwnFile::Tool : OwnFile::None;
}

bool IsClassFileName(const QByteArray &name)
{
    return OwnFileNamed(name) != OwnFile::None;
}

bool IsProgramAt(int folder, const QByteArray &name, const struct stat &info)
{
    if (!S_ISREG(info.st_mode) || pf::HasSecondName(info))
        return false;
    QString problem;
    const pf::HeldFd opened(
        pf::OpenOneNamed(folder, name, info, O_RDONLY | O_NONBLOCK | O_NOCTTY, &problem));
    char start[4];
    const qint64 size = std::min<qint64>(info.st_size, sizeof start);
    return opened.isOpen() && size > 0 && pf::ReadAll(opened.get(), start, size, 0) &&
           BeginsAsProgram(start, size);
}

EntriesJudged JudgeEntries(int fd, const struct stat &info, int length, EntryFault fault,
                           EachEntry each, void *context)
{
    EntriesJudged judged;
    judged.length = length;
    const qint64 within = std::min<qint64>(info.st_size, pf::kMaxRecordFileBytes);
    const qint64 whole = within / length * length;
    if (info.st_size <= pf::kMaxRecordFileBytes)
        judged.torn = within - whole;
    const qint64 block = (qint64(1) << 20) / length * length;
    QByteArray buffer;
    for (qint64 at = 0; at < whole; at += block) {
        const qint64 size = std::min(block, whole - at);
        buffer.resize(size);
        if (!pf::ReadAll(fd, buffer.data(), size, at)) {
            judged.kind = EntriesJudged::Kind::NotRead;
            judged.error = errno;
            return judged;
        }
        if (at == 0 && BeginsAsProgram(buffer.constData(), size)) {
            judged.kind = EntriesJudged::Kind::Program;
            return judged;
        }
        for (qint64 i = 0; i < size; i += length) {
            const char *entry = buffer.constData() + i;
            ++judged.entries;
            // Every entry is judged: one the program could not have written strands none of
            // those beside it. Only the first is said in words.
            if (const QString why = fault(entry, judged.bad == 0); !why.isEmpty()) {
                if (judged.bad++ == 0) {
                    judged.firstBad = judged.entries;
                    judged.why = why;
                }
                continue;
            }
            if (each)
                each(context, entry);
        }
    }
    if (judged.bad > 0)
        judged.kind = judged.bad == judged.entries ? EntriesJudged::Kind::NoneWritten
                                                   : EntriesJudged::Kind::Partly;
    return judged;
}

QString HoldsNoneSaid(const EntriesJudged &judged, const QString &shown, const QString &held)
{
    switch (judged.kind) {
    case EntriesJudged::Kind::Whole:
        // Empty, or shorter than one entry: nothing in it could be one, whatever its name.
        if (judged.entries == 0 && judged.torn == 0)
            return QStringLiteral("%1 is empty: it holds no %2.").arg(shown, held);
        if (judged.entries == 0)
            return QStringLiteral("%1 is %2 bytes long, shorter than one entry of %3 bytes: it "
                                  "holds no %4.")
                .arg(shown, QString::number(judged.torn), QString::number(judged.length), held);
        return QString();
    case EntriesJudged::Kind::Partly:
    case EntriesJudged::Kind::NotRead:
        return QString();
    case EntriesJudged::Kind::Program:
        return QStringLiteral("%1 is a program (it begins as a program does), "
                              "never a file of %2: it holds none.")
            .arg(shown, held);
    case EntriesJudged::Kind::NoneWritten:
        break;
    }
    return QStringLiteral("%1 holds no entry the program writes: not one of its %2 entries of %3 "
                          "bytes is one (the first: %4), so it holds no %5.")
        .arg(shown, QString::number(judged.entries), QString::number(judged.length), judged.why,
             held);
}

QString LeftOutSaid(const EntriesJudged &judged)
{
    if (judged.kind != EntriesJudged::Kind::Partly)
        return QString();
    return QStringLiteral(" %1 of its %2 entries %3 none the program writes, which no tool takes "
                          "in (the first, entry %4, bytes %5 to %6: %7).")
        .arg(QString::number(judged.bad), QString::number(judged.entries),
             judged.bad == 1 ? QStringLiteral("is") : QStringLiteral("are"),
             QString::number(judged.firstBad),
             QString::number((judged.firstBad - 1) * judged.length + 1),
             QString::number(judged.firstBad * judged.length), judged.why);
}

QString TakeInRefusal(int fd, const struct stat &info, const QString &shown, const QString &held,
                      int length, EntryFault fault, QString *torn)
{
    const EntriesJudged judged = JudgeEntries(fd, info, length, fault);
    torn->clear();
    if (judged.kind == EntriesJudged::Kind::NotRead)
        return QStringLiteral("%1 could not be read (%2). Nothing was changed.")
            .arg(shown, pf::SystemReason(judged.error));
    if (const QString none = HoldsNoneSaid(judged, shown, held); !none.isEmpty())
        return none + QStringLiteral(" Nothing was changed.");
    *torn = TornSaid(judged, shown);
    return QString();
}

QString TornSaid(const EntriesJudged &judged, const QString &shown)
{
    if (judged.kind != EntriesJudged::Kind::Whole && judged.kind != EntriesJudged::Kind::Partly)
        return QString();
    return TornTailSaid(judged.torn, shown);
}

QString TornTailSaid(qint64 torn, const QString &shown)
{
    if (torn == 0)
        return QString();
    return QStringLiteral(" %1 ends in %2 bytes of a torn last entry, which is not taken.")
        .arg(shown, QString::number(torn));
}

} // namespace class_tools
