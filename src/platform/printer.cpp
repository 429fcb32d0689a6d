#include "platform/printer.h"

#include "platform/dialogs.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/fonts.h"
#include "platform/message_words.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf
{

namespace
{

constexpr double kTwipsPerInch = 1440.0;

} // namespace

Printer::Printer()
{
    fontName_ = QStringLiteral("Arial");
    font_.setFamily(FontFamilyFor(fontName_));
    font_.setPointSizeF(10);
}

Printer::~Printer()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

namespace
{

// A file of this account's alone, whatever the umask: a printout holds the class's records.
constexpr mode_t kPrintFileMode = 0600;

} // namespace

Printer &Printer::instance()
{
    // Never destroyed: the printer outlives every window, and the program ends without unwinding.
    static Printer *printer = new Printer;
    return *printer;
}

void Printer::setPdfOutputForTest(const QString &path)
{
    pdfPath_ = path;
    backendChanged_ = true;
}

void Printer::simulateFaultForTest(PrinterError fault, int okOperationsFirst)
{
    fault_ = fault;
    okBeforeFault_ = okOperationsFirst;
}

QPrinter &Printer::device() const
{
    if (backendChanged_ && !(painter_ && painter_->isActive())) {
        printer_.reset();
        backendChanged_ = false;
    }
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!pdfPath_.isEmpty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(pdfPath_);
            printer_->setPageSize(QPageSize(QPageSize::Letter));
        }
        // Positions count from the paper's corner, not from the printable area's.
        printer_->setFullPage(true);
        printer_->setPageOrientation(orientation_ == PrintOrientation::Landscape
                                         ? QPageLayout::Landscape
                                         : QPageLayout::Portrait);
    }
    return *printer_;
}

PrinterError Printer::operation()
{
    if (fault_ == PrinterError::None)
        return PrinterError::None;
    if (okBeforeFault_ > 0) {
        --okBeforeFault_;
        return PrinterError::None;
    }
    return fault_;
}

bool Printer::chooseDestination(const QString &title)
{
    if (painter_ && painter_->isActive())
        return true; // a document is under way: it goes where it began
    QPrintDialog dialog(&device());
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setWindowTitle(title);
    // Page ranges and copies are not the program's to honour: it prints whole documents.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    return ShowModal(&dialog) == QDialog::Accepted;
}

PrinterError Printer::startDrawing()
{
    QPrinter &printer = device();
    // Without an installed printer only a file can take the document; without a file either,
    // nothing ever will.
    if (!(painter_ && painter_->isActive()) && printer.outputFileName().isEmpty() &&
        QPrinterInfo::availablePrinterNames().isEmpty())
        return PrinterError::NoPrinter;
    const auto layoutOrientation = orientation_ == PrintOrientation::Landscape
                                       ? QPageLayout::Landscape
                                       : QPageLayout::Portrait;
    if (!painter_)
        painter_ = std::make_unique<QPainter>();
    if (!painter_->isActive()) {
        if (const PrinterError refused = openPrintFile(printer); refused != PrinterError::None)
            return refused;
        printer.setPageOrientation(layoutOrientation);
        if (!painter_->begin(&printer)) {
            closePrintFile();
            return PrinterError::DeviceTimeout;
        }
        pageBreakPending_ = false;
    }
    if (pageBreakPending_) {
        printer.setPageOrientation(layoutOrientation);
        if (!printer.newPage())
            return PrinterError::PrinterFault;
        pageBreakPending_ = false;
    }
    return PrinterError::None;
}

// A document for a file is written into a new file of this account's alone (0600, as every file
// the program writes), made through the trust code in the folder the walk to the chosen name
// opened, never through a link another account made, and without that name until it is whole:
// Qt writes it through this run's own descriptor of it (/proc/self/fd), and endDoc gives it the
// name in one step. An abandoned document leaves nothing, and the file a document replaces stays
// whole until then.
PrinterError Printer::openPrintFile(QPrinter &printer)
{
    const QString chosen = printer.outputFileName();
    if (chosen.isEmpty() || printFd_ >= 0)
        return PrinterError::None;
    fileProblem_.clear();
    printPath_ = QFileInfo(chosen).absoluteFilePath();
    const TrustedPath place =
        WalkTrustedPath(printPath_, kNoOtherOwner, MissingFolders::Leave, false);
    QString why = place.refused;
    if (why.isEmpty() && place.folder < 0)
        why = SystemReason(place.error);
    else if (why.isEmpty() && place.exists && !S_ISREG(place.info.st_mode))
        why = QStringLiteral("what is there is %1, not a file").arg(DescribeWhatIsAt(place.info));
    else if (why.isEmpty() && place.exists && HasSecondName(place.info))
        why = SecondNameReason(place.info);
    ScratchFile made;
    if (why.isEmpty()) {
        made = MakeScratchFile(place.folder, place.name, O_RDWR, kPrintFileMode);
        if (made.fd < 0)
            why = SystemReason(made.error);
    }
    if (!why.isEmpty()) {
        fileProblem_ = QStringLiteral("The printout was not saved to %1: %2. Nothing was written "
                                      "there; choose another file.")
                           .arg(QDir::toNativeSeparators(printPath_), why);
        return PrinterError::FileRefused;
    }
    printFd_ = made.fd;
    printFolder_ = ::fcntl(place.folder, F_DUPFD_CLOEXEC, 0);
    printScratch_ = made.name;
    printName_ = place.name;
    printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(printFd_));
    return PrinterError::None;
}

