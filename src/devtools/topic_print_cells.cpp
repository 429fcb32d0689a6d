// Topic 8: the print-cell table of the mixture problems. It shows the table, names its controls,
// walks down the list of its SUBs with one explanation each, and ends with the code that fills
// and moves a table, run live beside its listing.

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "engine/boxes/comment_box.h"
#include "engine/boxes/print_cells.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/path_animation.h"
#include "engine/text/grid.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "platform/colors.h"

#include <QChar>
#include <QString>
#include <array>

namespace DocumentationTopics
{

namespace
{

const QString kTitle = QStringLiteral("Using Print Cells");

using pf::vbBlack;
using pf::vbCyan;
using pf::vbWhite;
using pf::vbYellow;

// The SUBs of the table as page 3 lists them, from row 9 down.
constexpr double kFirstEntryRow = 9;
const std::array<QString, 7> kEntries = {
    QStringLiteral("- picPrintCellBoxPrepare1"), QStringLiteral("- picPrintCellBoxPrepare2"),
    QStringLiteral("- picPrintCellBoxPrepare3"), QStringLiteral("- picPrintCellBoxShow"),
    QStringLiteral("- picPrintCellBoxHide"),     QStringLiteral("- picPrintCellBoxPrint"),
    QStringLiteral("- picPrintCellBoxMove"),
};

// One step of the walk down the list: whiteCount entries from firstWhite, which the step before
// explained, go back to white and the cyanCount entries right below them turn cyan, each
// printed again on its own row.
void Highlight(int firstWhite, int whiteCount, int cyanCount)
{
    Locate(kFirstEntryRow + firstWhite, 1);
    for (int i = 0; i < whiteCount; ++i)
        kbColorPrint(kEntries[firstWhite + i], vbWhite);
    for (int i = 0; i < cyanCount; ++i)
        kbColorPrint(kEntries[firstWhite + whiteCount + i], vbCyan);
}

void WhatItIsFor(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrapNarrow(QStringLiteral("In some kinds of problems it helps to have a table or grid ") +
                       QStringLiteral("to represent the quantities and variables. ") +
                       QStringLiteral("Mixture problems are one example."),
                   38);
    pages.LessonContinue();

    Locate(11, 1);
    WordWrap(QStringLiteral("Below you see the table i used in the lesson on mixture problems."));
    float row = 14;
    picPrintCellBoxPrepare1(row);
    picPrintCellBoxShow();
    pages.LessonContinue();
}

void TheControls(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral("The print cell table contains these controls:"));
    kbPrint();
    WordWrapIndent(QStringLiteral("* a picture control that displays the outer box everything "
                                  "appears in: \\cpicPrintCellBox\\z"),
                   3);
    pages.LessonContinue();

    kbPrint();
    WordWrapIndent(
        QStringLiteral("* a control array for the print cells that we display the data ") +
            QStringLiteral("in: \\cpicPrintCell(1-12)\\z"),
        3);
    pages.LessonContinue();

