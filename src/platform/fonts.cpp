/*
 * Turns a font name, size and style into a font whose pixels can be predicted, and a text's
 * single-byte codes into the characters that font draws. Making a font leads from the name through
 * the alias table to a loaded family, then to a pixel size and fixed rendering settings. Courier
 * has two faces, one for drawing and one for measuring; DrawingFont, MetricsFont and InkBand tell
 * them apart by family name alone, so a caller can go from either to the other. Loading happens
 * once, on the first call that needs it, and needs the GUI application object to exist.
 */
#include "platform/fonts.h"

#include "platform/cp1252.h"
#include "platform/file_trust.h"
#include "platform/runtime.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <array>
#include <limits>
#include <sys/stat.h>

namespace pf
{

namespace
{

// Only the faces the program uses are loaded; the folders hold many more.
const QStringList kFontFiles = {
    QStringLiteral("LiberationMono-*.ttf"),       QStringLiteral("LiberationSans-*.ttf"),
    QStringLiteral("LiberationSerif-*.ttf"),      QStringLiteral("DejaVuSans.ttf"),
    QStringLiteral("DejaVuSans-Bold.ttf"),        QStringLiteral("DejaVuSans-Oblique.ttf"),
    QStringLiteral("DejaVuSans-BoldOblique.ttf"), QStringLiteral("NimbusMonoPS-*.otf"),
};

// Courier New: the face that draws it and the face that gives its cells.
const QString kCourierDrawing = QStringLiteral("Nimbus Mono PS");
// This must stay the family the alias table gives for Courier New: DrawingFont knows a Courier
// font by this name only, and with the two apart would return it unchanged.
const QString kCourierMetrics = QStringLiteral("Liberation Mono");

struct FontAlias {
    const char *name;
    const char *family;
};

// Searched in order and matched on the whole name, so "Courier" does not catch "Courier New".
// DejaVu Sans has Unicode's layout, not Symbol's, so text for Symbol must go through GlyphText
// before it is drawn.
constexpr FontAlias kAliases[] = {
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Symbol", "DejaVu Sans"},
};

// The Symbol font's encoding from code 32 to 255; 0 marks a code the font leaves undefined.
constexpr std::array<char16_t, 224> kSymbolFromSpace = {
    // 32 to 63
    0x0020,
    0x0021,
    0x2200,
    0x0023,
    0x2203,
    0x0025,
    0x0026,
    0x220B,
    0x0028,
    0x0029,
    0x2217,
    0x002B,
    0x002C,
    0x2212,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    // 64 to 95: capital Greek
    0x2245,
    0x0391,
    0x0392,
    0x03A7,
    0x0394,
    0x0395,
    0x03A6,
    0x0393,
    0x0397,
    0x0399,
    0x03D1,
    0x039A,
    0x039B,
    0x039C,
    0x039D,
    0x039F,
    0x03A0,
    0x0398,
    0x03A1,
    0x03A3,
    0x03A4,
    0x03A5,
    0x03C2,
    0x03A9,
    0x039E,
    0x03A8,
    0x0396,
    0x005B,
    0x2234,
    0x005D,
    0x22A5,
    0x005F,
    // 96 to 127: small Greek
    0x203E,
    0x03B1,
    0x03B2,
    0x03C7,
    0x03B4,
    0x03B5,
    0x03C6,
    0x03B3,
    0x03B7,
    0x03B9,
    0x03D5,
    0x03BA,
    0x03BB,
    0x03BC,
    0x03BD,
    0x03BF,
    0x03C0,
    0x03B8,
    0x03C1,
    0x03C3,
    0x03C4,
    0x03C5,
    0x03D6,
    0x03C9,
    0x03BE,
    0x03C8,
    0x03B6,
    0x007B,
    0x007C,
    0x007D,
    0x223C,
    0,
    // 128 to 159: undefined
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 160 to 191
    0x20AC,
    0x03D2,
    0x2032,
    0x2264,
    0x2044,
    0x221E,
    0x0192,
    0x2663,
    0x2666,
    0x2665,
    0x2660,
    0x2194,
    0x2190,
    0x2191,
    0x2192,
    0x2193,
    0x00B0,
    0x00B1,
    0x2033,
    0x2265,
    0x00D7,
    0x221D,
    0x2202,
    0x2022,
    0x00F7,
    0x2260,
    0x2261,
    0x2248,
    0x2026,
    0x23D0,
    0x23AF,
    0x21B5,
    // 192 to 223
    0x2135,
    0x2111,
    0x211C,
    0x2118,
    0x2297,
    0x2295,
    0x2205,
    0x2229,
    0x222A,
    0x2283,
    0x2287,
    0x2284,
    0x2282,
    0x2286,
    0x2208,
    0x2209,
    0x2220,
    0x2207,
    0x00AE,
    0x00A9,
    0x2122,
    0x220F,
    0x221A,
    0x22C5,
    0x00AC,
    0x2227,
    0x2228,
    0x21D4,
    0x21D0,
    0x21D1,
    0x21D2,
    0x21D3,
    // 224 to 255
    0x25CA,
    0x2329,
    0x00AE,
    0x00A9,
    0x2122,
    0x2211,
    0x239B,
    0x239C,
    0x239D,
    0x23A1,
    0x23A2,
    0x23A3,
    0x23A7,
    0x23A8,
    0x23A9,
    0x23AA,
    0,
    0x232A,
    0x222B,
    0x2320,
    0x23AE,
    0x2321,
    0x239E,
    0x239F,
    0x23A0,
    0x23A4,
    0x23A5,
    0x23A6,
    0x23AB,
    0x23AC,
    0x23AD,
    0,
};

} // namespace

void LoadProgramFonts()
{
    // A local static is initialised once even when threads race for it. A folder that is missing
    // or refused on that first call is not tried again.
    static const bool loaded = [] {
        const QStringList folders =
            QString::fromUtf8(PEMBERIC_FONT_DIRS).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // Qt reads a font by its path. A font is given to it only when the walk finds that
        // nobody but root and this account could change the file or any folder on the way to
        // it (or put something else at its name): what Qt then reads by that path is what the
        // walk looked at. A font another account could change is left out, and the face falls
        // back to the system's.
        const auto trusted = [](const QString &path, mode_t kind) {
            const TrustedPath place = WalkTrustedPath(path);
            // Only the file type bits are compared: mode 0100644 masked with S_IFMT leaves
            // 0100000, which is S_IFREG.
            return place.refused.isEmpty() && place.exists && (place.info.st_mode & S_IFMT) == kind;
        };
        for (const QString &folder : folders) {
            if (!trusted(folder, S_IFDIR))
                continue;
            const QDir dir(folder);
            for (const QString &file : dir.entryList(kFontFiles, QDir::Files, QDir::Name)) {
                const QString path = dir.filePath(file);
                // A folder that passed does not settle its files: a file in it may itself belong
                // to another account or be writable by one.
                if (trusted(path, S_IFREG))
                    QFontDatabase::addApplicationFont(path);
            }
        }
        return true;
    }();
    (void)loaded;
}

QString FontFamilyFor(const QString &name)
{
    LoadProgramFonts();
    const QString trimmed = name.trimmed();
    for (const FontAlias &alias : kAliases) {
        if (trimmed.compare(QLatin1String(alias.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(alias.family);
    }
    // The outer blanks are gone here too, so " DejaVu Sans " gives "DejaVu Sans".
    return trimmed;
}

bool IsSymbolFont(const QString &name)
{
    // Trims and ignores case as FontFamilyFor does, so that the family and the code mapping are
    // chosen alike for the same name.
    return name.trimmed().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

int FontPixelSize(double points)
{
    // 20 points give 26.67, so 27 pixels; 7.875 points give exactly 10.5, which goes to the even
    // 10. Zero and negative sizes end as 1.
    const double pixels = RoundHalfEven(points * kScreenDpi / 72.0);
    return pixels < 1.0 ? 1 : static_cast<int>(pixels);
}

QFont MakeFontPixels(const QString &name, int pixelSize, bool bold, bool italic)
{
    LoadProgramFonts();
    QFont font(FontFamilyFor(name));
    // Qt refuses a pixel size of zero or less. A size set in pixels leaves the font's point size
    // at -1.
    font.setPixelSize(pixelSize < 1 ? 1 : pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    return font;
}

QFont MakeFont(const QString &name, double points, bool bold, bool italic)
{
    return MakeFontPixels(name, FontPixelSize(points), bold, italic);
}

namespace
{

bool IsCourierDrawingFace(const QFont &font)
{
    return font.family().compare(kCourierDrawing, Qt::CaseInsensitive) == 0;
}

} // namespace

QFont DrawingFont(const QFont &font)
{
    // A font already in the drawing face fails this test too, so a second call changes nothing.
    if (font.family().compare(kCourierMetrics, Qt::CaseInsensitive) != 0)
        return font;
    // The font may have been built without MakeFont, so the drawing face may not be loaded yet.
    LoadProgramFonts();
    QFont drawing = font;
    drawing.setFamily(kCourierDrawing);
    return drawing;
}

QFont MetricsFont(const QFont &font)
{
    // Undoes DrawingFont: size, weight and slant are kept, and only the family goes back.
    if (!IsCourierDrawingFace(font))
        return font;
    QFont metrics = font;
    metrics.setFamily(kCourierMetrics);
    return metrics;
}

InkRows InkBand(const QFont &font)
{
    // Test for these limits before adding a row offset to them, since the sum would overflow an
    // int.
    if (!IsCourierDrawingFace(font))
        return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // A font sized in points reports a pixel size of -1 and is converted here.
    const double em = font.pixelSize() > 0 ? font.pixelSize() : FontPixelSize(font.pointSizeF());
    const int ascent = QFontMetrics(MetricsFont(font)).ascent();
    // At 20 points the em is 27: 0.15 em is 4.05, so the first row is 4, and 0.22 em is 5.94, so
    // the last row is 6 below the ascent.
    return {static_cast<int>(RoundHalfEven(0.15 * em)),
            ascent + static_cast<int>(RoundHalfEven(0.22 * em))};
}

QChar SymbolToUnicode(int code)
{
    if (code < 32 || code > 255)
        return QChar(code);
    // Code 112 reads entry 80, which is 0x03C0, the small pi.
    const char16_t mapped = kSymbolFromSpace[static_cast<size_t>(code - 32)];
    // Code 240 has a 0 entry and so stays 240.
    return mapped == 0 ? QChar(code) : QChar(mapped);
}

QString GlyphText(const QString &text, const QString &fontName)
{
    QString out = text;
    const bool symbol = IsSymbolFont(fontName);
    // One character replaces one, so length and positions hold. Convert a text once only: Symbol
    // code 180 becomes 0x00D7, which a second pass would read as code 215 and turn into 0x22C5.
    for (QChar &ch : out) {
        const int code = ch.unicode();
        if (symbol)
            ch = SymbolToUnicode(code);
        else if (code >= 128 && code <= 159)
            ch = QChar(Cp1252ToUnicode(code));
    }
    return out;
}

} // namespace pf
