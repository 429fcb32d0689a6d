#pragma once
// Watches the rectangle moves of the lesson window while a lesson runs: after every erasing move,
// no ink of the glyphs it carried may stay where they were. A glyph that reaches beyond the moved
// rectangle (a raised digit over the top of its row, a descender below it) would leave the part
// outside behind.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <vector>

struct MoveSeen;

// Ink of the moved rectangle's glyphs that lay outside it: pixels within 4 rows above or below
// it, of a colour other than the background, touching a pixel of the same colour inside it.
std::vector<QPoint> InkAcrossTheEdges(const QImage &image, const QRect &r, QRgb background);

// While it lives, every move of the lesson window is watched; each mark left behind is counted
// and the first one is reported as a test failure, with a picture of the window after that move
// saved in the test output folder as `picture`.png.
class MoveMarksWatch
{
  public:
    explicit MoveMarksWatch(QString picture = QStringLiteral("move_left_a_mark"));
    ~MoveMarksWatch();
    MoveMarksWatch(const MoveMarksWatch &) = delete;
    MoveMarksWatch &operator=(const MoveMarksWatch &) = delete;

    int moves() const { return moves_; }
    int marks() const { return marks_; }

  private:
    void witness(const MoveSeen &move);

    QString picture_;
    QImage before_;
    int moves_ = 0;
    int marks_ = 0;
};
