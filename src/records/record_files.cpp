#include "records/record_files.h"

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/recordfile.h"
#include "records/lesson_status.h"
#include "records/records_state.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

QString PadField(const QString &text, int16_t width)
{
    if (width <= 0)
        return QString();
    QString field = text.left(width);
    return field.leftJustified(width, u' ');
}

QString MakeStudentRecord(const QString &name, int16_t number)
{
    return PadField(name, 21) + PadField(QString::number(number), 2) +
           PadField(QStringLiteral("99"), 2);
}

QString NameFromRecord(const QString &record)
{
    return record.left(21);
}

namespace
{
template <typename Char> int leadingNumber(const Char *chars, int length)
{
    int i = 0;
    while (i < length && chars[i] == Char(' '))
        ++i;
    int value = 0;
    for (; i < length && chars[i] >= Char('0') && chars[i] <= Char('9'); ++i) {
        value = value * 10 + int(chars[i] - Char('0'));
        if (value > 99999999) // far beyond any field; keeps a long digit run from overflowing
            break;
    }
    return value;
}
} // namespace

int FieldNumber(QStringView field)
{
    return leadingNumber(field.utf16(), int(field.size()));
}

int FieldNumber(const char *bytes, int length)
{
    return leadingNumber(bytes, length);
}

ActivityFields DecodeActivityRecord(const QString &record)
{
    const QString r = PadField(record, kActivityRecordLength);
    const QStringView v(r);
    ActivityFields f;
    f.productCode = r.left(2);
    if (f.productCode == u"T1")
        f.productCode = QStringLiteral("K7");
    f.classNum = FieldNumber(v.mid(2, 2));
    f.studentNum = FieldNumber(v.mid(4, 2));
    f.date = r.mid(6, 6);
    f.unit = FieldNumber(v.mid(12, 2));
    f.lesson = FieldNumber(v.mid(14, 2));
    f.attempted = FieldNumber(v.mid(16, 3));
    f.correct = FieldNumber(v.mid(19, 3));
    f.minutes = FieldNumber(v.mid(22, 3));

    const bool marksTests = f.productCode.startsWith(u'K') || f.productCode.startsWith(u'M');
    if (marksTests && f.lesson > 50) {
        f.kind = ActivityFields::Kind::LessonTest;
        f.lesson -= 50;
    } else if (marksTests && f.unit > 50) {
        f.kind = ActivityFields::Kind::UnitTest;
        f.unit -= 50;
    }
    return f;
}

// --- The record files -------------------------------------------------------------------------

