/*
 * Checks text printed in a chosen font on the lesson window, and special characters drawn into a
 * free-standing picture box. The expected widths are measured with TextWidth in the same font,
 * then the text is drawn and its ink is read back from the image. The window tests also read the
 * shared print position gPrintX and gPrintY, while the box tests pass a horizontal position that
 * the call moves on. Both groups check that font or colour settings are back after a call.
 */
#include "engine/text/documentation_printers.h"
#include "support/test_paths.h"

#include "lesson_window_fixture.h"
#include "platform/cp1252.h"
#include "platform/runtime.h"
#include "support/image_ink.h"

#include <QDir>

namespace
{

using pf::test::InkExtent;

// mkpath also succeeds when the folder exists, so any test can call this first. The save result is
// not checked: these pictures are for looking at.
void save(const QImage &img, const QString &name)
{
    QDir().mkpath(pf::test::OutputDir());
    img.save(pf::test::OutputDir(u"/") + name);
}

using PrintInFontTest = LessonWindowTest;

TEST_F(PrintInFontTest, ANumberEndsAtTheColumnsRightEdgeAndItsSuffixFollows)
{
    QString s = QStringLiteral("123.45");
    panel().setFontName(QStringLiteral("Arial"));
    panel().setFontSize(14);
    panel().setFontBold(true);
    // Measured in the font of the call below, Arial bold 14, since the expected start depends on
    // it.
    const double numberWidth = panel().TextWidth(s);
    const double percentWidth = panel().TextWidth(QStringLiteral("%"));
    // The measuring changed the window's font. It is put back here so that the font checks at the
    // end test what the printer restores.
    RestorePelkoFont();

    PrintInFontWithExponents(s, 10, 30, 3, pf::vbWhite, QStringLiteral("Arial"), -1, 14,
                             QStringLiteral("%"));
    save(image(), QStringLiteral("print_in_font_percent.png"));

    // Column 30 covers x = 480 to 495, so its right edge is 496 and the number starts its own
    // width to the left of that.
    const int left = pf::CInt(496 - numberWidth);
    EXPECT_EQ(gPrintX, pf::CInt(left + numberWidth + percentWidth));
    // Row 10 starts at y = 5 + 25 * 8 = 205. The offset of 3 lowers the ink to 208 but is not kept
    // in the print position.
    EXPECT_EQ(gPrintY, 205);
    // The digits stand left of x = 496 with their top at y = 208; the percent sign after it.
    const QRect number = InkExtent(image(), pf::vbWhite, QRect(0, 200, 496, 40));
    EXPECT_GE(number.left(), left);
    EXPECT_GT(number.right(), 490);
    EXPECT_GE(number.top(), 208);
    EXPECT_LT(number.top(), 208 + 8);
    EXPECT_FALSE(InkExtent(image(), pf::vbWhite, QRect(497, 200, 40, 40)).isNull());
    // The window's own font and colour are back.
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(panel().FontSize(), 20);
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
}

TEST_F(PrintInFontTest, AnExponentIsSmallerAndHigherAndAlignedAsIfFullSize)
{
    // Yellow differs from both the window's white and the print colour, so the last check proves
    // that the caller's colour comes back.
    panel().setForeColor(pf::vbYellow);
    QString plain = QStringLiteral("x2");
    PrintInFontWithExponents(plain, 4, 20, 0, pf::vbWhite, QStringLiteral("Arial"), 0, 20);
    const QRect plainInk = InkExtent(image(), pf::vbWhite);
    // The first text is cleared so that the second extent measures only the raised one.
    panel().Cls();

    QString raised = QStringLiteral("x^2^");
    PrintInFontWithExponents(raised, 4, 20, 0, pf::vbWhite, QStringLiteral("Arial"), 0, 20);
    const QRect raisedInk = InkExtent(image(), pf::vbWhite);
    // Carets and the 2 at full size count for the alignment: the text ends short of the edge.
    EXPECT_LT(raisedInk.right(), plainInk.right() - 5);
    // The raised 2 reaches above the top of the same text printed flat.
    EXPECT_LT(raisedInk.top(), plainInk.top());
    EXPECT_EQ(gPrintY, 5 + 25 * 2);
    EXPECT_EQ(panel().ForeColor(), pf::vbYellow);
}

TEST_F(PrintInFontTest, TheCallersTextGetsItsQuotesAndCharacterMacros)
{
    // The text is changed in place: each ~ becomes a quote, and a number between backslashes
    // becomes that character. The backslash after 215 closes its macro, so the 4 that follows
    // stays a plain digit.
    QString s = QStringLiteral("~a~ 3\\215\\4\\255\\5");
    PrintInFontWithExponents(s, 3, 30, 0, pf::vbWhite, QStringLiteral("Arial"), 0, 12);
    EXPECT_EQ(s, QStringLiteral("\"a\" 3") + QChar(215) + QStringLiteral("4") + QChar(255) +
                     QStringLiteral("5"));
}

class BoxSpecialsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        box.setBorderStyle(0);
        box.resize(300, 120);
        box.setBackColor(pf::vbWhite);
        box.setForeColor(pf::vbBlack);
        box.setFontName(QStringLiteral("Arial"));
        box.setFontSize(20);
        box.Scale(0, 12, 30, 0); // ten pixels a unit, y upwards
        // Measured after the font and scale are set, because the width comes back in the box's
        // units and every expected advance is a multiple of it.
        cw = box.TextWidth(QStringLiteral("A"));
    }
    pf::PictureBox box;
    double cw = 0;
};

