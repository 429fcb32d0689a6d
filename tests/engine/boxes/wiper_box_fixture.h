#pragma once
// A loaded lesson window with the wiper box prepared the way the lessons place it, and a
// transcript of every piece the box's renderer draws.

#include "engine/boxes/box_text_engine.h"
#include "engine/boxes/wiper_box.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/frm_pr.h"
#include "platform/colors.h"
#include "platform/surface.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable strings in the test messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// One piece as the renderer received it.
struct DrawnPiece {
    int x;
    int y;
    QString text;
    int32_t colour;
    double size;
};

class WiperBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LoadFrmPR();
        gStayOnLine = 0;
        gWrapIndent = 0;
        gWrapNarrow = 0;
        gwbExtraLineSpacing = 0;
        wbRestoreEraseBackground();
        wbRestorePelkoFont();
        int16_t ncols = 38;
        float ht = 5;
        wbPrepare(20, ncols, ht, pf::vbWhite, pf::vbBlack);
        wbShow();
        WiperBox().setTextOutObserver([this](const BoxTextEngine &e, const QString &s) {
            pieces.push_back({gwbPrintX, gwbPrintY, s, e.box().ForeColor(), e.box().FontSize()});
        });
    }
    void TearDown() override
    {
        WiperBox().setTextOutObserver(nullptr);
        UnloadFrmPR();
    }

    static pf::PictureBox &box() { return *frmPR->picWiperBox; }
    static const QImage &image() { return box().image(); }
    static int32_t pixel(int x, int y) { return pf::FromQRgb(image().pixel(x, y)); }

    // The pieces drawn so far as "row:column:text" on the box's grid (rows from 1), with a
    // position off the grid given in pixels as "(x,y):text" and a size other than 20 points
    // added as "@size".
    QStringList transcript() const
    {
        QStringList lines;
        for (const DrawnPiece &p : pieces) {
            if ((p.x - 16) % 16 == 0 && (p.y - 5) % 25 == 0)
                lines << QStringLiteral("%1:%2:%3")
                             .arg((p.y - 5) / 25 + 1)
                             .arg((p.x - 16) / 16 + 1)
                             .arg(p.text);
            else
                lines << QStringLiteral("(%1,%2):%3").arg(p.x).arg(p.y).arg(p.text);
            if (p.size != 20)
                lines.last() += QStringLiteral("@%1").arg(p.size);
        }
        return lines;
    }

    // Whether any pixel of the cell whose print position is (x, y) has the colour.
    static bool cellHas(int x, int y, int32_t colour)
    {
        for (int yy = y + 4; yy < y + 29; ++yy)
            for (int xx = x; xx < x + 16; ++xx)
                if (pixel(xx, yy) == colour)
                    return true;
        return false;
    }
    // The print position of row r, column c of the box.
    static QPoint cell(int r, int c) { return QPoint(16 + 16 * (c - 1), 5 + 25 * (r - 1)); }

    std::vector<DrawnPiece> pieces;
};
