#include "records/record_lines.h"

#include "platform/dialogs.h"
#include "platform/large_pages.h"
#include "platform/recordfile.h"
#include "records/passing_percent.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "resources/catalogue.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <utility>

CodeTextList gRecordLines;
CodeTextList gSortKeys;
int32_t gRecordCount = 0;
int16_t gSortKey = kSortByName;
int16_t gSortDirection = kIncreasing;

namespace
{

const QString kOtherProductTestTitle = QStringLiteral("Test...various prob types");

bool isFamilyCode(const QString &code)
{
    return code.startsWith(u'K') || code.startsWith(u'M');
}

// Catalogue look-ups that give an empty title for numbers outside the catalogue (records of
// other products may carry any number).
QString chapterName(int unit)
{
    if (unit < gChapterName.lower || unit > gChapterName.upper)
        return QString();
    return gChapterName(unit);
}

QString lessonShortTitle(int unit, int lesson)
{
    if (unit < gLessonShortTitle.lower1 || unit > gLessonShortTitle.upper1 ||
        lesson < gLessonShortTitle.lower2 || lesson > gLessonShortTitle.upper2)
        return QString();
    return gLessonShortTitle(unit, lesson);
}

int percentCorrect(int attempted, int correct)
{
    if (attempted == 0)
        return 100;
    // The whole part of 0.5 + 100 x correct / attempted, in whole numbers.
    return (200 * correct + attempted) / (2 * attempted);
}

// Every roster name by number, read once per display: the first record of a number counts.
QHash<int, QString> readRoster()
{
    QHash<int, QString> names;
    ReadRecordBlocks(QString::fromUtf16(kStudentsFileName), kStudentRecordLength,
                     [&](const char *records, qsizetype count) {
                         for (qsizetype i = 0; i < count; ++i) {
                             const char *record = records + i * kStudentRecordLength;
                             const int number = FieldNumber(record + 21, 2);
                             if (!names.contains(number))
                                 names.insert(number, QString::fromLatin1(record, 21));
                         }
                     });
    return names;
}

// Two digits of a number below 100, with a leading zero.
void writeTwoDigits(char *out, int value)
{
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// The 43-byte record line of a 25-byte activity record and a 21-byte name field.
void writeRecordLine(const char *record, const char *name, char *line)
{
    char code[2] = {record[0], record[1]};
    if (code[0] == 'T' && code[1] == '1') {
        code[0] = 'K';
        code[1] = '7';
    }
    char unit[2] = {record[12], record[13]};
    char lesson[2] = {record[14], record[15]};
    char flag = ' ';
    if (code[0] == 'K' || code[0] == 'M') {
        const int lessonValue = FieldNumber(lesson, 2);
        const int unitValue = FieldNumber(unit, 2);
        if (lessonValue > 50) {
            flag = 'T';
            writeTwoDigits(lesson, lessonValue - 50);
        } else if (unitValue > 50) {
            flag = 'U';
            writeTwoDigits(unit, unitValue - 50);
        }
    }
    std::memcpy(line, name, 21);
    std::memcpy(line + 21, record + 10, 2); // year
    std::memcpy(line + 23, record + 6, 4);  // month and day
    std::memcpy(line + 27, code, 2);
    std::memcpy(line + 29, unit, 2);
    std::memcpy(line + 31, lesson, 2);
    std::memcpy(line + 33, record + 16, 9); // attempted, correct, minutes
    line[42] = flag;
}

// The date of a 43-byte line as it sorts: four-digit year, month, day.
void appendSortDate(QByteArray &key, const char *line)
{
    key += QByteArray::number(CenturyYear(FieldNumber(line + 21, 2)));
    key.append(line + 23, 4);
}

// Appends the sort key of a 43-byte line (see SortKeyOf); sortKey 0 gives the line itself with
// its year widened to the century.
void appendSortKey(QByteArray &key, const char *line, int16_t sortKey, int32_t seq, int seqWidth)
{
    const auto position = [&] { key += QByteArray::number(seq).rightJustified(seqWidth, '0'); };
    switch (sortKey) {
    case 0:
        key.append(line, 21);
        appendSortDate(key, line);
        key.append(line + 27, kRecordLineLength - 27);
        return;
    case kSortByName:
        key.append(line, 21);
        appendSortDate(key, line);
        return position();
    case kSortByPercent: {
        const int attempted = FieldNumber(line + 33, 3);
        const int correct = FieldNumber(line + 36, 3);
        key += correct == 0
                   ? QByteArray("   ")
                   : QByteArray::number(percentCorrect(attempted, correct)).rightJustified(3, '0');
        key.append(line, 21);
        appendSortDate(key, line);
        return position();
    }
    case kSortByDate:
        appendSortDate(key, line);
        key.append(line, 21);
        return position();
    case kSortByLesson: {
        const auto field = [&](int at, int length) {
            return QString::fromLatin1(line + at, length);
        };
        key += ActivityTitle(field(27, 2), field(29, 2), field(31, 2), field(42, 1)).toLatin1();
        key.append(line, 21);
        appendSortDate(key, line);
        return position();
    }
    default:
        return position();
    }
}

} // namespace

void CodeTextList::clear()
{
    bytes_ = QByteArray();
    entries_ = std::vector<quint64>();
}

void CodeTextList::reserve(std::size_t count, qsizetype bytesEach)
{
    entries_.reserve(count);
    bytes_.reserve(static_cast<qsizetype>(count) * bytesEach);
    // A million lines are written at once, straight after: large pages spare the system a
    // stop at every small one.
    pf::AdviseLargePages(entries_.data(), entries_.capacity() * sizeof(quint64));
    pf::AdviseLargePages(bytes_.constData(), static_cast<std::size_t>(bytes_.capacity()));
}

qsizetype CodeTextList::offsetOf(std::size_t i) const
{
    return static_cast<qsizetype>(entries_[i] & ((quint64{1} << kOffsetBits) - 1));
}

qsizetype CodeTextList::lengthOf(std::size_t i) const
{
    return static_cast<qsizetype>(entries_[i] >> kOffsetBits);
}

void CodeTextList::push_back(const QString &codes)
{
    // Codes above 255 never occur in these texts; Latin-1 keeps every code 0 to 255 as it is.
    const QByteArray bytes = codes.toLatin1();
    append(bytes.constData(), bytes.size());
}

void CodeTextList::append(const char *bytes, qsizetype length)
{
    const auto offset = static_cast<quint64>(bytes_.size());
    bytes_.append(bytes, length);
    entries_.push_back(offset | (static_cast<quint64>(length) << kOffsetBits));
}

const char *CodeTextList::data(std::size_t i) const
{
    return bytes_.constData() + offsetOf(i);
}

QString CodeTextList::operator[](std::size_t i) const
{
    return QString::fromLatin1(bytes_.constData() + offsetOf(i), lengthOf(i));
}

int CodeTextList::compare(std::size_t i, std::size_t j) const
{
    const qsizetype a = lengthOf(i);
    const qsizetype b = lengthOf(j);
    const int c = std::memcmp(bytes_.constData() + offsetOf(i), bytes_.constData() + offsetOf(j),
                              static_cast<std::size_t>(std::min(a, b)));
    if (c != 0)
        return c;
    return a < b ? -1 : a > b ? 1 : 0;
}

void CodeTextList::reorder(const std::vector<uint32_t> &order)
{
    std::vector<quint64> moved;
    pf::ResizeInLargePages(moved, entries_.size());
    const std::size_t sorted = std::min(order.size(), entries_.size());
    for (std::size_t k = 0; k < sorted; ++k)
        moved[k] = entries_[order[k]];
    std::copy(entries_.begin() + static_cast<std::ptrdiff_t>(sorted), entries_.end(),
              moved.begin() + static_cast<std::ptrdiff_t>(sorted));
    entries_.swap(moved);
}

QString GetStudentName(int16_t number)
{
    return readRoster().value(number);
}

int CenturyYear(int twoDigitYear)
{
    return twoDigitYear >= 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

QString MakeRecordLine(const QString &record, const QString &name)
{
    char line[kRecordLineLength];
    writeRecordLine(PadField(record, kActivityRecordLength).toLatin1().constData(),
                    PadField(name, 21).toLatin1().constData(), line);
    return QString::fromLatin1(line, kRecordLineLength);
}

QString ActivityTitle(const QString &code, const QString &unit, const QString &lesson,
                      const QString &flag)
{
    if (flag == u"U")
        return QStringLiteral("Unit Test: ") + chapterName(FieldNumber(QStringView(unit)));
    if (isFamilyCode(code))
        return lessonShortTitle(FieldNumber(QStringView(unit)), FieldNumber(QStringView(lesson)));
    if (FieldNumber(QStringView(lesson)) == 99)
        return kOtherProductTestTitle;
    return QString();
}

QString SortKeyOf(const QString &line, int16_t sortKey, int32_t seq, int seqWidth)
{
    QByteArray key;
    appendSortKey(key, PadField(line, kRecordLineLength).toLatin1().constData(), sortKey, seq,
                  seqWidth);
    return QString::fromLatin1(key);
}

namespace
{

// The student number of each line built last, in file order.
std::vector<uint8_t> gLineNumbers;
// The 21-byte name field of each student number (00 to 99) at the last build.
std::array<QByteArray, 100> gNameFields;

// Builds one line for each record of `student` (or of every student) into gRecordLines, in
// file order, and empties gSortKeys. Returns the number of lines, or -1 (after saying so)
// when the file could not be read.
int32_t buildLines(int16_t student)
{
    gRecordLines.clear();
    gSortKeys.clear();
    gLineNumbers.clear();
    // Blanks for a number not on the roster.
    gNameFields.fill(QByteArray(21, ' '));
    const QHash<int, QString> roster = readRoster();
    for (auto it = roster.cbegin(); it != roster.cend(); ++it)
        if (it.key() >= 0 && it.key() < 100)
            gNameFields[static_cast<std::size_t>(it.key())] = PadField(it.value(), 21).toLatin1();
    // Sized from the open file, which is refused when longer than any class writes.
    const auto sized = [student](qint64 records) {
        if (student != kAllStudents)
            return;
        gRecordLines.reserve(static_cast<std::size_t>(records), kRecordLineLength);
        gLineNumbers.reserve(static_cast<std::size_t>(records));
    };
    QString problem;
    pf::FileError failure = pf::FileError::None;
    const bool read = ReadRecordBlocks(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](const char *records, qsizetype count) {
            char line[kRecordLineLength];
            for (qsizetype i = 0; i < count; ++i) {
                const char *record = records + i * kActivityRecordLength;
                const int number = RecordsStudentIn(record, kOneComputerClass);
                if (student != kAllStudents && number != student)
                    continue;
                writeRecordLine(record, gNameFields[static_cast<std::size_t>(number)].constData(),
                                line);
                gRecordLines.append(line, kRecordLineLength);
                gLineNumbers.push_back(static_cast<uint8_t>(number));
            }
        },
        &problem, sized, kLockRetrySeconds, &failure);
    if (!read) {
        gRecordLines.clear();
        gLineNumbers.clear();
        const QString mend = UnreadableRecordsMend(QString::fromUtf16(kRecordsFileName), failure);
        pf::MsgBox(ReadFailedMessage(QStringLiteral("RECORDS.DAT"), problem) +
                   (mend.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + mend));
        return -1;
    }
    return static_cast<int32_t>(gRecordLines.size());
}

// Every position has the same number of digits, so the keys of a large file still sort by
// position where all else is equal.
int positionWidth(int32_t count)
{
    return std::max(4, static_cast<int>(QString::number(count).size()));
}

// The key of every line built last into gSortKeys (see BuildRecordLines).
void buildKeys(int16_t sortKey, int32_t count)
{
    const int seqWidth = positionWidth(count);
    gSortKeys.reserve(gRecordLines.size(), 21 + 8 + seqWidth);
    QByteArray key;
    for (int32_t n = 1; n <= count; ++n) {
        key.resize(0);
        appendSortKey(key, gRecordLines.data(static_cast<std::size_t>(n - 1)), sortKey, n,
                      seqWidth);
        gSortKeys.append(key.constData(), key.size());
    }
}

// The display's keys as numbers that order exactly as their texts do. Every key but Date's is
// a head (a Lesson key's title or a Percent key's percent, then the name field), the date (the
// four-digit year, month and day) and the position; Date's is the date, the name and the
// position. Each part becomes a small whole number in the order of its text (a head by its rank
// among the heads of the lines, a date as its year from 1980 and its month and day as four
// digits, or by its rank among the dates when some month and day are not digits), and the parts
// are laid side by side in one 64-bit number above the line's position in file order. The
// heads differ in length (titles and percents do), which still gives the order of the texts
// unless one head begins another: then the text after the shorter one would decide.

// Bits of a name's rank: the roster's name fields are those of the student numbers 00 to 99.
constexpr int kNameBits = 7;
// Bits of a date number: below 100 x 10,000.
constexpr int kDateBits = 20;

int bitWidth(quint64 value)
{
    return static_cast<int>(std::bit_width(value));
}

// The date of a line as a number that orders as its text in a key (the four-digit year, then
// the month and day) does: the year from 1980 times 10,000 plus the month and day; -1 when the
// month and day are not all digits (their bytes would then decide among themselves).
int dateNumber(const char *line)
{
    int monthDay = 0;
    for (int i = 23; i < 27; ++i) {
        const unsigned digit = static_cast<unsigned>(static_cast<uint8_t>(line[i])) - '0';
        if (digit > 9)
            return -1;
        monthDay = monthDay * 10 + static_cast<int>(digit);
    }
    // The year field reads as 0 to 99, which is 1980 to 2079.
    return (CenturyYear(FieldNumber(line + 21, 2)) - 1980) * 10000 + monthDay;
}

// The date text of a line as a number in the same order, whatever its month and day hold: the
// year from 1980 above the four bytes of month and day.
quint64 dateBytesNumber(const char *line)
{
    quint64 value = quint64(CenturyYear(FieldNumber(line + 21, 2)) - 1980);
    for (int i = 23; i < 27; ++i)
        value = value << 8 | static_cast<uint8_t>(line[i]);
    return value;
}

// The rank of each text in the order of the texts; equal texts have equal ranks.
std::vector<quint32> ranksOf(const std::vector<QByteArray> &texts)
{
    std::vector<quint32> order(texts.size());
    std::iota(order.begin(), order.end(), quint32{0});
    std::sort(order.begin(), order.end(),
              [&](quint32 a, quint32 b) { return texts[a] < texts[b]; });
    std::vector<quint32> rank(texts.size());
    quint32 next = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && texts[order[i]] != texts[order[i - 1]])
            ++next;
        rank[order[i]] = next;
    }
    return rank;
}

