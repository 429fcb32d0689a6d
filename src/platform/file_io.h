#pragma once
// Whole reads and writes of open files at a given offset, shared by the record files, their
// journals and the settings file.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace pf
{

// A path as the system holds its bytes, and back. A name's bytes need not be UTF-8 (a folder
// made with mkdir $'m\xff\xfe'): each byte that is no part of a UTF-8 character is carried in
// the text as the lone surrogate U+DC80 + (byte - 0x80), which no UTF-8 text holds, so that a path
// read from the command line or from a folder comes back to the very same bytes, never to a
// stand-in character that names another file (Qt's own decoding would make it U+FFFD).
QByteArray NativePath(const QString &path);
QString PathOfNative(const QByteArray &bytes);
// Every way a path comes to the tools as text, each keeping every byte: an environment variable
// (PEMBERIC_SETTINGS, HOME), the working folder, a path made whole from it, and the real path
// the system resolves a path to (empty where it resolves to nothing). Qt's own readings of these
// would drop a leading U+FEFF and put U+FFFD for a byte that is not UTF-8, naming another file.
QString EnvironmentPath(const char *name);
// This account's home as HOME names it ("/" where it names none), as QDir::homePath gives it.
QString HomeFolder();
QString WorkingFolder();
QString WholePath(const QString &path);
QString ResolvedPath(const QString &path);
// Whether a path's text carries bytes that are not UTF-8 (as PathOfNative carries them).
bool HoldsNonUtf8Bytes(const QString &path);

// The length of the UTF-8 character whose bytes start at `at`, and that character in *character
// when asked; 0 where the bytes there are none (a stray or cut byte, an overlong form, a
// surrogate, past U+10FFFF).
int Utf8At(const QByteArray &bytes, qsizetype at, char32_t *character = nullptr);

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
