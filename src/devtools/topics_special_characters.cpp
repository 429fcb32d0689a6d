/*
 * Defines two topic entry points that return at once, drawing nothing.
 */
#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"

namespace DocumentationTopics
{

void SpecialCharacters(DocumentationPages &)
{
}

void Exponents(DocumentationPages &)
{
}

} // namespace DocumentationTopics