// Whether one of the texts begins another, longer one.
bool oneBeginsAnother(std::vector<QByteArray> texts)
{
    std::sort(texts.begin(), texts.end());
    // A text that begins another sorts before it, and so does everything between them, which
    // begins with it too: the neighbours tell.
    for (std::size_t i = 1; i < texts.size(); ++i)
        if (texts[i].size() > texts[i - 1].size() && texts[i].startsWith(texts[i - 1]))
            return true;
    return false;
}

// Sorts the values by their bits from `low` up to `high` (those above are 0), keeping the order
// of values whose bits there are equal: a least-significant-digit radix sort, 11 bits a pass,
// that skips the passes whose digit every value shares. `scratch` is of the values' size.
void radixSort(std::vector<quint64> &values, std::vector<quint64> &scratch, int low, int high)
{
    constexpr int kDigitBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    const std::size_t n = values.size();
    if (n < 2)
        return;
    const int passes = (high - low + kDigitBits - 1) / kDigitBits;
    std::vector<std::array<std::size_t, kBuckets>> counts(static_cast<std::size_t>(passes));
    for (auto &count : counts)
        count.fill(0);
    const auto digit = [&](quint64 value, int pass) {
        return static_cast<std::size_t>(value >> (low + pass * kDigitBits)) & (kBuckets - 1);
    };
    for (const quint64 value : values)
        for (int pass = 0; pass < passes; ++pass)
            ++counts[static_cast<std::size_t>(pass)][digit(value, pass)];
    for (int pass = 0; pass < passes; ++pass) {
        auto &count = counts[static_cast<std::size_t>(pass)];
        if (count[digit(values[0], pass)] == n)
            continue; // every value has this digit
        std::size_t start = 0;
        for (std::size_t &c : count)
            start += std::exchange(c, start);
        for (const quint64 value : values)
            scratch[count[digit(value, pass)]++] = value;
        values.swap(scratch);
    }
}

