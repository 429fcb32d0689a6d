/*
 * Runs a slide show in a window of its own that takes the main menu's place on screen.
 * ShowProgramTour creates the window when there is none; the constructor builds the nested boxes
 * and the buttons and loads the first slide before anything is shown. From then on step_ is the
 * whole state: the buttons change it and ShowTourStep sets up the slide from it. The End Tour
 * button and the window's closing both lead to endTour, which shows the menu, clears frmTour and
 * schedules the window's deletion.
 */
#include "shell/frm_tour.h"

#include "platform/colors.h"
#include "platform/form_look.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/product.h"
#include "resources/tour_pictures.h"
#include "shell/frm_menu.h"
#include "shell/shell_state.h"

#include <QCloseEvent>
#include <QPushButton>

FrmTour *frmTour = nullptr;

namespace
{

// The lesson grid's cell size and margins, which place the arrow at a row and column.
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 25;
constexpr int kLeftMargin = 16;
constexpr int kTopMargin = 5;

// Copies `picture` onto the target's drawing with its top-left corner at the cell of `row` and
// `column`, leaving the target as it is under the picture's white pixels.
void DisplayTransparentImage(const QImage &picture, pf::PictureBox *target, int row, int column)
{
    // Step 2's arrow, at row 18 and column 20, lands at left 16 * 19 + 16 = 320 and top 25 * 16 +
    // 5 = 405.
    const int left = kCellWidth * (column - 1) + kLeftMargin;
    const int top = kCellHeight * (row - 2) + kTopMargin;
    QImage &drawing = target->image();
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // The mask drops the alpha byte, so white is skipped whatever its alpha.
            if ((pixel & 0xFFFFFF) == (white & 0xFFFFFF))
                continue;
            // QImage::setPixel needs coordinates inside the image, so what hangs over an edge is
            // cut off.
            if (drawing.rect().contains(left + x, top + y))
                drawing.setPixel(left + x, top + y, pixel);
        }
    }
    target->update();
}

} // namespace

FrmTour::FrmTour(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmTour"));
    setWindowTitle(QStringLiteral("Program Tour - ") + kProductTitle);
    // With CustomizeWindowHint only the listed decorations are asked for, which leaves out the
    // minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    picTourBkgd = new pf::PictureBox(this);
    picTourBkgd->setBorderStyle(0);
    picTourBkgd->Move(0, 0, 13005, 10020);

    picTourNavBoxOuter = new pf::PictureBox(picTourBkgd);
    picTourNavBoxOuter->setBorderStyle(1);
    picTourNavBoxInner = new pf::PictureBox(picTourNavBoxOuter);
    picTourNavBoxInner->setBorderStyle(0);

    const char *const captions[] = {"Restart Tour", "Next", "End Tour"};
    for (int i = 1; i <= 3; ++i) {
        auto *button =
            new pf::CommandButton(QString::fromLatin1(captions[i - 1]), picTourNavBoxInner);
        button->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        button->resize(forms::TwipsToPixels(1250), forms::TwipsToPixels(495));
        forms::SetBackColour(button, QColor(224, 224, 224));
        // i is captured by value, so each button keeps its own index after the loop has ended.
        QObject::connect(button, &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
        cmdNav(i) = button;
    }

    // Must come last: loading the first slide uses the boxes and all three buttons.
    Form_Load();
}

void FrmTour::Form_Load()
{
    forms::SizeAndCenterForm(this, 13005, 10395);
    setFixedSize(size());
    step_ = 1;
    ShowTourStep();
}

void FrmTour::ShowTourStep()
{
    const int32_t outer = pf::Rgb(49, 173, 206);
    const int32_t inner = pf::Rgb(192, 255, 255);
    switch (step_) {
    case 1:
        picTourBkgd->setPicture(TourScreenPicture(1));
        PlaceTourNavBox(230, 125, 400, 450, outer, inner);
        picTourNavBoxInner->setPicture(TourTextPicture(1));
        cmdNav(1)->setEnabled(false);
        break;
    case 2:
        picTourBkgd->setPicture(TourScreenPicture(2));
        PlaceTourNavBox(10, 200, 330, 385, outer, inner);
        DisplayTransparentImage(TourArrowPicture(2), picTourBkgd, 18, 20);
        cmdNav(1)->setEnabled(true);
        break;
    case 3:
        picTourBkgd->setPicture(TourScreenPicture(5));
        PlaceTourNavBox(10, 200, 330, 385, outer, inner);
        cmdNav(1)->setEnabled(true);
        break;
    default:
        break;
    }
}

void FrmTour::PlaceTourNavBox(int16_t left, int16_t top, int16_t width, int16_t height,
                              int32_t outerColour, int32_t innerColour)
{
    picTourNavBoxOuter->setGeometry(left, top, width, height);
    picTourNavBoxOuter->setBackColor(outerColour);

    // The inner box is placed in the outer box's drawing, inside its border.
    const int border = picTourNavBoxOuter->BorderStyle() ? pf::PictureBox::kBorderPixels : 0;
    // A box of 400 by 450, as in step 1, gets an inner box of 365 by 415.
    const int innerWidth = width - 35;
    const int innerHeight = height - 35;
    picTourNavBoxInner->setGeometry(border + 16, border + 16, innerWidth, innerHeight);
    // The back colour repaints the box; the text picture stays under it.
    const QImage text = picTourNavBoxInner->picture();
    picTourNavBoxInner->setBackColor(innerColour);
    picTourNavBoxInner->setPicture(text);

    const int buttonTop = innerHeight - 48;
    const int buttonWidth = cmdNav(1)->width();
    // Shares the width left between 8-pixel side margins into two equal gaps. With an inner width
    // of 365 and buttons 83 wide, the gap is (365 - 16 - 249) / 2 = 50, so the buttons start at 8,
    // 141 and 274 and the last ends at 357, 8 short of the edge.
    const double gap = (innerWidth - 16 - 3.0 * buttonWidth) / 2;
    cmdNav(1)->move(8, buttonTop);
    cmdNav(2)->move(pf::CInt(cmdNav(1)->x() + buttonWidth + gap), buttonTop);
    cmdNav(3)->move(pf::CInt(cmdNav(2)->x() + cmdNav(2)->width() + gap), buttonTop);
}

void FrmTour::cmdNav_Click(int index)
{
    switch (index) {
    case 1:
        step_ = 1;
        ShowTourStep();
        break;
    case 2:
        ++step_;
        ShowTourStep();
        break;
    case 3:
        endTour();
        break;
    default:
        break;
    }
}

void FrmTour::endTour()
{
    // Makes the ending run once, even if a close event follows the End Tour button.
    if (ending_)
        return;
    ending_ = true;
    if (frmMenu)
        frmMenu->show();
    if (frmTour == this)
        frmTour = nullptr;
    hide();
    // Deletion waits for the event loop, because this runs inside the button's clicked signal or
    // the window's own close event.
    deleteLater();
}

void FrmTour::closeEvent(QCloseEvent *event)
{
    // Nothing else brings the menu back: closing the window is End Tour.
    endTour();
    event->accept();
}

void ShowProgramTour()
{
    // The window has no parent to own it; endTour frees it and resets the pointer, so the next
    // tour starts with a new window.
    if (!frmTour)
        frmTour = new FrmTour;
    frmTour->show();
    if (frmMenu)
        frmMenu->hide();
}
