/*
 * Lets the teacher display, print or erase student records, for the whole class or for one
 * student, and choose the passing percent. The constructor builds and connects the controls;
 * Form_Load then lists the roster and leaves the buttons for one student disabled until an entry
 * is selected. A click goes through cmdAll_Click or cmdSelected_Click to a method that hands over
 * either all students or the number stored in the selected entry. The display methods also rely on
 * shared state: the sort settings, gRecordCount and frmDisplay.
 */
#include "records/frm_records.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "records/frm_display.h"
#include "records/login.h"
#include "records/passing_percent.h"
#include "records/print_records.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/records_form_look.h"
#include "records/records_state.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

using namespace records_look;

namespace
{

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
// The entry's name without its padding; its number goes under the logins' kNumberRole.
constexpr int kNameRole = Qt::UserRole;

QPushButton *button(QWidget *parent, const QString &caption, int left, int top, int width)
{
    auto *b = new pf::CommandButton(caption, parent);
    SetFont(b, kMsSansSerif, 9.75, true);
    // Qt makes push buttons in a dialog auto-default, so Enter could otherwise set off whichever
    // one it picked, erasing included.
    b->setAutoDefault(false);
    Place(b, left, top, width, 630);
    return b;
}

} // namespace

// Turns an option's index, 1 to 5, into its percent: 1 gives 60, 3 gives 80 and 5 gives 100. The
// captions, the initial check mark and the click handler all use it, so they cannot drift apart.
int16_t PercentOfOption(int index)
{
    return static_cast<int16_t>(50 + 10 * index);
}

FrmRecords::FrmRecords(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("Managing Student Records"));
    // CustomizeWindowHint drops the usual title-bar buttons and only the title is asked for again,
    // so the frame offers no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetBackColour(this, kRecordsBlue);
    Place(this, 0, 0, 8805, 8340);

    Label1 = MakeLabel(this, QStringLiteral("Student List"));
    SetFont(Label1, kMsSansSerif, 9.75, true);
    SetForeColour(Label1, kWhite);
    Label1->move(pf::TwipsToPixels(2760), pf::TwipsToPixels(120));
    Label1->adjustSize();

    lstStudents = new StudentPickList(this);
    SetFont(lstStudents, QStringLiteral("Courier New"), 12, true);
    SetBackColour(lstStudents, kWhite);
    // An entry shows the whole name; the student's number is the entry's data.
    lstStudents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstStudents->setTextElideMode(Qt::ElideNone);
    Place(lstStudents, 2640, 480, 3255, 2760);

    Frame1 = new QGroupBox(QStringLiteral("Test Passing Percent"), this);
    SetFont(Frame1, kMsSansSerif, 8.25, true);
    SetBackColour(Frame1, kLightYellow);
    Place(Frame1, 6480, 480, 2115, 2160);
    // The index counts from 1 and also sets the position: the tops run from 360 to 1800, so the
    // last option ends at 2055, inside the frame's height of 2160.
    for (int i = 1; i <= 5; ++i) {
        auto *opt =
            new QRadioButton(QString::number(PercentOfOption(i)) + QStringLiteral(" %"), Frame1);
        SetFont(opt, kMsSansSerif, 9.75, true);
        SetBackColour(opt, kLightYellow);
        Place(opt, 480, 360 * i, 1215, 255);
        optTestPassingPercent[i] = opt;
        // A change of option sends this signal twice, once from the button going off and once from
        // the one coming on; only the second may set the percent.
        connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTestPassingPercent_Click(i);
        });
    }

    // In both arrays 1 displays, 2 prints and 3 erases. The two click handlers switch on these
    // numbers, so a button must not change its index alone.
    cmdAll[1] = button(this, QStringLiteral("&Display Records for All Students"), 720, 3840, 3135);
    cmdAll[2] = button(this, QStringLiteral("&Print Records for All Students"), 720, 4920, 3135);
    cmdAll[3] = button(this, QStringLiteral("&Erase Records for All Students"), 720, 6000, 3135);
    cmdSelected[1] =
        button(this, QStringLiteral("D&isplay Records for Selected Student"), 4680, 3840, 3135);
    cmdSelected[2] =
        button(this, QStringLiteral("Pri&nt Records for Selected Student"), 4680, 4920, 3135);
    cmdSelected[3] =
        button(this, QStringLiteral("Er&ase Records for Selected Student"), 4680, 6000, 3135);
    cmdMenu = button(this, QStringLiteral("&Return to Menu"), 3240, 7200, 1815);

    for (int i = 1; i <= 3; ++i) {
        connect(cmdAll[i], &QPushButton::clicked, this, [this, i] { cmdAll_Click(i); });
        connect(cmdSelected[i], &QPushButton::clicked, this, [this, i] { cmdSelected_Click(i); });
    }
    connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });
    // A student is chosen by selecting an entry. The list's current row alone is no choice: the
    // list makes its first entry current when it first gets the focus.
    connect(lstStudents, &QListWidget::itemSelectionChanged, this, [this] {
        if (!lstStudents->selectedItems().isEmpty())
            lstStudents_Click();
    });

    Form_Load();
}

