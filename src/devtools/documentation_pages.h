#pragma once
// What the pages of every documentation topic use of the browser: its new screens, page titles,
// print position and CONTINUE waits. The browser is the one implementation; each topic's pages
// are plain routines given it, so a topic reads as the sequence of calls it demonstrates.

#include <QString>
#include <QStringList>
#include <cstdint>

class DocumentationPages
{
  public:
    virtual ~DocumentationPages() = default;

    // A new screen: the lesson window cleared, every box, note label, picture and list hidden,
    // the caption "Scientific Notation", the print position at row 2, column 1.
    virtual void LessonNewScreen() = 0;
    // A CONTINUE wait. Return to Menu, Esc or a section-bar click leave the browser from here
    // (the call does not return then).
    virtual void LessonContinue() = 0;
    // Locate through the browser's own row and column.
    virtual void LessonLocate(double row, double col) = 0;

    // The page title: printed at row 3, column 1 and shown blue on white over exactly its own
    // cells.
    void Title(const QString &title);
    // A new screen with its title and the empty line below it.
    void NewPage(const QString &title);
    // Notes beside a listing, one per row from firstRow down, at one column, in a colour
    // (yellow unless told).
    void Notes(double col, double firstRow, const QStringList &notes, int32_t colour = 0xFFFF);
};
