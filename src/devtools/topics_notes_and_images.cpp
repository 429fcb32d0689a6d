#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

namespace DocumentationTopics
{

void NoteLabels(DocumentationPages &)
{
}

void StoredImages(DocumentationPages &)
{
}

void TransparentImages(DocumentationPages &)
{
}

} // namespace DocumentationTopics
