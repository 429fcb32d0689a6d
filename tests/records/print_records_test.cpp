/*
 * Prints student records through the shared pf::Printer into a PDF file, turns that PDF back into
 * text with pdftotext, and compares the text with the expected heads, rows and page numbers. The
 * fixture's SetUp points the printer at a file in the test's folder, and TearDown undoes this,
 * because the printer instance outlives a test. Print scripts the dialog and the closing message,
 * runs the job and hands back pages, which Lines cuts into rows that start at the left margin.
 * Tests of faults, refusals and cancelling script their own answers instead and check that no PDF
 * exists afterwards.
 */
#include "platform/printer.h"
#include "platform/runtime.h"
#include "record_lines_fixture.h"
#include "records/print_records.h"
#include "support/hang_limit.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace records_test;

namespace
{

// The printout's text page by page, one character of Courier New 10 (6 points) to a column.
QStringList PdfPages(const QString &pdf)
{
    // A run without output, as when the program cannot start, gives one empty string from split;
    // the check below removes it, so the caller gets an empty list. Callers therefore check the
    // size or use value(0), not a bare index.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                                QStringLiteral("6"), pdf, QStringLiteral("-")});
    // The wait has a limit, so a converter that hangs cannot hang the test run.
    process.waitForFinished(pf::test::kHangLimitMs);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // pdftotext ends the last page with a form feed too
    return pages;
}

// The lines of a page from the left margin (half an inch, 6 columns) on.
QStringList Lines(const QString &page)
{
    QStringList lines = page.split(u'\n');
    // A line shorter than the margin becomes empty, so blank lines keep their place in the list
    // and the indexes still match the printed lines.
    for (QString &line : lines)
        line = line.mid(6);
    // Only trailing blank lines go; the ones inside the page separate students and are checked by
    // the tests.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// The print dialog: it offers a PDF file besides the installed printers; OK prints where it
// points (the test's PDF file).
void AcceptPrintDialog(QDialog &dialog)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Printing Student Records"));
    bool offersPdf = false;
    // The boxes are searched by their entries, so the check does not depend on which combo box of
    // the dialog lists the printers.
    for (const QComboBox *box : dialog.findChildren<QComboBox *>())
        for (int i = 0; i < box->count(); ++i)
            offersPdf = offersPdf || box->itemText(i).contains(QStringLiteral("PDF"));
    EXPECT_TRUE(offersPdf);
    dialog.accept();
}

// Answers the printer prompts with OK after switching the simulated printer back on.
class SwitchOnAndRetry final : public pf::QuestionHandler
{
  public:
    int message(const QString &prompt, int buttons, const QString &) override
    {
        prompts.push_back(prompt);
        // The fault must be cleared before OK is returned, since the job tries the printer again
        // on that answer and would otherwise meet the same fault. Other prompts, such as the one
        // naming the saved file, just get OK.
        if (prompt.startsWith(QStringLiteral("Turn printer on, then click OK to continue."))) {
            EXPECT_EQ(buttons, pf::vbOKCancel);
            pf::Printer::instance().simulateFaultForTest(pf::PrinterError::None);
        }
        return pf::vbOK;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *dialog) override
    {
        // The print dialog, shown and accepted: print to the test's file.
        QTimer::singleShot(0, dialog, &QDialog::accept);
        // exec blocks until the dialog closes, so the accept has to be queued beforehand; the zero
        // timer fires once the dialog's own event loop runs.
        return dialog->exec();
    }
    void beep() override { ++beeps; }

    QStringList prompts;
    int beeps = 0;
};

// Adds a printer that writes to a PDF to the record fixture. Whether the file at pdf_ exists is
// how the tests tell a finished job from an abandoned one.
class PrintRecordsTest : public RecordLinesTest
{
  protected:
    void SetUp() override
    {
        RecordLinesTest::SetUp();
        // Without the converter nothing could be read back, so the test is skipped, not failed.
        // GoogleTest still calls TearDown after a skip here.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        pdf_ = folder_.filePath(QStringLiteral("records.pdf"));
        pf::Printer::instance().setPdfOutputForTest(pdf_);
    }

    void TearDown() override
    {
        // The fault, a document left open and the output path all belong to the shared printer, so
        // each is reset here or it would carry over into the next test.
        pf::Printer::instance().simulateFaultForTest(pf::PrinterError::None);
        pf::Printer::instance().killDoc();
        pf::Printer::instance().setPdfOutputForTest(QString());
        RecordLinesTest::TearDown();
    }

