/*
 * Checks PrintNiceHeading by drawing real pixels on the lesson panel (target 0), the wiper box
 * (target -1) and a comment box (target 3). Where the exact look matters, a test copies the
 * heading's image, clears the surface, prints the same text with PrintAt at the position worked
 * out by hand, and compares the two images. Where only the place matters, Extent finds the
 * rectangle that holds a colour. Other tests look at the state left behind: font, colours and the
 * caller's string.
 */
#include "engine/text/lesson_window_fixture.h"

#include "engine/boxes/box_print_info.h"
#include "engine/boxes/nice_heading.h"
#include "engine/text/draw_target.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

#include <memory>

namespace
{

class NiceHeadingTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        box = std::make_unique<pf::PictureBox>();
        box->setBorderStyle(0);
        box->resize(300, 120);
        box->setBackColor(pf::vbWhite);
    }
    void TearDown() override
    {
        // Both targets were given the raw pointer of a box that the fixture owns, so they are
        // cleared here, before that box is destroyed and the next test starts.
        RegisterDrawTargetBox(-1, nullptr);
        RegisterDrawTargetBox(3, nullptr);
        LessonWindowTest::TearDown();
    }

    // Where the ink of a colour lies.
    static QRect Extent(const QImage &img, int32_t colour)
    {
        // A null rectangle united with a pixel becomes that pixel, so r grows from the first match
        // and stays null when the colour is absent, which the tests ask with isNull(). Only exact
        // matches count; blended edge pixels are left out.
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pf::FromQRgb(img.pixel(x, y)) == colour)
                    r |= QRect(x, y, 1, 1);
        return r;
    }

    // Text drawn straight on a surface in Times New Roman bold, as a reference.
    static void PrintAt(pf::PictureBox &b, double x, double y, const QString &s, double size,
                        int32_t colour)
    {
        b.setFontName(QStringLiteral("Times New Roman"));
        b.setFontBold(true);
        b.setFontItalic(false);
        b.setFontSize(size);
        b.setForeColor(colour);
        b.setCurrentX(x);
        b.setCurrentY(y);
        b.Print(s, true);
    }
    // Measures by setting the font on the surface and leaves it set, so it is called outside the
    // stretch between drawing and checking the font.
    static double WidthIn(pf::PictureBox &b, const QString &s, double size)
    {
        b.setFontName(QStringLiteral("Times New Roman"));
        b.setFontBold(true);
        b.setFontSize(size);
        return b.TextWidth(s);
    }

    std::unique_ptr<pf::PictureBox> box;
};

TEST_F(NiceHeadingTest, ShadowCopiesLieUpAndRightOfTheFrontCopy)
{
    PrintNiceHeading(0, QStringLiteral("Limits"), 5, 10, QString(), -1, 0, 24, pf::vbWhite,
                     pf::vbRed, 0, 0);
    const QRect once = Extent(image(), pf::vbWhite);
    ASSERT_FALSE(once.isNull());
    // With thickness 0 there is the front copy alone, so the shadow colour must not appear.
    EXPECT_TRUE(Extent(image(), pf::vbRed).isNull());

    panel().Cls();
    PrintNiceHeading(0, QStringLiteral("Limits"), 5, 10, QString(), -1, 0, 24, pf::vbWhite,
                     pf::vbRed, 3, 0);
    // The front copy at (-3, +3); the shadows at (0, 0), (-1, +1), (-2, +2) under it.
    EXPECT_EQ(Extent(image(), pf::vbWhite), once.translated(-3, 3));
    const QRect shadow = Extent(image(), pf::vbRed);
    // The copy at (0, 0) sets the top and right edges of the shadow, since the front copy lies 3
    // pixels lower and to the left. The last shadow at (-2, +2) sets the left edge.
    EXPECT_EQ(shadow.top(), once.top());
    EXPECT_EQ(shadow.right(), once.right());
    EXPECT_LE(shadow.left(), once.left() - 2);
}

