// Fractions, reduced fractions, headings, brackets, integral signs and the tab of the wiper box.

#include "wiper_box_fixture.h"

#include "platform/runtime.h"

namespace
{

class WiperBoxFiguresTest : public WiperBoxTest
{
  protected:
    // The pixel rows (top, bottom) of black in one pixel column of the box, or (-1, -1).
    static std::pair<int, int> blackSpan(int x)
    {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image().height(); ++y)
            if (pixel(x, y) == pf::vbBlack) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        return {top, bottom};
    }
    // The pixel columns (left, right) of black in one pixel row.
    static std::pair<int, int> blackRun(int y)
    {
        int left = -1;
        int right = -1;
        for (int x = 0; x < image().width(); ++x)
            if (pixel(x, y) == pf::vbBlack) {
                if (left < 0)
                    left = x;
                right = x;
            }
        return {left, right};
    }
};

TEST_F(WiperBoxFiguresTest, AFractionCentresItsPartsOverAndUnderItsBar)
{
    wbLocate(3, 5);
    wbPrintFraction(QStringLiteral("x^2^yz"), QStringLiteral("5"));
    // Four columns wide: the numerator from column 5 on row 2 (its exponent at 14 points), the
    // denominator at column 6.5 on row 4; the print position right after it on row 3.
    EXPECT_EQ(transcript().first(), QStringLiteral("2:5:x"));
    EXPECT_EQ(transcript().last(), QStringLiteral("(104,80):5"));
    EXPECT_EQ(gwbPrintX, 16 + 16 * 8);
    EXPECT_EQ(gwbPrintY, 55);
    // The bar: three pixel rows 15 below the top of row 3, over columns 5 to 8.
    EXPECT_EQ(blackRun(70), std::make_pair(80, 143));
    EXPECT_EQ(blackRun(72), std::make_pair(80, 143));
    EXPECT_EQ(blackRun(69), std::make_pair(-1, -1));
    EXPECT_EQ(blackRun(73), std::make_pair(-1, -1));
}

TEST_F(WiperBoxFiguresTest, WidthGapBarShiftAndDistanceMoveTheParts)
{
    struct Case {
        const char *what;
        std::function<void()> print;
        QStringList parts;
        std::pair<int, int> bar; // its first pixel row and last pixel column
    };
    const Case cases[] = {
        {"a smaller minimum width changes nothing",
         [] { wbPrintFraction(QStringLiteral("12"), QStringLiteral("3"), 1); },
         {"2:5:1", "2:6:2", "(88,80):3"},
         {70, 111}},
        {"a larger one widens the bar and centres both",
         [] { wbPrintFraction(QStringLiteral("12"), QStringLiteral("3"), 4); },
         {"2:6:1", "2:7:2", "(104,80):3"},
         {70, 143}},
        {"gap 0.2 brings both 0.2 row nearer the bar",
         [] { wbPrintFraction(QStringLiteral("1"), QStringLiteral("2"), {}, {}, 0.2); },
         {"(80,35):1", "(80,75):2"},
         {70, 95}},
        {"the bar shift moves only the bar",
         [] { wbPrintFraction(QStringLiteral("1"), QStringLiteral("2"), {}, 0.4); },
         {"2:5:1", "4:5:2"},
         {80, 95}},
        {"the compact fraction 0.75 row from the bar",
         [] { wbPrintFraction2(QStringLiteral("1"), QStringLiteral("2"), 0.75); },
         {"(80,36):1", "(80,74):2"},
         {70, 95}},
    };
    for (const Case &c : cases) {
        int16_t ncols = 38;
        float ht = 5;
        wbPrepare(20, ncols, ht, pf::vbWhite, pf::vbBlack);
        pieces.clear();
        wbLocate(3, 5);
        c.print();
        EXPECT_EQ(transcript(), c.parts) << c.what;
        EXPECT_EQ(blackRun(c.bar.first).first, 80) << c.what;
        EXPECT_EQ(blackRun(c.bar.first).second, c.bar.second) << c.what;
        EXPECT_EQ(blackRun(c.bar.first + 2).second, c.bar.second) << c.what;
        EXPECT_EQ(blackRun(c.bar.first - 1), std::make_pair(-1, -1)) << c.what;
        EXPECT_EQ(blackRun(c.bar.first + 3), std::make_pair(-1, -1)) << c.what;
        EXPECT_EQ(gwbPrintY, 55) << c.what;
    }
}

