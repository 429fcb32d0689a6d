// The math-symbol table, opened as the lesson window's developer routine opens it.

#include "lesson/frm_pelko_chars_display.h"
#include "support/test_paths.h"

#include "engine/text/text_state.h"
#include "lesson/frm_pr.h"
#include "platform/surface.h"
#include "support/scripted_questions.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

TEST(MathSymbolTable, RowsKeepTheirNamesAndCodes)
{
    EXPECT_EQ(MathSymbolRow(3).code, 130);
    EXPECT_EQ(MathSymbolRow(62).code, 247);
    EXPECT_STREQ(MathSymbolRow(3).name, MathSymbolRow(62).name);
    EXPECT_STREQ(MathSymbolRow(9).name, "Right arrow");
    EXPECT_STREQ(MathSymbolRow(52).name, "Right arrow");
    EXPECT_EQ(MathSymbolRow(52).code, 216);
    EXPECT_EQ(MathSymbolRow(28).offset, -0.15);
    EXPECT_EQ(MathSymbolRow(67).code, 253);
}

TEST(MathSymbolTable, SheetDrawsTheGridAndLeavesTheLastCellEmpty)
{
    gDelayActive = 0;
    gAnimActive = 0;
    LoadFrmPR()->show();
    QImage first, second;
    int cellsWithInk = 0;
    int shown = 0;
    const auto look = [&](QDialog &dialog) {
        auto &form = static_cast<FrmPelkoCharsDisplay &>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelko Math Symbols"));
        EXPECT_FALSE(form.Command1->isVisible());
        pf::PictureBox &sheet = *form.Picture1;
        if (shown++ == 0) {
            first = sheet.image();
            QDir().mkpath(pf::test::OutputDir());
            form.grab().save(pf::test::OutputDir(u"/math-symbol-table.png"));
        } else {
            second = sheet.image();
        }
        // Grid lines in black; the last cell (column 4, row 17) keeps its light cyan.
        EXPECT_EQ(sheet.Point(25, 1), 0);
        EXPECT_EQ(sheet.Point(50, 8.5), 0);
        EXPECT_EQ(sheet.Point(150, 0.5), 0);
        for (double x = 151; x < 200; x += 2)
            for (double y = 16.1; y < 17; y += 0.1)
                EXPECT_EQ(sheet.Point(x, y), 0xFFFFC0) << x << "," << y;
        cellsWithInk = form.Command1_Click();
        form.cmdOK->click();
    };
    {
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmPelkoCharsDisplay"), look)
            .expectForm(QStringLiteral("frmPelkoCharsDisplay"), look);
        frmPR->ShowPelkoCharsDisplay();
        frmPR->ShowPelkoCharsDisplay(); // a fresh form draws the identical sheet
        EXPECT_EQ(questions.unanswered(), 0);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(first, second);
    EXPECT_GT(cellsWithInk, 50); // some glyphs sit above their cell
    EXPECT_LT(cellsWithInk, 68);

    // Not while the lesson window runs a delay or an animation (the script expects no question
    // at all).
    {
        pf::test::ScriptedQuestions questions;
        for (int16_t *busy : {&gDelayActive, &gAnimActive}) {
            *busy = 1;
            frmPR->ShowPelkoCharsDisplay();
            *busy = 0;
        }
        EXPECT_TRUE(questions.asked().empty());
    }
    EXPECT_EQ(shown, 2);
    UnloadFrmPR();
}

} // namespace
