#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

namespace DocumentationTopics
{

void DrawingRoutines(DocumentationPages &pages)
{
    // Not yet built: one page that waits until the browser is left.
    for (;;) {
        pages.LessonNewScreen();
        pages.LessonContinue();
    }
}

} // namespace DocumentationTopics