namespace
{

constexpr double kSecondsPerDay = 86400.0;
// Reads move about a megabyte at a time, a whole number of records.
constexpr int kBlockBytes = 1 << 20;

QString dataFile(const QString &name)
{
    return gDataPath + name;
}

int recordsPerBlock(int recordLength)
{
    return std::max(1, kBlockBytes / recordLength);
}

bool gWaitingForLockedFile = false;

// The short wait between two tries of a locked file.
void pauseBeforeRetry()
{
    const bool wasWaiting = gWaitingForLockedFile;
    gWaitingForLockedFile = true;
    pf::Sleep(0.002);
    gWaitingForLockedFile = wasWaiting;
}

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

// Opens the file exclusively and runs `write` on it, trying again on any failure for the lock
// window. When the window has passed the user is told and may try again; declining ends the
// program (the record is lost then, but not silently).
void writeLocked(const QString &path, int recordLength,
                 const std::function<pf::FileError(pf::RecordFile &)> &write,
                 const std::function<QString(pf::FileError)> &failureMessage)
{
    pf::FileError lastError = pf::FileError::None;
    const auto attempt = [&] {
        pf::RecordFile file;
        lastError =
            file.open(path, recordLength, pf::OpenMode::ForWriting, pf::Sharing::LockReadWrite);
        if (lastError == pf::FileError::None)
            lastError = write(file);
        const pf::FileError closed = file.close();
        if (lastError == pf::FileError::None)
            lastError = closed;
        return lastError == pf::FileError::None;
    };
    for (;;) {
        pf::SetHourglass(false);
        const bool saved = RetryForLockWindow(attempt);
        pf::SetHourglass(false);
        if (saved)
            return;
        const QString prompt =
            failureMessage(lastError) + QStringLiteral("\r\n\r\nDo you want to try again?");
        if (pf::MsgBox(prompt, pf::vbYesNo) != pf::vbYes)
            pf::EndProgram();
    }
}

// Opens a file of the data folder exclusively for reading and writing, waiting out other
// copies' locks for the lock window.
pf::FileError openExclusive(pf::RecordFile &file, const QString &path, int recordLength)
{
    pf::FileError error = pf::FileError::None;
    const bool unlocked = RetryForLockWindow([&] {
        error =
            file.open(path, recordLength, pf::OpenMode::ForReadWrite, pf::Sharing::LockReadWrite);
        return error != pf::FileError::LockConflict;
    });
    return unlocked ? error : pf::FileError::LockConflict;
}

// Hands the whole records of an open file, read in blocks of the file's record length (a
// whole number of records), to `consume`; a trailing fragment is left out. False on a read
// error.
bool readBlocks(pf::RecordFile &file, int recordLength,
                const std::function<void(const char *, qsizetype)> &consume)
{
    const qint64 length = pf::FileLen(file.path());
    if (length < 0)
        return false;
    const qint64 perBlock = file.recordLength() / recordLength;
    qint64 left = length / recordLength;
    for (qint64 block = 1; left > 0; ++block) {
        const QByteArray bytes = file.readRecord(block);
        if (file.error() != pf::FileError::None)
            return false;
        const qint64 count = std::min(left, perBlock);
        consume(bytes.constData(), count);
        left -= count;
    }
    return true;
}

// Makes a rename durable: the folder's entry is flushed as well as the file.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeScratchFile(const QString &scratchPath, const QByteArray &records)
{
    QFile scratch(scratchPath);
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = scratch.write(records) == records.size() && scratch.flush() &&
                         ::fsync(scratch.handle()) == 0;
    scratch.close();
    if (!written)
        scratch.remove();
    return written;
}

} // namespace

bool WaitingForLockedFile()
{
    return gWaitingForLockedFile;
}

bool RetryForLockWindow(const std::function<bool()> &attempt)
{
    const double start = pf::Timer();
    for (;;) {
        if (attempt())
            return true;
        pauseBeforeRetry();
        double elapsed = pf::Timer() - start;
        if (elapsed < 0.0) // the time of day passed midnight
            elapsed += kSecondsPerDay;
        if (elapsed >= kLockRetrySeconds)
            return false;
    }
}

void AppendRecord(const QString &record)
{
    const QByteArray bytes = pf::EncodeCp1252(PadField(record, kActivityRecordLength));
    writeLocked(
        dataFile(QString::fromUtf16(kRecordsFileName)), kActivityRecordLength,
        [&](pf::RecordFile &file) { return file.append(bytes); },
        [](pf::FileError) { return saveFailedMessage(); });
}

void WriteDiagnosticRecord(const QString &record, int16_t recordNumber)
{
    const QByteArray bytes = pf::EncodeCp1252(PadField(record, kDiagnosticRecordLength));
    writeLocked(
        dataFile(QString::fromUtf16(kDiagnosticFileName)), kDiagnosticRecordLength,
        [&](pf::RecordFile &file) {
            return recordNumber == -1 ? file.append(bytes) : file.writeRecord(recordNumber, bytes);
        },
        [](pf::FileError error) {
            return saveFailedMessage() + QStringLiteral("\r\n\r\nError message: ") +
                   errorText(error);
        });
}

