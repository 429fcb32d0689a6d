#pragma once
// The legend of the progress codes that the main menu shows below its progress column.

#include <QImage>

// Width and height of the legend picture in pixels.
inline constexpr int kProgressLegendWidth = 206;
inline constexpr int kProgressLegendHeight = 92;

// A small table headed "Progress Code Legend": the blue check mark for a passed test, the red
// "W" for work in progress and the red "T" for a test taken and not passed, each with its
// meaning, drawn as the menu draws the marks.
QImage ProgressLegendPicture();
