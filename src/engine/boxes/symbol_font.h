#pragma once
// Characters the lesson font cannot show, printed in the Symbol font at a cell of the lesson
// window (target 0) or of the wiper box (a negative target), bold, in the colour and size given
// (16 points when none is), through BoxWordWrap: the character's cell starts at the cell's print
// position and the box's stored print position moves past the character and one blank. A positive
// target ends the program.

#include <cstdint>
#include <optional>

// The right arrow (Symbol code 174), as in h approaching 0.
void PrintSymbolFontArrow(int16_t target, double row, double col, int32_t colour,
                          std::optional<double> size = std::nullopt);
// The capital sigma (Symbol code 83) of a sum.
void PrintSymbolFontSigma(int16_t target, double row, double col, int32_t colour,
                          std::optional<double> size = std::nullopt);
