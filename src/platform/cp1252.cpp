/*
 * Converts text between Windows-1252 codes, Unicode characters and file bytes. Codes and Unicode
 * differ only in 0x80 to 0x9F, where one table serves both directions: indexed by code one way,
 * searched by character the other. The string routines apply the single-character ones position by
 * position, so lengths never change.
 */
#include "platform/cp1252.h"

#include <array>

namespace pf
{

namespace
{

// Codes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

char16_t Cp1252ToUnicode(int code)
{
    if (code >= 0x80 && code <= 0x9F)
        return kHighControlBlock[code - 0x80];
    return static_cast<char16_t>(code);
}

int UnicodeToCp1252(char16_t unicode)
{
    // These ranges have equal code and character; 0x80 to 0x9F must go through the table.
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF))
        return unicode;
    for (int i = 0; i < static_cast<int>(kHighControlBlock.size()); ++i) {
        // For example, 0x20AC is found at index 0 and gives 0x80, while 0x0081 at index 1 gives
        // 0x81 again.
        if (kHighControlBlock[i] == unicode)
            return 0x80 + i;
    }
    return -1;
}

QString CodesToUnicode(const QString &codes)
{
    QString out(codes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char16_t c = codes[i].unicode();
        // The test keeps characters above 255 away from Cp1252ToUnicode, which expects a code.
        out[i] = QChar(c <= 0xFF ? Cp1252ToUnicode(c) : c);
    }
    return out;
}

bool ToCp1252(const QString &unicode, QString *codes)
{
    // Built apart from *codes, so a refusal halfway leaves no partial result there.
    QString out(unicode.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < unicode.size(); ++i) {
        // A surrogate half never has a code, so characters outside the BMP are refused too.
        const int code = UnicodeToCp1252(unicode[i].unicode());
        if (code < 0)
            return false;
        out[i] = QChar(code);
    }
    *codes = out;
    return true;
}

QByteArray EncodeCp1252(const QString &codes)
{
    QByteArray bytes(codes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char16_t c = codes[i].unicode();
        bytes[i] = static_cast<char>(c <= 0xFF ? c : '?');
    }
    return bytes;
}

QString DecodeCp1252Bytes(const QByteArray &bytes)
{
    QString codes(bytes.size(), Qt::Uninitialized);
    // The unsigned cast keeps bytes from 0x80 up at 128 to 255 where char is signed.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        codes[i] = QChar(static_cast<unsigned char>(bytes[i]));
    return codes;
}

} // namespace pf
