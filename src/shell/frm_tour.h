#pragma once
// The program tour: a three-step slide show that stands in for the main menu while it runs.
// Each step shows a picture of one of the program's screens with a small navigation box
// (Restart Tour, Next, End Tour); step 2 draws a red arrow over its picture. End Tour, or
// closing the window from its title bar, brings the main menu back.

#include "platform/fixed_array.h"

#include <QWidget>
#include <cstdint>

class QPushButton;
namespace pf
{
class PictureBox;
}

class FrmTour : public QWidget
{
    Q_OBJECT

  public:
    explicit FrmTour(QWidget *parent = nullptr);

    pf::PictureBox *picTourBkgd = nullptr;
    pf::PictureBox *picTourNavBoxOuter = nullptr;
    pf::PictureBox *picTourNavBoxInner = nullptr;
    pf::FixedArray<QPushButton *, 1, 3> cmdNav; // Restart Tour, Next, End Tour

    void Form_Load();
    void cmdNav_Click(int index);
    void ShowTourStep();
    // Places and colours the navigation box (pixels of picTourBkgd, colours 00BBGGRR) and lines
    // up its three buttons.
    void PlaceTourNavBox(int16_t left, int16_t top, int16_t width, int16_t height,
                         int32_t outerColour, int32_t innerColour);

    int16_t step() const { return step_; }

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void endTour();

    int16_t step_ = 1;
    bool ending_ = false;
};

// The tour while it is loaded; null otherwise.
extern FrmTour *frmTour;

// The Help menu's Program Tour: shows the tour modeless, from step 1, and hides the main menu.
void ShowProgramTour();
