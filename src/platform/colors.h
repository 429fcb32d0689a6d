#pragma once
// Colours as the program stores them: 32-bit values laid out 00BBGGRR, red in the low byte
// (&HFF is red, &HFF0000 blue). Qt's QRgb is AARRGGBB; these helpers convert between the two.

#include <QColor>
#include <cstdint>

namespace pf
{

constexpr int32_t Rgb(int red, int green, int blue)
{
    return static_cast<int32_t>((static_cast<uint32_t>(blue & 0xFF) << 16) |
                                (static_cast<uint32_t>(green & 0xFF) << 8) |
                                static_cast<uint32_t>(red & 0xFF));
}

constexpr int RedOf(int32_t colour)
{
    return colour & 0xFF;
}
constexpr int GreenOf(int32_t colour)
{
    return (colour >> 8) & 0xFF;
}
constexpr int BlueOf(int32_t colour)
{
    return (colour >> 16) & 0xFF;
}

// Opaque QRgb of a colour; the high byte of the colour is ignored.
constexpr QRgb ToQRgb(int32_t colour)
{
    return qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Colour of a QRgb; its alpha is ignored.
constexpr int32_t FromQRgb(QRgb rgb)
{
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

inline constexpr int32_t vbBlack = 0x000000;
inline constexpr int32_t vbRed = 0x0000FF;
inline constexpr int32_t vbGreen = 0x00FF00;
inline constexpr int32_t vbYellow = 0x00FFFF;
inline constexpr int32_t vbBlue = 0xFF0000;
inline constexpr int32_t vbMagenta = 0xFF00FF;
inline constexpr int32_t vbCyan = 0xFFFF00;
inline constexpr int32_t vbWhite = 0xFFFFFF;

} // namespace pf
