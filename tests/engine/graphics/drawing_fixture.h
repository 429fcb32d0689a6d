#pragma once
// A loaded lesson window cleared to blue, plus stand-in boxes for the drawing targets that other
// parts of the program build (the wiper box and a comment box), with helpers that read the
// drawing back: the bounding box of a colour and the pixels that changed.

#include "engine/text/draw_target.h"
#include "engine/text/lesson_window_fixture.h"
#include "support/scripted_questions.h"

#include <QRect>
#include <memory>

class DrawingTest : public LessonWindowTest
{
  protected:
    static constexpr int16_t kCommentBox = 2;

    void SetUp() override
    {
        LessonWindowTest::SetUp();
        gDrawTarget = 0;
        panel().setDrawMode(13);
        panel().setFillStyle(pf::vbFSTransparent);
        wiper = std::make_unique<pf::PictureBox>();
        comment = std::make_unique<pf::PictureBox>();
        for (pf::PictureBox *box : {wiper.get(), comment.get()}) {
            box->setBorderStyle(0);
            box->resize(400, 200);
            box->setBackColor(pf::vbWhite);
        }
        RegisterDrawTargetBox(-1, wiper.get());
        RegisterDrawTargetBox(kCommentBox, comment.get());
    }
    void TearDown() override
    {
        RegisterDrawTargetBox(-1, nullptr);
        RegisterDrawTargetBox(kCommentBox, nullptr);
        gDrawTarget = 0;
        LessonWindowTest::TearDown();
    }

    // The smallest rectangle holding every pixel of the colour (null when there is none).
    static QRect Extent(const QImage &img, int32_t colour)
    {
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pf::FromQRgb(img.pixel(x, y)) == colour)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    static int Count(const QImage &img, int32_t colour, QRect area = QRect())
    {
        if (area.isNull())
            area = img.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (pf::FromQRgb(img.pixel(x, y)) == colour)
                    ++n;
        return n;
    }
    static int32_t At(const QImage &img, int x, int y) { return pf::FromQRgb(img.pixel(x, y)); }
    static QRect Box(int x1, int y1, int x2, int y2)
    {
        return QRect(QPoint(x1, y1), QPoint(x2, y2));
    }

    std::unique_ptr<pf::PictureBox> wiper;
    std::unique_ptr<pf::PictureBox> comment;
};
