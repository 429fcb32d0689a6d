#include "records/frm_students.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/recordfile.h"
#include "platform/runtime.h"
#include "records/class_tools/numbers_with_records.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/records_form_look.h"
#include "records/records_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using forms::DesignFont;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kStudentsFile = QString::fromUtf16(kStudentsFileName);

QString WriteFailedMessage(const QString &problem, DropOutcome outcome = DropOutcome::NotChanged)
{
    return ChangeFailedMessage(QStringLiteral("Failed in attempt to write file STUDENTS.DAT"),
                               outcome, problem);
}

// Opens the roster alone for a change, waiting out another copy's lock for a while. A roster
// that cannot be opened is reported with the reason, and, as every refused change of it is, with
// its path, its owner and the mend with who runs it.
bool OpenRosterForChange(pf::RecordFile &file)
{
    const pf::FileError error = OpenDataFileExclusive(file, kStudentsFile, kStudentRecordLength);
    if (error == pf::FileError::None)
        return true;
    QString message = WriteFailedMessage(file.reason());
    if (error == pf::FileError::LockConflict) {
        // Held all the while the wait lasted: the path, and the mend that no lock stops.
        const QString mend = FileFailureMend(kStudentsFile, error);
        pf::MsgBox(mend.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + mend,
                   pf::vbExclamation);
        return false;
    }
    // A look for the words of the message only: the open above decided.
    QString problem;
    QString mend;
    QString where;
    // The mend names the path and the owner; without one, the path and the owner alone.
    if (!DataFileChangeable(kStudentsFile, &problem, false, &mend, &where)) {
        const QString told = mend.isEmpty() ? where : mend;
        if (!told.isEmpty())
            message += QStringLiteral("\r\n\r\n") + told;
    }
    pf::MsgBox(message, pf::vbExclamation);
    return false;
}

bool CloseRoster(pf::RecordFile &file, bool written)
{
    const QString problem = file.reason();
    if (file.close() != pf::FileError::None || !written) {
        pf::MsgBox(WriteFailedMessage(written ? file.reason() : problem), pf::vbExclamation);
        return false;
    }
    return true;
}

// A change of both files refused before its question, for the records file held locked all the
// while it was counted: the change would wait for it again and fail, so the teacher is told at
// once, with the file's path and the mend that no lock stops.
void RefuseLockedRecords(const QString &problem)
{
    const QString recordsFile = QString::fromUtf16(kRecordsFileName);
    const QString mend = FileFailureMend(recordsFile, pf::FileError::LockConflict);
    const QString message =
        ChangeFailedMessage(QStringLiteral("Failed in attempt to erase records in file "
                                           "RECORDS.DAT"),
                            DropOutcome::NotChanged, problem,
                            QStringLiteral("Neither RECORDS.DAT nor STUDENTS.DAT has been "
                                           "changed."));
    pf::MsgBox(mend.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + mend,
               pf::vbExclamation);
}

// The line a question adds on the records that go with the names: how many records of the
// records file would be erased (every record, or those for which `ofStudent` is true). Nothing
// when there are none; the records without their number when they cannot be counted. A records
// file held locked all the while is refused (RefuseLockedRecords), and *refused set.
QString ErasedRecordsLine(bool *refused,
                          const std::function<bool(const char *record)> &ofStudent = {})
{
    qint64 count = 0;
    QString problem;
    pf::FileError failure = pf::FileError::None;
    const bool counted = ReadRecordBlocks(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](const char *records, qsizetype n) {
            if (!ofStudent) {
                count += n;
                return;
            }
            for (qsizetype i = 0; i < n; ++i)
                count += ofStudent(records + i * kActivityRecordLength) ? 1 : 0;
        },
        &problem, {}, kLockRetrySeconds, &failure);
    *refused = !counted && failure == pf::FileError::LockConflict;
    if (*refused) {
        RefuseLockedRecords(problem);
        return QString();
    }
    if (!counted)
        return QStringLiteral("\r\n\r\nThis also erases %1 records in RECORDS.DAT (they could "
                              "not be counted: %2).")
            .arg(ofStudent ? QStringLiteral("this student's") : QStringLiteral("all the"), problem);
    if (count == 0)
        return QString();
    if (ofStudent)
        return QStringLiteral("\r\n\r\nThis also erases this student's %1 %2 in RECORDS.DAT.")
            .arg(QString::number(count),
                 count == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    return count == 1 ? QStringLiteral("\r\n\r\nThis also erases the one record in RECORDS.DAT.")
                      : QStringLiteral("\r\n\r\nThis also erases all %1 records in RECORDS.DAT.")
                            .arg(count);
}

