#pragma once
// Whether a surface's transcript accounts for the ink on it, cell by cell: the transcript's
// characters are drawn again in their fonts where they were drawn and compared with each cell's
// ink pixel by pixel, outside the drawing; a character drawn otherwise (lines, the glyph sheet, a
// font of symbols) is looked for as the pixels the renderer set in its cell. A cell whose ink is
// not those glyphs, ink the transcript holds nothing over, or a character of the transcript
// where the surface does not show it is a place where the transcript does not read what the
// screen shows.

#include "engine/text/draw_target.h"
#include "engine/text/transcript.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <vector>

namespace pf
{
class PictureBox;
}

struct InkMismatch {
    int row;
    int col;
    QString what; // what is wrong there, in words
};

// The mismatches of the surface (its picture as `image`, its cells as `frame`) against the
// transcript's cells of it and the pixels it knows were drawn.
std::vector<InkMismatch> InkMismatches(const QImage &image, const DrawSurface &frame,
                                       const std::vector<TranscriptCell> &cells,
                                       const QRegion &drawing, int32_t background);

// One surface's mismatches against its own picture, in the frame of cells its transcript uses
// (`cells` and `drawing` as the transcript holds them, or changed by a test).
std::vector<InkMismatch> SurfaceInkMismatches(const pf::PictureBox &surface,
                                              const std::vector<TranscriptCell> &cells,
                                              const QRegion &drawing);

// A surface of the lesson window the ink check covers, with the name it reports it by.
struct InkSurface {
    QString name; // "lesson window", "answer box A", "explanation box 1", "comment box 2", ...
    const pf::PictureBox *box;
};
// The surfaces of the loaded lesson window that show and whose text the transcript or the probe
// reports: the lesson panel, the answer boxes, the two explanation boxes, the comment boxes and
// the notes whenever they show, whether or not the transcript holds anything on them (ink that
// no report accounts for is a fault too), and the graph panels and the menu boxes, surfaces for
// pictures, when the transcript holds text on them.
std::vector<InkSurface> InkSurfaces(const Transcript &transcript);

struct NamedInkMismatch {
    QString surface;
    InkMismatch at;
};
// The mismatches of every surface InkSurfaces names, against the transcript.
std::vector<NamedInkMismatch> WindowInkMismatches(const Transcript &transcript);