// Gives the finished document's file the chosen name, replacing what was there in one step, and
// flushes it and the folder.
bool Printer::putPrintFileInPlace()
{
    int error = printFolder_ < 0 ? EBADF : 0;
    if (error == 0 && ::fsync(printFd_) != 0)
        error = errno;
    if (error == 0)
        error = PutInPlace(printFolder_, printScratch_, printName_, PutRule::Replace);
    if (error == 0)
        error = FlushFolder(printFolder_);
    if (error != 0)
        fileProblem_ = QStringLiteral("The printout was not saved to %1: %2.")
                           .arg(QDir::toNativeSeparators(printPath_), SystemReason(error));
    return error == 0;
}

// Lets go of the document's file: one that never took its name goes with it.
void Printer::closePrintFile()
{
    if (printFd_ < 0)
        return;
    if (printFolder_ >= 0) {
        RemoveScratch(printFolder_, printScratch_, printFd_);
        ::close(printFolder_);
    }
    ::close(printFd_);
    printFd_ = -1;
    printFolder_ = -1;
    printScratch_.clear();
    printName_.clear();
    // The next document goes where this one was asked to, as the print dialog shows it.
    if (printer_)
        printer_->setOutputFileName(printPath_);
}

PrinterError Printer::setOrientation(PrintOrientation orientation)
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    orientation_ = orientation;
    if (!(painter_ && painter_->isActive()))
        device().setPageOrientation(orientation == PrintOrientation::Landscape
                                        ? QPageLayout::Landscape
                                        : QPageLayout::Portrait);
    return result(PrinterError::None);
}

PrinterError Printer::setScaleMode(PrintScaleMode mode)
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    if (mode == PrintScaleMode::User) {
        userLeft_ = scaleLeft();
        userTop_ = scaleTop();
        userWidth_ = scaleWidth();
        userHeight_ = scaleHeight();
    }
    scaleMode_ = mode;
    return result(PrinterError::None);
}

PrinterError Printer::scale(double x1, double y1, double x2, double y2)
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    scaleMode_ = PrintScaleMode::User;
    userLeft_ = x1;
    userTop_ = y1;
    userWidth_ = x2 - x1;
    userHeight_ = y2 - y1;
    return result(PrinterError::None);
}

double Printer::pageWidthInches() const
{
    const QSizeF paper = device().pageLayout().pageSize().size(QPageSize::Inch);
    return orientation_ == PrintOrientation::Landscape ? paper.height() : paper.width();
}

double Printer::pageHeightInches() const
{
    const QSizeF paper = device().pageLayout().pageSize().size(QPageSize::Inch);
    return orientation_ == PrintOrientation::Landscape ? paper.width() : paper.height();
}

double Printer::scaleLeft() const
{
    return scaleMode_ == PrintScaleMode::User ? userLeft_ : 0.0;
}

double Printer::scaleTop() const
{
    return scaleMode_ == PrintScaleMode::User ? userTop_ : 0.0;
}

double Printer::scaleWidth() const
{
    switch (scaleMode_) {
    case PrintScaleMode::Twips:
        return pageWidthInches() * kTwipsPerInch;
    case PrintScaleMode::Inches:
        return pageWidthInches();
    case PrintScaleMode::User:
        break;
    }
    return userWidth_;
}

double Printer::scaleHeight() const
{
    switch (scaleMode_) {
    case PrintScaleMode::Twips:
        return pageHeightInches() * kTwipsPerInch;
    case PrintScaleMode::Inches:
        return pageHeightInches();
    case PrintScaleMode::User:
        break;
    }
    return userHeight_;
}

