#include "records/frm_records.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "records/frm_display.h"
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

using namespace records_look;

namespace
{

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

QPushButton *button(QWidget *parent, const QString &caption, int left, int top, int width)
{
    auto *b = new QPushButton(caption, parent);
    SetFont(b, kMsSansSerif, 9.75, true);
    b->setAutoDefault(false);
    Place(b, left, top, width, 630);
    return b;
}

} // namespace

int16_t PercentOfOption(int index)
{
    return static_cast<int16_t>(50 + 10 * index);
}

FrmRecords::FrmRecords(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("Managing Student Records"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetBackColour(this, kRecordsBlue);
    Place(this, 0, 0, 8805, 8340);

    Label1 = MakeLabel(this, QStringLiteral("Student List"));
    SetFont(Label1, kMsSansSerif, 9.75, true);
    SetForeColour(Label1, kWhite);
    Label1->move(pf::TwipsToPixels(2760), pf::TwipsToPixels(120));
    Label1->adjustSize();

    lstStudents = new QListWidget(this);
    SetFont(lstStudents, QStringLiteral("Courier New"), 12, true);
    SetBackColour(lstStudents, kWhite);
    // The number stands far to the right of each entry, out of sight.
    lstStudents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Place(lstStudents, 2640, 480, 3255, 2760);

    Frame1 = new QGroupBox(QStringLiteral("Test Passing Percent"), this);
    SetFont(Frame1, kMsSansSerif, 8.25, true);
    SetBackColour(Frame1, kLightYellow);
    Place(Frame1, 6480, 480, 2115, 2160);
    for (int i = 1; i <= 5; ++i) {
        auto *opt =
            new QRadioButton(QString::number(PercentOfOption(i)) + QStringLiteral(" %"), Frame1);
        SetFont(opt, kMsSansSerif, 9.75, true);
        SetBackColour(opt, kLightYellow);
        Place(opt, 480, 360 * i, 1215, 255);
        optTestPassingPercent[i] = opt;
        connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTestPassingPercent_Click(i);
        });
    }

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
    connect(lstStudents, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstStudents_Click();
    });

    Form_Load();
}

void FrmRecords::Form_Load()
{
    pf::CenterForm(this);
    UpdateStudentList();
    SetButtons(1, 1, 1, 0, 0, 0);
    gSortKey = kSortByName;
    gSortDirection = kIncreasing;
    // The options show the percent in effect; choosing one changes it.
    for (int i = 1; i <= 5; ++i) {
        const QSignalBlocker blocker(optTestPassingPercent[i]);
        optTestPassingPercent[i]->setChecked(PercentOfOption(i) == gTestPassingPercent);
    }
}

void FrmRecords::UpdateStudentList()
{
    lstStudents->clear();
    QStringList entries;
    ReadRecordBlocks(
        QString::fromUtf16(kStudentsFileName), kStudentRecordLength,
        [&](const char *records, qsizetype count) {
            for (qsizetype i = 0; i < count; ++i) {
                const QString record =
                    QString::fromLatin1(records + i * kStudentRecordLength, kStudentRecordLength);
                entries.push_back(record.left(21) + QString(100, u' ') + record.mid(21, 2));
            }
        });
    // Alphabetical order, as a sorted list box keeps it.
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &entry : entries) {
        auto *item = new QListWidgetItem(pf::GlyphText(entry, QStringLiteral("Courier New")));
        item->setData(Qt::UserRole, entry);
        lstStudents->addItem(item);
    }
    lstStudents->setCurrentRow(-1);
}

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

int16_t FrmRecords::SelectedStudentNumber() const
{
    const QListWidgetItem *item = lstStudents->currentItem();
    if (!item)
        return 0;
    return static_cast<int16_t>(pf::Val(item->data(Qt::UserRole).toString().right(2)));
}

QString FrmRecords::SelectedStudentName() const
{
    const QListWidgetItem *item = lstStudents->currentItem();
    if (!item)
        return QString();
    return pf::RTrim(item->data(Qt::UserRole).toString().left(21));
}

QString FrmRecords::SelectedStudentShownName() const
{
    return pf::CodesToUnicode(SelectedStudentName());
}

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
    if (pf::MsgBox(QStringLiteral("Are you sure you want to erase the records for ALL students?"),
                   pf::vbYesNo + pf::vbExclamation) == pf::vbYes)
        EraseStudentRecords(0, 2);
}

void FrmRecords::EraseRecords()
{
    if (pf::MsgBox(QStringLiteral("Are you sure you want to erase this student's records?") +
                       QStringLiteral("\r\n\r\n") + SelectedStudentShownName(),
                   pf::vbYesNo + pf::vbExclamation) == pf::vbYes)
        EraseStudentRecords(SelectedStudentNumber(), 1);
}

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
    FrmRecords form;
    pf::ShowModal(&form);
}