// The part of a key before its name: a Lesson key's title, a Percent key's percent (three
// blanks without a correct answer), nothing for the others. It depends on a few numbers of the
// line alone, which make its id: the kind of title with the unit and lesson numbers it reads
// (below 30,000), or the percent plus 1 (below 100,000).
quint32 leadId(const char *line, int16_t sortKey)
{
    if (sortKey == kSortByLesson) {
        const int unit = FieldNumber(line + 29, 2);
        const int lesson = FieldNumber(line + 31, 2);
        if (line[42] == 'U')
            return quint32(unit);
        if (line[27] == 'K' || line[27] == 'M')
            return quint32(10000 + unit * 100 + lesson);
        return lesson == 99 ? 20000 : 20001;
    }
    if (sortKey == kSortByPercent) {
        const int correct = FieldNumber(line + 36, 3);
        return correct == 0 ? 0 : quint32(percentCorrect(FieldNumber(line + 33, 3), correct) + 1);
    }
    return 0;
}

QByteArray leadText(const char *line, int16_t sortKey)
{
    if (sortKey == kSortByLesson) {
        const auto text = [&](int at, int length) {
            return QString::fromLatin1(line + at, length);
        };
        return ActivityTitle(text(27, 2), text(29, 2), text(31, 2), text(42, 1)).toLatin1();
    }
    if (sortKey == kSortByPercent) {
        const quint32 id = leadId(line, sortKey);
        return id == 0 ? QByteArray("   ") : QByteArray::number(id - 1).rightJustified(3, '0');
    }
    return QByteArray();
}

