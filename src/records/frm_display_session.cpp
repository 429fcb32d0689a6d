/*
 * Lists the results saved in this run in a modal dialog. ShowSessionRecords publishes its local
 * form through frmDisplaySession, and showing or activating the window then calls
 * DisplaySessionRecords, which turns gSessionRecords into lines and refills the list. The lines go
 * into the same gRecordLines and gRecordCount that the student records display reads, so each
 * build replaces the set that was there.
 */
#include "records/frm_display_session.h"

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/records_form_look.h"
#include "records/records_state.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace records_look;

FrmDisplaySession *frmDisplaySession = nullptr;

namespace
{

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

QLabel *columnLabel(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    QLabel *label = MakeLabel(parent, text);
    SetFont(label, kMsSansSerif, 9.75, true);
    SetForeColour(label, kBlack);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    Place(label, left, top, width, height);
    return label;
}

} // namespace

FrmDisplaySession::FrmDisplaySession(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDisplaySession"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    SetBackColour(this, kGrey);
    Place(this, 0, 0, 10680, 7455);

    Label1 = MakeLabel(this, QString());
    SetFont(Label1, kMsSansSerif, 13.5, true);
    SetBackColour(Label1, kWhite);
    Label1->setFrameShape(QFrame::Box);
    Place(Label1, 240, 120, 3015, 615);

    // Made after Label1, whose area it overlaps: later siblings are stacked on top, so the title
    // stays visible over the white panel.
    Label11 = MakeLabel(this, QStringLiteral("Session Results"));
    SetFont(Label11, kMsSansSerif, 18, true);
    SetBackColour(Label11, kWhite);
    Label11->move(pf::TwipsToPixels(360), pf::TwipsToPixels(240));
    Label11->adjustSize();

    lblTopic = columnLabel(this, QStringLiteral("Lesson"), 1200, 960, 1455, 255);
    lblActivity = columnLabel(this, QStringLiteral("Activity"), 4800, 960, 855, 255);
    lblAttempted = columnLabel(this, QStringLiteral("# of Probs Attempted"), 6240, 720, 1245, 495);
    lblCorrect = columnLabel(this, QStringLiteral("# of Correct Answers"), 7680, 720, 1245, 495);
    lblPercent = columnLabel(this, QStringLiteral(" Percent Correct"), 9000, 720, 1035, 480);

    lstRecords = new QListWidget(this);
    SetFont(lstRecords, QStringLiteral("Courier New"), 12, true);
    Place(lstRecords, 240, 1320, 10095, 4920);

    cmdOK = new pf::CommandButton(QStringLiteral("Close"), this);
    SetFont(cmdOK, kMsSansSerif, 9.75, true);
    SetBackColour(cmdOK, kLightYellow);
    Place(cmdOK, 9000, 6600, 1215, 495);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Does not fill the list: frmDisplaySession is not set until the constructor has returned, so
    // the rows come with the first showing.
    Form_Load();
}

void FrmDisplaySession::Form_Load()
{
    setWindowTitle(QStringLiteral("Pemberic"));
    pf::CenterForm(this);
}

void FrmDisplaySession::Form_Activate()
{
    // Reaches the list through frmDisplaySession, not through this object.
    DisplaySessionRecords();
}

// Esc ends here too, through reject(), so the dialog closes as accepted either way.
void FrmDisplaySession::cmdOK_Click()
{
    accept();
}

void FrmDisplaySession::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

bool FrmDisplaySession::event(QEvent *event)
{
    // Refills the list each time the window becomes active. This can follow directly on
    // showEvent(); the repeat adds no double rows because the build starts by clearing.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    // The base class still gets every event, activation included; showEvent() itself is dispatched
    // from there.
    return QDialog::event(event);
}

void DisplaySessionRecords()
{
    gRecordLines.clear();
    // No keys are made here, since the lines keep the order of gSessionRecords; keys from an
    // earlier build would not belong to them.
    gSortKeys.clear();
    for (int i = 1; i <= gSessionRecords.count(); ++i) {
        // Sessions have no names or dates to show.
        QString line = MakeRecordLine(gSessionRecords(i).left(kActivityRecordLength), QString());
        // Overwrites the first 27 characters with as many spaces, so the fields behind them keep
        // the positions where ViewOfRecordLine() looks for them.
        gRecordLines.push_back(line.replace(0, 27, QString(27, u' ')));
    }
    gRecordCount = static_cast<int32_t>(gRecordLines.size());

    // The lines and their count are built even when no view is open; only the list needs one.
    if (!frmDisplaySession)
        return;
    QListWidget *list = frmDisplaySession->lstRecords;
    list->clear();
    if (gRecordCount == 0) {
        // This row is only a message: gRecordCount stays 0.
        list->addItem(QStringLiteral("No records found"));
        return;
    }
    for (std::size_t i = 0; i < gRecordLines.size(); ++i)
        list->addItem(
            pf::GlyphText(FormatSessionLine(gRecordLines[i]), QStringLiteral("Courier New")));
}

QString FormatSessionLine(const QString &line)
{
    const RecordLineView v = ViewOfRecordLine(line);
    // The widths and gaps add up to the 63 characters: the title and activity end at 27 and 40,
    // the three right-aligned numbers at 45, 54 and 63.
    return PadField(v.title, 27) + QStringLiteral("  ") + PadField(v.activity, 11) +
           QStringLiteral("  ") + RightAligned(v.attempted, 3) + QString(5, u' ') +
           RightAligned(v.correct, 4) + QString(5, u' ') + RightAligned(v.percent, 4);
}

void ShowSessionRecords()
{
    FrmDisplaySession form;
    // Set before the form is shown, because showEvent() leads to DisplaySessionRecords(), which
    // fills nothing while the pointer is null. It is cleared again before the local form is
    // destroyed, so it never points to a dead one.
    frmDisplaySession = &form;
    pf::ShowModal(&form);
    frmDisplaySession = nullptr;
}
