#include "records/frm_login.h"

#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "records/frm_students.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/records_state.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>

using forms::DesignFont;
using forms::TwipsRect;

namespace
{

const QString kStudentsFile = QString::fromUtf16(kStudentsFileName);
const QString kEmptyRosterInstructions =
    QStringLiteral("No student names yet: click \"Skip Login\". A teacher adds names with "
                   "Records > Manage Student Names.");
const QString kFirstNamesTitle = QStringLiteral("Student Names");

// The roster's records; a roster that cannot be read ends the program.
QStringList ReadRoster()
{
    QStringList records;
    QString problem;
    if (!ReadDataRecords(kStudentsFile, kStudentRecordLength, &records, &problem))
        pf::EndWithMessage(ReadFailedMessage(QStringLiteral("STUDENTS.DAT"), problem));
    return records;
}

// The name manager can erase every record, so only the teacher opens it, even on a new
// installation. A teacher who cancels the password is told why it comes first and may try again;
// declining leaves the login, which then says how to go on.
bool TeacherOpensTheFirstNames()
{
    for (;;) {
        const StoredTeacherPassword stored = TeacherPasswordState();
        if (TeacherAccessGranted())
            return true;
        // A damaged password cannot be entered here, nor one in a file that cannot be read or
        // that others could have changed: the message just shown says why, and asking again
        // would only repeat it.
        if (stored == StoredTeacherPassword::Damaged ||
            stored == StoredTeacherPassword::Unreadable ||
            stored == StoredTeacherPassword::Untrusted)
            return false;
        const QString prompt =
            stored == StoredTeacherPassword::None
                ? QStringLiteral("Student names can be added once a teacher password has been "
                                 "chosen.\r\n\r\nChoose the teacher password now?")
                : QStringLiteral("Student names can be added once the teacher password has been "
                                 "entered.\r\n\r\nEnter the teacher password now?");
        if (pf::MsgBox(prompt, pf::vbYesNo + pf::vbQuestion, kFirstNamesTitle) != pf::vbYes)
            return false;
    }
}

} // namespace

FrmLogin::FrmLogin(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Student Login"), TwipsRect(0, 0, 5700, 5010).size())
{
    setObjectName(QStringLiteral("frmLogin"));
    const QFont buttonFont = DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true);

    picInstructions = new QWidget(this);
    picInstructions->setGeometry(TwipsRect(240, 120, 5115, 735));
    forms::SetBackColour(picInstructions, QColor(192, 255, 255));
    lblInstructions = forms::MakeLabel(
        picInstructions, TwipsRect(120, 90, 4875, 555),
        DesignFont(QStringLiteral("Arial"), 8.25, true),
        QStringLiteral("In order to keep records for a student, select the student's name and "
                       "click \"Login\"."),
        Qt::AlignHCenter | Qt::AlignVCenter);
    forms::SetForeColour(lblInstructions, QColor(0, 0, 255));

    lstStudents = new QListWidget(this);
    lstStudents->setGeometry(TwipsRect(240, 960, 5115, 3015));
    lstStudents->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    connect(lstStudents, &QListWidget::itemSelectionChanged, this, [this] { lstStudents_Click(); });

    cmdLogin = new pf::CommandButton(QStringLiteral("&Login"), this);
    cmdLogin->setGeometry(TwipsRect(600, 4080, 1935, 495));
    cmdLogin->setFont(buttonFont);
    cmdLogin->setEnabled(false);
    cmdLogin->setDefault(true);
    connect(cmdLogin, &QPushButton::clicked, this, [this] { cmdLogin_Click(); });

    cmdSkip = new pf::CommandButton(QStringLiteral("&Skip Login"), this);
    cmdSkip->setGeometry(TwipsRect(3060, 4080, 1935, 495));
    cmdSkip->setFont(buttonFont);
    connect(cmdSkip, &QPushButton::clicked, this, [this] { cmdSkip_Click(); });
    SetCancelButton(this, cmdSkip);

    Form_Load();
}

void FrmLogin::Form_Load()
{
    forms::CenterForm(this);
    pf::ShowModal(LoadFrmLogo());

    if (ReadRoster().isEmpty()) {
        std::unique_ptr<FrmWelcome> welcome(new FrmWelcome);
        pf::ShowModal(welcome.get());
        if (TeacherOpensTheFirstNames())
            ShowStudentNameManager();
    }
    ReadStudents();
    FillStudentList();
    // An empty list would leave the student guessing why nothing can be chosen.
    if (studentCount_ == 0)
        lblInstructions->setText(kEmptyRosterInstructions);
}

void FrmLogin::ReadStudents()
{
    gStudentList.fill(LoginListEntry{});
    const QStringList records = ReadRoster();
    studentCount_ = 0;
    for (const QString &record : records) {
        if (studentCount_ == kMaxLoginEntries)
            break;
        LoginListEntry &entry = gStudentList(++studentCount_);
        entry.name = record.left(21);
        entry.number = static_cast<int16_t>(FieldNumber(QStringView(record).mid(21, 2)));
    }
}

void FrmLogin::FillStudentList()
{
    lstStudents->clear();
    for (int i = 1; i <= studentCount_; ++i)
        AddSortedItem(lstStudents, MakeLoginItem(gStudentList(i)));
    lstStudents->setCurrentRow(-1);
    lstStudents->clearSelection();
}

void FrmLogin::lstStudents_Click()
{
    const QListWidgetItem *item = lstStudents->currentItem();
    if (item && item->isSelected() && !pf::Trim(item->data(kNameFieldRole).toString()).isEmpty())
        cmdLogin->setEnabled(true);
}

void FrmLogin::cmdLogin_Click()
{
    const QListWidgetItem *item = lstStudents->currentItem();
    if (!item || !item->isSelected()) {
        pf::MsgBox(QStringLiteral("Be sure to select a student before clicking the LOGIN button"),
                   pf::vbExclamation, QStringLiteral("Login Warning"));
        return;
    }
    gClassName = QStringLiteral("Non-Network");
    gClassNum = 99;
    gStudentName = item->data(kNameFieldRole).toString();
    gStudentNum = static_cast<int16_t>(item->data(kNumberRole).toInt());
    unload();
}

void FrmLogin::cmdSkip_Click()
{
    gRecordKeepingEnabled = 0;
    unload();
}