// More heads than this are not ranked (only a damaged file has them): its keys sort as texts.
constexpr std::size_t kMostHeads = std::size_t{1} << 20;

// Sorts the lines built last by the keys of sortKey (0 to 4) through their numbers. False, with
// nothing changed, where a key cannot be made a number exactly (one head begins another, longer
// one) or the numbers do not fit in 64 bits. The whole line of key 0 (the printout's order) goes
// by the number of its name and date, and lines of one name and date then by the rest of their
// text.
bool sortByNumbers(int16_t sortKey, int16_t direction, int32_t count)
{
    const auto n = static_cast<std::size_t>(count);
    if (gLineNumbers.size() != n || gRecordLines.size() != n || n == 0)
        return false;
    if (sortKey < 0 || sortKey > kSortByLesson)
        return false;
    constexpr std::size_t kNames = 100; // the name fields of the numbers 00 to 99

    // Each line's head: its lead part and its name field. The heads are few (the titles or
    // percents that occur, times the names), so they are ranked as texts.
    QHash<quint32, quint32> headIndex;
    std::vector<QByteArray> heads;
    std::vector<quint32> lineHead;
    pf::ResizeInLargePages(lineHead, n);
    for (std::size_t i = 0; i < n; ++i) {
        const char *line = gRecordLines.data(i);
        const std::size_t number = gLineNumbers[i];
        const quint32 id = leadId(line, sortKey) * quint32(kNames) + quint32(number);
        auto found = headIndex.constFind(id);
        if (found == headIndex.cend()) {
            if (heads.size() == kMostHeads)
                return false;
            heads.push_back(sortKey == kSortByDate ? gNameFields[number]
                                                   : leadText(line, sortKey) + gNameFields[number]);
            found = headIndex.insert(id, static_cast<quint32>(heads.size() - 1));
        }
        lineHead[i] = found.value();
    }
    if (oneBeginsAnother(heads))
        return false;
    const std::vector<quint32> headRank = ranksOf(heads);
    const int headBits =
        sortKey == kSortByDate ? kNameBits : std::max(1, bitWidth(heads.size() - 1));

    // Dates as numbers of their digits; where some are not all digits, by their ranks.
    std::vector<quint64> dates;
    pf::ResizeInLargePages(dates, n);
    bool allDigits = true;
    for (std::size_t i = 0; i < n && allDigits; ++i) {
        const int date = dateNumber(gRecordLines.data(i));
        allDigits = date >= 0;
        dates[i] = quint64(date);
    }
    int dateBits = kDateBits;
    if (!allDigits) {
        for (std::size_t i = 0; i < n; ++i)
            dates[i] = dateBytesNumber(gRecordLines.data(i));
        std::vector<quint64> distinct = dates;
        {
            std::vector<quint64> scratch;
            pf::ResizeInLargePages(scratch, n);
            radixSort(distinct, scratch, 0, 7 + 32);
        }
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (quint64 &date : dates)
            date = quint64(std::lower_bound(distinct.begin(), distinct.end(), date) -
                           distinct.begin());
        dateBits = std::max(1, bitWidth(distinct.size() - 1));
    }

    const int positionBits = std::max(1, bitWidth(n - 1));
    const int keyBits = headBits + dateBits;
    if (positionBits + keyBits > 64)
        return false;

    std::vector<quint64> values;
    pf::ResizeInLargePages(values, n);
    for (std::size_t i = 0; i < n; ++i) {
        const quint64 head = headRank[lineHead[i]];
        const quint64 key =
            sortKey == kSortByDate ? dates[i] << kNameBits | head : head << dateBits | dates[i];
        values[i] = key << positionBits | i;
    }
    lineHead = std::vector<quint32>();
    dates = std::vector<quint64>();

    // The values start in file order and the sort keeps the order of equal keys: equal keys go
    // by position, as the position that ends every key text has them go.
    {
        std::vector<quint64> scratch;
        pf::ResizeInLargePages(scratch, n);
        radixSort(values, scratch, positionBits, positionBits + keyBits);
    }
    const quint64 positionMask = (quint64{1} << positionBits) - 1;
    if (sortKey == 0) {
        // One student's records of one day: a handful, by the text after the date.
        constexpr int kRestAt = 27;
        const auto rest = [&](quint64 value) {
            return gRecordLines.data(static_cast<std::size_t>(value & positionMask)) + kRestAt;
        };
        for (std::size_t start = 0; start < n;) {
            std::size_t end = start + 1;
            while (end < n && values[end] >> positionBits == values[start] >> positionBits)
                ++end;
            std::stable_sort(
                values.begin() + static_cast<std::ptrdiff_t>(start),
                values.begin() + static_cast<std::ptrdiff_t>(end), [&](quint64 a, quint64 b) {
                    return std::memcmp(rest(a), rest(b), kRecordLineLength - kRestAt) < 0;
                });
            start = end;
        }
    }
    std::vector<uint32_t> order;
    pf::ResizeInLargePages(order, n);
    // No two keys are equal (the position ends each), so Decreasing is the exact reverse. (The
    // whole lines of key 0 may be equal: such lines are the same text, whichever comes first.)
    for (std::size_t k = 0; k < n; ++k)
        order[direction == kIncreasing ? k : n - 1 - k] =
            static_cast<uint32_t>(values[k] & positionMask);
    values = std::vector<quint64>();
    gRecordLines.reorder(order);
    return true;
}

} // namespace