QPushButton *MakeButton(QWidget *parent, const QString &caption, const QRect &place)
{
    auto *button = new pf::CommandButton(caption, parent);
    button->setGeometry(place);
    button->setFont(DesignFont(kSansSerif, 9.75, true));
    button->setAutoDefault(false);
    return button;
}

// The selected entry of a list, or null.
const QListWidgetItem *SelectedItem(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

} // namespace

// ---- Roster changes --------------------------------------------------------------------------

namespace
{
using TakenNumbers = std::array<bool, kMaxStudents + 1>;

// Marks the student number of a roster record as taken.
void MarkTaken(TakenNumbers &taken, const char *record)
{
    const int number = FieldNumber(record + 21, 2);
    if (number >= 1 && number <= kMaxStudents)
        taken[static_cast<std::size_t>(number)] = true;
}

// The lowest number that neither holds a name (`taken`) nor records of the class (`records`), or
// 0 when every one does: a new student never takes over another's records, a list lost or not.
int16_t LowestNotTaken(const TakenNumbers &taken, const RecordsOfNumbers &records = {})
{
    for (int16_t number = 1; number <= kMaxStudents; ++number)
        if (!taken[static_cast<std::size_t>(number)] &&
            records[static_cast<std::size_t>(number)] == 0)
            return number;
    return 0;
}

// The add refused for want of a number, in words: every number holds a name or records.
QString NoFreeNumberMessage(const TakenNumbers &taken, const RecordsOfNumbers &records)
{
    const QString unnamed = class_tools::UnnamedNumbersSaid(records, taken);
    if (unnamed.isEmpty())
        return QStringLiteral("The student list is full: it holds at most 99 students.\r\n\r\n"
                              "Please delete a student before adding another.");
    const auto named = std::count(taken.begin() + 1, taken.end(), true);
    return QStringLiteral("Every student number from 1 to 99 is in use: the student list holds "
                          "%1, and %2\r\n\r\nA new student would take another student's "
                          "number, and with it their records. Please delete a student (which "
                          "erases that student's records) before adding another.")
        .arg(QString::number(named) +
                 (named == 1 ? QStringLiteral(" name") : QStringLiteral(" names")),
             unnamed);
}

// The add refused because RECORDS.DAT could not be read (`problem`, `failure`): a number is given
// out only once the records are known.
void RefuseUnreadRecords(const QString &problem, pf::FileError failure)
{
    const QString recordsFile = QString::fromUtf16(kRecordsFileName);
    const QString message =
        QStringLiteral("The student was not added: a new student takes the lowest number that "
                       "holds neither a name nor records, and RECORDS.DAT could not be read (%1). "
                       "STUDENTS.DAT has not been changed.")
            .arg(problem);
    const QString mend = UnreadableRecordsMend(recordsFile, failure);
    pf::MsgBox(mend.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + mend,
               pf::vbExclamation);
}
} // namespace

bool ReadRecordsOfNumbers(RecordsOfNumbers *records, QString *problem, pf::FileError *failure,
                          double lockWaitSeconds)
{
    records->fill(0);
    return ReadRecordBlocks(
        QString::fromUtf16(kRecordsFileName), kActivityRecordLength,
        [&](const char *block, qsizetype count) {
            class_tools::CountRecordsOfNumbers(block, count, records);
        },
        problem, {}, lockWaitSeconds, failure);
}

