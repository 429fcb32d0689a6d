#include "records/class_tools/program_entries.h"

#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "records/record_files.h"

#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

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
        .arg(QLatin1String(what), Shown(at, width))
        .arg(least)
        .arg(most)
        .arg(width);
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

} // namespace

QString RecordFault(const char *record)
{
    if (std::memcmp(record, "K6", 2) != 0)
        return QStringLiteral("its product code, %1, is not K6").arg(Shown(record, 2));
    // The unit's field carries 50 for a unit test, the lesson's for a lesson test; never both.
    const int unit = Digits(record + 12, 2);
    const int lesson = Digits(record + 14, 2);
    const bool unitOk = (unit >= 1 && unit <= 7) || (unit >= 51 && unit <= 57);
    const bool lessonOk =
        (lesson >= 0 && lesson <= 20) || (unit < 50 && lesson >= 50 && lesson <= 70);
    for (const QString &fault :
         {NumberFault(record + 2, 2, 1, 99, "class"), NumberFault(record + 4, 2, 1, 99, "student"),
          NumberFault(record + 6, 2, 1, 12, "month"), NumberFault(record + 8, 2, 1, 31, "day"),
          NumberFault(record + 10, 2, 0, 99, "year"),
          unitOk ? QString()
                 : QStringLiteral("its unit, %1, is not 01 to 07, nor 51 to 57 for a unit test")
                       .arg(Shown(record + 12, 2)),
          lessonOk ? QString()
                   : QStringLiteral("its lesson, %1, is not 00 to 20, nor 50 to 70 for a lesson "
                                    "test")
                         .arg(Shown(record + 14, 2)),
          NumberFault(record + 16, 3, 1, 999, "problems attempted"),
          NumberFault(record + 19, 3, 0, 999, "problems right"),
          NumberFault(record + 22, 3, 1, 999, "minutes")})
        if (!fault.isEmpty())
            return fault;
    return QString();
}

QString StudentFault(const char *entry)
{
    // A record of RECORDS.DAT is no student, though some would read as a name and a number.
    if (RecordFault(entry).isEmpty())
        return QStringLiteral("it is an activity record of RECORDS.DAT, no student");
    int end = 21;
    while (end > 0 && entry[end - 1] == ' ')
        --end;
    if (end == 0)
        return QStringLiteral("its name is blank");
    if (entry[0] == ' ')
        return QStringLiteral("its name, %1, begins with a blank, which the name's box takes off")
            .arg(Shown(entry, end));
    for (int i = 0; i < end; ++i)
        if (NoNameByte(static_cast<unsigned char>(entry[i])))
            return QStringLiteral("its name, %1, holds a byte no name is typed with")
                .arg(Shown(entry, end));
    // The number as plain digits, blank-padded: "7 ", "42"; never "07" or " 7".
    const char *number = entry + 21;
    const bool one = IsDigit(number[0]) && number[0] != '0' && number[1] == ' ';
    const bool two = IsDigit(number[0]) && number[0] != '0' && IsDigit(number[1]);
    if (!one && !two)
        return QStringLiteral("its number, %1, is not 1 to 99 written as Manage Student Names "
                              "writes it")
            .arg(Shown(number, 2));
    if (std::memcmp(entry + 23, "99", 2) != 0)
        return QStringLiteral("its class, %1, is not 99, the one computer's class")
            .arg(Shown(entry + 23, 2));
    return QString();
}

bool IsClassFileName(const QByteArray &name)
{
    for (const char *own : {"RECORDS.DAT", "STUDENTS.DAT", "CLASSES.DAT"})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return name == "pemberic" || name == "pemberic-class";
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
            if (const QString why = fault(entry); !why.isEmpty()) {
                judged.kind = EntriesJudged::Kind::BadEntry;
                judged.bad = judged.entries;
                judged.why = why;
                return judged;
            }
            if (each)
                each(context, entry);
        }
    }
    return judged;
}

QString NotWholeSaid(const EntriesJudged &judged, const QString &shown, const QString &held)
{
    switch (judged.kind) {
    case EntriesJudged::Kind::Whole:
    case EntriesJudged::Kind::NotRead:
        return QString();
    case EntriesJudged::Kind::Program:
        return QStringLiteral("%1 is a program (it begins as a program does), "
                              "never a file of %2: it holds none.")
            .arg(shown, held);
    case EntriesJudged::Kind::BadEntry:
        break;
    }
    return QStringLiteral("entry %1 of %2 (bytes %3 to %4) is none the program writes: %5. A "
                          "file holds %6 only where every entry in it is one the program writes, "
                          "so it holds none.")
        .arg(judged.bad)
        .arg(shown)
        .arg((judged.bad - 1) * judged.length + 1)
        .arg(judged.bad * judged.length)
        .arg(judged.why, held);
}

QString TakeInRefusal(int fd, const struct stat &info, const QString &shown, const QString &held,
                      int length, EntryFault fault, QString *torn)
{
    const EntriesJudged judged = JudgeEntries(fd, info, length, fault);
    torn->clear();
    if (judged.kind == EntriesJudged::Kind::NotRead)
        return QStringLiteral("%1 could not be read (%2). Nothing was changed.")
            .arg(shown, pf::SystemReason(judged.error));
    if (judged.kind != EntriesJudged::Kind::Whole)
        return NotWholeSaid(judged, shown, held) + QStringLiteral(" Nothing was changed.");
    *torn = TornSaid(judged, shown);
    return QString();
}

QString TornSaid(const EntriesJudged &judged, const QString &shown)
{
    if (judged.kind != EntriesJudged::Kind::Whole || judged.torn == 0)
        return QString();
    return QStringLiteral(" %1 ends in %2 bytes of a torn last entry, which is not taken.")
        .arg(shown)
        .arg(judged.torn);
}

} // namespace class_tools