int32_t BuildRecordLines(int16_t student, int16_t sortKey)
{
    const int32_t count = buildLines(student);
    if (count >= 0)
        buildKeys(sortKey, count);
    return count;
}

void SortRecordLines(CodeTextList &keys, CodeTextList &lines, int16_t direction, int32_t count)
{
    if (direction != kIncreasing && direction != kDecreasing)
        return;
    const auto n = static_cast<std::size_t>(std::clamp<int32_t>(count, 0, int32_t(keys.size())));
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), uint32_t{0});
    // Keys compare by character codes; equal keys (only ever whole equal lines) keep file order.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys.compare(a, b);
        if (c == 0)
            return a < b;
        return direction == kIncreasing ? c < 0 : c > 0;
    });
    keys.reorder(order);
    if (lines.size() < n)
        order.resize(lines.size());
    lines.reorder(order);
}

int32_t SelectRecordLines(int16_t student, int16_t sortKey)
{
    const int32_t built = buildLines(student);
    gRecordCount = std::max(built, 0);
    if (built < 0)
        return 0;
    if (gRecordCount == 0) {
        pf::MsgBox(QStringLiteral("No records found."));
        return 0;
    }
    if (gSortDirection != kIncreasing && gSortDirection != kDecreasing)
        return gRecordCount; // unsorted, as SortRecordLines leaves them
    // A million keys as text compare slowly (every comparison reaches into memory far apart):
    // the display's and the printout's orders sort as numbers where they can, which gives the
    // same order.
    if (!sortByNumbers(sortKey, gSortDirection, gRecordCount)) {
        buildKeys(sortKey, gRecordCount);
        SortRecordLines(gSortKeys, gRecordLines, gSortDirection, gRecordCount);
    }
    return gRecordCount;
}