TEST_F(NiceHeadingTest, PlacesByGridOrCentresInTheWholeTarget)
{
    const QString text = QStringLiteral("The Derivative");
    PrintNiceHeading(0, text, 3, -1, QString(), -1, 0, 20, pf::vbYellow, pf::vbRed, 0, 0);
    // Taken as a copy because the panel is cleared and redrawn for the reference.
    const QImage centred = image().copy();

    panel().Cls();
    const double w = WidthIn(panel(), text, 20);
    // Column -1 centres over the full ScaleWidth. Row 3 gives y = 30, as a heading on the lesson
    // panel starts at 5 + 25 * (row - 2).
    PrintAt(panel(), pf::CInt((panel().ScaleWidth() - w) / 2), 30, text, 20, pf::vbYellow);
    EXPECT_EQ(image(), centred);

    panel().Cls();
    PrintNiceHeading(0, text, 3.5, 2.5, QString(), -1, 0, 20, pf::vbYellow, pf::vbRed, 0, 0);
    const QImage placed = image().copy();
    panel().Cls();
    // The half of 42.5 goes to the even number; rounding up to 43 would shift the reference by a
    // line and break the image comparison.
    PrintAt(panel(), 40, 42, text, 20, pf::vbYellow); // (16 + 24, 5 + 37.5 -> 42)
    EXPECT_EQ(image(), placed);
}

TEST_F(NiceHeadingTest, CaretExponentsAreSmallerAndTopAligned)
{
    PrintNiceHeading(0, QStringLiteral("x^2^"), 4, 3, QString(), -1, 0, 18, pf::vbWhite,
                     pf::vbWhite, 0, 0);
    const QImage heading = image().copy();
    panel().Cls();
    // The exponent starts at the width of "x" rounded to a whole pixel. Column 3 is x = 16 + 2 *
    // 16 = 48 and row 4 is y = 5 + 2 * 25 = 55; both characters share that y, so their tops align.
    const int16_t xw = pf::CInt(WidthIn(panel(), QStringLiteral("x"), 18));
    PrintAt(panel(), 48, 55, QStringLiteral("x"), 18, pf::vbWhite);
    PrintAt(panel(), 48 + xw, 55, QStringLiteral("2"), 12, pf::vbWhite); // 11.88 -> 12
    EXPECT_EQ(image(), heading);

    // At 20 points a "." in an exponent is 16 points, the other exponent characters 13.
    panel().Cls();
    PrintNiceHeading(0, QStringLiteral("e^1.5^"), 4, 3, QString(), -1, 0, 20, pf::vbWhite,
                     pf::vbWhite, 0, 0);
    const QImage dotted = image().copy();
    panel().Cls();
    double x = 48;
    // The exponent size is 0.66 of the heading's: 20 * 0.66 = 13.2, printed at 13. The point is
    // the exception at 16.
    for (const auto &[ch, size] : {std::pair{"e", 20}, {"1", 13}, {".", 16}, {"5", 13}}) {
        PrintAt(panel(), x, 55, QString::fromLatin1(ch), size, pf::vbWhite);
        // TextWidth still measures in the size PrintAt has just set. Each width is rounded before
        // it is added, so rounding the total once could put a later character a pixel off.
        x += pf::CInt(panel().TextWidth(QString::fromLatin1(ch)));
    }
    EXPECT_EQ(image(), dotted);
}

TEST_F(NiceHeadingTest, CentredHeadingWithExponentsLandsOneCellRight)
{
    PrintNiceHeading(0, QStringLiteral("x^2^ + 1"), 4, -1, QString(), -1, 0, 18, pf::vbWhite,
                     pf::vbWhite, 0, 0);
    const QRect withCaret = Extent(image(), pf::vbWhite);
    // The width is taken from the text without its carets and with the exponent at full size, then
    // one cell of 16 pixels is added to the centred position. The reference prints only "x", so
    // just the left ink edges are compared.
    const double w = WidthIn(panel(), QStringLiteral("x2 + 1"), 18);
    const int left = pf::CInt((panel().ScaleWidth() - w) / 2) + 16;
    panel().Cls();
    PrintAt(panel(), left, 55, QStringLiteral("x"), 18, pf::vbWhite);
    EXPECT_EQ(Extent(image(), pf::vbWhite).left(), withCaret.left());
}

TEST_F(NiceHeadingTest, TildeBecomesAQuoteInTheCallersText)
{
    // A named string, because the replacement is written back into it: a caller that uses the text
    // again finds quotes where the tildes were.
    QString s = QStringLiteral("say ~hi~");
    PrintNiceHeading(0, s, 3, 1, QString(), 0, 0, 14, pf::vbWhite, pf::vbWhite, 0, 0);
    EXPECT_EQ(s, QStringLiteral("say \"hi\""));
}

