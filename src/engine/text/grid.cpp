#include "engine/text/grid.h"

#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

namespace
{

constexpr int kMaxPiecesPerPrint = 10;

pf::PictureBox &panel()
{
    return *frmPR->pnlLesson;
}

void newLine()
{
    gPrintX = gLeftMargin;
    gPrintY = pf::CInt(static_cast<double>(gPrintY) + gCellHeight);
}

} // namespace

void Locate(double rp, double cp)
{
    const int16_t x = pf::CInt(gCellWidth * (cp - 1) + gLeftMargin);
    const int16_t y = pf::CInt(gCellHeight * (rp - 2) + gTopMargin);
    gPrintX = x;
    gPrintY = y;
    gNPPenX = x;
    gNPPenY = y;
}

void GetCursorRowCol()
{
    gCurCol = static_cast<float>(static_cast<double>(gPrintX - gLeftMargin) / gCellWidth + 1);
    gCurRow = static_cast<float>(static_cast<double>(gPrintY - gTopMargin) / gCellHeight + 2);
}

void TabRight(double n)
{
    GetCursorRowCol();
    Locate(gCurRow, gCurCol + n);
}

void kbPrint()
{
    newLine();
}

void kbPrint(const QString &text)
{
    const int16_t wrapWidth = gNumCols;
    QString s = text;

    if (s.contains(QChar(13))) {
        const QStringList pieces = s.split(QChar(13));
        // Ten lines per call is what the printer was made for; more is a programming error.
        if (pieces.size() > kMaxPiecesPerPrint)
            pf::EndWithMessage(QStringLiteral("Subscript out of range"));
        for (const QString &piece : pieces)
            kbPrint(piece);
        return;
    }

    GetCursorRowCol();
    double c = gCurCol;
    if (c > wrapWidth + 1) // beyond the first column past the wrap width: no room at all
        c = wrapWidth + 1;
    while (s.size() > wrapWidth - c + 1) {
        const int k = pf::CInt(wrapWidth - c + 1);
        kbTextOut(s.left(k));
        s = s.mid(k);
        newLine();
        c = 1;
    }
    kbTextOut(s);

    if (gStayOnLine != 0)
        gPrintX = pf::CInt(static_cast<double>(gPrintX) + s.size() * gCellWidth);
    else
        newLine();
}

void kbPrints(const QString &s)
{
    const int16_t saved = gStayOnLine;
    gStayOnLine = 1;
    kbPrint(s);
    gStayOnLine = saved;
}

void kbLineFeed(std::optional<double> n)
{
    if (!n) {
        kbPrint(QString());
        return;
    }
    gPrintX = gLeftMargin;
    gPrintY = pf::CInt(gPrintY + *n * gCellHeight);
}

void kbColorPrint(const QString &s, int32_t colr)
{
    panel().setForeColor(colr);
    kbPrint(s);
    RestoreColor();
}

void SetColor(int32_t colr)
{
    panel().setForeColor(colr);
    gForeColor = colr;
}

void RestoreColor()
{
    panel().setForeColor(gForeColor);
}

void SetLessonFont(const QString &name, int16_t bold, int16_t size)
{
    panel().setFontName(name);
    panel().setFontBold(bold != 0);
    panel().setFontSize(size);
}

void SetFontSize(int16_t size)
{
    panel().setFontSize(size);
}

void RestoreFontSize()
{
    panel().setFontSize(20);
}

void RestorePelkoFont()
{
    pf::PictureBox &box = panel();
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontItalic(false);
    box.setFontSize(20);
    box.setForeColor(pf::vbWhite);
    box.setFontUnderline(false);
    box.setFontStrikethru(false);
    gForeColor = pf::vbWhite;
}

void SetDontEraseBackground()
{
    gDontEraseBackground = 1;
}

void RestoreEraseBackground()
{
    gDontEraseBackground = 0;
}

void RestoreEraseColor()
{
    gEraseColor = pf::vbBlue;
}

void InitLessonGrid()
{
    SetLessonFont(QStringLiteral("Courier New"), -1, 20);
    gCellHeight = 25;
    gCellWidth = 16;
    gLeftMargin = 16;
    gTopMargin = 5;
    gwbLeftMargin = 16;
    gwbTopMargin = 5;
    gwb2LeftMargin = 16;
    gwb2TopMargin = 5;
    gpicUtilityLeftMargin = 16;
    gpicUtilityTopMargin = 5;
    gAnswerChoice = 0;
    gContinue = 0;
    gRunLessonAgain = 0;
    gReturnToMenu = 0;
}
