#pragma once
// Fonts of the drawing surfaces. The program asks for the fonts of a Windows machine by name
// ("Courier New", "Times New Roman", "Arial", "MS Sans Serif", "Tahoma", "Symbol"); they are
// served by free fonts loaded from the folders the build names, and sized in pixels as on a 96 dpi
// screen, so that the lesson font keeps its 16-pixel cells.
//
// Courier New is served by Liberation Mono, which has its metrics. On the drawing surfaces (the
// lesson window and its boxes) it is drawn in a typewriter face, Nimbus Mono PS, whose glyphs are
// shaped and placed as Courier New's are, but laid out in Liberation Mono's cells: the same
// ascent, height and advances. Its ink is kept inside the band of the cell that Courier New's ink
// fills (InkBand), so that repainting a cell's background from 4 pixels below its top, as the
// lesson window does at 20 points, leaves nothing behind. Widgets and paper keep Liberation Mono,
// whose letters never join (the drawing face has ligatures such as "ff").

#include <QChar>
#include <QFont>
#include <QString>

namespace pf
{

inline constexpr double kScreenDpi = 96.0;

// Loads the fonts from the build's font folders. Runs once; every function below calls it.
void LoadProgramFonts();

// The family that draws a font name ("Courier New" -> "Liberation Mono"), matched without
// regard to case; names without a stand-in pass through unchanged.
QString FontFamilyFor(const QString &name);

// True for "Symbol", whose character codes are not the characters they stand for.
bool IsSymbolFont(const QString &name);

// Pixel size of a point size at 96 dpi, a half to even, at least 1 (20 points -> 27 pixels).
int FontPixelSize(double points);

// A font for pixel-exact drawing: full hinting (whole-pixel advances), no kerning, no shaping,
// no antialiasing. Courier New bold 20 advances exactly 16 pixels per character.
QFont MakeFont(const QString &name, double points, bool bold, bool italic = false);
QFont MakeFontPixels(const QString &name, int pixelSize, bool bold, bool italic = false);

// The font a drawing surface draws `font` in: the font itself, except Courier New's drawing face
// in place of its metric face.
QFont DrawingFont(const QFont &font);

// The font whose metrics lay text out in `font`: the font itself, except for the drawing face of
// Courier New, whose cells come from its metric-compatible face.
QFont MetricsFont(const QFont &font);

// The rows of a cell, counted from the top of the print position, that text in `font` may ink:
// [first, last]. Unlimited ({INT_MIN, INT_MAX}) except for Courier New's drawing face, whose ink
// stays from 0.15 em below the top to 0.22 em below the baseline (rows 4 to 28 at 20 points).
struct InkRows {
    int first;
    int last;
};
InkRows InkBand(const QFont &font);

// The Unicode character drawn for a code of the Symbol font (112 -> pi, 174 -> right arrow).
// Codes the font leaves undefined map to themselves.
QChar SymbolToUnicode(int code);

// A text as it is drawn in the named font. Texts hold single-byte codes 0 to 255; in the Symbol
// font every code becomes its Symbol character, in any other font the codes 128 to 159 become
// their Windows-1252 characters (160 to 255 are already the same in Unicode).
QString GlyphText(const QString &text, const QString &fontName);

} // namespace pf