bool ReadRecordBlocks(const QString &fileName, int recordLength,
                      const std::function<void(const char *, qsizetype)> &consume)
{
    const int perBlock = recordsPerBlock(recordLength);
    pf::RecordFile file;
    pf::FileError error = pf::FileError::None;
    // Another copy appending holds the file for a moment only: wait it out.
    const bool unlocked = RetryForLockWindow([&] {
        error = file.open(dataFile(fileName), perBlock * recordLength, pf::OpenMode::ForReading,
                          pf::Sharing::Shared);
        return error != pf::FileError::LockConflict;
    });
    if (!unlocked)
        return false;
    if (error == pf::FileError::NotFound)
        return true;
    if (error != pf::FileError::None)
        return false;

    // Nobody appends while the shared lock is held, so the length stays as measured.
    const bool read = readBlocks(file, recordLength, consume);
    return file.close() == pf::FileError::None && read;
}

bool RewriteRecordFile(const QString &fileName, const QString &scratchName, int recordLength,
                       const std::function<QByteArray(const QByteArray &)> &rewrite)
{
    pf::RecordFile file;
    const int blockLength = recordsPerBlock(recordLength) * recordLength;
    if (openExclusive(file, dataFile(fileName), blockLength) != pf::FileError::None)
        return false;
    QByteArray records;
    const bool read = readBlocks(file, recordLength, [&](const char *block, qsizetype count) {
        records.append(block, count * recordLength);
    });
    if (!read) {
        file.close();
        return false;
    }
    const QByteArray kept = rewrite(records);
    if (kept.size() % recordLength != 0)
        pf::EndWithMessage(QStringLiteral("Incorrect Record Length."));
    if (kept == records && pf::FileLen(file.path()) == records.size())
        return file.close() == pf::FileError::None; // nothing to change

    // The file is replaced in one step: until the rename it is untouched, after it complete.
    const QString folder = QFileInfo(file.path()).absolutePath();
    const QString scratchPath = pf::ResolveFileCaseInsensitive(folder, scratchName);
    bool replaced = writeScratchFile(scratchPath, kept);
    if (replaced) {
        replaced = std::rename(QFile::encodeName(scratchPath).constData(),
                               QFile::encodeName(file.path()).constData()) == 0;
        if (replaced)
            syncFolder(folder);
        else
            QFile::remove(scratchPath);
    }
    file.close();
    return replaced;
}

bool EraseStudentRecords(int16_t studentNumber, int16_t eraseCase)
{
    const QString recordsFile = QString::fromUtf16(kRecordsFileName);
    bool erased = true;
    if (eraseCase == 1) {
        erased = RewriteRecordFile(recordsFile, QString::fromUtf16(kRecordsScratchName),
                                   kActivityRecordLength, [&](const QByteArray &records) {
                                       QByteArray kept;
                                       kept.reserve(records.size());
                                       for (qsizetype at = 0; at < records.size();
                                            at += kActivityRecordLength) {
                                           const char *record = records.constData() + at;
                                           if (FieldNumber(record + 4, 2) != studentNumber)
                                               kept.append(record, kActivityRecordLength);
                                       }
                                       return kept;
                                   });
    } else if (eraseCase == 2) {
        pf::RecordFile file;
        erased = openExclusive(file, dataFile(recordsFile), kActivityRecordLength) ==
                     pf::FileError::None &&
                 file.truncate(0) == pf::FileError::None;
        if (file.close() != pf::FileError::None)
            erased = false;
    }
    if (!erased)
        pf::MsgBox(QStringLiteral("Failed in attempt to erase records in file RECORDS.DAT.\r\n"
                                  "The file has not been changed."),
                   pf::vbExclamation);

    if (gRecordKeepingEnabled == 1)
        LoadLessonStatus(gClassNum, gStudentNum);
    UpdateUnitStatus();
    ShowSelectedUnitProgressCodes();
    return erased;
}

bool StudentNumberExists(int16_t number)
{
    bool found = false;
    ReadRecordBlocks(QString::fromUtf16(kStudentsFileName), kStudentRecordLength,
                     [&](const char *records, qsizetype count) {
                         for (qsizetype i = 0; i < count && !found; ++i)
                             found =
                                 FieldNumber(records + i * kStudentRecordLength + 21, 2) == number;
                     });
    return found;
}
