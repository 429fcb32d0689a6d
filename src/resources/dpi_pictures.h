#pragma once
// The pictures of the DPI warning, drawn by the program.

#include <QImage>
#include <QStringList>

// The 60 x 63 warning sign: a yellow triangle with a black edge and exclamation mark, on the
// form's grey.
QImage WarningSignPicture();

// The 616 x 250 instruction picture of Windows version 1 (XP), 2 (Vista) or 3 (7): the same
// heading, advice, numbered steps and closing note as the printed page. Any other version gives
// a null image.
QImage DpiInstructionsPicture(int version);

// The printed instructions of Windows version 1 (XP), 2 (Vista) or 3 (7): the title line, then
// the body lines (an empty string is an empty line). Any other version has no lines.
QStringList DpiInstructionLines(int version);
