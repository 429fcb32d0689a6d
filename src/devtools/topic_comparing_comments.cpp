#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

namespace DocumentationTopics
{

void ComparingComments(DocumentationPages &)
{
}

} // namespace DocumentationTopics