void FrmRecords::Form_Load()
{
    pf::CenterForm(this);
    UpdateStudentList();
    SetButtons(1, 1, 1, 0, 0, 0);
    // The sort settings are shared globals, so each opening of the window starts again from name
    // order, increasing.
    gSortKey = kSortByName;
    gSortDirection = kIncreasing;
    // The options show the percent in effect; choosing one changes it.
    for (int i = 1; i <= 5; ++i) {
        // Without the blocker, checking the option would run optTestPassingPercent_Click and set
        // the percent again merely because the window opened. A percent that matches no option,
        // such as 75, leaves all five unchecked.
        const QSignalBlocker blocker(optTestPassingPercent[i]);
        optTestPassingPercent[i]->setChecked(PercentOfOption(i) == gTestPassingPercent);
    }
}

void FrmRecords::UpdateStudentList()
{
    // Clearing deletes the old items, so no item pointer may be kept across this call.
    lstStudents->clear();
    struct Entry {
        QString name;   // the record's 21-character name field
        QString number; // its two-character student number
    };
    // The roster's first records, as many as a student list holds: a longer roster was not
    // written by the name manager, and listing it whole would only cost the teacher time.
    QStringList records;
    ReadDataRecords(QString::fromUtf16(kStudentsFileName), kStudentRecordLength, &records);
    std::vector<Entry> entries;
    for (const QString &record : records)
        entries.push_back({record.left(21), record.mid(21, 2)});
    // Alphabetical order, as a sorted list box keeps it; one name twice goes by number.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::compare(a.name + a.number, b.name + b.number, Qt::CaseInsensitive) < 0;
    });
    for (const Entry &entry : entries) {
        // The shown text is converted for the font, so the unconverted name is stored as data, and
        // later code reads that and not the item's text.
        auto *item = new QListWidgetItem(
            pf::GlyphText(pf::RTrim(entry.name), QStringLiteral("Courier New")));
        item->setData(kNameRole, pf::RTrim(entry.name));
        item->setData(kNumberRole, entry.number);
        lstStudents->addItem(item);
    }
    // No row is current and nothing is selected after a refill, so the teacher has to choose a
    // student anew.
    lstStudents->setCurrentRow(-1);
}

// For each button 0 disables and 1 enables; any other value leaves it as it is.
void FrmRecords::SetButtons(int16_t all1, int16_t all2, int16_t all3, int16_t selected1,
                            int16_t selected2, int16_t selected3)
{
    const std::array<std::pair<QPushButton *, int16_t>, 6> states = {{{cmdAll[1], all1},
                                                                      {cmdAll[2], all2},
                                                                      {cmdAll[3], all3},
                                                                      {cmdSelected[1], selected1},
                                                                      {cmdSelected[2], selected2},
                                                                      {cmdSelected[3], selected3}}};
    for (const auto &[b, state] : states) {
        if (state == 0)
            b->setEnabled(false);
        else if (state == 1)
            b->setEnabled(true);
    }
}

