#include "records/class_tools/class_tools.h"

#include <cstdio>

namespace class_tools
{

int InstallProgram(const QStringList &)
{
    std::fputs("Not built yet.\n", stderr);
    return 1;
}

} // namespace class_tools
