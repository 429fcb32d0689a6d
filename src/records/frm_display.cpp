/*
 * Shows stored results as a scrolling table with column heads, sort options and footnotes.
 * DisplayStudentRecords is the way in: it has SelectRecordLines build the lines for a selection,
 * loads the single form if needed and lets ShowRecordLines reset the list's model. The model keeps
 * a row count and reads the text from gRecordLines when the view asks for it. A newly chosen sort
 * option writes gSortKey or gSortDirection first and then calls DisplayStudentRecords again for
 * the same selection.
 */
#include "records/frm_display.h"

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "records/record_lines.h"
#include "records/records_form_look.h"
#include "records/records_state.h"

#include <QAbstractListModel>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

using namespace records_look;

FrmDisplay *frmDisplay = nullptr;

// Holds no text of its own, so after the lines are rebuilt reset() has to run before the view can
// know the new number of rows.
class RecordRowsModel final : public QAbstractListModel
{
  public:
    using QAbstractListModel::QAbstractListModel;

    // Takes the lines built last.
    void reset()
    {
        beginResetModel();
        // The clamp keeps the row count within the vector: a count of 12 over 10 lines gives 10
        // rows, a negative count gives none.
        count_ = std::clamp<int>(gRecordCount, 0, static_cast<int>(gRecordLines.size()));
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The list is flat: only the invisible root has rows, and a row has no children.
        return parent.isValid() ? 0 : count_;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= count_)
            return {};
        const QString &line = gRecordLines[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return pf::GlyphText(FormatRecordLine(line), QStringLiteral("Courier New"));
        // The row keeps the lesson column its fixed width, under its head; a longer title is
        // shown whole where the pointer rests on its row, as the printout shows it.
        if (role == Qt::ToolTipRole) {
            const QString title = ViewOfRecordLine(line).title;
            if (title.size() > kDisplayRowLayout.titleWidth)
                return pf::GlyphText(title, QStringLiteral("MS Sans Serif"));
        }
        return {};
    }

  private:
    int count_ = 0;
};

namespace
{

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kArial = QStringLiteral("Arial");

QLabel *headLabel(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    QLabel *label = MakeLabel(parent, text);
    SetFont(label, kMsSansSerif, 8.25, true);
    SetForeColour(label, kRed);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    Place(label, left, top, width, height);
    return label;
}

QRadioButton *option(QGroupBox *frame, const QString &caption, int left, int width)
{
    auto *button = new QRadioButton(caption, frame);
    SetFont(button, kArial, 9.75, true);
    Place(button, left, 300, width, 300);
    return button;
}

QLabel *footnote(QWidget *parent, int left, int top, int32_t back)
{
    QLabel *label = MakeLabel(parent, QString());
    SetFont(label, kMsSansSerif, 8.25, true);
    SetBackColour(label, back);
    label->setFrameShape(QFrame::Box);
    label->move(pf::TwipsToPixels(left), pf::TwipsToPixels(top));
    return label;
}

} // namespace

FrmDisplay::FrmDisplay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDisplay"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Place(this, 0, 0, 12615, 8160);

    lstRecords = new QListView(this);
    // setModel() does not take ownership; the view as parent deletes the model.
    lstRecords->setModel(new RecordRowsModel(lstRecords));
    // Every row has the same height: the list never measures the rows it does not show.
    lstRecords->setUniformItemSizes(true);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetFont(lstRecords, QStringLiteral("Courier New"), 9.75, true);
    Place(lstRecords, 120, 600, 12375, 5820);

    lblName = headLabel(this, QStringLiteral("Name"), 240, 300, 1935, 255);
    lblDate = headLabel(this, QStringLiteral("Date"), 2280, 300, 855, 255);
    lblTopic = headLabel(this, QStringLiteral("Lesson"), 3960, 300, 1455, 255);
    lblActivity = headLabel(this, QStringLiteral("Activity"), 6720, 300, 855, 255);
    lblAttempted = headLabel(this, QStringLiteral("Probs Att."), 7800, 120, 645, 375);
    lblCorrect = headLabel(this, QStringLiteral("Probs Corr."), 8520, 120, 645, 375);
    lblPercent = headLabel(this, QStringLiteral("Pct. Corr."), 9240, 120, 525, 375);
    lblGrade = headLabel(this, QStringLiteral("Practice Grade*"), 9840, 120, 735, 375);
    lblPassTest = headLabel(this, QStringLiteral("Pass Test?**"), 10800, 120, 735, 375);
    // Overrides the centring that headLabel() gives every head.
    lblPassTest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMinutes = headLabel(this, QStringLiteral("Mins."), 11640, 315, 450, 255);

    Frame2 = new QGroupBox(QStringLiteral("Sort By:"), this);
    SetFont(Frame2, kArial, 9.75, true);
    Place(Frame2, 600, 6600, 4935, 735);
    // The index is the gSortKey value the button stands for, so slot 0 stays null and loops start
    // at 1. Radio buttons exclude each other within one parent, and the two frames therefore allow
    // one key and one direction to be on together.
    optSort[1] = option(Frame2, QStringLiteral("Name"), 120, 1000);
    optSort[2] = option(Frame2, QStringLiteral("Percent"), 1200, 1300);
    optSort[3] = option(Frame2, QStringLiteral("Date"), 2640, 900);
    optSort[4] = option(Frame2, QStringLiteral("Lesson"), 3600, 1200);

    Frame3 = new QGroupBox(QStringLiteral("Sort Direction:"), this);
    SetFont(Frame3, kArial, 9.75, true);
    Place(Frame3, 6360, 6600, 3855, 735);
    optSortDir[1] = option(Frame3, QStringLiteral("Increasing"), 120, 1600);
    optSortDir[2] = option(Frame3, QStringLiteral("Decreasing"), 1800, 1700);

    lblPracticeGradeComment = footnote(this, 120, 7680, kLightCyan);
    lblTestPassingGradeComment = footnote(this, 6360, 7680, kLightRed);

    cmdOK = new pf::CommandButton(QStringLiteral("Close"), this);
    SetFont(cmdOK, kMsSansSerif, 9.75, true);
    SetBackColour(cmdOK, kLightYellow);
    Place(cmdOK, 11160, 7440, 1215, 495);
    cmdOK->setDefault(true);

    // A change of option emits toggled twice, off for the old button and on for the new one. Only
    // the "on" is acted upon, which gives one rebuild for each change.
    for (int i = 1; i <= 4; ++i)
        connect(optSort[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSort_Click(i);
        });
    for (int i = 1; i <= 2; ++i)
        connect(optSortDir[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSortDir_Click(i);
        });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Comes last because it writes to the labels and buttons made above.
    Form_Load();
}

