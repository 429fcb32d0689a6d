#pragma once
// The lesson-text markup, as every printer of the program reads it: a backslash and one of the
// letters "bcgkmrwyz" switches the colour, "^" ... "^" is an exponent run, Chr(250) ... Chr(250)
// a subscript run, Chr(13) a line break, Chr(255) a hard space. The word wraps of the lesson
// window and of the boxes share this reader; each box only differs in its normal colour.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr QChar kExponentMarker = QChar('^');
inline constexpr QChar kSubscriptMarker = QChar(250);
inline constexpr QChar kLineBreak = QChar(13);
inline constexpr QChar kHardSpace = QChar(255);

// The colour of a letter of "bcgkmrwyz" (either case); z is the box's normal colour. Nothing for
// any other character. An empty letter (a backslash that ends the text) counts as the first
// entry, blue, as the reader has always done.
std::optional<int32_t> MarkupColour(const QString &letter, int32_t normalColour);

struct ColourSegment {
    QString text;
    int32_t colour;
};

// Splits a text into its colour segments. A text without a backslash is one segment in the
// normal colour. An escape whose letter is the text's last character is ignored (unless it is
// also the first). A letter outside "bcgkmrwyz" is a programming error in lesson text: the
// program ends at once, before anything is printed.
std::vector<ColourSegment> SplitColourSegments(const QString &s, int32_t normalColour);

// s with every blank inside an exponent or subscript run replaced by "X".
QString MaskSpacesInExponents(const QString &s);
// s without its "^" and Chr(250): its length is the number of cells the text fills.
QString StripExponentMarkers(const QString &s);
// True when both markers come in pairs and neither lies inside a run of the other.
bool ExponentMarkersBalanced(const QString &s);
// s with every run of blanks reduced to one blank.
QString CollapseDoubleSpaces(const QString &s);
