#pragma once
// The printed student records: landscape pages in Courier New 10 with a page header (the
// product title and the page number), a heading with the selection and the passing percent,
// three lines of column heads and one row per record, grouped by student.

#include <QString>
#include <cstdint>

// Page geometry in inches of the printer's scale, set by PrinterSetup.
extern double gPrintLeft;    // x of every printed line
extern double gPrintTop;     // y of the page header
extern double gPrintBottom;  // a page is full once the print position has reached it
extern int16_t gPageNumberX; // x of the page text
extern int16_t gPageCount;   // pages begun since the last PrinterSetup

// Prints the records of one student, or of every student for kAllStudents, in the sort
// direction in effect. Printer errors are asked about; Cancel, or an error the teacher cannot
// fix, abandons the job and the program goes on. A printout of more records than
// kRecordsPrintedWithoutAsking is printed only when the teacher says so.
void PrintStudentRecords(int16_t student);

// A longer printout takes hundreds of pages and more than a few seconds: the teacher is asked
// first, with the number of records and of pages, so that a records file made long by accident
// or a prank does not hold the program for minutes.
inline constexpr int32_t kRecordsPrintedWithoutAsking = 10'000;

// The 113-character printed row of a record line.
QString FormatPrintLine(const QString &line);

// The product's full title for a two-character product code of the family (any case), or an
// empty string.
QString ProductTitle(const QString &code);

// The three column-head lines, 114 characters each.
const QString &PrintColumnHead(int lineNumber);