QString UnnamedRecordsOfTheList()
{
    TakenNumbers named{};
    QStringList roster;
    ReadDataRecords(kStudentsFile, kStudentRecordLength, &roster);
    for (const QString &record : roster) {
        const int number = FieldNumber(QStringView(record).mid(21, 2));
        if (number >= 1 && number <= kMaxStudents)
            named[static_cast<std::size_t>(number)] = true;
    }
    RecordsOfNumbers records{};
    QString problem;
    // A file that cannot be read now is said where the list is changed, not here; a start waits
    // a few seconds for it at most, as the login does.
    if (!ReadRecordsOfNumbers(&records, &problem, nullptr, 5.0))
        return QString();
    return class_tools::UnnamedNumbersSaid(records, named);
}

namespace
{
// The numbers the roster gives, read under a shared lock; *locked tells whether the roster was
// held locked all the while the read waited.
TakenNumbers NamedNumbers(bool *locked, QString *problem)
{
    // One pass over the roster for all the numbers, not one for each.
    TakenNumbers taken{};
    pf::FileError failure = pf::FileError::None;
    const bool read = ReadRecordBlocks(
        kStudentsFile, kStudentRecordLength,
        [&](const char *records, qsizetype count) {
            for (qsizetype i = 0; i < count; ++i)
                MarkTaken(taken, records + i * kStudentRecordLength);
        },
        problem, {}, kLockRetrySeconds, &failure);
    *locked = !read && failure == pf::FileError::LockConflict;
    return taken;
}
} // namespace

int16_t LowestFreeStudentNumber()
{
    bool locked = false;
    QString problem;
    RecordsOfNumbers records{};
    ReadRecordsOfNumbers(&records, &problem, nullptr);
    return LowestNotTaken(NamedNumbers(&locked, &problem), records);
}

bool FileAddStudent(const QString &studentName)
{
    // The records are read first, before the roster is held: a number is given out only once
    // RECORDS.DAT is known, and the roster's lock is never held while another file is waited for.
    RecordsOfNumbers records{};
    QString problem;
    pf::FileError failure = pf::FileError::None;
    if (!ReadRecordsOfNumbers(&records, &problem, &failure)) {
        RefuseUnreadRecords(problem, failure);
        return false;
    }
    pf::RecordFile file;
    if (!OpenRosterForChange(file) || !MayChangeRoster(file))
        return false;
    // The free number is looked up under the lock, so that two copies adding at once never
    // give out the same number.
    TakenNumbers taken{};
    const qint64 count = file.count();
    for (qint64 n = 1; n <= count; ++n) {
        const QByteArray record = file.readRecord(n);
        if (file.error() != pf::FileError::None)
            return CloseRoster(file, false);
        MarkTaken(taken, record.constData());
    }
    const int16_t number = LowestNotTaken(taken, records);
    if (number == 0) {
        file.close();
        pf::MsgBox(NoFreeNumberMessage(taken, records), pf::vbExclamation);
        return false;
    }
    const bool written =
        count >= 0 && file.append(pf::EncodeCp1252(MakeStudentRecord(studentName, number))) ==
                          pf::FileError::None;
    // The records file is made with the class list, so that the teacher who writes the list
    // owns both, and may erase from both.
    if (written)
        CreateRecordsFileIfMissing();
    return CloseRoster(file, written);
}

bool FileDeleteStudent(int16_t studentNum, int16_t deleteCase)
{
    if (deleteCase == 1) {
        QString problem;
        pf::FileError failure = pf::FileError::Io;
        const DropOutcome outcome = DropRecords(
            kStudentsFile, kStudentRecordLength,
            [&](const char *record) { return FieldNumber(record + 21, 2) == studentNum; }, &problem,
            &failure);
        if (outcome != DropOutcome::Done) {
            const QString message = WriteFailedMessage(problem, outcome);
            const QString mend = outcome == DropOutcome::NotChanged
                                     ? FileFailureMend(kStudentsFile, failure)
                                     : QString();
            pf::MsgBox(mend.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + mend,
                       pf::vbExclamation);
        }
        return outcome == DropOutcome::Done;
    }
    if (deleteCase == 2) {
        pf::RecordFile file;
        if (!OpenRosterForChange(file))
            return false;
        const bool written = file.checkMayRewrite() == pf::FileError::None &&
                             file.truncate(0) == pf::FileError::None;
        return CloseRoster(file, written);
    }
    return true;
}

