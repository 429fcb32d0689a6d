#pragma once
// What sits at a path where a regular file was expected, in words for a message.

#include <QString>
#include <sys/types.h>

namespace pf
{

// "it is not a regular file but a pipe", and the same of a folder, a device or a socket; "it is
// not a regular file" for anything else.
QString DescribeNotRegular(mode_t mode);

// The permission bits as four octal digits, as chmod takes them ("0664", "3775").
QString OctalMode(mode_t mode);

} // namespace pf
