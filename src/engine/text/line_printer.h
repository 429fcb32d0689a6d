#pragma once
// The plain line printer of every surface on the cell grid (the lesson window and the boxes):
// no markup but Chr(13), which starts a new line; a line longer than the room left is cut at
// the last column whatever character stands there. What differs between surfaces is a
// LinePrinterTarget.

#include <QString>
#include <cstdint>

class LinePrinterTarget
{
  public:
    virtual ~LinePrinterTarget() = default;

    // The last column a line may use, read once per line.
    virtual int16_t columns() const = 0;
    // The print position's column, from 1, possibly fractional.
    virtual double column() = 0;
    // Draws a piece at the print position without moving it.
    virtual void textOut(const QString &piece) = 0;
    // To column 1 of the next row.
    virtual void lineFeed() = 0;
    // Moves the print position right by n cells.
    virtual void advance(int cells) = 0;
};

// Prints s at the print position. Ends at column 1 of the next row, or right after the text
// while gStayOnLine is 1. At most ten lines per call; more ends the program.
void RunLinePrinter(LinePrinterTarget &target, const QString &s);