void FrmRecords::lstStudents_Click()
{
    SetButtons(1, 1, 1, 1, 1, 1);
}

void FrmRecords::cmdAll_Click(int index)
{
    switch (index) {
    case 1:
        DisplayAll();
        break;
    case 2:
        PrintAll();
        break;
    case 3:
        EraseAll();
        break;
    default:
        break;
    }
}

void FrmRecords::cmdSelected_Click(int index)
{
    switch (index) {
    case 1:
        DisplayRecords();
        break;
    case 2:
        PrintRecords();
        break;
    case 3:
        EraseRecords();
        break;
    default:
        break;
    }
}

// The list owns the item returned, and the pointer is null when nothing is selected. The two
// lookups below both test for that.
const QListWidgetItem *FrmRecords::selectedStudent() const
{
    const QList<QListWidgetItem *> selected = lstStudents->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

int16_t FrmRecords::SelectedStudentNumber() const
{
    const QListWidgetItem *item = selectedStudent();
    if (!item)
        return 0;
    // The number is kept as the record's two characters and converted only here, so "07" becomes
    // 7.
    return static_cast<int16_t>(pf::Val(item->data(kNumberRole).toString()));
}

QString FrmRecords::SelectedStudentName() const
{
    const QListWidgetItem *item = selectedStudent();
    if (!item)
        return QString();
    return item->data(kNameRole).toString();
}

// The stored name is in the record's character codes; captions and messages need it as Unicode.
QString FrmRecords::SelectedStudentShownName() const
{
    return pf::CodesToUnicode(SelectedStudentName());
}

// Must follow DisplayStudentRecords, as it judges by gRecordCount and frmDisplay whether there is
// anything to show. With no records no window opens, but the display form is unloaded either way,
// so the next display starts without it.
void FrmRecords::showDisplay(const QString &caption)
{
    if (gRecordCount > 0 && frmDisplay) {
        frmDisplay->setWindowTitle(caption);
        pf::ShowModal(frmDisplay);
    }
    UnloadDisplayForm();
}

void FrmRecords::DisplayAll()
{
    DisplayStudentRecords(kAllStudents);
    showDisplay(QStringLiteral("STUDENT RECORDS: All Students"));
}

void FrmRecords::DisplayRecords()
{
    const int16_t number = SelectedStudentNumber();
    // A single student's display goes back to name order, whereas DisplayAll uses the sort key as
    // it stands.
    gSortKey = kSortByName;
    DisplayStudentRecords(number);
    showDisplay(QStringLiteral("STUDENT RECORDS: ") + SelectedStudentShownName());
}

void FrmRecords::PrintAll()
{
    PrintStudentRecords(kAllStudents);
}

void FrmRecords::PrintRecords()
{
    PrintStudentRecords(SelectedStudentNumber());
}

void FrmRecords::EraseAll()
{
    // The second button, No, is the preset answer, so pressing Enter without reading erases
    // nothing.
    if (pf::MsgBox(QStringLiteral("Are you sure you want to erase the records for ALL students?"),
                   pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2) == pf::vbYes)
        EraseStudentRecords(0, 2);
}

void FrmRecords::EraseRecords()
{
    if (pf::MsgBox(QStringLiteral("Are you sure you want to erase this student's records?") +
                       QStringLiteral("\r\n\r\n") + SelectedStudentShownName(),
                   pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2) == pf::vbYes)
        EraseStudentRecords(SelectedStudentNumber(), 1);
}

// Reached only when the teacher switches an option on, since Form_Load blocks the signal while it
// shows the percent in effect.
void FrmRecords::optTestPassingPercent_Click(int index)
{
    SetTestPassingPercent(PercentOfOption(index));
}

void FrmRecords::cmdMenu_Click()
{
    accept();
}

void ShowRecordsWindow()
{
    // The window lives on the stack for this one call, so every opening builds it afresh and reads
    // the roster again.
    FrmRecords form;
    pf::ShowModal(&form);
}
