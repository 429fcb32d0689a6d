#pragma once
// Whole reads and writes of open files at a given offset, shared by the record files, their
// journals and the settings file.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace pf
{

// A path in the system's encoding.
QByteArray NativePath(const QString &path);

// Writes all size bytes at offset `at`, going on after interruptions; false with errno set
// otherwise (ENOSPC when the system took nothing).
bool WriteAll(int fd, const char *bytes, qint64 size, off_t at);
// Reads exactly size bytes at offset `at`; false with errno set otherwise (EIO when the file is
// shorter).
bool ReadAll(int fd, char *bytes, qint64 size, off_t at);

} // namespace pf
