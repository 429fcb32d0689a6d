// draw_character_shapes: draws every character the surfaces of the lesson window draw otherwise
// than in a font (the special codes of each surface, the comment boxes' strokes at each size,
// the integral sign as high as its row and taller, as the lesson window draws it on its grid;
// the explanation box's, drawn between pixels, is held to it a pixel off), each on its own on a
// cleared surface, and writes the pixels each one set, by character and family, in the format of
// lesson/drawn_shapes.h: the shapes the ink check holds the screens to.
//
//   build/draw_character_shapes tests/lesson/drawn_character_shapes.txt
//
// is run once, when a drawing of such a character changes on purpose, and its file committed
// after the pictures of the changed characters were looked at.
#include "engine/boxes/comment_box.h"
#include "engine/boxes/wiper_box.h"
#include "engine/boxes/wiper_box2.h"
#include "engine/graphics/marks.h"
#include "engine/text/grid.h"
#include "engine/text/text_out.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "lesson/answer_boxes.h"
#include "lesson/drawn_shapes.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/colors.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace
{

// Every code a surface may draw itself.
constexpr int kCodes[] = {127, 129, 130, 131, 132, 133, 134, 135, 136, 141, 157, 161, 162,
                          163, 164, 165, 166, 167, 168, 169, 170, 171, 173, 174, 176, 177,
                          191, 216, 217, 218, 219, 221, 226, 230, 231, 248, 249, 253};

// An integral sign as high as its row, whose hooks reach its cell, and a taller one.
constexpr double kIntegralHeights[] = {1, 2};

// Takes the shape of each watched drawn character the surface's transcript holds, then clears
// the transcript.
void take(Transcript &transcript, const pf::PictureBox &box, DrawnShapes &shapes)
{
    for (const TranscriptCell &cell : transcript.cells(box)) {
        if (cell.drawnAs.isEmpty() || cell.shape.empty())
            continue;
        DrawnShape shape;
        for (const ShapePixel &p : cell.shape)
            shape.push_back(p.offset);
        shapes[{cell.text, cell.drawnAs}] = shape;
    }
    transcript.clear();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: draw_character_shapes FILE\n";
        return 1;
    }
    LoadFrmPR()->show();
    gNumCols = 40;
    Transcript transcript;
    DrawnShapes shapes;
    pf::PictureBox &panel = *frmPR->pnlLesson;

    // Each code on its own: one print, taken and cleared before the next.
    const auto each = [&](const pf::PictureBox &box,
                          const std::function<void(const QString &)> &draw,
                          const std::function<void()> &clear) {
        for (const int code : kCodes) {
            clear();
            draw(pf::Chr(code));
            take(transcript, box, shapes);
        }
    };

    // The lesson window, in its own font and in the one a few lessons set it to.
    for (const bool arial : {false, true}) {
        each(
            panel,
            [](const QString &c) {
                Locate(4, 2);
                kbTextOut(c);
            },
            [&] {
                RestoreEraseBackground();
                RestorePelkoFont();
                if (arial)
                    panel.setFontName(QStringLiteral("Arial"));
                panel.Cls();
            });
    }
    for (const double ht : kIntegralHeights) {
        panel.Cls();
        kbIntegralSign(8, 2, ht);
        take(transcript, panel, shapes);
    }

    // The two explanation boxes.
    int16_t columns = 30;
    float rows = 4;
    wbPrepare(5, columns, rows, pf::vbWhite, pf::vbBlack);
    struct Font {
        QString name;
        double size;
        bool bold;
    };
    const auto fontOf = [](const pf::PictureBox &box) {
        return Font{box.FontName(), box.FontSize(), box.FontBold()};
    };
    const auto inFont = [](pf::PictureBox &box, const Font &font) {
        box.setFontName(font.name);
        box.setFontSize(font.size);
        box.setFontBold(font.bold);
    };
    // Each code in the font the box is made with, and in the one it takes back after a
    // character of the Symbol font.
    const auto inBothFonts = [&](pf::PictureBox &box,
                                 const std::function<void(const QString &)> &print, void (*show)(),
                                 void (*restore)()) {
        const Font made = fontOf(box);
        for (const bool restored : {false, true})
            each(box, print, [&] {
                show();
                if (restored)
                    restore();
                else
                    inFont(box, made);
            });
    };
    inBothFonts(
        *frmPR->picWiperBox,
        [](const QString &c) {
            wbLocate(2, 2);
            wbkbTextOut(c);
        },
        &wbShow, &wbRestorePelkoFont);
    wbHide();
    columns = 30;
    wb2Prepare(5, columns, 4, pf::vbWhite, pf::vbBlack);
    inBothFonts(
        *frmPR->picWiperBox2,
        [](const QString &c) {
            wb2Locate(2, 2);
            wb2kbTextOut(c);
        },
        &wb2Show, &wb2RestorePelkoFont);
    wb2Hide();

    // The answer boxes, in the standard answer font.
    gChoiceCount = 1;
    picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
    picAnswerLayout();
    each(
        *frmPR->picAnswer(1),
        [](const QString &c) {
            picAnswerLocatePixel(1, 12, 55);
            picAnswerkbTextOut(1, c);
        },
        [] { picAnswerLayout(); });

    // The comment boxes' strokes, at each size they have them.
    for (const int16_t size : {10, 12, 15}) {
        for (const int code : {130, 141, 248, 249}) {
            picCommentBoxPrepare2(1, 9, 3, 14, 2, pf::vbYellow, pf::vbBlack, size, 0);
            picCommentBoxShow(1);
            transcript.clear();
            picCommentBoxLocate(1, 1, 2);
            picCommentBoxkbTextOut(1, pf::Chr(code));
            take(transcript, *frmPR->picCommentBox(1), shapes);
        }
    }
    picCommentBoxHide(1);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "draw_character_shapes: " << out.fileName() << ": "
                            << out.errorString() << "\n";
        return 1;
    }
    out.write(
        FormatDrawnShapes(
            shapes, QStringLiteral("The shapes of the characters drawn otherwise than in a font, "
                                   "as the ink check holds\nthe screens to them (format: "
                                   "tests/lesson/drawn_shapes.h). Written by\n"
                                   "build/draw_character_shapes; see docs/testing.md."))
            .toUtf8());
    UnloadFrmPR();
    return 0;
}
