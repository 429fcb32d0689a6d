#include "platform/printer.h"

#include "support/scripted_questions.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using pf::PrinterError;
using pf::PrintOrientation;
using pf::PrintScaleMode;

int PdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

class PrinterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        printer.setPdfOutputForTest(pdf);
    }

    QTemporaryDir dir;
    QString pdf;
    pf::Printer printer;
};

TEST_F(PrinterTest, TwoPagesReachTheDocument)
{
    ASSERT_EQ(printer.scale(0, 0, 8.5, 11), PrinterError::None);
    ASSERT_EQ(printer.setFontName(QStringLiteral("Courier New")), PrinterError::None);
    ASSERT_EQ(printer.setFontSize(12), PrinterError::None);
    EXPECT_EQ(printer.page(), 1);
    printer.setCurrentX(0.5);
    printer.setCurrentY(1.0);
    EXPECT_EQ(printer.print(QStringLiteral("Windows 7 - Steps to Change DPI Setting")),
              PrinterError::None);
    EXPECT_EQ(printer.line(0.5, 2, 8, 2), PrinterError::None);
    EXPECT_EQ(printer.newPage(), PrinterError::None);
    EXPECT_EQ(printer.page(), 2);
    EXPECT_EQ(printer.print(QStringLiteral("page two")), PrinterError::None);
    // A page broken just before the end of the document stays off the paper.
    EXPECT_EQ(printer.newPage(), PrinterError::None);
    EXPECT_EQ(printer.endDoc(), PrinterError::None);
    EXPECT_EQ(printer.page(), 1);
    EXPECT_EQ(PdfPageCount(pdf), 2);
}

