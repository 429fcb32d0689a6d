#pragma once
// The pages of the documentation browser's topics 0 to 13, one routine per topic (14 to 16 are
// the browser's own). Each runs its pages from its first new screen to its last wait and
// returns; the browser then shows its menu again. Any wait may leave the browser instead.

class DocumentationPages;

namespace DocumentationTopics
{

void ExperimentalPrinting(DocumentationPages &pages);   // 0
void NoteLabels(DocumentationPages &pages);             // 1
void StoredImages(DocumentationPages &pages);           // 2
void TransparentImages(DocumentationPages &pages);      // 3
void ShadowedHeadings(DocumentationPages &pages);       // 4
void ExplorationsInPrinting(DocumentationPages &pages); // 5
void CommentBoxes(DocumentationPages &pages);           // 6
void ComparingComments(DocumentationPages &pages);      // 7
void PrintCells(DocumentationPages &pages);             // 8
void AnimationTypes(DocumentationPages &pages);         // 9
void MovingControls(DocumentationPages &pages);         // 10
// Never returns: its pages repeat until a wait leaves the browser.
[[noreturn]] void DrawingRoutines(DocumentationPages &pages); // 11
void SpecialCharacters(DocumentationPages &pages);            // 12
void Exponents(DocumentationPages &pages);                    // 13

} // namespace DocumentationTopics
