/*
 * Prints a text word by word into a picture box, wrapping at a pixel limit. BoxWordWrap switches
 * the box to the requested font, normalises the text into a word list, settles the start position
 * and lets a WordPrinter place each word at the box's current position, which carries the state
 * from word to word. The lesson window and the wiper box also share their print positions with
 * other printing through global variables.
 */
#include "engine/text/box_word_wrap.h"

#include "engine/text/draw_target.h"
#include "engine/text/markup.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QStringList>
#include <cmath>

namespace
{

bool isLessonWindow(const pf::PictureBox &box)
{
    return &box == Surfaces().panel;
}

bool isWiperBox(const pf::PictureBox &box)
{
    // The panel test comes first because DrawTargetSurface(-1) ends the program when there is no
    // wiper box. The lookup prefers a registered wiper box to the lesson window's own.
    return Surfaces().panel && &box == DrawTargetSurface(-1).box;
}

// Prints words one after another on the box from its current position.
class WordPrinter
{
  public:
    WordPrinter(pf::PictureBox &box, double limit, double contX, double lineHeight)
        : box_(box), limit_(limit), contX_(contX), lineHeight_(lineHeight)
    {
    }

    void newLine()
    {
        box_.setCurrentX(contX_);
        box_.setCurrentY(box_.CurrentY() + lineHeight_);
    }

    // A word that would pass the wrap limit goes to a new line first; a word wider than a whole
    // line is printed there anyway. The word is measured as it stands, without its blank.
    void fitOnLine(const QString &word)
    {
        // With a limit of 300 and the position at 260, a word 40 wide stays and one 41 wide moves
        // down. The blank printed after a word may pass the limit.
        if (box_.TextWidth(word) + box_.CurrentX() > limit_)
            newLine();
    }

    void printWord(const QString &word)
    {
        // The fit is tested before hard spaces are replaced, so the whole group moves to the next
        // line together.
        fitOnLine(word);
        QString shown = word;
        shown.replace(kHardSpace, QLatin1Char(' '));
        NotePrintedInFont(box_, shown + QLatin1Char(' '));
        box_.Print(shown + QLatin1Char(' '), true);
    }

  private:
    pf::PictureBox &box_;
    double limit_;
    double contX_;
    double lineHeight_;
};

} // namespace

void BoxWordWrap(pf::PictureBox &box, QString &text, double &x, double &y, double &rightMargin,
                 double contX, double lineHeight, int16_t centre, double centreOffset,
                 int32_t colour, const QString &fontName, int16_t bold, int16_t size)
{
    const int32_t keptColour = box.ForeColor();
    const QString keptFontName = box.FontName();
    const int16_t keptSize = pf::CInt(box.FontSize());
    const bool keptBold = box.FontBold();

    box.setForeColor(colour);
    box.setFontName(fontName);
    box.setFontSize(size);
    box.setFontBold(bold != 0);

    // The added blanks make each break a word of its own: "one\rtwo" splits into "one", the break
    // and "two".
    text.replace(kLineBreak, QStringLiteral(" \r "));
    text = CollapseDoubleSpaces(text);
    const QStringList words = text.split(QLatin1Char(' '));

    const bool storedPosition = isLessonWindow(box) || isWiperBox(box);
    // -3 becomes 48 pixels. As the caller's variable then holds 48, passing it again does not
    // convert it twice.
    if (rightMargin < 0 && storedPosition)
        rightMargin = std::abs(rightMargin * 16);
    // TextWidth measures in the box's current font, so the font has to be set before any word is
    // fitted.
    WordPrinter printer(box, box.ScaleWidth() - rightMargin, contX, lineHeight);

    if (centre != -1) {
        if (x == -1 && y == -1) {
            if (isLessonWindow(box)) {
                x = gPrintX;
                y = gPrintY;
            } else if (isWiperBox(box)) {
                x = gwbPrintX;
                y = gwbPrintY;
            } else {
                pf::EndProgram(); // only the two boxes with a stored print position continue
            }
        } else if (x < 0 && y < 0) {
            // With the box at y = 100, lineHeight 25 and y = -1.5, the new y is 100 + Int(37.5) =
            // 137. An x of -1 also comes here when y is negative but not -1.
            y = box.CurrentY() + pf::Int(lineHeight * std::abs(y));
            x = contX;
        }
        box.setCurrentX(x);
        box.setCurrentY(y);
        for (const QString &word : words) {
            // A leading or trailing blank, or an empty text, yields an empty word, which prints
            // nothing.
            if (word == kLineBreak)
                printer.newLine();
            else if (word.isEmpty())
                printer.fitOnLine(word);
            else
                printer.printWord(word);
        }
        // The last word's blank has been printed as well, so a continuing call starts one blank
        // further on.
        if (isLessonWindow(box)) {
            gPrintX = pf::CInt(box.CurrentX());
            gPrintY = pf::CInt(box.CurrentY());
        } else if (isWiperBox(box)) {
            gwbPrintX = pf::CInt(box.CurrentX());
            gwbPrintY = pf::CInt(box.CurrentY());
        }
    } else {
        // The block is measured by printing it invisibly, then printed again centred.
        box.setForeColor(box.BackColor());
        box.setCurrentX(x);
        box.setCurrentY(y);
        for (const QString &word : words)
            printer.printWord(word);
        // CurrentY is the top of the last line, hence the extra lineHeight: three lines of 20 from
        // y = 10 end at 50, giving 60. In a box 200 high the block then starts at 70 plus
        // centreOffset.
        const double blockHeight = box.CurrentY() - y + lineHeight;
        const double centredY = (box.ScaleHeight() - blockHeight) / 2 + centreOffset;

        box.setForeColor(colour);
        box.setCurrentX(x);
        box.setCurrentY(centredY);
        for (const QString &word : words)
            printer.printWord(word);
    }

    box.setForeColor(keptColour);
    box.setFontName(keptFontName);
    box.setFontSize(keptSize);
    box.setFontBold(keptBold);
    box.Refresh();
}