    // Prints with the first prompt answered, and returns the pages.
    QStringList Print(int16_t student)
    {
        {
            // The script covers the dialog and then the message with the file's path. Its block
            // ends before the PDF is read, so these answers are in force only during the job.
            pf::test::ScriptedQuestions questions;
            questions.expectForm(QStringLiteral("printDialog"), AcceptPrintDialog)
                .expectMessage(QStringLiteral("Saved to ") + pdf_);
            PrintStudentRecords(student);
        }
        return PdfPages(pdf_);
    }

    // n practice records of Bob, one a day.
    void WriteManyRecords(int n)
    {
        QList<QByteArray> records;
        // The records share one date and differ only in their minutes, which run from 1 to n, so
        // they are all ties in a sort by name and date.
        for (int i = 0; i < n; ++i)
            records.push_back(Activity("K6", 12, "030599", 1, 2, 12, 9, 1 + i));
        WriteRecords(records);
    }

    QString pdf_;
};

} // namespace

TEST_F(PrintRecordsTest, PrintedRowsHave113CharactersInTheirColumns)
{
    // Takes a raw record through the same two steps as a listing: MakeRecordLine builds the
    // internal line, FormatPrintLine spreads it over the print columns.
    auto row = [](const QByteArray &record) {
        return FormatPrintLine(MakeRecordLine(QString::fromLatin1(record), QStringLiteral("Ann")));
    };
    // 9 correct of 12 attempted gives the 75 in the percent column.
    const QString practice = row(Activity("K6", 7, "121425", 1, 2, 12, 9, 5));
    EXPECT_EQ(practice.toStdString(),
              "Ann               121425  Evaluating Functions                  Practice     12     "
              "9    75      C              5");
    EXPECT_EQ(practice.size(), 113);
    EXPECT_EQ(practice.mid(97, 1), "C"); // column 98

    // Lesson 54 is lesson 4 with 50 added as the mark of a lesson test. 4 correct of 5 is 80
    // percent, which reaches the passing grade of 70, hence the "Yes".
    gTestPassingPercent = 70;
    const QString test = row(Activity("K6", 7, "121425", 2, 54, 5, 4, 3));
    EXPECT_EQ(test.size(), 113);
    EXPECT_EQ(test.mid(104, 3), "Yes"); // columns 105-107
    EXPECT_EQ(test.mid(64, 11), "Lesson Test");

    // The heads are one character wider than the rows: "Mins" starts at index 110 and ends at 113,
    // while a row's minutes end at index 112.
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(PrintColumnHead(line).size(), 114);
    EXPECT_EQ(PrintColumnHead(2).indexOf(QStringLiteral("Name")), 7);
    EXPECT_EQ(PrintColumnHead(2).indexOf(QStringLiteral("Mins")), 110);
    EXPECT_EQ(PrintColumnHead(1).indexOf(QStringLiteral("Practice")), 93);
    // The product code is matched whatever its case, and an unknown code gives an empty title.
    EXPECT_EQ(ProductTitle(QStringLiteral("k6")), "Pemberic - Larkvine Series");
    EXPECT_EQ(ProductTitle(QStringLiteral("Z9")), "");
}