    kbPrint();
    WordWrapIndent(QStringLiteral("* a control array to display the labels that appear in the ") +
                       QStringLiteral("margin: \\clblPrintCell(1-6)\\z"),
                   3);
    pages.LessonContinue();
}

void TheRoutines(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    WordWrap(QStringLiteral(
        "Here are the SUBs i have for working with the print cell box and its contents:"));
    kbPrint();
    for (const QString &entry : kEntries)
        WordWrap(entry);
    pages.LessonContinue();

    kbDrawHorizLine(16, 1, 40, 2);

    Highlight(0, 0, 1);
    Locate(17, 1);
    WordWrap(QStringLiteral("\\cSUB picPrintCellBoxPrepare1\\z was custom coded to achieve the ") +
             QStringLiteral("particular look i wanted for the table in the ") +
             AddQuotes(QStringLiteral("mixture problems")) + QStringLiteral(" lesson."));
    pages.LessonContinue();

    WipeAndErase(QStringLiteral("U"), 21, 4, 50);
    Highlight(0, 1, 2);
    Locate(17, 1);
    // The hard space keeps "SUB" on the line of the name it belongs to.
    WordWrap(QStringLiteral("\\cSUB picPrintCellBoxPrepare2\\z and \\cSUB") + QChar(255) +
             QStringLiteral("picPrintCellBoxPrepare3\\z ") +
             QStringLiteral("will be custom coded to achieve the particular look i need ") +
             QStringLiteral("for other lessons."));
    pages.LessonContinue();

    WipeAndErase(QStringLiteral("U"), 21, 4, 50);
    Highlight(1, 2, 2);
    Locate(17, 1);
    WordWrap(QStringLiteral("\\cSUB picPrintCellBoxShow\\z makes the print cell box visible.") +
             QChar(13) + QChar(13) +
             QStringLiteral("\\cSUB picPrintCellBoxHide\\z makes the print cell box invisible."));
    pages.LessonContinue();

    WipeAndErase(QStringLiteral("U"), 22, 5, 50);
    Highlight(3, 2, 1);
    Locate(17, 1);
    WordWrap(QStringLiteral("\\cSUB picPrintCellBoxPrint\\z makes it easy to print in a print "
                            "cell.  ") +
             QStringLiteral("In this example, \\ywstring$\\z is printed in print cell 1, in "
                            "black.  ") +
             QStringLiteral("Text is always centered."));
    Locate(22.5, 1.5);
    kbColorPrint(QStringLiteral("picPrintCellPrint 1, wstring$, vbBlack"), vbYellow);
    pages.LessonContinue();

    // A thin blank band from just below the yellow line up to the rule takes the explanation
    // and the line away.
    Anim2(23.7, 1, 40, 0.1, 1, 6.7, 50, 1);
    Highlight(5, 1, 1);
    Locate(17, 1);
    WordWrap(QStringLiteral(
                 "\\cSUB picPrintCellBoxMove\\z lets you animate the movement of the print ") +
             QStringLiteral("cell box to make room for other text or the explanation."));
    pages.LessonContinue();
}

void TheCodeRunLive(DocumentationPages &pages)
{
    pages.NewPage(kTitle);
    Locate(4.5, 1);
    WordWrap(QStringLiteral("Here's the code that produced the print cell box at the bottom, "
                            "and does the movement."));
    picCommentBoxPrepare2(1, 8, 0.5, 40, 5.5, vbCyan, vbBlack, 11, 0);
    picCommentBoxShow(1);
    picCommentBoxWordWrap(1, QStringLiteral("picPrintCellBoxPrepare1 14"));
    picCommentBoxWordWrap(1, QStringLiteral("picPrintCellBoxShow"));
    picCommentBoxWordWrapIndent(1,
                                QStringLiteral("picPrintCellPrint 1, ") +
                                    AddQuotes(QStringLiteral("3.45")) + QStringLiteral(", vbBlack"),
                                3);
    picCommentBoxWordWrapIndent(1,
                                QStringLiteral("picPrintCellPrint 2, ") +
                                    AddQuotes(QStringLiteral("4.56")) + QStringLiteral(", vbBlack"),
                                3);
    picCommentBoxWordWrapIndent(1, QStringLiteral("GoSub 1900"), 3);
    picCommentBoxWordWrapIndent(1,
                                QStringLiteral("picPrintCellBoxMove 2.5, 0, ") +
                                    AddQuotes(QString()) + QStringLiteral(", 100"),
                                3);
    picCommentBoxWordWrapIndent(1, QStringLiteral("GoSub 1900"), 3);

    float row = 14;
    picPrintCellBoxPrepare1(row);
    picPrintCellBoxShow();
    picPrintCellPrint(1, QStringLiteral("3.45"), vbBlack);
    picPrintCellPrint(2, QStringLiteral("4.56"), vbBlack);
    pages.LessonContinue();

    // Only the rows move, so the direction letter is never read.
    float rows = 2.5f;
    float cols = 0;
    QString first;
    picPrintCellBoxMove(rows, cols, first, 100);
    pages.LessonContinue();
}

} // namespace

void PrintCells(DocumentationPages &pages)
{
    WhatItIsFor(pages);
    TheControls(pages);
    TheRoutines(pages);
    TheCodeRunLive(pages);
}

} // namespace DocumentationTopics
