/*
 * Prints the title and side notes of a documentation page, clearing the screen before the title.
 */
#include "devtools/documentation_pages.h"

#include "engine/graphics/cell_drawing.h"
#include "engine/text/grid.h"

void DocumentationPages::Title(const QString &title)
{
    Locate(3, 1);
    kbPrint(title);
    kbDrawBoxInverse(3, 1, 3, title.size());
}

void DocumentationPages::NewPage(const QString &title)
{
    LessonNewScreen();
    Title(title);
    kbPrint();
}

void DocumentationPages::Notes(double col, double firstRow, const QStringList &notes,
                               int32_t colour)
{
    // Kept fractional: from 2.5, three notes land on rows 2.5, 3.5 and 4.5.
    double row = firstRow;
    for (const QString &note : notes) {
        Locate(row++, col);
        kbColorPrint(note, colour);
    }
}
