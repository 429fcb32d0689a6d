// Word wrap into any picture box, and the Symbol-font characters printed through it.

#include "engine/boxes/symbol_font.h"
#include "engine/boxes/wiper_box.h"
#include "engine/text/box_word_wrap.h"
#include "engine/text/lesson_window_fixture.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

#include <memory>

namespace
{

using pf::Chr;

class BoxWordWrapTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        plain = std::make_unique<pf::PictureBox>();
        plain->setBorderStyle(0);
        plain->resize(300, 200);
        plain->setBackColor(pf::vbWhite);
        probe = std::make_unique<pf::PictureBox>();
    }

    // Width of a text in a font, as the boxes measure it.
    double width(const QString &text, const QString &font = QStringLiteral("Arial"), int size = 14)
    {
        probe->setFontName(font);
        probe->setFontSize(size);
        probe->setFontBold(true);
        return probe->TextWidth(text);
    }

    // BoxWordWrap with the arguments the lessons use most: continuation x 16, line height 25,
    // no centring, Arial bold 14 in red.
    void wrap(pf::PictureBox &box, QString &text, double &x, double &y, double &margin)
    {
        BoxWordWrap(box, text, x, y, margin, 16, 25, 0, 0, pf::vbRed, QStringLiteral("Arial"), -1,
                    14);
    }

    // The first and last pixel rows that show the colour.
    static std::pair<int, int> rowsOf(const pf::PictureBox &box, int32_t colour)
    {
        int first = -1;
        int last = -1;
        const QImage &img = box.image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pf::FromQRgb(img.pixel(x, y)) == colour) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return {first, last};
    }

    std::unique_ptr<pf::PictureBox> plain;
    std::unique_ptr<pf::PictureBox> probe;
};

TEST_F(BoxWordWrapTest, ContinuesAtTheLessonWindowsPrintPosition)
{
    Locate(6, 1);
    ASSERT_EQ(gPrintX, 16);
    ASSERT_EQ(gPrintY, 105);
    QString text = QStringLiteral("CHAIN RULE");
    double x = -1, y = -1, margin = 272;
    wrap(panel(), text, x, y, margin);

    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 105);
    EXPECT_EQ(gPrintX,
              pf::CInt(16 + width(QStringLiteral("CHAIN ")) + width(QStringLiteral("RULE "))));
    EXPECT_EQ(gPrintY, 105);
    const auto [top, bottom] = rowsOf(panel(), pf::vbRed);
    EXPECT_GE(top, 105);
    EXPECT_LT(bottom, 130);
    // The window prints in its own font and colour again.
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(panel().FontSize(), 20);
    EXPECT_TRUE(panel().FontBold());
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
}

TEST_F(BoxWordWrapTest, LineBreakStartsTheNextLineAtTheContinuationX)
{
    QString text = QStringLiteral("one") + Chr(13) + QStringLiteral("two");
    double x = 40, y = 30, margin = 16;
    wrap(panel(), text, x, y, margin);
    EXPECT_EQ(text, QStringLiteral("one ") + Chr(13) + QStringLiteral(" two"));
    EXPECT_EQ(gPrintX, pf::CInt(16 + width(QStringLiteral("two "))));
    EXPECT_EQ(gPrintY, 55);
    // Double blanks are gone from the prepared text too.
    QString spaced = QStringLiteral("a   b") + Chr(13);
    x = 40, y = 30;
    wrap(panel(), spaced, x, y, margin);
    EXPECT_EQ(spaced, QStringLiteral("a b ") + Chr(13) + QStringLiteral(" "));
    EXPECT_EQ(gPrintX, 16); // a text that ends with a line break leaves the next line ready
    EXPECT_EQ(gPrintY, 55);
}

TEST_F(BoxWordWrapTest, AHardBlankKeepsItsWordWhole)
{
    const QString joined = QStringLiteral("bb") + Chr(255) + QStringLiteral("cc");
    const double room = width(QStringLiteral("aa ")) + width(joined);
    struct Case {
        double margin;
        bool wraps;
    };
    for (const Case c : {Case{300 - room, false}, Case{300 - room + 1, true}}) {
        QString text = QStringLiteral("aa ") + joined;
        double x = 0, y = 10, margin = c.margin;
        wrap(*plain, text, x, y, margin);
        EXPECT_EQ(plain->CurrentY(), c.wraps ? 35 : 10) << c.margin;
        const double start = c.wraps ? 16 : width(QStringLiteral("aa "));
        // Printed with a blank in place of the hard blank.
        EXPECT_DOUBLE_EQ(plain->CurrentX(), start + width(QStringLiteral("bb cc "))) << c.margin;
        EXPECT_EQ(margin, c.margin); // not the lesson window or the wiper box: left alone
    }
}