TEST_F(PrintRecordsTest, AllStudentsPrintInGroupsUnderTheHeads)
{
    const QStringList pages = Print(kAllStudents);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = Lines(pages[0]);
    // Six lines stand above the rows (title, heading, a blank and three column heads), then come
    // six rows and two blank lines between the three students: 6 + 6 + 2 = 14.
    ASSERT_EQ(lines.size(), 14);
    // The page text stands at 9 inches on the title's line.
    EXPECT_EQ(lines[0], QStringLiteral("Pemberic - Larkvine Series").leftJustified(102) +
                            QStringLiteral("          Page 1"));
    EXPECT_EQ(lines[1], "STUDENT RECORDS: All Students          Test Passing Grade: 60%");
    EXPECT_EQ(lines[2], "");
    // Blanks at the end of a line do not survive the way through the PDF, so the heads are trimmed
    // before comparing. Rows need no trimming, as they end in a digit of the minutes.
    for (int head = 1; head <= 3; ++head)
        EXPECT_EQ(lines[2 + head], pf::RTrim(PrintColumnHead(head)));

    // The rows of each student together, a blank line between students and none before the
    // first; Ann's rows by date across the century, those of one day as the file has them.
    QStringList expected;
    // An empty entry stands for the blank line between two students. Student 33 is not on the
    // class list, so the name is blank and sorts before Ann.
    for (const QByteArray &record :
         {Activity("K6", 33, "061524", 1, 1, 4, 4, 2), QByteArray(),
          Activity("K6", 7, "010205", 2, 54, 5, 3, 4),
          Activity("X1", 7, "111111", 99, 99, 10, 0, 3),
          Activity("K6", 7, "121425", 53, 6, 10, 7, 12), Activity("K6", 7, "121425", 3, 2, 3, 2, 1),
          QByteArray(), Activity("K6", 12, "030599", 1, 2, 12, 9, 5)}) {
        if (record.isEmpty()) {
            expected.push_back(QString());
            continue;
        }
        // The student number is the two characters at offset 4, after the product code and the
        // class number.
        const QString name = GetStudentName(FieldNumber(record.constData() + 4, 2));
        expected.push_back(FormatPrintLine(MakeRecordLine(QString::fromLatin1(record), name)));
    }
    EXPECT_EQ(lines.mid(6).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    for (const QString &row : lines.mid(6))
        EXPECT_TRUE(row.isEmpty() || row.size() == 113) << row.toStdString();
    EXPECT_EQ(lines[13].left(24), "Bob               030599");
    // A row of 113 columns at 6 points is 678 points, about 9.4 inches, more than the width of an
    // upright Letter or A4 sheet. Whatever the job used for that, the printer must be back in
    // portrait afterwards.
    EXPECT_EQ(pf::Printer::instance().orientation(), pf::PrintOrientation::Portrait);
}

// The printout's rows come in the order of the display's Name order, ties (one student's records
// of one day) included, in either direction.
TEST_F(PrintRecordsTest, ThePrintoutOrdersTiesAsTheDisplaysNameOrderDoes)
{
    for (const int16_t direction : {kIncreasing, kDecreasing}) {
        SCOPED_TRACE(direction == kIncreasing ? "increasing" : "decreasing");
        gSortDirection = direction;
        {
            pf::test::ScriptedQuestions none;
            // Without this check, two empty lists would compare equal and the test would prove
            // nothing.
            ASSERT_GT(SelectRecordLines(kAllStudents, kSortByName), 0);
        }
        // The rows are copied as text before printing, so the comparison does not depend on what
        // the print job leaves in gRecordLines.
        QStringList shown;
        for (std::size_t i = 0; i < gRecordLines.size(); ++i)
            shown.push_back(FormatPrintLine(gRecordLines[i]));
        QStringList printed;
        // If no page came back, value(0) yields an empty page and the comparison fails instead of
        // the index crashing. The separator lines between students are dropped, as they are not
        // records.
        for (const QString &line : Lines(Print(kAllStudents).value(0)).mid(6))
            if (!line.isEmpty())
                printed.push_back(line);
        EXPECT_EQ(printed.join(u'\n').toStdString(), shown.join(u'\n').toStdString());
    }
}

TEST_F(PrintRecordsTest, DecreasingPrintsStudentsInReverseAndTheLatestFirst)
{
    gSortDirection = kDecreasing;
    QStringList rows;
    // The first 24 characters are the name (18) and the date (6). Ann's two records of 121425 look
    // the same in them, so the order of ties is not checked here.
    for (const QString &line : Lines(Print(kAllStudents).value(0)).mid(6))
        if (!line.isEmpty())
            rows.push_back(line.left(24));
    EXPECT_EQ(rows, (QStringList{"Bob               030599", "Ann               121425",
                                 "Ann               121425", "Ann               111111",
                                 "Ann               010205", "                  061524"}));
}

TEST_F(PrintRecordsTest, ALongListingGoesOnNumberedPagesWithoutAnEmptyLastPage)
{
    WriteManyRecords(100);
    const QStringList pages = Print(12);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(Lines(pages[1])[0].mid(102), "          Page 2");
    EXPECT_TRUE(Lines(pages[0])[0].contains(QStringLiteral("Pemberic - Larkvine Series")));
    int rows = 0;
    int rowsOnFirstPage = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        EXPECT_TRUE(lines.join(u'\n').contains(
            QStringLiteral("STUDENT RECORDS: Bob          Test Passing Grade: 60%")));
        int onPage = 0;
        // Each record written here is for the same lesson, so its title marks a row and appears in
        // no head.
        for (const QString &line : lines)
            if (line.contains(QStringLiteral("Evaluating Functions")))
                ++onPage;
        EXPECT_GT(onPage, 0) << "page " << p + 1 << " holds no row";
        if (p == 0)
            rowsOnFirstPage = onPage;
        rows += onPage;
    }
    EXPECT_EQ(rows, 100);

    // Rows that fill the first page exactly make one page, not a second one of heads only.
    WriteManyRecords(rowsOnFirstPage);
    // The count comes from the first printing, so the test holds no page length of its own. If 40
    // rows had fitted, 40 records are now written and no page may begin after the 40th.
    EXPECT_EQ(Print(12).size(), 1);
}

