#pragma once
// What sits at a path where a regular file was expected, in words for a message.

#include <QString>
#include <sys/types.h>

namespace pf
{

// "it is a pipe", "it is a folder", "it is a device" or "it is a socket"; "it is not a regular
// file" for anything else.
QString DescribeNotRegular(mode_t mode);

// The same for what sits at the path now, a link followed as an open follows it ("it is a link
// that leads nowhere" for one that leads nowhere). Empty when a regular file or nothing is there.
QString DescribeNotRegularAt(const QString &path);

} // namespace pf
