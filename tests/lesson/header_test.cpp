#include "engine/text/lesson_window_fixture.h"
#include "support/test_paths.h"

#include "engine/text/draw_target.h"
#include "engine/text/word_wrap.h"
#include "lesson/header.h"
#include "lesson/lesson_state.h"
#include "platform/runtime.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace
{

using pf::Chr;

class LessonScreenTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        gHideNav = 0;
        gProblemMode = 9;
        gScreenNum = 1;
        gScreenCount = 1;
        gExtraLineSpacing = 0;
        Header(QStringLiteral("Test lesson"));
    }

    // The topmost row with ink in a cell, down to the end of its band (the next row's cells
    // are filled from there on).
    static int inkTop(int row, int col)
    {
        const QPoint o = cellOrigin(row, col);
        for (int y = o.y(); y <= o.y() + 28; ++y)
            for (int x = o.x(); x < o.x() + 16; ++x)
                if (pixel(x, y) != pf::vbBlue)
                    return y;
        return -1;
    }
    // Whether the middle of a cell, where no neighbour's glyph reaches, shows the colour.
    static bool cellShows(int row, int col, int32_t colour)
    {
        const QPoint o = cellOrigin(row, col);
        for (int y = o.y() + 6; y <= o.y() + 24; ++y)
            for (int x = o.x(); x < o.x() + 16; ++x)
                if (pixel(x, y) == colour)
                    return true;
        return false;
    }
};

// The columns of a line that hold a character other than a blank.
std::vector<int> nonBlank(const QString &line)
{
    std::vector<int> v;
    for (int i = 0; i < line.size(); ++i)
        if (line.at(i) != QChar(' '))
            v.push_back(i + 1);
    return v;
}

TEST_F(LessonScreenTest, AMarkedUpParagraphWrapsOverSeveralLinesInItsColours)
{
    Locate(3, 1);
    WordWrap(QStringLiteral("The \\rslope\\z of y = x^2^ at x`1` is 2x`1`, and \\ST\\ is near "
                            "\\y\\249\\\\z when the angle is small, so the graph of y = sin x "
                            "starts out steep."));
    QDir().mkpath(pf::test::OutputDir());
    image().save(pf::test::OutputDir(u"/marked_up_paragraph.png"));

    // T stands for theta and P for pi.
    const QString lines[] = {
        QStringLiteral("The slope of y = x2 at x1 is 2x1, and"),
        QStringLiteral("sin T is near P when the angle is small,"),
        QStringLiteral("so the graph of y = sin x starts out"),
        QStringLiteral("steep."),
    };
    for (int i = 0; i < 4; ++i) {
        std::vector<int> inked = inkedColumns(3 + i);
        // The lowered 1s of the first line reach into the band of the cell below them.
        if (i == 1)
            std::erase(inked, 25);
        EXPECT_EQ(inked, nonBlank(lines[i])) << "row " << 3 + i;
    }
    // The print position is at the start of the line after the text.
    EXPECT_EQ(gPrintX, 16);
    EXPECT_EQ(gPrintY, cellOrigin(7, 1).y());

    // Colours: the default white, the red word, the yellow pi, and white again after it.
    for (int col : {1, 2, 3, 11, 12, 18, 19, 24, 25, 35})
        EXPECT_TRUE(cellShows(3, col, pf::vbWhite)) << col;
    for (int col = 5; col <= 9; ++col) {
        EXPECT_TRUE(cellShows(3, col, pf::vbRed)) << col;
        EXPECT_FALSE(cellShows(3, col, pf::vbWhite)) << col;
    }
    EXPECT_TRUE(cellShows(4, 15, pf::vbYellow));
    EXPECT_FALSE(cellShows(4, 15, pf::vbWhite));
    EXPECT_FALSE(cellShows(4, 17, pf::vbYellow));
    EXPECT_TRUE(cellShows(4, 17, pf::vbWhite));
    EXPECT_TRUE(cellShows(4, 5, pf::vbWhite)); // theta, drawn with lines

    // The exponent 2 stands higher than its x; the subscripts 1 start lower than their x.
    EXPECT_LT(inkTop(3, 19), inkTop(3, 18) - 3);
    EXPECT_GT(inkTop(3, 25), inkTop(3, 24) + 5);
    EXPECT_GT(inkTop(3, 32), inkTop(3, 31) + 5);
    // The window's colour is the default again.
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
}