TEST_F(PrintRecordsTest, APrinterSwitchedOffIsAskedForAndCancelAbandonsTheJob)
{
    pf::Printer::instance().simulateFaultForTest(pf::PrinterError::DeviceTimeout, 12);
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("printDialog"), AcceptPrintDialog)
            .expectMessage(QStringLiteral("Turn printer on, then click OK to continue."),
                           pf::vbCancel);
        PrintStudentRecords(kAllStudents);
        EXPECT_EQ(questions.beeps(), 1);
        EXPECT_EQ(questions.asked().back().buttons, pf::vbOKCancel);
    }
    EXPECT_FALSE(QFile::exists(pdf_)) << "the abandoned job reached the printer";

    // The next job starts afresh, on page 1.
    pf::Printer::instance().simulateFaultForTest(pf::PrinterError::None);
    const QStringList pages = Print(kAllStudents);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(Lines(pages[0])[0].mid(102), "          Page 1");
}

TEST_F(PrintRecordsTest, SwitchingThePrinterOnAndAnsweringOkPrintsTheWholeDocument)
{
    // A scripted answer could not switch the printer on in the middle of the job, so this handler
    // does it when the prompt comes.
    SwitchOnAndRetry answers;
    pf::SetQuestionHandler(&answers);
    pf::Printer::instance().simulateFaultForTest(pf::PrinterError::DeviceTimeout, 20);
    PrintStudentRecords(kAllStudents);
    // The handler is a local object, so the pointer to it must be withdrawn before it is
    // destroyed.
    pf::SetQuestionHandler(nullptr);
    pf::test::ScriptedQuestions restore; // back to the test's own handler
    // The printer prompt, then where the file went.
    EXPECT_EQ(answers.prompts, QStringList({QStringLiteral("Turn printer on, then click OK to "
                                                           "continue."),
                                            QStringLiteral("Saved to ") + pdf_}));
    EXPECT_EQ(answers.beeps, 1);
    const QStringList lines = Lines(PdfPages(pdf_).value(0));
    int rows = 0;
    // Six digits and two blanks are the date column, which the heads do not have. Six rows and a
    // single line with "Page" show that the retry neither lost nor repeated lines.
    for (const QString &line : lines)
        rows += line.contains(QRegularExpression(QStringLiteral("\\d{6}  "))) ? 1 : 0;
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(lines.filter(QStringLiteral("Page")).size(), 1);
}

TEST_F(PrintRecordsTest, OtherPrinterErrorsAbandonTheJobAndTheProgramGoesOn)
{
    {
        pf::test::ScriptedQuestions questions;
        pf::Printer::instance().simulateFaultForTest(pf::PrinterError::OutOfPaper, 15);
        questions.expectForm(QStringLiteral("printDialog"), AcceptPrintDialog)
            .expectMessage(QStringLiteral("Printer is out of paper.\rInsert paper, then click OK "
                                          "to continue"),
                           pf::vbCancel);
        PrintStudentRecords(kAllStudents);
    }
    {
        // The second job runs on the same printer right after an abandoned one, which shows that
        // the first left nothing behind that stops it. This fault is only reported, with no offer
        // to retry.
        pf::test::ScriptedQuestions questions;
        pf::Printer::instance().simulateFaultForTest(pf::PrinterError::PrinterFault, 15);
        questions.expectForm(QStringLiteral("printDialog"), AcceptPrintDialog)
            .expectMessage(QStringLiteral("Error = 482"));
        PrintStudentRecords(kAllStudents);
    }
    EXPECT_FALSE(QFile::exists(pdf_));
}

