#include "records/frm_login.h"

#include "platform/dialogs.h"
#include "platform/file_trust.h"
#include "platform/forms.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "records/class_tools/class_tools.h"
#include "records/frm_students.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/records_form_look.h"
#include "records/records_state.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using forms::DesignFont;
using forms::TwipsRect;

namespace
{

const QString kStudentsFile = QString::fromUtf16(kStudentsFileName);
const QString kEmptyRosterInstructions =
    QStringLiteral("No student names yet: click \"Skip Login\". A teacher adds names with "
                   "Records > Manage Student Names.");
// A network class's program folder takes no names from the name manager: its lists are the
// teacher's, written with the class tool.
const QString kNetworkProgramInstructions =
    QStringLiteral("No student names here: click \"Skip Login\". This is a network class's "
                   "program; its class lists are written with the class tool's make-files.");
const QString kUnreadableRosterInstructions =
    QStringLiteral("The student names cannot be read: click \"Skip Login\" and tell your "
                   "teacher.");
const QString kFirstNamesTitle = QStringLiteral("Student Names");

// The roster's records into *records. A roster that cannot be read is told, naming its folder
// and the mend, and lists nothing: the student may still work without records.
bool ReadRoster(QStringList *records)
{
    QString problem;
    if (ReadDataRecords(kStudentsFile, kStudentRecordLength, records, &problem))
        return true;
    records->clear();
    pf::MsgBox(ListReadFailedMessage(kStudentsFile, problem) +
                   QStringLiteral("\r\n\r\nPlease tell your teacher. You can work without "
                                  "saving your progress: click \"Skip Login\"."),
               pf::vbExclamation);
    return false;
}

// Where a first class list would be written, as the program decides it before it offers one.
struct FirstNamesPlace {
    enum class Kind {
        Here,           // this account writes it beside the program
        OthersFolder,   // the program's folder is another account's, which writes it
        NetworkProgram, // the program's folder is a network class's: no one-computer list there
    };
    Kind kind = Kind::Here;
    QString folder;            // the program's folder
    QString above;             // the folder above it
    uid_t owner = 0;           // the program folder's owner
    bool networkLists = false; // the folder above holds a network class's lists
};

// The program's folder is a network class's where the folder above holds the network lists, or,
// before its first lists, is set up as a network class's folder is (the program folder owner's,
// setgid, its group's to read, 2750): a one-computer list beside the program would make it
// a one-computer class's folder, which the class tools then refuse to write network lists above.
FirstNamesPlace WhereTheFirstNamesGo()
{
    FirstNamesPlace place;
    // The program's folder is the program owner's alone (the start checked it), so its owner
    // read by name is the one the list would be written beside.
    place.folder = QDir::cleanPath(gDataPath);
    struct stat info;
    const uid_t self = ::geteuid();
    if (::stat(QFile::encodeName(place.folder).constData(), &info) != 0)
        return place;
    place.owner = info.st_uid;
    place.above = QDir::cleanPath(place.folder + QStringLiteral("/.."));
    const int aboveFd =
        ::open(QFile::encodeName(place.above).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    place.networkLists = aboveFd >= 0 && class_tools::HoldsNetworkLists(aboveFd);
    const bool classFolder =
        place.networkLists ||
        (aboveFd >= 0 && class_tools::SetUpAsNetworkClassFolder(aboveFd, info.st_uid));
    if (aboveFd >= 0)
        ::close(aboveFd);
    const bool own = self == 0 || info.st_uid == self;
    place.kind = classFolder ? FirstNamesPlace::Kind::NetworkProgram
                 : own       ? FirstNamesPlace::Kind::Here
                             : FirstNamesPlace::Kind::OthersFolder;
    return place;
}

// The file PEMBERIC_SETTINGS names in a command, as the shell reads it.
constexpr char kNetworkSettingsInHome[] = "~/pemberic-network.ini";

// How this account sets network record keeping for the network class of the program's folder,
// and starts the program after. The owner of the program's folder (the teacher) keeps a settings
// file of its own for the network class, so that the file its one-computer classes use is never
// switched; any other account sets the file the program read, by its name where
// PEMBERIC_SETTINGS named it.
QString NetworkModeAdvice(const QString &settingsPath, bool programsOwner)
{
    const QString tool = pf::ShellWord(
        QDir::cleanPath(pf::ProgramFolder() + u'/' + QString::fromLatin1(class_tools::kToolName)));
    const QString program =
        pf::ShellWord(QDir::cleanPath(pf::ProgramFolder() + u'/' + QStringLiteral("pemberic")));
    if (programsOwner)
        return QStringLiteral(" in a settings file of its own for the network class, so that the "
                              "settings file it uses now, %1, which its one-computer classes may "
                              "use, stays as it is: this account sets it with:\r\n\r\n    "
                              "PEMBERIC_SETTINGS=%2 %3 network-mode\r\n\r\nthen starts the "
                              "program with the same file:\r\n\r\n    PEMBERIC_SETTINGS=%2 %4")
            .arg(settingsPath, QLatin1String(kNetworkSettingsInHome), tool, program);
    // A command pasted into another shell carries no PEMBERIC_SETTINGS of this run's own.
    const QString named =
        qEnvironmentVariable("PEMBERIC_SETTINGS").isEmpty()
            ? QString()
            : QStringLiteral("PEMBERIC_SETTINGS=%1 ")
                  .arg(pf::ShellWord(QFileInfo(pf::SettingsPath()).absoluteFilePath()));
    return QStringLiteral(" in its settings file %1: this account sets it with:\r\n\r\n    "
                          "%2%3 network-mode\r\n\r\nthen starts the program again.")
        .arg(settingsPath, named, tool);
}

// Why the first names are not written at `place`, and who writes the class's lists: the program
// folder's owner; for a network class, its lists by make-files, and this account's settings
// need network record keeping to log in to it.
QString FirstNamesRefused(const FirstNamesPlace &place)
{
    const bool own = place.kind == FirstNamesPlace::Kind::NetworkProgram &&
                     (::geteuid() == 0 || place.owner == ::geteuid());
    QString message =
        own ? QStringLiteral("There is no class list to log in with yet, and none is written "
                             "here: the program's folder %1 is a network class's program folder, "
                             "and a one-computer class list there would take the class's folder "
                             "from the network class.")
                  .arg(QDir::toNativeSeparators(place.folder))
            : QStringLiteral("There is no class list to log in with yet, and this account cannot "
                             "write one: the program's folder %1 belongs to the account %2, and "
                             "only that account writes its class list.")
                  .arg(QDir::toNativeSeparators(place.folder), pf::AccountName(place.owner));
    const QString above = QDir::toNativeSeparators(place.above);
    if (place.kind == FirstNamesPlace::Kind::OthersFolder)
        return message + QStringLiteral("\r\n\r\nThe account %1 adds the names with Records > "
                                        "Manage Student Names. Until then, click \"Skip Login\" "
                                        "to work without saving your progress.")
                             .arg(pf::AccountName(place.owner));
    // This account's own class folder that others may make names in: named with the command that
    // closes it, first.
    if (own)
        if (const QString open = OpenClassFolderForItsOwner(place.above); !open.isEmpty())
            message += QStringLiteral("\r\n\r\n") + open;
    if (!place.networkLists) {
        // A network class folder before its first lists: they come from the teacher's plain
        // list, written by make-files, never from a name manager beside the program.
        const QString lists = QStringLiteral("\r\n\r\nThe folder above it, %1, is set up as a "
                                             "network class's folder and holds no class lists "
                                             "yet: ")
                                  .arg(above);
        if (!own)
            return message + lists +
                   QStringLiteral("the account %1 writes them there with the class tool's "
                                  "make-files (docs/teachers.md, Class files). Until then, click "
                                  "\"Skip Login\" to work without saving your progress.")
                       .arg(pf::AccountName(place.owner));
        return message + lists +
               QStringLiteral("this account writes them there from its plain class list "
                              "(docs/teachers.md, Class files) with:\r\n\r\n    %1\r\n\r\n"
                              "Until then, click \"Skip Login\" to work without saving "
                              "progress.")
                   .arg(pf::ShownCommand(class_tools::CommandFor(
                       ::geteuid(), place.above, "make-files",
                       {class_tools::CommandWord::InRunnersHome("class-list.txt"),
                        class_tools::CommandWord(place.above)})));
    }
    message += QStringLiteral("\r\n\r\nThe folder above it, %1, holds a network class's lists. "
                              "To log in to that class, this account's settings need network "
                              "record keeping")
                   .arg(above);
    // A settings file that was ignored may hold that setting already: what is wrong then is
    // that others may change it, and its mend is the one command.
    const pf::SettingsFileContent &settings = pf::SettingsAsRead();
    const QString settingsPath = QDir::toNativeSeparators(pf::SettingsPath());
    if (settings.problem.isEmpty() && !settings.othersMayChange.isEmpty() &&
        !settings.mend.isEmpty())
        return message +
               QStringLiteral(", and its settings file %1 is not used: %2. To mend it, %3 "
                              "runs:\r\n\r\n    %4\r\n\r\nthen this account starts the "
                              "program again.")
                   .arg(settingsPath, settings.othersMayChange, pf::MendRunner(settings.mendBy),
                        pf::ShownCommand(settings.mend));
    return message + NetworkModeAdvice(settingsPath, own);
}

// With no class list yet, whether this account could write one: not in a folder that is another
// account's, nor in a network class's program folder (WhereTheFirstNamesGo), where a one-computer
// list would make the class's folder a one-computer class's. Then the account is told so
// (FirstNamesRefused), rather than offered the teacher password and a name manager that cannot or
// must not write the list; *networkProgram, when given, says whether the folder is a network
// class's program folder, whose login names no name manager.
bool MayWriteTheFirstNames(bool *networkProgram = nullptr)
{
    const FirstNamesPlace place = WhereTheFirstNamesGo();
    if (networkProgram)
        *networkProgram = place.kind == FirstNamesPlace::Kind::NetworkProgram;
    if (place.kind == FirstNamesPlace::Kind::Here)
        return true;
    pf::MsgBox(FirstNamesRefused(place), pf::vbExclamation);
    return false;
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

    lstStudents = new records_look::StudentPickList(this);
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
    pf::SetCancelButton(this, cmdSkip);

    Form_Load();
}

void FrmLogin::Form_Load()
{
    forms::CenterForm(this);
    pf::ShowModal(LoadFrmLogo());

    QStringList roster;
    if (!ReadRoster(&roster)) {
        lblInstructions->setText(kUnreadableRosterInstructions);
        return;
    }
    bool networkProgram = false;
    if (roster.isEmpty() && MayWriteTheFirstNames(&networkProgram)) {
        // A list lost while the records stayed: the box says whose numbers are kept.
        std::unique_ptr<FrmWelcome> welcome(new FrmWelcome(nullptr, UnnamedRecordsOfTheList()));
        pf::ShowModal(welcome.get());
        if (TeacherOpensTheFirstNames())
            ShowStudentNameManager();
    }
    ReadStudents();
    FillStudentList();
    // An empty list would leave the student guessing why nothing can be chosen.
    if (studentCount_ == 0)
        lblInstructions->setText(networkProgram ? kNetworkProgramInstructions
                                                : kEmptyRosterInstructions);
}

void FrmLogin::ReadStudents()
{
    gStudentList.fill(LoginListEntry{});
    QStringList records;
    ReadRoster(&records);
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

bool MayManageTheClassListHere()
{
    const pf::RecordFileFound roster =
        pf::LookAtRecordFile(QDir::cleanPath(gDataPath + u'/' + kStudentsFile));
    return (roster.exists && roster.info.st_size > 0) || MayWriteTheFirstNames();
}