TEST_F(WiperBoxFiguresTest, ReducedFractionsPutSignWholeNumberAndFractionInPlace)
{
    struct Case {
        double num;
        double den;
        double numAfter;
        double denAfter;
        QStringList parts; // as x,y:text
    };
    // The print position starts at row 3, column 5 (x 80, y 55).
    const Case cases[] = {
        // "-" in column 5 (drawn half a column left, clear of the bar), the fraction 3 over 4
        // from column 6.
        {6, -8, -3, 4, {"80,55:-", "96,30:3", "96,80:4"}},
        // The whole number 3, then 1 over 2 from column 6.1.
        {7, 2, 7, 2, {"80,55:3", "98,30:1", "98,80:2"}},
        // "-" at the column itself before a mixed number, 3 at 6, the fraction at 7.1.
        {-7, 2, -7, 2, {"80,55:-", "96,55:3", "114,30:1", "114,80:2"}},
        {4, 2, 2, 1, {"80,55:2"}},
        {-4, 2, -2, 1, {"80,55:-", "96,55:2"}},
        {0, 5, 0, 0, {"80,55:0"}},
    };
    for (const Case &c : cases) {
        pieces.clear();
        wbLocate(3, 5);
        double num = c.num;
        double den = c.den;
        wbPrintReducedFraction(num, den, 0.1);
        QStringList drawn;
        for (const DrawnPiece &p : pieces)
            drawn << QStringLiteral("%1,%2:%3").arg(p.x).arg(p.y).arg(p.text);
        EXPECT_EQ(drawn, c.parts) << c.num << "/" << c.den;
        EXPECT_EQ(num, c.numAfter);
        EXPECT_EQ(den, c.denAfter);
    }
}

TEST_F(WiperBoxFiguresTest, AZeroDenominatorEndsTheProgram)
{
    double num = 3;
    double den = 0;
    EXPECT_DEATH(wbPrintReducedFraction(num, den, 0.1), "wbPrintReducedFraction");
}

TEST_F(WiperBoxFiguresTest, HeadingsStackShadowsAndRestoreTheBoxFont)
{
    // Thickness 2: two red copies at (x, y) and (x - 1, y + 1), the blue front at (x - 2, y + 2).
    wbPrintNiceHeading(QStringLiteral("I"), 2, 5, QStringLiteral("Arial"), -1, 0, 20, pf::vbBlue,
                       pf::vbRed, 2);
    // The rightmost red pixel lies 2 pixels right of the rightmost blue one.
    auto rightmost = [](int32_t colour) {
        int right = -1;
        for (int y = 0; y < image().height(); ++y)
            for (int x = 0; x < image().width(); ++x)
                if (pixel(x, y) == colour && x > right)
                    right = x;
        return right;
    };
    EXPECT_EQ(rightmost(pf::vbRed), rightmost(pf::vbBlue) + 2);
    EXPECT_EQ(box().FontName(), QStringLiteral("Courier New"));
    EXPECT_TRUE(box().FontBold());
    EXPECT_FALSE(box().FontItalic());
    EXPECT_EQ(box().FontSize(), 20);
    EXPECT_EQ(box().ForeColor(), pf::vbBlack);
    EXPECT_EQ(gwbForeColor, pf::vbBlack);
    EXPECT_EQ(gwbPrintX, 16) << "a heading leaves the print position alone";

    EXPECT_DEATH(wbPrintNiceHeading(QStringLiteral("x"), 1, 41, QString(), 0, 0, 16, 0, 0, 0), "");
    EXPECT_DEATH(wbPrintNiceHeading(QStringLiteral("x"), 1, 0, QString(), 0, 0, 16, 0, 0, 0), "");
    EXPECT_DEATH(wbPrintNiceHeading(QStringLiteral("x"), 1, 1, QString(), 0, 0, 16, 0, 0, 4), "");
}