// A printout of more records than kRecordsPrintedWithoutAsking is printed only when the teacher
// says so, and No prints nothing. One of that many is printed without a question, on no fewer
// pages than the question counts.
TEST_F(PrintRecordsTest, AVeryLongPrintoutIsPrintedOnlyWhenTheTeacherSaysSo)
{
    const auto writeRecords = [&](int n) {
        QList<QByteArray> records;
        // The minutes have three digits in a record, so they wrap after 999 to keep its length at
        // 25 characters.
        for (int i = 0; i < n; ++i)
            records.push_back(Activity("K6", 12, "030599", 1, 2, 12, 9, 1 + i % 999));
        WriteRecords(records);
    };
    writeRecords(kRecordsPrintedWithoutAsking);
    // The page estimate counts 50 rows to a page and drops the remainder: 10001 / 50 gives the 200
    // in the question below, so the real number of pages may be higher but not lower.
    EXPECT_GE(Print(12).size(), kRecordsPrintedWithoutAsking / 50);

    // The printing above left its PDF here; it has to go, or the last check would find that file.
    QFile::remove(pdf_);
    writeRecords(kRecordsPrintedWithoutAsking + 1);
    pf::test::ScriptedQuestions questions;
    questions.expectMessage(
        QStringLiteral("There are 10001 records to print, on at least 200 pages.\r\n\r\nPrint "
                       "them all?"),
        pf::vbNo);
    PrintStudentRecords(12);
    // The single entry also shows that the print dialog never opened: the question comes before
    // it, and No ends the job there.
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].buttons, pf::vbYesNo + pf::vbQuestion);
    EXPECT_EQ(questions.asked()[0].title, "Printing Student Records");
    EXPECT_FALSE(QFile::exists(pdf_));
}

// Cancel in the print dialog prints nothing and asks nothing more.
TEST_F(PrintRecordsTest, CancellingThePrintDialogPrintsNothing)
{
    pf::test::ScriptedQuestions questions;
    questions.expectForm(QStringLiteral("printDialog"), [](QDialog &dialog) {
        dialog.grab().save(pf::test::OutputDir(u"/records_print_dialog.png"));
        dialog.reject();
    });
    PrintStudentRecords(kAllStudents);
    // The dialog itself is the one entry, so no message followed it.
    EXPECT_EQ(questions.asked().size(), 1u);
    EXPECT_FALSE(QFile::exists(pdf_));
}

// With no printer installed there is nothing to switch on: it is said once, plainly, and the
// job is abandoned instead of asking again at every OK.
TEST_F(PrintRecordsTest, NoInstalledPrinterIsSaidOnceAndTheJobAbandoned)
{
    pf::Printer::instance().simulateFaultForTest(pf::PrinterError::NoPrinter, 3);
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("printDialog"), AcceptPrintDialog)
            .expectMessage(QStringLiteral("No printer is installed on this computer. Install a "
                                          "printer, or choose to print to a PDF file."));
        PrintStudentRecords(kAllStudents);
        EXPECT_EQ(questions.unanswered(), 0);
        EXPECT_EQ(questions.asked().back().title, QStringLiteral("Printing Student Records"));
    }
    EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PrintRecordsTest, NoMatchingRecordPrintsNothing)
{
    pf::test::ScriptedQuestions questions;
    // No form is scripted, because the search for records comes before the print dialog.
    questions.expectMessage(QStringLiteral("No records found."));
    PrintStudentRecords(3);
    EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PrintRecordsTest, AStudentNoLongerListedHasAnEmptyHeading)
{
    // Student 33 has a record but no name on the list. The heading keeps its spacing around the
    // empty name: one blank after the colon and ten before "Test".
    EXPECT_EQ(Lines(Print(33).value(0)).value(1),
              "STUDENT RECORDS:           Test Passing Grade: 60%");
}

// A name in Windows-1252 characters prints as the windows show it.
TEST_F(PrintRecordsTest, NamesPrintWithTheirCodePageCharacters)
{
    // The literal is split after \x80 because the "e" that follows is a hex digit and would be
    // read as part of the escape. The name fills 21 characters, followed by the student number 7
    // and the class 99.
    WriteData(QStringLiteral("STUDENTS.DAT"), QByteArray("Ren\x80"
                                                         "e \x96 Zo\xeb")
                                                      .leftJustified(21, ' ') +
                                                  "7 99");
    const QStringList pages = Print(7);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(
        pages.first().contains(QStringLiteral("STUDENT RECORDS: Ren\u20ace \u2013 Zo\u00eb")))
        << pages.first().toStdString();
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Ren\u20ace \u2013 Zo\u00eb ")))
        << pages.first().toStdString();
}