void FrmDisplay::Form_Load()
{
    lblTestPassingGradeComment->setText(QStringLiteral(" ** - The passing grade for a test is ") +
                                        QString::number(gTestPassingPercent) +
                                        QStringLiteral(" percent "));
    // footnote() sets a position but no size; the box is fitted to its text here, after the text
    // is known.
    lblTestPassingGradeComment->adjustSize();
    lblPracticeGradeComment->setText(
        QStringLiteral(" * - Practice grades are given when 5 or more problems are attempted "));
    lblPracticeGradeComment->adjustSize();

    // The options show the order the rows come in: the key and direction in effect.
    for (int i = 1; i <= 4; ++i) {
        // The handlers are already connected, and while the constructor runs frmDisplay is still
        // null: a DisplayStudentRecords call from here would load a second form. The blocker keeps
        // the setting silent. With gSortKey 3, only "Date" ends up checked.
        const QSignalBlocker blocker(optSort[i]);
        optSort[i]->setChecked(gSortKey == i);
    }
    for (int i = 1; i <= 2; ++i) {
        const QSignalBlocker blocker(optSortDir[i]);
        optSortDir[i]->setChecked(gSortDirection == i);
    }
    pf::CenterForm(this);
}

void FrmDisplay::optSort_Click(int index)
{
    // The rows already have this order, so they are not built again.
    if (index == gSortKey)
        return;
    // Stored before the call, which hands gSortKey to SelectRecordLines.
    gSortKey = static_cast<int16_t>(index);
    DisplayStudentRecords(kRepeatLastSelection);
}

void FrmDisplay::optSortDir_Click(int index)
{
    if (index == gSortDirection)
        return;
    // The direction is not an argument of SelectRecordLines, so it has to be in the global before
    // the rebuild starts.
    gSortDirection = static_cast<int16_t>(index);
    DisplayStudentRecords(kRepeatLastSelection);
}

void FrmDisplay::ShowRecordLines()
{
    // The cast holds as long as the list keeps the model the constructor gave it.
    static_cast<RecordRowsModel *>(lstRecords->model())->reset();
    lstRecords->scrollToTop();
}

void FrmDisplay::cmdOK_Click()
{
    // Hides the dialog but does not delete it; the form stays loaded until UnloadDisplayForm().
    accept();
}

// The form has no parent to delete it, so the returned reference is good until UnloadDisplayForm()
// runs.
FrmDisplay &LoadDisplayForm()
{
    if (!frmDisplay)
        frmDisplay = new FrmDisplay;
    return *frmDisplay;
}

void UnloadDisplayForm()
{
    // Deleting null does nothing, so this may be called with no form loaded. Clearing the pointer
    // makes the next LoadDisplayForm() build a new one.
    delete frmDisplay;
    frmDisplay = nullptr;
}

void DisplayStudentRecords(int16_t student)
{
    static int16_t lastSelection = 0;
    if (student == kRepeatLastSelection)
        student = lastSelection;
    // Stores the resolved number, never kRepeatLastSelection itself: after a call with 7, a call
    // with -99 shows 7 again. Before any selection a repeat uses 0.
    lastSelection = student;

    // With no lines the form is neither loaded nor refilled, though the selection is already
    // remembered for the next repeat.
    if (SelectRecordLines(student, gSortKey) == 0)
        return;

    FrmDisplay &form = LoadDisplayForm();
    if (student != kAllStudents) {
        // One student's rows all share the name: they go by date instead.
        if (form.optSort[kSortByName]->isChecked()) {
            {
                // Unblocked, checking Date would run optSort_Click, which rebuilds the display by
                // itself, and the call below would then do it a second time. The inner braces end
                // the blocking before that call.
                const QSignalBlocker blocker(form.optSort[kSortByDate]);
                form.optSort[kSortByDate]->setChecked(true);
            }
            gSortKey = kSortByDate;
            // The lines just built are in name order, so they are built again by date. Checking
            // Date has unchecked Name, so the nested call skips this branch, disables Name and
            // shows the rows; the recursion goes one level deep.
            DisplayStudentRecords(kRepeatLastSelection);
            return;
        }
        form.optSort[kSortByName]->setEnabled(false);
    }

    form.ShowRecordLines();
}