TEST_F(NiceHeadingTest, TheTargetGetsItsOwnFontBack)
{
    SetColor(pf::vbGreen);
    // Bold off, italic on, another face and another size, so each property checked below differs
    // from what the heading used.
    PrintNiceHeading(0, QStringLiteral("Title"), 3, 1, QStringLiteral("Arial"), 0, -1, 30,
                     pf::vbYellow, pf::vbRed, 1, 0);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_TRUE(panel().FontBold());
    EXPECT_FALSE(panel().FontItalic());
    EXPECT_EQ(panel().FontSize(), 20);
    EXPECT_EQ(panel().ForeColor(), pf::vbWhite);
    EXPECT_EQ(gForeColor, pf::vbWhite); // the colour chosen earlier is lost

    // As a comment box: the size and colour of the lesson window's row of the print table.
    SetColor(pf::vbGreen);
    // Row 0 of the table belongs to the lesson window; column 1 holds the font size and column 8
    // the colour. The final argument 1 makes the heading restore from this row, and gForeColor
    // then keeps the green.
    gpicCommentBoxPrintInfo(0, 1) = 14;
    gpicCommentBoxPrintInfo(0, 8) = pf::vbRed;
    PrintNiceHeading(0, QStringLiteral("Title"), 3, 1, QString(), -1, 0, 18, pf::vbYellow,
                     pf::vbRed, 0, 1);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(panel().FontSize(), 14);
    EXPECT_EQ(panel().ForeColor(), pf::vbRed);
    EXPECT_EQ(gForeColor, pf::vbGreen);
}

TEST_F(NiceHeadingTest, WiperAndCommentBoxesUseTheirOwnFrames)
{
    RegisterDrawTargetBox(-1, box.get());
    PrintNiceHeading(-1, QStringLiteral("Why?"), 1, 1, QString(), -1, 0, 16, pf::vbBlue, pf::vbBlue,
                     0, 0);
    const QImage wiperHeading = box->image().copy();
    EXPECT_EQ(box->FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box->ForeColor(), pf::vbBlack);
    EXPECT_EQ(gwbForeColor, pf::vbBlack);
    box->Cls();
    // In the wiper box row 1 is the top line, y = 5, whereas on the lesson panel row 2 is.
    PrintAt(*box, 16, 5, QStringLiteral("Why?"), 16, pf::vbBlue);
    EXPECT_EQ(box->image(), wiperHeading);

    box->Cls();
    RegisterDrawTargetBox(3, box.get());
    gpicCommentBoxPrintInfo(3, 1) = 12;
    gpicCommentBoxPrintInfo(3, 8) = pf::vbMagenta;
    PrintNiceHeading(3, QStringLiteral("Note"), 2, 2, QString(), -1, 0, 16, pf::vbBlue, pf::vbBlue,
                     0, 0);
    const QImage commentHeading = box->image().copy();
    EXPECT_EQ(box->FontSize(), 12);
    EXPECT_EQ(box->ForeColor(), pf::vbMagenta);
    box->Cls();
    // A comment box has its own margins: the wiper's would put row 2, column 2 at (32, 30).
    PrintAt(*box, 20, 27, QStringLiteral("Note"), 16, pf::vbBlue);
    EXPECT_EQ(box->image(), commentHeading);
}

TEST_F(NiceHeadingTest, ColumnsOutsideTheGridAndThickShadowsEndTheProgram)
{
    const auto ends = ::testing::ExitedWithCode(pf::kFatalExitCode);
    // Columns 1 to 40 and thicknesses 0 to 3 are accepted; the calls below step just outside each
    // end. Column -1 is exempt, as it asks for centring.
    auto heading = [](float column, int16_t thickness) {
        PrintNiceHeading(0, QStringLiteral("T"), 3, column, QString(), -1, 0, 18, pf::vbWhite,
                         pf::vbRed, thickness, 0);
    };
    EXPECT_EXIT(heading(41, 0), ends, "");
    EXPECT_EXIT(heading(0.5f, 0), ends, "");
    EXPECT_EXIT(heading(10, 4), ends, "");
    EXPECT_EXIT(heading(10, -1), ends, "");
    // EXPECT_EXIT runs its statement in a child process, so this is the first heading drawn on the
    // panel of the test itself.
    heading(40, 3); // the last column is allowed
    EXPECT_FALSE(Extent(image(), pf::vbWhite).isNull());
}

} // namespace
