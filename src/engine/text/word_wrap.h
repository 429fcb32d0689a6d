#pragma once
// Word wrap of marked-up lesson text on a fixed grid of 16 x 25-pixel cells.
//
// One engine serves the lesson window and every box. An outer call expands the text's shorthand,
// splits it into colour segments and prints each segment; a segment is split at its Chr(13)s and
// laid out in pieces that break at blanks, never inside an exponent or subscript run and never at
// a hard space. What differs between the surfaces is a WrapTarget: which shorthand it reads,
// how it keeps a word together across colour segments (the lesson window looks ahead into the
// following segments; the boxes mark a segment that joins the next one), its normal colour, its
// width, its line feed and how it prints a piece.
//
// A word that can be placed on no line (longer than the room from the line start to the right
// column) is cut at the right column and continued on the next line, as kbPrint does, so that
// printing always ends.

#include <QString>
#include <cstdint>

// ---- The state every word wrap of the program shares. They never nest. --------------------
extern int16_t gWrapNarrow; // 1: wrap at gWrapNarrowWidth columns instead of the default
extern float gWrapNarrowWidth;
extern int16_t gWrapIndent; // 1: continuation lines start at column gWrapIndentCol
extern float gWrapIndentCol;
extern int16_t gWrapInSegment; // 1 while an outer call prints its colour segments
extern QString gWrapLookAhead; // the segments after the one being printed, run blanks masked
extern int16_t gInExponent;    // 1 while a box prints an exponent run
extern int16_t gSegmentJoins;  // -1: the piece continues, without a blank, in the next one
extern int16_t gSegmentJoinsSaved;
extern QString gWrapPiece;        // the run being handed to a box's segment printer
extern int16_t gExtraLineSpacing; // extra pixels per wrapped line feed of the lesson window

// Which shorthand a surface reads before the markup.
enum class WrapMacros {
    Full,       // the text macros and all character escapes (lesson window, wiper box)
    QuotesOnly, // only "~" (second wiper box, geometry box, comment boxes)
};

// How a surface keeps a word together when it runs on into the next colour segment.
enum class WrapBreaks {
    // The lesson window: a piece without a trailing blank is measured together with the first
    // word of the following segments (FindWrapBreak); pieces keep their runs and are printed
    // with their exponents and subscripts in place.
    LookAhead,
    // The boxes: a segment, and each run of a line, is marked as joining the next when that one
    // does not begin with a blank; a joining piece may not end exactly at the right column.
    // Exponent characters are printed one by one; there are no subscripts.
    SegmentJoins,
};

// A surface the word wrap prints on. The lesson window's target lives in word_wrap.cpp; each
// box supplies its own.
class WrapTarget
{
  public:
    virtual ~WrapTarget() = default;

    virtual WrapMacros macros() const = 0;
    virtual WrapBreaks breaks() const = 0;
    // A wrap narrower than this ends the program with "The value of wid is too small".
    virtual double minimumWidth() const { return 0; }
    // True when a joining segment may use one column less (the comment boxes).
    virtual bool joinNarrowsWidth() const { return false; }

    // The wrap width in columns when no narrow width is set.
    virtual double columns() const = 0;
    // Colour z: the surface's normal text colour, read when a call starts and when it ends.
    virtual int32_t normalColour() const = 0;
    virtual void setColour(int32_t colour) = 0;
    // The print position's column, from 1, possibly fractional.
    virtual double column() = 0;
    // The wrap line feed: to the line start (column 1, or the indent column), one line down.
    virtual void wrapLineFeed() = 0;

    // LookAhead: prints a piece with its runs; the print position ends right after it.
    virtual void printPiece(const QString &piece);
    // SegmentJoins: draws plain characters without moving the print position...
    virtual void printPlain(const QString &piece);
    // ...and an exponent run, moving one column per character; joinsRun when the piece goes on
    // the raised run of the piece before it (one run may come in pieces of one character)...
    virtual void printExponent(const QString &piece, bool joinsRun);
    // ...and moves the print position right by n cells.
    virtual void advance(int cells);
};

// x of the wrap's line start on a grid whose column 1 is at leftMargin: column 1, or the indent
// column while gWrapIndent is 1 (rounded to the pixel, a half to the even one).
int16_t WrapLineStartX(int16_t leftMargin, int16_t cellWidth);

// Prints s on the target with markup and word wrap (see the top of this file).
void RunWordWrap(WrapTarget &target, const QString &s);

// ---- The lesson window. -------------------------------------------------------------------
// Prints s at the print position with markup and wrap at gNumCols (or the narrow width), then
// starts the next line unless gStayOnLine is 1.
void WordWrap(const QString &s);
// WordWrap that stays on the line after the text.
void WordWraps(const QString &s);
// Continuation lines start at column col; afterwards the print position is at column 1.
void WordWrapIndent(const QString &s, float col);
// Wraps at wid columns (at least 10).
void WordWrapNarrow(const QString &s, int16_t wid);
void WordWrapIndentNarrow(const QString &s, float col, int16_t wid);
// Wraps at column 38.
void WordWrap38(const QString &s);

// Where the lesson window's wrap breaks a piece printed from startCol with the last column
// rightCol, given gWrapLookAhead: -1 it fits whole; -3 it fits but for its trailing blank;
// -2 nothing fits on this line; 0 its leading blank is the break; n the break is the blank
// after character n.
int16_t FindWrapBreak(int16_t startCol, int16_t rightCol, const QString &piece);