RecordLineView ViewOfRecordLine(const QString &line)
{
    const QString l = PadField(line, kRecordLineLength);
    const QStringView v(l);
    RecordLineView view;
    view.name = l.left(16);
    view.date = l.mid(23, 4) + l.mid(21, 2);
    const QString code = l.mid(27, 2);
    const int unit = FieldNumber(v.mid(29, 2));
    const int lesson = FieldNumber(v.mid(31, 2));
    view.attempted = FieldNumber(v.mid(33, 3));
    view.correct = FieldNumber(v.mid(36, 3));
    view.minutes = FieldNumber(v.mid(39, 3));
    const QChar flag = l.at(42);

    if (isFamilyCode(code)) {
        view.title = flag == u'U' ? QStringLiteral("Unit ") + QString::number(unit) +
                                        QStringLiteral(": ") + chapterName(unit)
                                  : lessonShortTitle(unit, lesson);
    } else if (unit == 99) {
        view.title = kOtherProductTestTitle;
    }

    view.test = flag == u'T' || flag == u'U';
    view.activity = flag == u'T'   ? QStringLiteral("Lesson Test")
                    : flag == u'U' ? QStringLiteral("Unit Test")
                                   : QStringLiteral("Practice");
    view.percent = percentCorrect(view.attempted, view.correct);
    view.grade = QStringLiteral(" ");
    if (!view.test && view.attempted >= 5) {
        view.grade = view.percent >= 90   ? QStringLiteral("A")
                     : view.percent >= 80 ? QStringLiteral("B")
                     : view.percent >= 70 ? QStringLiteral("C")
                                          : QStringLiteral("D");
    }
    view.passed = view.test && TestPassed(view.attempted, view.correct);
    return view;
}

QString RightAligned(int value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}

QString FormatRecordRow(const QString &line, const RecordRowLayout &layout)
{
    const RecordLineView v = ViewOfRecordLine(line);
    const QString mark = !v.test    ? QString(layout.gradeIndent, u' ') + v.grade
                         : v.passed ? QString(layout.passIndent, u' ') + QStringLiteral("Yes")
                                    : QString(layout.passIndent, u' ') + QStringLiteral("No");
    return v.name + QStringLiteral("  ") + v.date + QStringLiteral("  ") +
           PadField(v.title, int16_t(layout.titleWidth)) + QStringLiteral("  ") +
           PadField(v.activity, 11) + u' ' + RightAligned(v.attempted, 3) + QStringLiteral("  ") +
           RightAligned(v.correct, 4) + QStringLiteral("  ") + RightAligned(v.percent, 4) +
           QStringLiteral("  ") + PadField(mark, int16_t(layout.markWidth)) +
           RightAligned(v.minutes, layout.minutesWidth);
}

QString FormatRecordLine(const QString &line)
{
    return FormatRecordRow(line, kDisplayRowLayout);
}