bool FileEditStudent(int16_t studentNum, const QString &newStudentName)
{
    pf::RecordFile file;
    if (!OpenRosterForChange(file) || !MayChangeRoster(file))
        return false;
    const QByteArray name = pf::EncodeCp1252(PadField(newStudentName, 21));
    bool written = true;
    const qint64 count = file.count();
    for (qint64 n = 1; n <= count && written; ++n) {
        QByteArray record = file.readRecord(n);
        if (FieldNumber(record.constData() + 21, 2) != studentNum)
            continue;
        record.replace(0, 21, name);
        written = file.writeRecord(n, record) == pf::FileError::None;
    }
    return CloseRoster(file, written && count >= 0);
}

bool DeleteStudentAndRecords(int16_t studentNum)
{
    // Both files or neither: the student stays on the roster with the records, so that no
    // records are left behind for a number the next new student would get.
    return ConfirmDataFilesChangeable({kRecordsFileName, kStudentsFileName}, true) &&
           EraseStudentAndName(studentNum);
}

bool ClearStudentsAndRecords()
{
    return ConfirmDataFilesChangeable({kRecordsFileName, kStudentsFileName}, true) &&
           EraseStudentRecords(0, 2) && FileDeleteStudent(0, 2);
}

void ShowStudentNameManager()
{
    std::unique_ptr<FrmStudents> manager(new FrmStudents);
    pf::ShowModal(manager.get());
}

// ---- Name manager ----------------------------------------------------------------------------

FrmStudents::FrmStudents(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Managing Student Names"),
                TwipsRect(0, 0, 8175, 6390).size())
{
    setObjectName(QStringLiteral("frmStudents"));
    forms::SetBackColour(this, QColor(49, 173, 206));

    Label1[1] =
        forms::MakeLabel(this, TwipsRect(360, 240, 3975, 255), DesignFont(kSansSerif, 9.75, true),
                         QStringLiteral("Student List"));
    forms::SetForeColour(Label1[1], Qt::white);

    lstStudents = new records_look::StudentPickList(this);
    lstStudents->setGeometry(TwipsRect(360, 540, 3975, 5295));
    lstStudents->setFont(DesignFont(QStringLiteral("Courier New"), 12, true));
    forms::SetBackColour(lstStudents, Qt::white);
    connect(lstStudents, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedItem(lstStudents))
            lstStudents_Click();
    });

    cmdStudent[1] =
        MakeButton(this, QStringLiteral("&Add a Student"), TwipsRect(4680, 540, 1575, 855));
    cmdStudent[2] = MakeButton(this, QStringLiteral("&Edit Selected\nStudent's Name"),
                               TwipsRect(4680, 1560, 1575, 855));
    cmdStudent[3] = MakeButton(this, QStringLiteral("&Delete Selected\nStudent"),
                               TwipsRect(6360, 540, 1575, 855));
    cmdStudent[4] = MakeButton(this, QStringLiteral("&Clear List of\nStudent Names"),
                               TwipsRect(6360, 1560, 1575, 855));
    for (int index = 1; index <= 4; ++index) {
        connect(cmdStudent[index], &QPushButton::clicked, this,
                [this, index] { cmdStudent_Click(index); });
    }
    cmdMenu = MakeButton(this, QStringLiteral("&Return to Menu"), TwipsRect(5280, 2760, 1815, 495));
    connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });
    pf::SetCancelButton(this, cmdMenu);

    // Load.
    forms::CenterForm(this);
    UpdateStudentList();
}

void FrmStudents::SetButtons(int add, int edit, int remove, int clear)
{
    const int states[] = {add, edit, remove, clear};
    for (int index = 1; index <= 4; ++index) {
        if (states[index - 1] == 0)
            cmdStudent[index]->setEnabled(false);
        else if (states[index - 1] == 1)
            cmdStudent[index]->setEnabled(true);
    }
}

