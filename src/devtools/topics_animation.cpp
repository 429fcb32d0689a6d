#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

namespace DocumentationTopics
{

void AnimationTypes(DocumentationPages &)
{
}

void MovingControls(DocumentationPages &)
{
}

} // namespace DocumentationTopics
