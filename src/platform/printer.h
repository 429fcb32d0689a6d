#pragma once
// The printer as the program drives it: a page with its own scale, a font, a print position that
// moves as text is printed, lines, new pages and the end of the document.
//
// Every operation that reaches the printer returns a PrinterError; after an error nothing has
// changed, so the caller may ask the user to fix the printer and repeat the same operation.
// The document begins with the first text or line and goes to the printer at endDoc().

#include <QFont>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace pf
{

enum class PrinterError : int {
    None = 0,
    DeviceTimeout = 25, // switched off, not responding, or no printer at all
    OutOfPaper = 27,
    PrinterFault = 482, // the printer refused the page or the document
    NoPrinter = 484,    // no printer is installed: printing can only go to a file
    FileRefused = 75,   // the file chosen cannot take the document: fileProblem() says why
};

enum class PrintOrientation { Portrait = 1, Landscape = 2 };

// Units of positions and sizes: twips (1440 to the inch, the printer's default), inches, or the
// user scale set with scale().
enum class PrintScaleMode { User = 0, Twips = 1, Inches = 5 };

class Printer
{
  public:
    Printer();
    ~Printer();
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // The program's printer.
    static Printer &instance();

    // Sends documents to a PDF file instead of the real printer (an empty path: the real printer
    // again). The paper is then US Letter. Takes effect with the next document.
    void setPdfOutputForTest(const QString &path);
    // From now on, after okOperationsFirst operations that succeed, every operation fails with
    // fault until this is called again with PrinterError::None.
    void simulateFaultForTest(PrinterError fault, int okOperationsFirst = 0);

    // Asks in the platform's print dialog (object name "printDialog", with the given title)
    // where the next document goes: one of the installed printers, or a PDF file. False when the
    // user cancels. Goes through the program's one seam for questions.
    bool chooseDestination(const QString &title);

    // Applies to the next page begun.
    PrinterError setOrientation(PrintOrientation orientation);
    PrintOrientation orientation() const { return orientation_; }

    PrinterError setScaleMode(PrintScaleMode mode);
    PrintScaleMode scaleMode() const { return scaleMode_; }
    // The user scale: (x1, y1) is the page's top left corner, (x2, y2) its bottom right.
    PrinterError scale(double x1, double y1, double x2, double y2);
    double scaleLeft() const;
    double scaleTop() const;
    double scaleWidth() const;
    double scaleHeight() const;

    PrinterError setFontName(const QString &name);
    PrinterError setFontSize(double points);
    PrinterError setFontBold(bool bold);
    QString fontName() const { return fontName_; }
    double fontSize() const { return font_.pointSizeF(); }
    bool fontBold() const { return font_.bold(); }

    // The print position: the top left corner of the next text, in scale units.
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }

    // Prints the text at the print position, then moves to the left edge of the next line.
    PrinterError print(const QString &text = QString());
    // Prints the text and stays on the line, just after it.
    PrinterError printStay(const QString &text);
    // A one-pixel line; the print position moves to its end.
    PrinterError line(double x1, double y1, double x2, double y2);
    // Ends the page; the print position returns to the top left corner. The new page is only
    // put on paper when something is printed on it.
    PrinterError newPage();
    // Sends the document to the printer. Page counting starts again at 1.
    PrinterError endDoc();
    // After a document that endDoc sent to a file (a PDF chosen in the print dialog): says
    // "Saved to " and the file's path in a message box with the given title, once; the next
    // call says nothing until another document goes to a file. A document sent to a printer,
    // or abandoned, says nothing.
    void tellWhereSaved(const QString &title);
    // Abandons the document begun: none of it reaches the printer (a PDF target is left without
    // a file), and the next text begins a new document. Never fails.
    void killDoc();
    // The number of the current page of the document, from 1.
    int page() const { return page_; }

    // Sizes of a text in the current font, in scale units.
    double textWidth(const QString &text);
    double textHeight(const QString &text);

    PrinterError lastError() const { return lastError_; }
    // Why the file chosen could not take the document (PrinterError::FileRefused), in a sentence
    // that names it.
    QString fileProblem() const { return fileProblem_; }

  private:
    PrinterError operation();
    PrinterError result(PrinterError error) { return lastError_ = error; }
    PrinterError startDrawing();
    PrinterError openPrintFile(QPrinter &printer);
    bool putPrintFileInPlace();
    void closePrintFile();
    QPrinter &device() const;
    double pageWidthInches() const;
    double pageHeightInches() const;
    double toDeviceX(double x);
    double toDeviceY(double y);
    double fromDeviceWidth(double pixels);
    double fromDeviceHeight(double pixels);

    // Made when first needed: a real printer is looked up only when the program prints.
    mutable std::unique_ptr<QPrinter> printer_;
    mutable bool backendChanged_ = false;
    std::unique_ptr<QPainter> painter_;
    QString pdfPath_;
    QString savedFile_; // the file the last document went to, until it is told
    QString fileProblem_;
    // A document under way to a file: the file it is written into, without the chosen name
    // until it is whole, in the folder the walk to that name opened.
    int printFd_ = -1;
    int printFolder_ = -1;
    QByteArray printScratch_; // its scratch name there, which it may not have
    QByteArray printName_;    // the chosen name in that folder
    QString printPath_;       // the chosen file, as the person printing named it
    PrinterError fault_ = PrinterError::None;
    int okBeforeFault_ = 0;
    PrinterError lastError_ = PrinterError::None;

    PrintOrientation orientation_ = PrintOrientation::Portrait;
    PrintScaleMode scaleMode_ = PrintScaleMode::Twips;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 1, userHeight_ = 1;
    QString fontName_;
    QFont font_;
    double x_ = 0, y_ = 0;
    int page_ = 1;
    bool pageBreakPending_ = false;
};

} // namespace pf