TEST_F(WiperBoxFiguresTest, ACentredHeadingWithAnExponentSitsOneCellRight)
{
    auto leftmostBlue = []() {
        for (int x = 0; x < image().width(); ++x)
            for (int y = 0; y < image().height(); ++y)
                if (pixel(x, y) == pf::vbBlue)
                    return x;
        return -1;
    };
    wbPrintNiceHeading(QStringLiteral("xyz"), 1, -1, QString(), -1, 0, 20, pf::vbBlue, 0, 0);
    const int plain = leftmostBlue();
    wbSetBackColor(pf::vbWhite);
    wbPrintNiceHeading(QStringLiteral("xy^z^"), 1, -1, QString(), -1, 0, 20, pf::vbBlue, 0, 0);
    EXPECT_EQ(leftmostBlue(), plain + 16);
    // Without carets it stays as it is, "~" included.
    wbSetBackColor(pf::vbWhite);
    QString withQuote = QStringLiteral("~a~");
    wbPrintNiceHeading(withQuote, 1, 1, QString(), -1, 0, 20, pf::vbBlue, 0, 0);
    EXPECT_EQ(withQuote, QStringLiteral("~a~"));
}

TEST_F(WiperBoxFiguresTest, BracketsSpanTheirRowsAndIntegralSignsGrow)
{
    // An opening bracket 3 rows high centred on row 2 in column 1: from the top of row 1 to 2
    // pixels below the bottom of row 3, its upright a quarter into the column.
    wbBracket2(2, 1, 3, 0.5f, QStringLiteral("L"));
    EXPECT_EQ(blackSpan(20), std::make_pair(5, 82));
    EXPECT_EQ(blackSpan(22), std::make_pair(5, 82));
    EXPECT_EQ(blackSpan(23).first, 5) << "the top tick reaches right";
    EXPECT_EQ(blackSpan(23).second, 82) << "the bottom tick too";
    EXPECT_EQ(blackRun(5), std::make_pair(20, 28));
    EXPECT_EQ(blackSpan(19), std::make_pair(-1, -1));
    // A closing one in red, three quarters into column 10, its ticks to the left.
    wbBracket2(2, 10, 3, 0.5f, QStringLiteral("R"), pf::vbRed);
    EXPECT_EQ(pixel(16 + 16 * 9 + 12, 40), pf::vbRed);
    EXPECT_EQ(pixel(16 + 16 * 9 + 12 - 8, 6), pf::vbRed);
    EXPECT_NE(pixel(16 + 16 * 9 + 13, 40), pf::vbRed);

    // Integral signs through the middle of column 20 (x 328): a second unit of height adds 12
    // pixels at each end.
    wbSetBackColor(pf::vbWhite);
    wbkbIntegralSign(3, 20, 1);
    const std::pair<int, int> one = blackSpan(328);
    wbSetBackColor(pf::vbWhite);
    wbkbIntegralSign(3, 20, 2);
    const std::pair<int, int> two = blackSpan(328);
    EXPECT_EQ(pixel(328, 53), pf::vbBlack); // the stem from 2 pixels above the row
    EXPECT_EQ(pixel(328, 82), pf::vbBlack); // to 2 pixels below it
    EXPECT_EQ(two.first, one.first - 12);
    EXPECT_EQ(two.second, one.second + 12);
    EXPECT_EQ(box().DrawWidth(), 1) << "the line width is put back";
}

TEST_F(WiperBoxFiguresTest, TabRightMovesAlongTheRow)
{
    wbLocate(2, 3);
    wbTabRight(2.5);
    EXPECT_EQ(gwbPrintX, 48 + 40);
    EXPECT_EQ(gwbPrintY, 30);
    wbTabRight(-1);
    EXPECT_EQ(gwbPrintX, 72);
}

} // namespace