TEST_F(PrinterTest, PagesBrokenTwiceInARowLeaveABlankPage)
{
    ASSERT_EQ(printer.print(QStringLiteral("one")), PrinterError::None);
    ASSERT_EQ(printer.newPage(), PrinterError::None);
    ASSERT_EQ(printer.newPage(), PrinterError::None);
    ASSERT_EQ(printer.print(QStringLiteral("three")), PrinterError::None);
    EXPECT_EQ(printer.page(), 3);
    ASSERT_EQ(printer.endDoc(), PrinterError::None);
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

TEST_F(PrinterTest, ThePrintPositionMovesLikeLinesOfText)
{
    ASSERT_EQ(printer.scale(0, 0, 8.5, 11), PrinterError::None);
    ASSERT_EQ(printer.setFontName(QStringLiteral("Courier New")), PrinterError::None);
    ASSERT_EQ(printer.setFontSize(12), PrinterError::None);
    const double lineHeight = printer.textHeight(QStringLiteral("X"));
    // One line of 12-point text is a little more than 12 points high.
    EXPECT_GT(lineHeight, 12.0 / 72);
    EXPECT_LT(lineHeight, 1.3 * 12.0 / 72);
    // Courier New is fixed-pitch: 0.6 of the size per character.
    EXPECT_NEAR(printer.textWidth(QStringLiteral("abcd")), 4 * 0.6 * 12.0 / 72, 0.01);

    printer.setCurrentX(0.5);
    printer.setCurrentY(1.0);
    ASSERT_EQ(printer.printStay(QStringLiteral("abcd")), PrinterError::None);
    EXPECT_NEAR(printer.currentX(), 0.5 + printer.textWidth(QStringLiteral("abcd")), 1e-9);
    EXPECT_DOUBLE_EQ(printer.currentY(), 1.0);
    ASSERT_EQ(printer.print(QStringLiteral("ef")), PrinterError::None);
    EXPECT_DOUBLE_EQ(printer.currentX(), 0.0);
    EXPECT_NEAR(printer.currentY(), 1.0 + lineHeight, 1e-9);
    ASSERT_EQ(printer.print(), PrinterError::None); // an empty line
    EXPECT_NEAR(printer.currentY(), 1.0 + 2 * lineHeight, 1e-9);

    ASSERT_EQ(printer.setFontSize(10), PrinterError::None);
    EXPECT_LT(printer.textHeight(QStringLiteral("X")), lineHeight);

    ASSERT_EQ(printer.line(1, 2, 3, 4), PrinterError::None);
    EXPECT_DOUBLE_EQ(printer.currentX(), 3);
    EXPECT_DOUBLE_EQ(printer.currentY(), 4);
    ASSERT_EQ(printer.newPage(), PrinterError::None);
    EXPECT_DOUBLE_EQ(printer.currentX(), 0);
    EXPECT_DOUBLE_EQ(printer.currentY(), 0);
    ASSERT_EQ(printer.endDoc(), PrinterError::None);
}

TEST_F(PrinterTest, ScalesFollowTheOrientationOfALetterPage)
{
    EXPECT_EQ(printer.scaleMode(), PrintScaleMode::Twips);
    EXPECT_DOUBLE_EQ(printer.scaleWidth(), 8.5 * 1440);
    EXPECT_DOUBLE_EQ(printer.scaleHeight(), 11 * 1440);
    ASSERT_EQ(printer.setScaleMode(PrintScaleMode::Inches), PrinterError::None);
    ASSERT_EQ(printer.setOrientation(PrintOrientation::Landscape), PrinterError::None);
    EXPECT_EQ(printer.orientation(), PrintOrientation::Landscape);
    EXPECT_DOUBLE_EQ(printer.scaleWidth(), 11);
    EXPECT_DOUBLE_EQ(printer.scaleHeight(), 8.5);
    // A user scale keeps its numbers whatever the orientation.
    ASSERT_EQ(printer.scale(0, 0, 11, 8.5), PrinterError::None);
    ASSERT_EQ(printer.setFontName(QStringLiteral("Courier New")), PrinterError::None);
    ASSERT_EQ(printer.setFontSize(10), PrinterError::None);
    EXPECT_EQ(printer.scaleMode(), PrintScaleMode::User);
    EXPECT_DOUBLE_EQ(printer.scaleLeft(), 0);
    EXPECT_DOUBLE_EQ(printer.scaleWidth(), 11);
    // In landscape a 113-character row of Courier New 10 fits between the half-inch margins.
    EXPECT_LT(0.5 + printer.textWidth(QString(113, QLatin1Char('x'))), 10.5);
    ASSERT_EQ(printer.print(QStringLiteral("landscape")), PrinterError::None);
    ASSERT_EQ(printer.endDoc(), PrinterError::None);
    ASSERT_EQ(printer.setOrientation(PrintOrientation::Portrait), PrinterError::None);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 11 x 8.5 inches of 72 points.
    EXPECT_TRUE(
        QString::fromLatin1(file.readAll())
            .contains(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 792(\\.0*)? 612"))));
}

TEST_F(PrinterTest, ASwitchedOffPrinterFailsUntilSwitchedOnAndNothingChanges)
{
    ASSERT_EQ(printer.scale(0, 0, 8.5, 11), PrinterError::None);
    ASSERT_EQ(printer.print(QStringLiteral("first line")), PrinterError::None);
    const double y = printer.currentY();

    printer.simulateFaultForTest(PrinterError::DeviceTimeout);
    EXPECT_EQ(printer.print(QStringLiteral("second line")), PrinterError::DeviceTimeout);
    EXPECT_EQ(printer.lastError(), PrinterError::DeviceTimeout);
    EXPECT_EQ(printer.newPage(), PrinterError::DeviceTimeout);
    EXPECT_EQ(printer.setFontSize(10), PrinterError::DeviceTimeout);
    EXPECT_EQ(printer.endDoc(), PrinterError::DeviceTimeout);
    EXPECT_DOUBLE_EQ(printer.currentY(), y);
    EXPECT_EQ(printer.page(), 1);
    EXPECT_DOUBLE_EQ(printer.fontSize(), 10); // the default size, untouched

    // Switched on: the same statements are repeated and the document completes.
    printer.simulateFaultForTest(PrinterError::None);
    EXPECT_EQ(printer.print(QStringLiteral("second line")), PrinterError::None);
    EXPECT_EQ(printer.lastError(), PrinterError::None);
    EXPECT_EQ(printer.newPage(), PrinterError::None);
    EXPECT_EQ(printer.print(QStringLiteral("page 2")), PrinterError::None);
    EXPECT_EQ(printer.endDoc(), PrinterError::None);
    EXPECT_EQ(PdfPageCount(pdf), 2);
}

TEST_F(PrinterTest, PaperRunsOutAfterSomeOperations)
{
    printer.simulateFaultForTest(PrinterError::OutOfPaper, 2);
    EXPECT_EQ(printer.print(QStringLiteral("1")), PrinterError::None);
    EXPECT_EQ(printer.print(QStringLiteral("2")), PrinterError::None);
    EXPECT_EQ(printer.print(QStringLiteral("3")), PrinterError::OutOfPaper);
    EXPECT_EQ(static_cast<int>(printer.lastError()), 27);
    EXPECT_EQ(printer.print(QStringLiteral("3")), PrinterError::OutOfPaper);
    printer.simulateFaultForTest(PrinterError::None);
    EXPECT_EQ(printer.print(QStringLiteral("3")), PrinterError::None);
    EXPECT_EQ(printer.endDoc(), PrinterError::None);
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// A file that cannot be made where it was asked for refuses the document, saying why and naming
// the file; the next document, to a file that can, goes there.
TEST_F(PrinterTest, ADocumentForAFileThatCannotBeMadeIsRefusedSayingWhy)
{
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
    printer.setPdfOutputForTest(missing);
    EXPECT_EQ(printer.print(QStringLiteral("x")), PrinterError::FileRefused);
    EXPECT_TRUE(printer.fileProblem().contains(QDir::toNativeSeparators(missing)))
        << printer.fileProblem().toStdString();
    EXPECT_EQ(printer.endDoc(), PrinterError::None); // nothing was begun
    printer.setPdfOutputForTest(pdf);
    EXPECT_EQ(printer.print(QStringLiteral("x")), PrinterError::None);
    EXPECT_EQ(printer.endDoc(), PrinterError::None);
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

// A document abandoned half-way leaves nothing at the file's name, and a file it would have
// replaced stays as it was. A folder every account may rename in (no sticky bit) takes no
// printout: another account could put anything at its name, and nothing is written there.
TEST_F(PrinterTest, AnAbandonedDocumentLeavesNothingAndAnOpenFolderTakesNone)
{
    ASSERT_EQ(printer.print(QStringLiteral("x")), PrinterError::None);
    EXPECT_FALSE(QFile::exists(pdf));
    printer.killDoc();
    EXPECT_FALSE(QFile::exists(pdf));
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("the last printout");
    kept.close();
    ASSERT_EQ(printer.print(QStringLiteral("x")), PrinterError::None);
    printer.killDoc();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the last printout"));
    kept.close();

    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString refused = open + QStringLiteral("/out.pdf");
    printer.setPdfOutputForTest(refused);
    EXPECT_EQ(printer.print(QStringLiteral("x")), PrinterError::FileRefused);
    EXPECT_TRUE(printer.fileProblem().contains(QDir::toNativeSeparators(refused)))
        << printer.fileProblem().toStdString();
    printer.killDoc();
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// A printout holds the class's records: its file is this account's alone whatever the umask, a
// new one and one that replaces a file others could read alike, and it takes the name whole.
TEST_F(PrinterTest, APrintoutToAFileIsThisAccountsAloneWhateverTheUmask)
{
    const mode_t umask = ::umask(022);
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing);
        if (replacing) {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older printout");
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0644), 0);
        }
        ASSERT_EQ(printer.print(QStringLiteral("x")), PrinterError::None);
        ASSERT_EQ(printer.endDoc(), PrinterError::None);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(PdfPageCount(pdf), 1);
    }
    ::umask(umask);
    // Nothing else was left in the folder on the way.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("out.pdf")}));
}

// A document that went to a file says where, once; one abandoned, or never begun, says nothing.
TEST_F(PrinterTest, ADocumentSavedToAFileSaysWhereOnce)
{
    pf::test::ScriptedQuestions questions;
    printer.tellWhereSaved(QStringLiteral("Printing")); // nothing printed yet
    EXPECT_EQ(printer.endDoc(), PrinterError::None);
    printer.tellWhereSaved(QStringLiteral("Printing")); // nothing was begun
    EXPECT_TRUE(questions.asked().empty());

    ASSERT_EQ(printer.print(QStringLiteral("x")), PrinterError::None);
    ASSERT_EQ(printer.endDoc(), PrinterError::None);
    questions.expectMessage(QStringLiteral("Saved to ") + pdf);
    printer.tellWhereSaved(QStringLiteral("Printing"));
    printer.tellWhereSaved(QStringLiteral("Printing"));
    EXPECT_EQ(questions.unanswered(), 0);
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].prompt, QStringLiteral("Saved to ") + pdf);
    EXPECT_EQ(questions.asked()[0].title, QStringLiteral("Printing"));
    EXPECT_EQ(questions.asked()[0].buttons, pf::vbOKOnly + pf::vbInformation);

    ASSERT_EQ(printer.print(QStringLiteral("y")), PrinterError::None);
    printer.killDoc();
    printer.tellWhereSaved(QStringLiteral("Printing"));
    EXPECT_EQ(questions.asked().size(), 1u);
}

TEST(PrinterInstanceTest, TheProgramHasOnePrinter)
{
    EXPECT_EQ(&pf::Printer::instance(), &pf::Printer::instance());
    EXPECT_EQ(pf::Printer::instance().orientation(), PrintOrientation::Portrait);
}

} // namespace

// On a machine without printers the system printer is reported as missing, not as switched off:
// switching it on cannot help, so the callers stop asking.
TEST(PrinterWithoutPrinters, TheSystemPrinterIsReportedMissing)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer installed";
    pf::Printer printer;
    EXPECT_EQ(printer.print(QStringLiteral("x")), PrinterError::NoPrinter);
    EXPECT_EQ(printer.print(QStringLiteral("x")), PrinterError::NoPrinter);
    EXPECT_EQ(printer.lastError(), PrinterError::NoPrinter);
    printer.killDoc();
}