TEST_F(BoxSpecialsTest, ShapesAdvanceByFractionsOfTheWidthOfA)
{
    double x = 0;
    BoxTextOutSpecials(box, QString(QChar(127)) + QStringLiteral("x") + QChar(249), x, 10);
    // Characters 127 and 249 each advance 1.1 widths of A, together 2.2, and the plain x adds its
    // own text width.
    EXPECT_NEAR(x, 2.2 * cw + box.TextWidth(QStringLiteral("x")), 1e-9);

    double digit = 0;
    BoxTextOutSpecials(box, QString(QChar(150)), digit, 5);
    EXPECT_NEAR(digit, 0.9 * cw, 1e-9);

    const struct {
        int code;
        double advance;
    } shapes[] = {{129, 1}, {133, 1}, {216, 1}, {217, 1}, {249, 1.1}, {127, 1.1}};
    for (const auto &c : shapes) {
        double at = 0;
        BoxTextOutSpecials(box, QString(QChar(c.code)), at, 5);
        EXPECT_NEAR(at, c.advance * cw, 1e-9) << c.code;
    }
}

TEST_F(BoxSpecialsTest, ColourAndSizeHoldForTheCallOnly)
{
    // A width other than 1 shows that the call puts back the caller's value.
    box.setDrawWidth(3);
    double x = 1;
    BoxTextOutSpecials(box, QString(QChar(133)) + QChar(216), x, 10, pf::vbRed, 28);
    EXPECT_EQ(box.ForeColor(), pf::vbBlack);
    EXPECT_EQ(box.FontSize(), 20);
    EXPECT_EQ(box.DrawWidth(), 3);
    // Drawn in red below the line's top (y = 10 units, pixel 20), within the shapes' width.
    const QRect red = InkExtent(box.image(), pf::vbRed);
    ASSERT_FALSE(red.isNull());
    // Unit 10 lies (12 - 10) * 10 = 20 pixels down; one pixel is allowed for the pen.
    EXPECT_GE(red.top(), 20 - 1);
    EXPECT_GE(red.left(), 10);

    // Without the arguments the box's own colour is used.
    box.Cls();
    // Despite its name, y is passed as the horizontal position here.
    double y = 0;
    BoxTextOutSpecials(box, QStringLiteral("A") + QChar(152), y, 10);
    EXPECT_FALSE(InkExtent(box.image(), pf::vbBlack).isNull());
    EXPECT_TRUE(InkExtent(box.image(), pf::vbRed).isNull());
}

TEST_F(BoxSpecialsTest, APictureOfEveryDrawnCharacter)
{
    double x = 1;
    BoxTextOutSpecials(box,
                       QString(QChar(127)) + QChar(129) + QChar(133) + QChar(216) + QChar(217) +
                           QChar(249) + QStringLiteral(" x") + QChar(145) + QChar(152),
                       x, 10, pf::vbBlue);
    save(box.image(), QStringLiteral("box_text_out_specials.png"));
    // Each shape leaves ink in its own cell.
    for (int i = 0; i < 6; ++i) {
        // Cell i starts at unit 1 + i * cw, times 10 for pixels. Character 127 advances 1.1
        // widths, so the five shapes after it sit a tenth of a width right of their cells, still
        // mostly inside.
        const int from = pf::CInt((1 + i * cw) * 10);
        EXPECT_FALSE(InkExtent(box.image(), pf::vbBlue, QRect(from, 0, int(cw * 10), 120)).isNull())
            << i;
    }
}

} // namespace
