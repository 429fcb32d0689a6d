#pragma once
// The shapes the characters drawn otherwise than in a font (with lines, in a font of symbols,
// from the glyph sheet, the integral sign) must show, kept with the tests in a file of their own
// (lesson/drawn_character_shapes.txt), apart from any drawing the ink check looks at: a
// character drawn in its background's colour, or not drawn at all, leaves its cell showing less
// than its shape.
//
// The file holds one shape a block: a line "= <character>\t<family>\t<left> <top>" (the family as
// the transcript names how the character was drawn, TranscriptCell::drawnAs; left and top the
// offset of the block's first column and row from the character's print position), then the
// block's rows, "#" where the character sets a pixel and "." where it does not, then a blank
// line. Lines starting with "#" before a block are comments.

#include <QPoint>
#include <QString>
#include <map>
#include <utility>
#include <vector>

// The pixels a character sets, from its print position.
using DrawnShape = std::vector<QPoint>;
// The shapes by character and family.
using DrawnShapes = std::map<std::pair<QString, QString>, DrawnShape>;

// The shapes in the file's text; a block it cannot read is left out.
DrawnShapes ParseDrawnShapes(const QString &text);
// The text of the file holding the shapes, with the comment (lines without their "# ") on top.
QString FormatDrawnShapes(const DrawnShapes &shapes, const QString &comment);

// The shapes kept with the tests, read once; a file that cannot be read ends the program.
const DrawnShapes &KeptDrawnShapes();