double Printer::toDeviceX(double x)
{
    return (x - scaleLeft()) / scaleWidth() * pageWidthInches() * device().resolution();
}

double Printer::toDeviceY(double y)
{
    return (y - scaleTop()) / scaleHeight() * pageHeightInches() * device().resolution();
}

double Printer::fromDeviceWidth(double pixels)
{
    return pixels / (pageWidthInches() * device().resolution()) * scaleWidth();
}

double Printer::fromDeviceHeight(double pixels)
{
    return pixels / (pageHeightInches() * device().resolution()) * scaleHeight();
}

PrinterError Printer::setFontName(const QString &name)
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    fontName_ = name;
    font_.setFamily(FontFamilyFor(name));
    return result(PrinterError::None);
}

PrinterError Printer::setFontSize(double points)
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    font_.setPointSizeF(points);
    return result(PrinterError::None);
}

PrinterError Printer::setFontBold(bool bold)
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    font_.setBold(bold);
    return result(PrinterError::None);
}

double Printer::textWidth(const QString &text)
{
    return fromDeviceWidth(
        QFontMetricsF(font_, &device()).horizontalAdvance(GlyphText(text, fontName_)));
}

double Printer::textHeight(const QString &text)
{
    Q_UNUSED(text);
    return fromDeviceHeight(QFontMetricsF(font_, &device()).height());
}

PrinterError Printer::print(const QString &text)
{
    const PrinterError error = printStay(text);
    if (error != PrinterError::None)
        return error;
    x_ = scaleLeft();
    y_ += textHeight(text);
    return error;
}

PrinterError Printer::printStay(const QString &text)
{
    PrinterError error = operation();
    if (error == PrinterError::None)
        error = startDrawing();
    if (error != PrinterError::None)
        return result(error);
    painter_->setFont(font_);
    painter_->setPen(Qt::black);
    const QFontMetricsF metrics(font_, &device());
    // Texts are character codes, as on the screen: a name's Windows-1252 characters print as
    // the list and the menu show them.
    painter_->drawText(QPointF(toDeviceX(x_), toDeviceY(y_) + metrics.ascent()),
                       GlyphText(text, fontName_));
    x_ += textWidth(text);
    return result(PrinterError::None);
}

PrinterError Printer::line(double x1, double y1, double x2, double y2)
{
    PrinterError error = operation();
    if (error == PrinterError::None)
        error = startDrawing();
    if (error != PrinterError::None)
        return result(error);
    painter_->setPen(QPen(Qt::black, 1));
    painter_->drawLine(QPointF(toDeviceX(x1), toDeviceY(y1)),
                       QPointF(toDeviceX(x2), toDeviceY(y2)));
    x_ = x2;
    y_ = y2;
    return result(PrinterError::None);
}

PrinterError Printer::newPage()
{
    PrinterError error = operation();
    // A page broken twice in a row is a blank page on paper.
    if (error == PrinterError::None && (pageBreakPending_ || !(painter_ && painter_->isActive())))
        error = startDrawing();
    if (error != PrinterError::None)
        return result(error);
    pageBreakPending_ = true;
    ++page_;
    x_ = scaleLeft();
    y_ = scaleTop();
    return result(PrinterError::None);
}

PrinterError Printer::endDoc()
{
    if (const PrinterError error = operation(); error != PrinterError::None)
        return result(error);
    const bool drawing = painter_ && painter_->isActive();
    const bool toFile = drawing && printFd_ >= 0;
    bool sent = !drawing || painter_->end();
    sent = sent && (!toFile || putPrintFileInPlace());
    savedFile_ = sent && toFile ? printPath_ : QString();
    closePrintFile();
    pageBreakPending_ = false;
    page_ = 1;
    x_ = scaleLeft();
    y_ = scaleTop();
    return result(sent                                ? PrinterError::None
                  : toFile && !fileProblem_.isEmpty() ? PrinterError::FileRefused
                                                      : PrinterError::PrinterFault);
}

void Printer::tellWhereSaved(const QString &title)
{
    if (savedFile_.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(QFileInfo(savedFile_).absoluteFilePath());
    savedFile_.clear();
    MsgBox(QStringLiteral("Saved to ") + path, vbOKOnly + vbInformation, title);
}

void Printer::killDoc()
{
    savedFile_.clear();
    if (painter_ && painter_->isActive()) {
        printer_->abort();
        painter_->end();
    }
    // What a file target wrote never took its name: it goes.
    closePrintFile();
    pageBreakPending_ = false;
    page_ = 1;
    x_ = scaleLeft();
    y_ = scaleTop();
    lastError_ = PrinterError::None;
}

} // namespace pf
