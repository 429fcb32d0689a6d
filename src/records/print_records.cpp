#include "records/print_records.h"

#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/records_state.h"

#include <algorithm>
#include <array>
#include <functional>

double gPrintLeft = 0.5;
double gPrintTop = 0.5;
double gPrintBottom = 8.0;
int16_t gPageNumberX = 9;
int16_t gPageCount = 0;

namespace
{

const QString kPrintingTitle = QStringLiteral("Printing Student Records");

// Runs one printer operation until it succeeds, asking the teacher to fix a printer that is off
// or out of paper. False when the teacher cancels or the printer fails otherwise: the job is
// then to be abandoned.
bool attempt(const std::function<pf::PrinterError()> &operation)
{
    for (;;) {
        const pf::PrinterError error = operation();
        switch (error) {
        case pf::PrinterError::None:
            return true;
        case pf::PrinterError::DeviceTimeout:
            pf::Beep();
            if (pf::MsgBox(QStringLiteral("Turn printer on, then click OK to continue."),
                           pf::vbOKCancel) == pf::vbOK)
                continue;
            return false;
        case pf::PrinterError::OutOfPaper:
            pf::Beep();
            if (pf::MsgBox(QStringLiteral("Printer is out of paper.\rInsert paper, then click OK "
                                          "to continue"),
                           pf::vbOKCancel) == pf::vbOK)
                continue;
            return false;
        case pf::PrinterError::NoPrinter:
            // Asking to switch on a printer that does not exist would ask for ever.
            pf::MsgBox(QStringLiteral("No printer is installed on this computer. Install a "
                                      "printer, or choose to print to a PDF file."),
                       pf::vbOKOnly + pf::vbExclamation, kPrintingTitle);
            return false;
        case pf::PrinterError::FileRefused:
            // The file's own words: asking again would meet the same file.
            pf::MsgBox(pf::Printer::instance().fileProblem(), pf::vbOKOnly + pf::vbExclamation,
                       kPrintingTitle);
            return false;
        default:
            pf::MsgBox(QStringLiteral("Error = ") + QString::number(static_cast<int>(error)));
            return false;
        }
    }
}

pf::Printer &printer()
{
    return pf::Printer::instance();
}

// Prints one line at the left margin.
bool printLine(const QString &text)
{
    return attempt([&] {
        printer().setCurrentX(gPrintLeft);
        return printer().print(text);
    });
}

// Sets the font and the scale of the page in inches for the orientation in effect.
bool printerSetup(double fontSize = 12)
{
    if (!attempt([] { return printer().setFontName(QStringLiteral("Courier New")); }) ||
        !attempt([&] { return printer().setFontSize(fontSize); }))
        return false;
    const bool portrait = printer().orientation() == pf::PrintOrientation::Portrait;
    gPageNumberX = portrait ? 6 : 9;
    if (!attempt([&] {
            return portrait ? printer().scale(0, 0, 8.5, 11) : printer().scale(0, 0, 11, 8.5);
        }))
        return false;
    gPrintBottom = printer().scaleHeight() - 0.5;
    gPrintTop = 0.5;
    gPrintLeft = 0.5;
    gPageCount = 0;
    return true;
}

// Begins a page (from the second on) and prints the product title with the page number on the
// same line.
bool printPageHeader()
{
    if (gPageCount >= 1 && !attempt([] { return printer().newPage(); }))
        return false;
    ++gPageCount;
    if (!attempt([] {
            printer().setCurrentX(gPrintLeft);
            printer().setCurrentY(gPrintTop);
            return printer().print(ProductTitle(QStringLiteral("K6")));
        }))
        return false;
    return attempt([] {
        printer().setCurrentY(gPrintTop);
        printer().setCurrentX(gPageNumberX);
        return printer().print(QStringLiteral("          Page ") +
                               QString::number(printer().page()));
    });
}

bool printColumnHeads(const QString &selection)
{
    const QString heading = QStringLiteral("STUDENT RECORDS: ") + pf::Trim(selection) +
                            QString(10, u' ') + QStringLiteral("Test Passing Grade: ") +
                            QString::number(gTestPassingPercent) + u'%';
    return printLine(heading) && printLine(QString()) && printLine(PrintColumnHead(1)) &&
           printLine(PrintColumnHead(2)) && printLine(PrintColumnHead(3));
}

bool printPage(const QString &selection)
{
    return printPageHeader() && printColumnHeads(selection);
}

bool printDocument(const QString &selection)
{
    if (!attempt([] { return printer().setOrientation(pf::PrintOrientation::Landscape); }) ||
        !printerSetup(10) || !printPage(selection))
        return false;

    QString previousGroup;
    bool pageFull = false;
    for (int32_t i = 0; i < gRecordCount; ++i) {
        const QString row = FormatPrintLine(gRecordLines[static_cast<std::size_t>(i)]);
        // A new page only when a row is there to go on it.
        if (pageFull && !printPage(selection))
            return false;
        pageFull = false;
        const QString group = row.left(16);
        if (group != previousGroup) {
            if (!previousGroup.isEmpty() && !printLine(QStringLiteral(" ")))
                return false;
            previousGroup = group;
        }
        if (!printLine(row))
            return false;
        pageFull = printer().currentY() >= gPrintBottom;
    }
    return attempt([] { return printer().endDoc(); }) &&
           attempt([] { return printer().setOrientation(pf::PrintOrientation::Portrait); });
}

} // namespace

const QString &PrintColumnHead(int lineNumber)
{
    static const std::array<QString, 3> heads = {
        QStringLiteral("                                                                     "
                       "        #     #     %   Practice  Pass     # "),
        QStringLiteral("       Name        Date                Lesson                    Activity "
                       "  Att   Cor   Cor    Grade   Test?  Mins"),
        QStringLiteral("----------------  ------  ------------------------------------  ----------"
                       "- ---  ----  ----  --------  -----  ----"),
    };
    return heads.at(static_cast<std::size_t>(lineNumber - 1));
}

QString ProductTitle(const QString &code)
{
    if (code.toUpper() == u"K6")
        return QStringLiteral("Pemberic - Larkvine Series");
    return QString();
}

QString FormatPrintLine(const QString &line)
{
    return FormatRecordRow(line, kPrintRowLayout);
}

void PrintStudentRecords(int16_t student)
{
    const QString selection =
        student == kAllStudents ? QStringLiteral("All Students") : GetStudentName(student);
    // The rows go by name, then date, as the display's Name order has them, ties included.
    const int32_t count = SelectRecordLines(student, kSortByName);
    if (count == 0)
        return;
    if (count > kRecordsPrintedWithoutAsking) {
        // No page holds more than 50 rows under its heads.
        const QString question =
            QStringLiteral("There are %1 records to print, on at least %2 pages.\r\n\r\nPrint "
                           "them all?")
                .arg(QString::number(count), QString::number(count / 50));
        if (pf::MsgBox(question, pf::vbYesNo + pf::vbQuestion, kPrintingTitle) != pf::vbYes)
            return;
    }

    // The teacher chooses the printer, or a PDF file, before anything is printed.
    if (!printer().chooseDestination(kPrintingTitle))
        return;
    if (!printDocument(selection)) {
        // Nothing of an abandoned job reaches the paper, and the next job starts afresh.
        printer().killDoc();
        printer().setOrientation(pf::PrintOrientation::Portrait);
        return;
    }
    // A printout to a PDF file would otherwise leave the teacher guessing where it went.
    printer().tellWhereSaved(kPrintingTitle);
}
