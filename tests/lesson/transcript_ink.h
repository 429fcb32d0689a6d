#pragma once
// Whether a surface's transcript accounts for the ink on it, cell by cell: the transcript's
// characters are drawn again in their fonts where they were drawn and compared with each cell's
// ink pixel by pixel, outside the drawing. A cell whose ink is not those glyphs, ink the
// transcript holds nothing over, or a character of the transcript where the surface shows none
// is a place where the transcript does not read what the screen shows.

#include "engine/text/draw_target.h"
#include "engine/text/transcript.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <vector>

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