TEST_F(BoxWordWrapTest, NegativeMarginCountsColumnsInTheWiperBox)
{
    int16_t ncols = 38;
    float ht = 5;
    wbPrepare(20, ncols, ht, pf::vbWhite, pf::vbBlack);
    wbShow();
    pf::PictureBox &wiper = *frmPR->picWiperBox;
    const double limit = wiper.ScaleWidth() - 32;
    // Words that reach exactly to the limit, then one more.
    QString text;
    double used = 16;
    while (used + width(QStringLiteral("mmmm")) <= limit) {
        text += QStringLiteral("mmmm ");
        used += width(QStringLiteral("mmmm "));
    }
    text += QStringLiteral("mm");
    const bool lastFits = used + width(QStringLiteral("mm")) <= limit;
    double x = 16, y = 5, margin = -2;
    wrap(wiper, text, x, y, margin);
    EXPECT_EQ(margin, 32);
    EXPECT_EQ(gwbPrintY, lastFits ? 5 : 30);
}

TEST_F(BoxWordWrapTest, FractionalStartValuesOpenALineBelowTheCurrentOne)
{
    plain->setCurrentY(30);
    QString text = QStringLiteral("next");
    double x = -1.6, y = -1.6, margin = 16;
    wrap(*plain, text, x, y, margin);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 70); // 30 + Int(25 x 1.6)
    EXPECT_GE(rowsOf(*plain, pf::vbRed).first, 70);
}

TEST_F(BoxWordWrapTest, CentringPutsTheBlockInTheMiddleOfTheBox)
{
    gPrintX = 123;
    gPrintY = 456;
    // Two words that cannot share a line of this box.
    const QString word = QStringLiteral("WWWWWWWWW");
    ASSERT_GT(2 * width(word + QStringLiteral(" ")), 300 - 16);
    QString text = word + QStringLiteral(" ") + word;
    double x = 0, y = 20, margin = 16;
    BoxWordWrap(*plain, text, x, y, margin, 0, 25, -1, 0, pf::vbRed, QStringLiteral("Arial"), -1,
                14);
    EXPECT_EQ(plain->CurrentY(), 100); // the second line of a block that starts at 75
    const auto [top, bottom] = rowsOf(*plain, pf::vbRed);
    EXPECT_GE(top, 75);
    EXPECT_LT(bottom, 125);
    EXPECT_EQ(gPrintX, 123);
    EXPECT_EQ(gPrintY, 456);
    // The offset moves the block.
    plain->Cls();
    x = 0, y = 20;
    BoxWordWrap(*plain, text, x, y, margin, 0, 25, -1, 10, pf::vbRed, QStringLiteral("Arial"), -1,
                14);
    EXPECT_EQ(plain->CurrentY(), 110);
}

TEST_F(BoxWordWrapTest, OnlyBoxesWithAStoredPositionContinueThere)
{
    QString text = QStringLiteral("x");
    double x = -1, y = -1, margin = 0;
    EXPECT_EXIT(wrap(*plain, text, x, y, margin), ::testing::ExitedWithCode(pf::kFatalExitCode),
                "");
}

TEST_F(BoxWordWrapTest, SymbolArrowInTheLessonWindow)
{
    PrintSymbolFontArrow(0, 20, 16, 0);
    const double advance = width(Chr(174) + QStringLiteral(" "), QStringLiteral("Symbol"), 16);
    EXPECT_EQ(gPrintX, pf::CInt(256 + advance));
    EXPECT_EQ(gPrintY, 455);
    // Black ink inside the arrow's cell and nowhere else.
    const auto [top, bottom] = rowsOf(panel(), pf::vbBlack);
    EXPECT_GE(top, 455);
    EXPECT_LT(bottom, 455 + 25);
    bool inCell = true;
    for (int yy = 0; yy < image().height(); ++yy)
        for (int xx = 0; xx < image().width(); ++xx)
            if (pixel(xx, yy) == pf::vbBlack && (xx < 256 || xx >= 256 + advance))
                inCell = false;
    EXPECT_TRUE(inCell);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
}

TEST_F(BoxWordWrapTest, SymbolSigmaInTheWiperBoxAndNowhereElse)
{
    int16_t ncols = 38;
    float ht = 24;
    wbPrepare(2, ncols, ht, pf::vbWhite, pf::vbBlack);
    wbShow();
    const int16_t lessonX = gPrintX;
    PrintSymbolFontSigma(-1, 20, 16, pf::vbRed, 20);
    const double advance = width(Chr(83) + QStringLiteral(" "), QStringLiteral("Symbol"), 20);
    EXPECT_EQ(gwbPrintX, pf::CInt(256 + advance));
    EXPECT_EQ(gwbPrintY, 480);
    EXPECT_EQ(gPrintX, lessonX);
    EXPECT_GE(rowsOf(*frmPR->picWiperBox, pf::vbRed).first, 480);

    EXPECT_EXIT(PrintSymbolFontSigma(1, 20, 16, 0), ::testing::ExitedWithCode(pf::kFatalExitCode),
                "");
}

} // namespace