TEST_F(LessonScreenTest, HeaderReturnsTheWindowToItsStartState)
{
    // A screen that left everything changed.
    SetColor(pf::vbRed);
    SetFontSize(14);
    SetDontEraseBackground();
    gEraseColor = pf::vbGreen;
    gExtraLineSpacing = 4;
    gNPSetupDone = 1;
    Locate(10, 20);
    kbPrint(QStringLiteral("left over"));
    for (int i = 0; i <= 10; ++i)
        frmPR->cmdNavigate(i)->show();
    frmPR->fraNav->hide();
    frmPR->fraAnimSpeed->hide();
    frmPR->lblScreenNumber->hide();

    gProblemMode = 9;
    gScreenNum = 3;
    gScreenCount = 7;
    Header(QStringLiteral("Concept screen 3"));

    for (int y = 0; y < image().height(); ++y)
        for (int x = 0; x < image().width(); ++x)
            ASSERT_EQ(pixel(x, y), pf::vbBlue) << x << "," << y;
    EXPECT_EQ(gPrintX, 16);
    EXPECT_EQ(gPrintY, 5);
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
    EXPECT_EQ(gForeColor, pf::vbWhite);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(panel().FontSize(), 20);
    EXPECT_TRUE(panel().FontBold());
    EXPECT_EQ(gDontEraseBackground, 0);
    EXPECT_EQ(gEraseColor, pf::vbBlue);
    EXPECT_EQ(gExtraLineSpacing, 0);
    EXPECT_EQ(gNPSetupDone, 0);
    EXPECT_EQ(frmPR->windowTitle(), QStringLiteral("Concept screen 3"));
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(frmPR->cmdNavigate(i)->isHidden(), i != 3) << i;
    EXPECT_FALSE(frmPR->fraNav->isHidden());
    EXPECT_FALSE(frmPR->fraAnimSpeed->isHidden());
    EXPECT_FALSE(frmPR->lblScreenNumber->isHidden());
    EXPECT_EQ(frmPR->lblScreenNumber->text(), QStringLiteral("Lesson\nConcept\nScreen\n3 of 7"));

    // Text printed after it fills its cells again, in white.
    kbPrint(QStringLiteral("A"));
    EXPECT_TRUE(cellHas(2, 1, pf::vbWhite));
}

TEST_F(LessonScreenTest, WhatTheProblemModeShows)
{
    struct ModeCase {
        double mode;
        bool animSpeed;
    };
    const ModeCase cases[] = {{1, false},  {2, false},  {3, true},  {4, true},
                              {6, false},  {7, false},  {8, true},  {9, true},
                              {10, false}, {11, false}, {12, true}, {13, false}};
    for (const ModeCase &c : cases) {
        gProblemMode = c.mode;
        Header(QString());
        EXPECT_EQ(frmPR->fraAnimSpeed->isHidden(), !c.animSpeed) << c.mode;
        EXPECT_EQ(frmPR->lblScreenNumber->isHidden(), c.mode != 9) << c.mode;
    }
    // The section bar stays hidden while a test or a concept-only lesson hides it.
    gHideNav = -1;
    Header(QString());
    EXPECT_TRUE(frmPR->fraNav->isHidden());
    gHideNav = 0;
}

TEST_F(LessonScreenTest, AnimationSpeedAndTheControlReference)
{
    DisableAnimSpeed();
    EXPECT_FALSE(frmPR->fraAnimSpeed->isEnabled());
    EnableAnimSpeed();
    EXPECT_TRUE(frmPR->fraAnimSpeed->isEnabled());
    gCtrl = frmPR->pnlLesson;
    ReleasegCtrl();
    EXPECT_EQ(gCtrl, nullptr);
}

} // namespace
