#pragma once
// The program's texts are strings of character codes 0 to 255 in the Windows-1252 code page,
// one QChar per code (QChar(code)), exactly as they are stored in the record files. These
// routines turn codes into the Unicode characters a font draws, Unicode text typed by the user
// into codes, and code strings into file bytes and back.

#include <QByteArray>
#include <QString>

namespace pf
{

// The Unicode character of a code 0-255. Codes 128-159 follow Windows-1252 (128 is the euro
// sign); the five codes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) and every other code
// map to the same value.
char16_t Cp1252ToUnicode(int code);

// The code of a Unicode character, or -1 when Windows-1252 has no code for it.
int UnicodeToCp1252(char16_t unicode);

// Codes -> Unicode text for drawing or for a Qt widget. Characters above 255 (which a code
// string never holds) are passed through unchanged.
QString CodesToUnicode(const QString &codes);

// Unicode text -> codes. Returns false, and leaves *codes untouched, when a character has no
// code (a Chinese character, an emoji); the caller decides what to tell the user.
bool ToCp1252(const QString &unicode, QString *codes);

// Codes -> bytes for a file. A character above 255 cannot be stored and is written as "?"
// (the usual replacement character of a code-page conversion) rather than cut to a wrong byte.
QByteArray EncodeCp1252(const QString &codes);

// Bytes of a file -> codes (each byte becomes the character with the same code).
QString DecodeCp1252Bytes(const QByteArray &bytes);

} // namespace pf
