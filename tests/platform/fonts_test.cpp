/*
 * Checks how font names, point sizes and character codes become text on a drawing surface.
 * Measured sizes come first, then the family that serves a requested name, then the translation of
 * codes, and last the pixels that translation draws. The exact pixel figures depend on the
 * expected font families being loaded. The tests share no state, as each builds its own fonts and
 * boxes.
 */
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/surface.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace
{

TEST(Fonts, LessonFontIsSixteenPixelsPerCharacter)
{
    const QFont font = pf::MakeFont(QStringLiteral("Courier New"), 20, true);
    const QFontMetrics metrics(font);
    EXPECT_EQ(font.pixelSize(), 27); // 20 points at 96 dpi is 26.67 pixels
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("M")), 16);
    // An advance slightly off 16 still rounds to 16 for one character but adds up over 40: at 16.2
    // the line would measure 648.
    EXPECT_EQ(metrics.horizontalAdvance(QString(40, QLatin1Char('M'))), 640);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Wi.l 9x=|")), 9 * 16);

    pf::PictureBox box;
    box.setFontName(QStringLiteral("Courier New"));
    box.setFontBold(true);
    box.setFontSize(20);
    EXPECT_EQ(box.TextWidth(QString(40, QLatin1Char('x'))), 640.0);
    EXPECT_EQ(box.TextHeight(QStringLiteral("x")), double(metrics.height()));
    EXPECT_EQ(box.TextHeight(QStringLiteral("x")), 30.0);
    // The carriage return and line feed count as one break: two lines of 30 make 60, where two
    // breaks would make 90.
    EXPECT_EQ(box.TextHeight(QStringLiteral("x\r\ny")), 60.0);

    // Drawn, every character of a line sits in its own 16-pixel cell.
    box.setBorderStyle(0);
    // The 40 cells take 640 pixels; the 40 left over must stay blank, which catches ink running
    // past the last cell.
    box.resize(680, 40);
    box.setBackColor(pf::vbWhite);
    box.Print(QString(40, QLatin1Char('M')));
    const QImage line = box.image();
    const QImage first = line.copy(0, 0, 16, 40);
    for (int i = 1; i < 40; ++i)
        ASSERT_EQ(line.copy(16 * i, 0, 16, 40), first) << "cell " << i;
    // Uses the line's own format because QImage compares images of different formats as unequal.
    QImage blank(40, 40, line.format());
    blank.fill(pf::ToQRgb(pf::vbWhite));
    EXPECT_EQ(line.copy(640, 0, 40, 40), blank);
}

TEST(Fonts, WindowsNamesAreServedByTheLoadedStandIns)
{
    const struct {
        const char *name;
        const char *family;
    } cases[] = {
        {"Courier New", "Liberation Mono"}, {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},      {"Symbol", "DejaVu Sans"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(pf::FontFamilyFor(name), QString::fromLatin1(c.family)) << c.name;
        const QFont font = pf::MakeFont(name, 12, false);
        // QFontInfo reports the family Qt resolved, not the one requested, so this fails if the
        // font is not loaded even when the name lookup is right.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family)) << c.name;
    }
    // The drawing surfaces draw Courier New in the typewriter face, on its metric face's cells.
    const QFont courier = pf::MakeFont(QStringLiteral("Courier New"), 20, true);
    const QFont drawing = pf::DrawingFont(courier);
    EXPECT_TRUE(QFontInfo(drawing).family().startsWith(QStringLiteral("Nimbus Mono PS")));
    EXPECT_EQ(QFontInfo(pf::MetricsFont(drawing)).family(), QStringLiteral("Liberation Mono"));
    pf::PictureBox box;
    box.setFontName(QStringLiteral("Courier New"));
    EXPECT_EQ(box.textFont().family(), QStringLiteral("Nimbus Mono PS"));
    const QFont arial = pf::MakeFont(QStringLiteral("Arial"), 20, true);
    EXPECT_EQ(pf::DrawingFont(arial), arial);
    EXPECT_EQ(pf::MetricsFont(arial), arial);
    EXPECT_EQ(pf::FontPixelSize(12), 16);
    EXPECT_EQ(pf::FontPixelSize(10.5), 14);
    // Both ties are needed: rounding halves up would give 2 and 3, dropping the fraction 1 and 2.
    EXPECT_EQ(pf::FontPixelSize(1.125), 2); // 1.5 pixels, a half to even
    EXPECT_EQ(pf::FontPixelSize(1.875), 2); // 2.5 pixels, a half to even
}

TEST(Fonts, SymbolCodesMapToTheirCharacters)
{
    // Some expected characters only look like ASCII: 65 gives the Greek capital alpha, not the
    // Latin A, and 45 the minus sign, not the hyphen.
    const struct {
        int code;
        char16_t unicode;
    } cases[] = {
        {112, u'π'}, {165, u'∞'}, {174, u'→'}, {173, u'↑'}, {175, u'↓'}, {68, u'Δ'},
        {83, u'Σ'},  {97, u'α'},  {98, u'β'},  {100, u'δ'}, {113, u'θ'}, {183, u'•'},
        {179, u'≥'}, {163, u'≤'}, {185, u'≠'}, {187, u'≈'}, {176, u'°'}, {177, u'±'},
        {180, u'×'}, {184, u'÷'}, {214, u'√'}, {242, u'∫'}, {229, u'∑'}, {208, u'∠'},
        {188, u'…'}, {65, u'Α'},  {90, u'Ζ'},  {87, u'Ω'},  {119, u'ω'}, {122, u'ζ'},
        {74, u'ϑ'},  {106, u'ϕ'}, {45, u'−'},  {49, u'1'},  {254, u'⎭'}, {225, u'\u2329'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pf::SymbolToUnicode(c.code), QChar(c.unicode)) << c.code;
    EXPECT_EQ(pf::SymbolToUnicode(130), QChar(130)); // undefined codes stay themselves
}

TEST(Fonts, GlyphTextMapsCodesByFont)
{
    // Codes 128 and 150 are Windows-1252 positions and must change to the euro sign and the dash,
    // while 183, 233 and the letter p keep their values.
    const QString text = QString(QChar(128)) + QChar(150) + QChar(183) + QChar(233) + u'p';
    EXPECT_EQ(pf::GlyphText(text, QStringLiteral("Courier New")), QStringLiteral("€–·ép"));
    EXPECT_EQ(pf::GlyphText(QStringLiteral("p") + QChar(174), QStringLiteral("Symbol")),
              QStringLiteral("π→"));
}

TEST(Fonts, SymbolFontPrintsTheMappedCharacters)
{
    auto draw = [](const QString &fontName, const QString &text) {
        pf::PictureBox box;
        box.setBorderStyle(0);
        box.resize(60, 40);
        box.setBackColor(pf::vbWhite);
        box.setFontName(fontName);
        box.setFontBold(true);
        box.setFontSize(18);
        box.setCurrentX(5);
        box.setCurrentY(3);
        box.Print(text);
        return box.image();
    };
    const QImage symbol = draw(QStringLiteral("Symbol"), QString(QChar(112)));
    const QImage direct = draw(QStringLiteral("DejaVu Sans"), QStringLiteral("π"));
    EXPECT_EQ(symbol, direct);
    // Guards the equality above, which would also hold if every character drew as the same box or
    // as nothing.
    EXPECT_NE(symbol, draw(QStringLiteral("DejaVu Sans"), QStringLiteral("p")));
}

} // namespace
