/*
 * Runs the login on a network class folder: a class list, a student list that depends on the class
 * picked, and a password dialog. The constructor builds and connects the controls, and Form_Load
 * then reads the classes. Picking a class sets gClassNum and gTestPassingPercent and refills
 * gStudentList. Login copies the two chosen entries into the shared globals and, when the
 * student's record holds a password, opens FrmPassword, which answers through gDialogResult. Skip
 * clears the same globals and turns record keeping off.
 */
#include "records/frm_network_login.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/records_form_look.h"
#include "records/records_state.h"
#include "resources/small_forms.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <memory>

using forms::DesignFont;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");

QLabel *MakeBorderedLabel(QWidget *parent, const QRect &place, const QFont &font,
                          const QString &text, const QColor &back)
{
    QLabel *label =
        forms::MakeLabel(parent, place, font, text, Qt::AlignHCenter | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    forms::SetBackColour(label, back);
    return label;
}

QPushButton *MakeButton(QWidget *parent, const QString &caption, const QRect &place)
{
    auto *button = new pf::CommandButton(caption, parent);
    button->setGeometry(place);
    button->setFont(DesignFont(kSansSerif, 8.25, true));
    return button;
}

QListWidget *MakeList(QWidget *parent, const QRect &place)
{
    auto *list = new records_look::StudentPickList(parent);
    list->setGeometry(place);
    list->setFont(DesignFont(kSansSerif, 9.75));
    forms::SetBackColour(list, Qt::white);
    return list;
}

// The password box shows a "*" for each character typed, and its focus as every field does.
class StarPasswordStyle final : public QProxyStyle
{
  public:
    // The proxy takes ownership of the style handed to it, so nothing else has to delete that base
    // style.
    StarPasswordStyle() : QProxyStyle(pf::NewProgramStyle()) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the hint for the masking character is answered here; every other hint goes to the
        // base style, so the box otherwise looks like the program's other fields.
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The first records of a network file that `keep` accepts, as many as a login list holds. A
// file that cannot be read is named as the shared folder spells it, with that folder (the
// teacher has to find it there), and lists nothing: whatever another account did to a file of
// the shared folder, the student may still go on without records.
QStringList ReadNetworkFile(const char16_t *fileName, int recordLength,
                            const std::function<bool(const char *record)> &keep = {},
                            bool *unreadable = nullptr)
{
    QStringList records;
    QString problem;
    const QString name = QString::fromUtf16(fileName);
    const bool read =
        ReadDataRecords(name, recordLength, &records, &problem, kMaxLoginEntries, keep);
    // The flag is optional. ReadClasses asks for it because its form must tell a failed read from
    // an empty file; ReadStudents does without.
    if (unreadable)
        *unreadable = !read;
    if (!read) {
        // Nothing read before a failure is passed on, so a caller sees a failed file as an empty
        // list.
        records.clear();
        pf::MsgBox(ListReadFailedMessage(name, problem) +
                       QStringLiteral("\r\n\r\nPlease tell your teacher. You can work without "
                                      "saving your progress: click \"Skip Login\"."),
                   pf::vbExclamation);
    }
    return records;
}

// Returns the current entry only if it is also selected, otherwise null. Qt can make an entry
// current without selecting it, for instance when the list gets the focus, and that must not count
// as the student's choice.
const QListWidgetItem *SelectedItem(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

} // namespace

// ---- Network login ---------------------------------------------------------------------------

FrmNetworkLogin::FrmNetworkLogin(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Student Login"), TwipsRect(0, 0, 8325, 5655).size())
{
    setObjectName(QStringLiteral("frmNetworkLogin"));
    const QFont headingFont = DesignFont(kSansSerif, 9.75, true);
    const QFont noteFont = DesignFont(kSansSerif, 8.25, true);

    Label3 = forms::MakeLabel(this, TwipsRect(240, 120, 3735, 255), headingFont,
                              QStringLiteral("CLASSES"), Qt::AlignHCenter | Qt::AlignTop);
    lstClasses = MakeList(this, TwipsRect(240, 420, 3735, 3495));
    Label1 = MakeBorderedLabel(this, TwipsRect(240, 3990, 3735, 495), noteFont,
                               QStringLiteral("First Select Your Class From The List Above"),
                               QColor(128, 255, 255));
    Label4 = forms::MakeLabel(this, TwipsRect(4320, 120, 3735, 255), headingFont,
                              QStringLiteral("STUDENTS"), Qt::AlignHCenter | Qt::AlignTop);
    lstStudents = MakeList(this, TwipsRect(4320, 420, 3735, 3495));
    Label2 = MakeBorderedLabel(this, TwipsRect(4320, 3990, 3735, 495), noteFont,
                               QStringLiteral("Then Select Your Name in the Student List Above"),
                               QColor(255, 255, 128));
    cmdLogin = MakeButton(this, QStringLiteral("&Login"), TwipsRect(4320, 4740, 1755, 495));
    cmdLogin->setEnabled(false);
    cmdLogin->setDefault(true);
    cmdSkip = MakeButton(this, QStringLiteral("&Skip Login"), TwipsRect(6300, 4740, 1755, 495));

    // The signal also comes when a selection goes away. lstClasses_Click uses the selected item
    // without testing it for null, so the test has to stay here.
    connect(lstClasses, &QListWidget::itemSelectionChanged, this, [this] {
        if (SelectedItem(lstClasses))
            lstClasses_Click();
    });
    connect(lstStudents, &QListWidget::itemSelectionChanged, this, [this] { lstStudents_Click(); });
    connect(cmdLogin, &QPushButton::clicked, this, [this] { cmdLogin_Click(); });
    connect(cmdSkip, &QPushButton::clicked, this, [this] { cmdSkip_Click(); });
    pf::SetCancelButton(this, cmdSkip);

    // This comes last because Form_Load fills the lists and may rewrite Label1, all of which must
    // exist by then.
    Form_Load();
}

void FrmNetworkLogin::Form_Load()
{
    forms::CenterForm(this);
    pf::ShowModal(LoadFrmLogo());
    // The teacher's own login in an old class folder others may make names in: the folder and
    // the command that closes it. A student's login saves as before.
    if (const QString open = OpenClassFolderForItsOwner(gDataPath); !open.isEmpty())
        pf::MsgBox(open, pf::vbExclamation);
    ReadClasses();
    // An unreadable file also leaves classCount_ at 0, so the failure has to be tested first;
    // otherwise the student would be told that there are no classes yet.
    FillClassList();
    // An empty list would leave the student clicking a Login that does nothing, and the teacher
    // guessing which folder the program read.
    if (classesUnreadable_) {
        Label1->setText(QStringLiteral("The classes cannot be read: click \"Skip Login\"."));
    } else if (classCount_ == 0) {
        Label1->setText(QStringLiteral("No classes yet: click \"Skip Login\"."));
        // The label is a later child of the same form, so it lies above the list, and it is inset
        // by 6 pixels on each side to leave the list's frame visible.
        lblNoClasses = forms::MakeLabel(
            this, lstClasses->geometry().adjusted(6, 6, -6, -6), DesignFont(kSansSerif, 9.75),
            QStringLiteral("The program looked for the classes in classes.dat in\n%1\n(the "
                           "folder above its own) and found none. A teacher writes that file.")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(gDataPath))),
            Qt::AlignLeft | Qt::AlignTop);
    }
}

void FrmNetworkLogin::ReadClasses()
{
    // Everything from an earlier read is dropped first, so a failed or shorter read leaves no old
    // entries behind.
    gClassName.clear();
    gClassNum = 0;
    gClassList.fill(LoginListEntry{});
    classCount_ = 0;
    for (const QString &record :
         ReadNetworkFile(kClassesFileName, kClassRecordLength, {}, &classesUnreadable_)) {
        // The reader was already asked for no more than this many records; the test keeps the
        // index below within the limit on its own account.
        if (classCount_ == kMaxLoginEntries)
            break;
        // Entries count from 1: the counter is raised before it is used, so the first record goes
        // to gClassList(1), and classCount_ is also the index of the last entry filled.
        LoginListEntry &entry = gClassList(++classCount_);
        // Fields are cut by position, counted from 0: the name is at 0 to 24, the passing percent
        // at 27 to 29 and the class number at 30 to 31. The percent stays text until the class is
        // picked, when lstClasses_Click has it converted.
        entry.name = record.left(25);
        entry.passingPercent = record.mid(27, 3);
        entry.number = static_cast<int16_t>(FieldNumber(QStringView(record).mid(30, 2)));
    }
}

// Each item carries its entry's fields as data. The display order differs from the order in
// gClassList, so the click handlers read the item and must not use its row as an index.
void FrmNetworkLogin::FillClassList()
{
    lstClasses->clear();
    for (int i = 1; i <= classCount_; ++i)
        AddSortedItem(lstClasses, MakeLoginItem(gClassList(i)));
}

// Needs a selected class, which the connection in the constructor checks. The class number and
// passing percent take effect at the pick, before Login is clicked.
void FrmNetworkLogin::lstClasses_Click()
{
    const QListWidgetItem *item = SelectedItem(lstClasses);
    gClassNum = static_cast<int16_t>(item->data(kNumberRole).toInt());
    gTestPassingPercent = ClassPassingPercent(item->data(kPassingPercentRole).toString());
    // ReadStudents must come first, since FillStudentList lists whatever gStudentList and
    // studentCount_ hold.
    ReadStudents(gClassNum);
    FillStudentList();
}

void FrmNetworkLogin::ReadStudents(int16_t classNum)
{
    // A student chosen earlier belongs to the previous class, so the name and number are forgotten
    // together with the old list.
    gStudentName.clear();
    gStudentNum = 0;
    gStudentList.fill(LoginListEntry{});
    studentCount_ = 0;
    // The filter sees the raw record, whose class number is at 23 to 24. It runs while the file is
    // read, so the limit on entries counts only this class's students; cutting the file first and
    // filtering afterwards could lose students who stand late in it.
    const auto ofClass = [classNum](const char *record) {
        return FieldNumber(record + 23, 2) == classNum;
    };
    for (const QString &record :
         ReadNetworkFile(kNetworkStudentsFileName, kNetworkStudentRecordLength, ofClass)) {
        if (studentCount_ == kMaxLoginEntries)
            break;
        LoginListEntry &entry = gStudentList(++studentCount_);
        // The fields join without gaps: the name at 0 to 20, the student number at 21 to 22, the
        // class number the filter has already used at 23 to 24, and the scrambled password at 25
        // to 30.
        entry.name = record.left(21);
        entry.number = static_cast<int16_t>(FieldNumber(QStringView(record).mid(21, 2)));
        entry.scrambledPassword = record.mid(25, 6);
    }
}

void FrmNetworkLogin::FillStudentList()
{
    lstStudents->clear();
    for (int i = 1; i <= studentCount_; ++i)
        AddSortedItem(lstStudents, MakeLoginItem(gStudentList(i)));
}

void FrmNetworkLogin::lstStudents_Click()
{
    // Entries with a blank name do not enable Login. Nothing here disables it again, so after a
    // change of class it can be clicked with no student selected; cmdLogin_Click checks for that.
    const QListWidgetItem *item = SelectedItem(lstStudents);
    if (item && !pf::Trim(item->data(kNameFieldRole).toString()).isEmpty())
        cmdLogin->setEnabled(true);
}

void FrmNetworkLogin::cmdLogin_Click()
{
    const QListWidgetItem *student = SelectedItem(lstStudents);
    const QListWidgetItem *classItem = SelectedItem(lstClasses);
    if (!student || !classItem || pf::Trim(student->data(kNameFieldRole).toString()).isEmpty()) {
        pf::MsgBox(QStringLiteral("You must first select a class and then\rselect your name"));
        return;
    }
    // The globals are set before the password is asked for, because FrmPassword shows gStudentName
    // in its prompt while it is being built.
    gClassName = classItem->data(kNameFieldRole).toString();
    gClassNum = static_cast<int16_t>(classItem->data(kNumberRole).toInt());
    gStudentName = student->data(kNameFieldRole).toString();
    gStudentNum = static_cast<int16_t>(student->data(kNumberRole).toInt());

    const QString scrambled = student->data(kScrambledPasswordRole).toString();
    // A blank password field means the student has none, and the login goes through without the
    // dialog.
    if (!pf::Trim(scrambled).isEmpty()) {
        // Zero stands for "not accepted". Only a correct password changes it, so Cancel, closing
        // the dialog and a third wrong try all end in the return below, with the login form still
        // open.
        gDialogResult = 0;
        std::unique_ptr<FrmPassword> password(new FrmPassword(scrambled, NetworkPasswordOffset()));
        pf::ShowModal(password.get());
        if (gDialogResult == 0)
            return;
    }
    unload();
}

void FrmNetworkLogin::cmdSkip_Click()
{
    // Picking a class, or a Login that stopped at the password, may already have filled these, so
    // skipping clears them all.
    gClassName.clear();
    gStudentName.clear();
    gClassNum = 0;
    gStudentNum = 0;
    gRecordKeepingEnabled = 0;
    unload();
}

// ---- Password dialog -------------------------------------------------------------------------

FrmPassword::FrmPassword(const QString &scrambledPassword, int offset, QWidget *parent)
    : FixedForm(parent, QStringLiteral("Password"), TwipsRect(0, 0, 5175, 2205).size()),
      scrambledPassword_(scrambledPassword), offset_(offset)
{
    setObjectName(QStringLiteral("frmPassword"));

    Label1 = forms::MakeLabel(this, TwipsRect(120, 120, 2535, 600),
                              DesignFont(kSansSerif, 9.75, true), QString());
    // With wrapping off, adjustSize below can widen the label to fit a long name, and the only
    // line break is the one in the text.
    Label1->setWordWrap(false);
    // A range ("A - Z", "0 - 9") is never split over two lines: its blanks do not break and
    // word joiners (which show nothing) hold its hyphen, after which a line may otherwise end.
    Label2 = MakeBorderedLabel(
        this, TwipsRect(2880, 120, 2115, 615), DesignFont(kSansSerif, 8.25, true),
        QStringLiteral(" Allowable    password    characters:   "
                       "A\u00A0\u2060-\u2060\u00A0Z and    0\u00A0\u2060-\u2060\u00A09"),
        QColor(255, 255, 192));
    txtPassword = new QLineEdit(this);
    txtPassword->setGeometry(TwipsRect(1560, 900, 2055, 405));
    txtPassword->setFont(DesignFont(kSansSerif, 12, true));
    // Six characters is also the width of the password field that ReadStudents cuts from the
    // record.
    txtPassword->setMaxLength(6);
    auto *style = new StarPasswordStyle;
    // setStyle does not take ownership of a style; making the box its parent deletes the two
    // together.
    style->setParent(txtPassword);
    txtPassword->setStyle(style);
    txtPassword->setEchoMode(QLineEdit::Password);
    // The menu would offer Paste, which puts text in without passing through txtPassword_KeyPress.
    txtPassword->setContextMenuPolicy(Qt::NoContextMenu);
    txtPassword->installEventFilter(this);

    // Neither button answers Enter or Esc.
    cmdOK = MakeButton(this, QStringLiteral("OK"), TwipsRect(1080, 1560, 1335, 375));
    cmdCancel = MakeButton(this, QStringLiteral("Cancel"), TwipsRect(2760, 1560, 1335, 375));
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter would then
    // click one.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The desktop's close cancels, as Cancel does; Esc stays unanswered.
    pf::SetCloseButton(this, cmdCancel);

    // Load.
    forms::CenterForm(this);
    Label1->setText(QStringLiteral("Enter Password For:\n") +
                    pf::CodesToUnicode(pf::RTrim(gStudentName)));
    Label1->adjustSize();
    txtPassword->setFocus();
}

// Returning true swallows the key, so the box itself never handles it; the characters that get in
// are inserted by txtPassword_KeyPress. Keys without text, such as the arrows, fall through to the
// base class and work as usual.
bool FrmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab move the focus on, as in every other field.
        const int pressed = static_cast<QKeyEvent *>(event)->key();
        if (pressed == Qt::Key_Tab || pressed == Qt::Key_Backtab)
            return FixedForm::eventFilter(watched, event);
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Backspace and Enter usually carry the control characters 8 and 13 as their text and are
        // handled here; the test by key code below catches them when they come without such text.
        if (text.size() == 1 && text.at(0).unicode() < 256) {
            txtPassword_KeyPress(text.at(0).unicode());
            return true;
        }
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtPassword_KeyPress(key == Qt::Key_Backspace ? 8 : 13);
            return true;
        }
        if (!text.isEmpty())
            return true; // a character outside the allowed set
    }
    return FixedForm::eventFilter(watched, event);
}

