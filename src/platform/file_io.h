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
// Reads the open file from its start into *into, up to `most` bytes or its end, whichever comes
// first (a caller that reads one byte past a bound learns that the file is longer); false with
// errno set when reading fails.
bool ReadUpTo(int fd, qint64 most, QByteArray *into);

} // namespace pf