void FrmStudents::UpdateStudentList()
{
    lstStudents->clear();
    QStringList records;
    ReadDataRecords(kStudentsFile, kStudentRecordLength, &records);
    for (const QString &record : records) {
        LoginListEntry entry;
        entry.name = NameFromRecord(record);
        entry.number = static_cast<int16_t>(FieldNumber(QStringView(record).mid(21, 2)));
        AddSortedItem(lstStudents, MakeLoginItem(entry));
    }
    lstStudents->setCurrentRow(-1);
    lstStudents->clearSelection();
    SetButtons(1, 0, 0, lstStudents->count() > 0 ? 1 : 0);
}

void FrmStudents::lstStudents_Click()
{
    SetButtons(1, 1, 1, 1);
}

void FrmStudents::cmdStudent_Click(int index)
{
    switch (index) {
    case 1:
        AddStudent();
        break;
    case 2:
        EditStudent();
        break;
    case 3:
        DeleteStudent();
        break;
    case 4:
        EraseAllStudents();
        break;
    default:
        break;
    }
}

void FrmStudents::cmdMenu_Click()
{
    unload();
}

void FrmStudents::AddStudent()
{
    bool locked = false;
    QString problem;
    const TakenNumbers taken = NamedNumbers(&locked, &problem);
    if (locked) {
        // Held all the while it was read: the change would wait for it again and fail.
        const QString mend = FileFailureMend(kStudentsFile, pf::FileError::LockConflict);
        const QString message = WriteFailedMessage(problem);
        pf::MsgBox(mend.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + mend,
                   pf::vbExclamation);
        return;
    }
    // Numbers have two characters: a 100th student would have to share one, and so would a
    // student given a number whose records RECORDS.DAT holds. Asked before the name is typed.
    RecordsOfNumbers records{};
    pf::FileError failure = pf::FileError::None;
    if (!ReadRecordsOfNumbers(&records, &problem, &failure)) {
        RefuseUnreadRecords(problem, failure);
        return;
    }
    if (LowestNotTaken(taken, records) == 0) {
        pf::MsgBox(NoFreeNumberMessage(taken, records), pf::vbExclamation);
        return;
    }
    std::unique_ptr<FrmAddStudent> dialog(new FrmAddStudent(lstStudents));
    dialog->setWindowTitle(QStringLiteral("Add Student"));
    dialog->Label2->setText(QStringLiteral("In the box below, enter name of student to add"));
    gDialogResult = 0;
    pf::ShowModal(dialog.get());
    // A refused change leaves the list as it stands: read again, it could keep the teacher
    // waiting a second time on the lock that refused it.
    if (gDialogResult == -1 && !pf::Trim(gNewStudentName).isEmpty() &&
        FileAddStudent(gNewStudentName)) {
        UpdateStudentList();
        SetButtons(1, 0, 0, 1);
    }
}

void FrmStudents::EditStudent()
{
    const QListWidgetItem *item = SelectedItem(lstStudents);
    if (!item) {
        pf::MsgBox(QStringLiteral("You must select a student from the class roster."));
        return;
    }
    const QString name = pf::Trim(item->data(kNameFieldRole).toString());
    const auto number = static_cast<int16_t>(item->data(kNumberRole).toInt());
    std::unique_ptr<FrmAddStudent> dialog(new FrmAddStudent(lstStudents, item));
    dialog->setWindowTitle(QStringLiteral("Edit Student Name"));
    dialog->Label2->setText(QStringLiteral("In the box below, enter new name of student: ") +
                            pf::CodesToUnicode(name));
    gDialogResult = 0;
    pf::ShowModal(dialog.get());
    if (gDialogResult == -1 && !pf::Trim(gNewStudentName).isEmpty() &&
        FileEditStudent(number, gNewStudentName))
        UpdateStudentList();
}