// Code 13 matches none of the ranges, so Enter does nothing in the box.
void FrmPassword::txtPassword_KeyPress(int keyAscii)
{
    // Backspace takes the last character wherever the cursor stands. Code 8 then fails the three
    // tests below, so nothing is inserted after it.
    if (keyAscii == 8 && !txtPassword->text().isEmpty()) {
        txtPassword->setText(txtPassword->text().chopped(1));
        txtPassword->setCursorPosition(txtPassword->text().size());
    }
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool capital = keyAscii >= 'A' && keyAscii <= 'Z';
    const bool small = keyAscii >= 'a' && keyAscii <= 'z';
    if (!digit && !capital && !small)
        return;
    // Small and capital letters lie 32 apart: "a" is 97 and becomes 65, "A". The insertion
    // respects the box's maximum length, so a seventh character is not added.
    txtPassword->insert(QString(QChar(small ? keyAscii - 32 : keyAscii)));
}

void FrmPassword::cmdOK_Click()
{
    ++tries_;
    QString plain = DecodePassword(scrambledPassword_, offset_);
    const bool right = pf::Trim(txtPassword->text()) == plain;
    // The characters are overwritten before the string is released, because clear alone would
    // leave them in the freed memory.
    plain.fill(u' ');
    plain.clear();
    if (right) {
        // This is the value cmdLogin_Click looks for once the dialog has closed, so it must be set
        // on this path only.
        gDialogResult = -1;
        txtPassword->clear();
        unload();
        return;
    }
    // The counter was raised at the top, so the first and second wrong answers (1 and 2) allow
    // another try, and the third (3) falls through to the closing message.
    if (tries_ < 3) {
        pf::MsgBox(QStringLiteral("Password is incorrect."), pf::vbOKOnly,
                   QStringLiteral("Password"));
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    pf::MsgBox(QStringLiteral("3 Password attempts have failed."), pf::vbOKOnly,
               QStringLiteral("Password"));
    txtPassword->clear();
    unload();
}

// gDialogResult keeps the 0 that cmdLogin_Click gave it, which is what marks the password as not
// accepted.
void FrmPassword::cmdCancel_Click()
{
    txtPassword->clear();
    unload();
}
