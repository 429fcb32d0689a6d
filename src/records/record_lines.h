#pragma once
// Record lines: one fixed-width line per activity record of the records file, with the key it
// is sorted by, and the rows the records display shows of them.
//
// A record line has 43 characters:
//   1-21 name (21 blanks for a number not on the roster)   22-23 year   24-27 month and day
//   28-29 product code   30-31 unit   32-33 lesson (test marks taken off)
//   34-36 attempted   37-39 correct   40-42 minutes
//   43 activity flag: "T" lesson test, "U" unit test, a blank for practice

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int kRecordLineLength = 43;

// Sort keys of the records display.
enum SortKey : int16_t { kSortByName = 1, kSortByPercent = 2, kSortByDate = 3, kSortByLesson = 4 };
// Sort directions; any other direction leaves the order as it is.
enum SortDirection : int16_t { kIncreasing = 1, kDecreasing = 2 };

// A list of texts of character codes 0 to 255, kept as one byte per code in one block of
// memory: a million record lines take some 50 MB rather than the 150 MB of as many QStrings.
// Sorting moves only the entries' places, never their characters.
class CodeTextList
{
  public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();
    void reserve(std::size_t count, qsizetype bytesEach);
    void push_back(const QString &codes);
    void append(const char *bytes, qsizetype length);
    // The bytes of entry i (one per code).
    const char *data(std::size_t i) const;
    // Entry i (from 0) as a text of codes.
    QString operator[](std::size_t i) const;
    // Compares entries i and j by their codes, as QString::compare does.
    int compare(std::size_t i, std::size_t j) const;
    // Puts the entries in the order given: entry k becomes the old entry order[k]; entries past
    // the order's end stay where they are.
    void reorder(const std::vector<uint32_t> &order);

  private:
    // Where an entry's bytes start in bytes_ (the low 40 bits) and how many there are.
    static constexpr int kOffsetBits = 40;
    qsizetype offsetOf(std::size_t i) const;
    qsizetype lengthOf(std::size_t i) const;

    QByteArray bytes_;
    std::vector<quint64> entries_;
};

// The lines of the last display, printout or session view and the key of each line, in the
// same order. Both grow with the records file; gRecordCount is their number.
extern CodeTextList gRecordLines;
extern CodeTextList gSortKeys;
extern int32_t gRecordCount;
extern int16_t gSortKey;       // SortKey
extern int16_t gSortDirection; // SortDirection

// Student number for "every student" in the record selections.
inline constexpr int16_t kAllStudents = -1;

// The 21-character name field of the first roster record with that number, or an empty string
// when the number is not on the roster.
QString GetStudentName(int16_t number);

// The record line of one 25-character activity record, named `name` (the roster's 21-character
// field or empty). A legacy code "T1" reads as "K7"; the test marks are decoded for the codes of
// the "K" and "M" families only.
QString MakeRecordLine(const QString &record, const QString &name);

// Reads the records file and builds one line for each record of `student` (or of every student
// for kAllStudents) into gRecordLines, in file order, with the key of `sortKey` in gSortKeys;
// sortKey 0 makes each line's key the line itself with its year widened to the century. Returns
// the number of lines, or -1 when the file could not be read (after saying so).
int32_t BuildRecordLines(int16_t student, int16_t sortKey);

// Sorts the first `count` keys, moving the lines with them: increasing for direction 1,
// decreasing for 2, unchanged otherwise. Keys compare character by character by their codes;
// since a key ends with the line's position, Decreasing is the exact reverse of Increasing.
void SortRecordLines(CodeTextList &keys, CodeTextList &lines, int16_t direction, int32_t count);

// The lines the records display and the printout show: builds the lines of one student or of
// every student and sorts them by the keys of `sortKey` in gSortDirection, exactly as
// BuildRecordLines and SortRecordLines would. The display's four orders and the printout's
// (key 0) are found from the keys' parts as numbers wherever that gives the same order, without
// the key texts (gSortKeys is left empty then). Says "No records found." when there are none (and
// that the file could not be read when it could not); returns the number of lines, which is also
// gRecordCount.
int32_t SelectRecordLines(int16_t student, int16_t sortKey);

// The four-digit year of a two-digit year of the records file: 80 to 99 are 1980 to 1999, 00 to
// 79 are 2000 to 2079, so that dates sort across the century.
int CenturyYear(int twoDigitYear);

// The sort key of a line for `sortKey` (1 to 4); seq is the line's position in file order and
// seqWidth the number of digits every position of the display is written with.
QString SortKeyOf(const QString &line, int16_t sortKey, int32_t seq, int seqWidth);

// The title a line sorts under in the Lesson order: "Unit Test: " and the unit's name for a unit
// test, the lesson's short title for this family's practice and lesson tests, and for records of
// other products "Test...various prob types" when the lesson is 99, else nothing.
QString ActivityTitle(const QString &code, const QString &unit, const QString &lesson,
                      const QString &flag);

// The fields of a record line as the displays and the printout show them.
struct RecordLineView {
    QString name;     // the first 16 characters
    QString date;     // mmddyy
    QString title;    // "Unit n: " and the unit's name for a unit test, else the short title
    QString activity; // "Lesson Test", "Unit Test" or "Practice"
    bool test = false;
    int attempted = 0;
    int correct = 0;
    int percent = 0;     // 100 when nothing was attempted
    QString grade;       // practice with 5 or more attempted: "A" to "D"; otherwise a blank
    bool passed = false; // tests only
    int minutes = 0;
};
RecordLineView ViewOfRecordLine(const QString &line);

// The columns of a row of the records display and of the printout, which differ only in width.
struct RecordRowLayout {
    int titleWidth;   // the lesson's title
    int gradeIndent;  // blanks before a practice grade
    int passIndent;   // blanks before a test's "Yes" or "No"
    int markWidth;    // the grade-or-pass column with its indent
    int minutesWidth; // minutes, right-aligned
};
inline constexpr RecordRowLayout kDisplayRowLayout{24, 3, 9, 14, 3};
inline constexpr RecordRowLayout kPrintRowLayout{36, 4, 11, 16, 4};

// A row of the records display or the printout.
QString FormatRecordRow(const QString &line, const RecordRowLayout &layout);

// The 98-character row of the records display.
QString FormatRecordLine(const QString &line);

// A number right-aligned in `width` characters; a longer number is written in full.
QString RightAligned(int value, int width);