void FrmStudents::DeleteStudent()
{
    const QListWidgetItem *item = SelectedItem(lstStudents);
    if (!item) {
        pf::MsgBox(QStringLiteral("You must select a student to delete from the class roster."));
        return;
    }
    const auto number = static_cast<int16_t>(item->data(kNumberRole).toInt());
    bool refused = false;
    const QString erased = ErasedRecordsLine(&refused, [number](const char *record) {
        return RecordsStudentIn(record, kOneComputerClass) == number;
    });
    const QString question =
        QStringLiteral("Are you sure you want to delete this student?\r\n\r\n") +
        pf::CodesToUnicode(item->data(kNameFieldRole).toString()) + erased;
    if (refused) {
        lstStudents->setCurrentRow(-1);
        lstStudents->clearSelection();
        SetButtons(1, 0, 0, 1);
    } else if (pf::MsgBox(question, pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2) ==
               pf::vbYes) {
        if (DeleteStudentAndRecords(number))
            UpdateStudentList();
    } else {
        lstStudents->setCurrentRow(-1);
        lstStudents->clearSelection();
        SetButtons(1, 0, 0, 1);
    }
}

void FrmStudents::EraseAllStudents()
{
    bool refused = false;
    const QString erased = ErasedRecordsLine(&refused);
    if (refused ||
        pf::MsgBox(QStringLiteral("Are you sure you want to clear ALL student names?") + erased,
                   pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2) != pf::vbYes)
        return;
    if (ClearStudentsAndRecords())
        UpdateStudentList();
}

// ---- Name dialog -----------------------------------------------------------------------------

FrmAddStudent::FrmAddStudent(const QListWidget *names, const QListWidgetItem *edited,
                             QWidget *parent)
    : FixedForm(parent, QStringLiteral("Add Student"), TwipsRect(0, 0, 6360, 2250).size()),
      names_(names), edited_(edited)
{
    setObjectName(QStringLiteral("frmAddStudent"));
    Label2 =
        forms::MakeLabel(this, TwipsRect(240, 120, 5895, 615), DesignFont(kSansSerif, 9.75, true),
                         QStringLiteral("In the box below, enter name of student to add"));
    txtName = new QLineEdit(this);
    txtName->setGeometry(TwipsRect(240, 840, 3855, 435));
    txtName->setFont(DesignFont(QStringLiteral("Arial"), 12, true));
    txtName->setMaxLength(21);
    Label1 =
        forms::MakeLabel(this, TwipsRect(4200, 900, 1935, 255), DesignFont(kSansSerif, 8.25, true),
                         QStringLiteral("(Max 21 characters)"));
    cmdOK = MakeButton(this, QStringLiteral("OK"), TwipsRect(1560, 1560, 1335, 375));
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(this, QStringLiteral("Cancel"), TwipsRect(3240, 1560, 1335, 375));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    pf::SetCancelButton(this, cmdCancel);

    forms::CenterForm(this);
    txtName->setFocus();
}

void FrmAddStudent::cmdOK_Click()
{
    QString codes;
    if (!pf::ToCp1252(txtName->text(), &codes)) {
        pf::MsgBox(QStringLiteral("The name has a character that cannot be stored in the student "
                                  "list.\r\n\r\nPlease use only the letters, digits and signs of "
                                  "Western European languages."),
                   pf::vbExclamation);
        txtName->setFocus();
        return;
    }
    const QString name = pf::Trim(codes);
    if (name.isEmpty()) {
        pf::MsgBox(QStringLiteral("Please enter the name of the student."), pf::vbExclamation);
        txtName->setFocus();
        return;
    }
    const QString wanted = pf::UCase(name);
    for (int row = 0; row < names_->count(); ++row) {
        if (names_->item(row) == edited_)
            continue;
        const QString other = names_->item(row)->data(kNameFieldRole).toString();
        if (pf::UCase(pf::Trim(other.left(21))) == wanted) {
            pf::MsgBox(QStringLiteral("Another student already has the name \"") +
                           pf::CodesToUnicode(name) +
                           QStringLiteral("\".\r\n\r\nPlease try another name."),
                       pf::vbExclamation);
            return;
        }
    }
    gNewStudentName = name;
    gDialogResult = -1;
    unload();
}

void FrmAddStudent::cmdCancel_Click()
{
    gDialogResult = 0;
    unload();
}
