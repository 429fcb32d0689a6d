/*
 * Owns the small form that shows a statement's reason, and offers free functions that print into
 * its box. They forward to one static BoxTextEngine, which is given a function that finds the box,
 * not the box itself, so the form can be unloaded and built again while the engine lives on. Each
 * window activation repaints everything from gGeoStatementNum and gGeoReason, so both must be set
 * before then.
 */
#include "engine/boxes/geometry_box.h"

#include "engine/boxes/box_text_engine.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/surface.h"

#include <QEvent>
#include <QPushButton>
#include <cmath>

int16_t gpicUtilityPrintX = 0;
int16_t gpicUtilityPrintY = 0;
int16_t gpicUtilityCols = 0;
float gpicUtilityCurCol = 0;
float gpicUtilityCurRow = 0;
int32_t gpicUtilityForeColor = 0;
int32_t gpicUtilityBackColor = 0;
int16_t gpicUtilityDontEraseBackground = 0;
int16_t gpicUtilityExtraLineSpacing = 0;

std::optional<double> gGeoStatementNum;
QString gGeoReason;

FrmGeoUtility *frmGeoUtility = nullptr;

namespace
{

// The form's size in twips, taken as its client area as the lesson window's is.
constexpr int kFormWidthTwips = 8000;
constexpr int kFormHeightTwips = 3790;

const BoxTextStyle kGeometryBoxStyle{WrapMacros::QuotesOnly, kPlainArrowBoxChars, false};

// Looked up through the loader on each call, because the box dies with its form and a pointer kept
// across an unload would dangle.
pf::PictureBox &picUtility()
{
    return *LoadFrmGeoUtility()->picUtility;
}

} // namespace

FrmGeoUtility::FrmGeoUtility()
    : FixedForm(
          nullptr, QStringLiteral("Reasons - Explanations"),
          QSize(forms::TwipsToPixels(kFormWidthTwips), forms::TwipsToPixels(kFormHeightTwips)))
{
    setObjectName(QStringLiteral("frmGeoUtility"));
    picUtility = new pf::PictureBox(this);
    picUtility->setObjectName(QStringLiteral("picUtility"));
    picUtility->setBorderStyle(0);
    picUtility->setBackColor(pf::vbWhite);
    picUtility->setForeColor(pf::vbBlack);
    picUtility->setFontName(QStringLiteral("Courier New"));
    picUtility->setFontSize(20.25);
    picUtility->setFontBold(true);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setGeometry(forms::TwipsRect(6600, 120, 1095, 375));
    cmdClose->setFont(forms::DesignFont(QStringLiteral("Arial"), 9.75, true));
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    pf::SetCloseButton(this, cmdClose);

    // Registered before Form_Load so that anything asking for the form from there on gets this
    // one. LoadFrmGeoUtility relies on this line, since it drops the result of new.
    frmGeoUtility = this;
    Form_Load();
}

FrmGeoUtility::~FrmGeoUtility()
{
    // UnloadFrmGeoUtility defers the deletion, so a new form may already be registered by the time
    // this runs; the test keeps the old form from clearing the new one's pointer.
    if (frmGeoUtility == this)
        frmGeoUtility = nullptr;
}

void FrmGeoUtility::Form_Load()
{
    forms::CenterForm(this);
    picUtility->setGeometry(0, 0, width(), height());
    cmdClose->raise();
    gpicUtilityBackColor = pf::vbWhite;
}

void FrmGeoUtility::Form_Activate()
{
    picUtility->setBackColor(pf::vbWhite);
    picUtility->Cls();
    // Whole cells across the box less two, set before any wrapping: a 533-pixel box with 16-pixel
    // cells would give 33 - 2 = 31. The rule below has its end column 31 written in and does not
    // follow this value.
    gpicUtilityCols =
        static_cast<int16_t>(std::floor(static_cast<double>(picUtility->width()) / gCellWidth) - 2);
    picUtilityLocate(1, 1);
    picUtilitySetColor(pf::vbRed);
    const QString number = gGeoStatementNum ? NumStr(*gGeoStatementNum) : QString();
    picUtilityWordWrap(QStringLiteral("Statement #") + number + QStringLiteral(" - Reason"));
    picUtilitykbDrawHorizLine(1.75f, 1, 31, 2);
    picUtilitySetColor(pf::vbBlack);
    picUtilityLocate(2.5, 1);
    picUtilityWordWrap(gGeoReason);
}

void FrmGeoUtility::cmdClose_Click()
{
    UnloadFrmGeoUtility();
}

bool FrmGeoUtility::event(QEvent *event)
{
    // Comes with every activation, not just the first showing, which is why Form_Activate clears
    // the box before it prints.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return FixedForm::event(event);
}

FrmGeoUtility *LoadFrmGeoUtility()
{
    if (!frmGeoUtility)
        new FrmGeoUtility;
    return frmGeoUtility;
}

void UnloadFrmGeoUtility()
{
    if (!frmGeoUtility)
        return;
    // The pointer is cleared first, so a request for the form from here on builds a new one.
    // Deletion waits for the event loop because the Close button's click handler leads here, and
    // that button is a child of the form being destroyed.
    FrmGeoUtility *form = frmGeoUtility;
    frmGeoUtility = nullptr;
    form->hide();
    form->deleteLater();
}

BoxTextEngine &GeometryBox()
{
    static BoxTextEngine engine(
        &picUtility,
        BoxTextState{gpicUtilityPrintX, gpicUtilityPrintY, gpicUtilityCols, nullptr,
                     gpicUtilityLeftMargin, gpicUtilityTopMargin, gpicUtilityCurCol,
                     gpicUtilityCurRow, gpicUtilityForeColor, gpicUtilityBackColor,
                     gpicUtilityDontEraseBackground, gpicUtilityExtraLineSpacing},
        kGeometryBoxStyle);
    return engine;
}

void picUtilityLocate(double rp, double cp)
{
    GeometryBox().Locate(rp, cp);
}

void picUtilityGetCursorRowCol()
{
    GeometryBox().GetCursorRowCol();
}

void picUtilitykbPrint()
{
    // Passes no text at all, which the engine can tell apart from an empty string.
    GeometryBox().Print(std::nullopt);
}

void picUtilitykbPrint(const QString &s)
{
    GeometryBox().Print(s);
}

void picUtilitykbPrints(const QString &s)
{
    GeometryBox().Prints(s);
}

void picUtilityWordWrap(const QString &s)
{
    GeometryBox().WordWrap(s);
}

void picUtilityWordWraps(const QString &s)
{
    GeometryBox().WordWraps(s);
}

void picUtilitykbTextOut(const QString &s)
{
    GeometryBox().TextOut(s);
}

void picUtilitykbPrintExponent1(const QString &s, int16_t size)
{
    GeometryBox().PrintExponent1(s, size);
}

void picUtilitySetColor(int32_t colr)
{
    GeometryBox().SetColor(colr);
}

void picUtilityRestoreEraseBackground()
{
    GeometryBox().RestoreEraseBackground();
}

void picUtilitySetFontSize(int16_t size)
{
    GeometryBox().SetFontSize(size);
}

void picUtilityRestorePelkoFont()
{
    GeometryBox().RestorePelkoFont();
}

void picUtilityRestoreFontSize()
{
    GeometryBox().RestoreFontSize();
}

void picUtilitykbDrawHorizLine(float rp, float col1, float col2, int16_t thickness)
{
    GeometryBox().DrawHorizLine(rp, col1, col2, thickness);
}
