#include "shell/frm_menu.h"
#include "platform/launcher.h"

#include "engine/text/text_state.h"
#include "lesson/diagnostic_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pelko_chars_display.h"
#include "lesson/lesson_state.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/form_look.h"
#include "platform/forms.h"
#include "platform/message_words.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/surface.h"
#include "records/frm_display_session.h"
#include "records/frm_login.h"
#include "records/frm_records.h"
#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/login.h"
#include "records/progress_legend.h"
#include "records/records_state.h"
#include "records/teacher_access.h"
#include "resources/catalogue.h"
#include "resources/product.h"
#include "resources/small_forms.h"
#include "shell/frm_tour.h"
#include "shell/screen_checks.h"
#include "shell/settings_check.h"
#include "shell/shell_state.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using forms::DesignFont;
using forms::MakeLabel;
using forms::TwipsRect;

FrmMenu *frmMenu = nullptr;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kArial = QStringLiteral("Arial");
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kLightYellow(255, 255, 192);

// The character code of the key that opens the developer documentation; read at start-up and
// fixed for the run.
int documentationKeyCode = pf::kDefaultDocumentationKeyCode;

// The list rows line up with the progress marks, which are drawn one row per 20 pixels.
constexpr int kListRowPixels = 20;

QWidget *MakeBox(QWidget *parent, const QRect &place, const QColor &colour)
{
    auto *box = new QWidget(parent);
    box->setGeometry(place);
    forms::SetBackColour(box, colour);
    return box;
}

// A line control drawn `width` pixels thick, centred on the line from (x1, y) to (x2, y) given
// in twips.
QWidget *MakeHorizontalLine(QWidget *parent, int x1, int x2, int y, int width)
{
    const int left = forms::TwipsToPixels(x1);
    const int right = forms::TwipsToPixels(x2);
    const int half = width / 2;
    return MakeBox(parent,
                   QRect(left - half, forms::TwipsToPixels(y) - half, right - left + width, width),
                   Qt::black);
}

// A list of the menu: its rows start two pixels down, and the list's focus frame stands in that
// room, clear of the first row's text (over the row's edge, it would touch the text).
class MenuList final : public QListWidget
{
  public:
    explicit MenuList(QWidget *parent) : QListWidget(parent)
    {
        setViewportMargins(0, kFocusFrameRoom, 0, 0);
    }

    static constexpr int kFocusFrameRoom = 2;
};

QListWidget *MakeList(QWidget *parent, const QRect &place)
{
    auto *list = new MenuList(parent);
    list->setGeometry(place);
    list->setFont(DesignFont(kSansSerif, 12, true));
    // A one-pixel border, which the list's place at (-1, -1) in its holder hides.
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setUniformItemSizes(true);
    return list;
}

void AddListEntry(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    item->setSizeHint(QSize(0, kListRowPixels));
}

// The text in lines no wider than `width` in the font: broken between words where a word fits,
// and inside a word longer than a line (a long name of one word is shown whole, not cut).
QString BrokenToWidth(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

pf::PictureBox *MakePictureBox(QWidget *parent, int left, int top, int width, int height)
{
    auto *box = new pf::PictureBox(parent);
    box->Move(left, top, width, height);
    return box;
}

// Writes the moment of the menu's first paint to the file the benchmark setting names; nothing
// when the setting is absent. The file is written through the walk, as every file the program
// writes: nothing when another account could change it or put something else at its name, nor
// when what is there is no regular file.
void WriteFirstPaintMarker()
{
    const QString path =
        pf::Settings().value(QStringLiteral("benchmark/firstPaintMarker")).toString();
    if (path.isEmpty())
        return;
    const pf::TrustedPath place = pf::WalkTrustedPath(path);
    if (!place.refused.isEmpty() || place.folder < 0 ||
        (place.exists && !S_ISREG(place.info.st_mode)))
        return;
    const int fd = pf::OpenInFolder(place.folder, place.name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const QByteArray line = QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n';
    (void)pf::WriteAll(fd, line.constData(), line.size(), 0);
    ::close(fd);
}

// The menu's choice as a visit asks for it.
LessonChoice chosenLesson()
{
    const QListWidgetItem *item = frmMenu->lstLesson->currentItem();
    return {static_cast<int16_t>(frmMenu->lstChapter->currentRow() + 1),
            static_cast<int16_t>(frmMenu->lstLesson->currentRow() + 1),
            item ? item->text() : QString()};
}

} // namespace

double TitleFontSize(const QString &title)
{
    return title.size() > 27 ? 22 : 24;
}

void ShowProgressCodes(int unit)
{
    if (frmMenu && frmMenu->picProgress1 && frmMenu->picProgress2)
        DrawProgressCodes(*frmMenu->picProgress1, *frmMenu->picProgress2, unit);
}

void ShowSelectedUnitProgressCodes()
{
    if (!frmMenu || !frmMenu->lstChapter)
        return;
    const int row = frmMenu->lstChapter->currentRow();
    if (row >= 0)
        ShowProgressCodes(row + 1);
}

void ShowTestPassPercentOnMenu()
{
    if (frmMenu && frmMenu->lblTestPassPercent)
        frmMenu->lblTestPassPercent->setText(QStringLiteral("Test Passing Percent: ") +
                                             QString::number(gTestPassingPercent) + u'%');
}

void ShowMenuProgress()
{
    const bool visible = gRecordKeepingEnabled != 0 && gShowProgressCodes != 0;
    frmMenu->picProgress1->setVisible(false);
    frmMenu->picProgress2->setVisible(visible);
    frmMenu->picLegend->setVisible(visible);
    frmMenu->lblLessons4->setVisible(visible);
    frmMenu->linLessons1->setVisible(visible);
    frmMenu->lblTestPassPercent->setVisible(visible);
}

void LoadMainMenu()
{
    frmMenu = new FrmMenu;
    frmMenu->Form_Load();
    frmMenu->show();
}

FrmMenu::FrmMenu(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Orvanta Software Series"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildMenus();
    buildControls();
    // Key preview: the form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    // Every visit starts from the menu, and the menu shows the progress codes.
    RegisterVisitHost({chosenLesson, [] { frmMenu->hide(); },
                       [] {
                           ShowProgressCodes(gChapter);
                           frmMenu->show();
                       }});
    SetLessonStatusListener([] {
        ShowTestPassPercentOnMenu();
        ShowSelectedUnitProgressCodes();
    });
}

FrmMenu::~FrmMenu()
{
    if (frmMenu == this)
        frmMenu = nullptr;
}

void FrmMenu::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
    connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });

    mnuRecords = menuBar()->addMenu(QStringLiteral("&Records"));
    mnuRecordsStudents = mnuRecords->addAction(QStringLiteral("Manage Student &Names"));
    connect(mnuRecordsStudents, &QAction::triggered, this, [this] { mnuRecordsStudents_Click(); });
    mnuRecords->addSeparator();
    mnuRecordsRecords = mnuRecords->addAction(QStringLiteral("Manage Student &Records"));
    connect(mnuRecordsRecords, &QAction::triggered, this, [this] { mnuRecordsRecords_Click(); });
    mnuRecords->addSeparator();
    mnuRecordsSessionSee = mnuRecords->addAction(QStringLiteral("&See Session Records"));
    connect(mnuRecordsSessionSee, &QAction::triggered, this,
            [this] { mnuRecordsSessionSee_Click(); });
    mnuRecordsSessionClear = mnuRecords->addAction(QStringLiteral("&Clear Session Records"));
    connect(mnuRecordsSessionClear, &QAction::triggered, this,
            [this] { mnuRecordsSessionClear_Click(); });
    mnuRecords->addSeparator();
    mnuRecordsProgress = mnuRecords->addAction(QStringLiteral("Hide Student Progress Codes"));
    connect(mnuRecordsProgress, &QAction::triggered, this, [this] { mnuRecordsProgress_Click(); });

    mnuDiagnostics = menuBar()->addMenu(QStringLiteral("Diagnostics"));
    mnuDiagnosticsTest = mnuDiagnostics->addAction(QStringLiteral("Diagnostic Test"));
    connect(mnuDiagnosticsTest, &QAction::triggered, this, [this] { mnuDiagnosticsTest_Click(); });
    mnuDiagnosticsResults =
        mnuDiagnostics->addAction(QStringLiteral("Manage Diagnostic Test Results"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpProgramOverview = mnuHelp->addAction(QStringLiteral("Program Overview"));
    connect(mnuHelpProgramOverview, &QAction::triggered, this,
            [this] { mnuHelpProgramOverview_Click(); });
    mnuHelp->addSeparator();
    mnuHelpProgramTour = mnuHelp->addAction(QStringLiteral("Program Tour"));
    connect(mnuHelpProgramTour, &QAction::triggered, this, [this] { mnuHelpProgramTour_Click(); });
    mnuHelpSeparator2 = mnuHelp->addSeparator();
    mnuHelpTechSupport = mnuHelp->addAction(QStringLiteral("Technical Support"));
    connect(mnuHelpTechSupport, &QAction::triggered, this, [this] { mnuHelpTechSupport_Click(); });
    mnuHelp->addSeparator();
    mnuHelpAbout = mnuHelp->addAction(QStringLiteral("&About Orvanta "));
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

void FrmMenu::buildControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    forms::SetBackColour(client, kLightYellow);
    client->setFont(DesignFont(kSansSerif, 8.25, true));
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;

    Label1[1] = MakeLabel(client, TwipsRect(2880, 300, 6465, 540),
                          DesignFont(kArial, 24, true, true), QString(), centred);
    forms::SetForeColour(Label1[1], kRed);
    Label1[2] = MakeLabel(client, TwipsRect(4515, 900, 3000, 255),
                          DesignFont(kSansSerif, 9.75, true), QString(), centred);
    forms::SetForeColour(Label1[2], kBlue);
    lblProgramMenu = MakeLabel(client, TwipsRect(4320, 1350, 3615, 615),
                               DesignFont(kArial, 24, true, true), QStringLiteral("Program Menu"));
    forms::SetForeColour(lblProgramMenu, kRed);
    lblStudent = MakeLabel(client, TwipsRect(150, 240, 1890, 780), DesignFont(kSansSerif, 12, true),
                           QString());
    forms::SetForeColour(lblStudent, kBlue);
    lblStudent->setVisible(false);
    Label1[3] = MakeLabel(client, TwipsRect(240, 2040, 1455, 375),
                          DesignFont(kArial, 18, true, true), QStringLiteral("Units"), centred);

    // Each list sits at (-15, -15) twips in a smaller holder, so that its border and scroll
    // bar fall outside the visible area; a black box behind the holder frames it.
    picBackingLeft = MakeBox(client, TwipsRect(255, 2475, 5625, 5085), Qt::black);
    picUnits = MakeBox(client, TwipsRect(300, 2520, 5535, 4995), Qt::white);
    lstChapter = MakeList(picUnits, TwipsRect(-15, -15, 7500, 5730));
    connect(lstChapter, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstChapter_Click();
    });

    picBackingRight = MakeBox(client, TwipsRect(6225, 2475, 6610, 5085), Qt::black);
    picLessons1 = MakeBox(client, TwipsRect(6270, 2520, 6525, 4995), Qt::white);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    picLessons12 = MakeBox(picLessons1, TwipsRect(0, 0, 9000, 1335), buttonFace);
    lblLessons1 = MakeLabel(picLessons12, TwipsRect(450, 255, 495, 195),
                            DesignFont(kArial, 9.75, true, true), QStringLiteral("Unit"), centred);
    lblLessons2 = MakeLabel(picLessons12, TwipsRect(210, 500, 840, 700),
                            DesignFont(kArial, 36, true, true), QString(), centred);
    lblLessons3 = MakeLabel(picLessons12, TwipsRect(1560, 480, 4215, 690),
                            DesignFont(kArial, 14.25, true, true), QString(), centred);
    lblLessons4 = MakeLabel(picLessons1, TwipsRect(30, 1440, 1095, 330),
                            DesignFont(kSansSerif, 12, true), QStringLiteral("Progress"));
    lblLessons5 = MakeLabel(picLessons1, TwipsRect(1320, 1440, 1575, 255),
                            DesignFont(kSansSerif, 12, true), QStringLiteral("Lesson"));
    for (QLabel *heading : {lblLessons4, lblLessons5}) {
        forms::SetBackColour(heading, Qt::white);
        forms::SetForeColour(heading, kRed);
    }
    linLessons1 = MakeHorizontalLine(picLessons1, 30, 1080, 1800, 3);
    linLessons2 = MakeHorizontalLine(picLessons1, 1320, 7500, 1800, 3);
    // Its marks line up with the lessons' rows, two pixels below the top of their holder.
    picProgress2 = MakePictureBox(picLessons1, 600,
                                  1890 + MenuList::kFocusFrameRoom * pf::kTwipsPerPixel, 405, 3000);
    picProgress2->setBackColor(pf::vbWhite);
    picProgress2->setDrawWidth(3);
    picProgress2->setFontName(kSansSerif);
    picProgress2->setFontSize(12);
    picProgress2->setFontBold(true);
    picLessons11 = MakeBox(picLessons1, TwipsRect(1275, 1900, 12000, 4000), Qt::white);
    lstLesson = MakeList(picLessons11, TwipsRect(-15, -15, 12000, 3930));
    connect(lstLesson, &QListWidget::itemDoubleClicked, this, [this] { lstLesson_DblClick(); });

    picProgress1 = MakePictureBox(client, 120, 2640, 285, 4260);
    picProgress1->setBackColor(pf::Rgb(192, 192, 192));
    picProgress1->setDrawWidth(2);
    picProgress1->setFontName(kSansSerif);
    picProgress1->setFontSize(9.75);
    picProgress1->setFontBold(true);

    auto *instructions = new QFrame(client);
    instructions->setGeometry(TwipsRect(300, 7920, 2175, 975));
    instructions->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    instructions->setLineWidth(2);
    forms::SetBackColour(instructions, QColor(192, 255, 192));
    picInstructions = instructions;
    lblInstructions = MakeLabel(
        picInstructions, TwipsRect(45, 120, 2055, 735), DesignFont(kSansSerif, 9.75, true),
        QStringLiteral("Select a unit and a lesson.  Then click Start Lesson."));

    cmdStart = new pf::CommandButton(QStringLiteral("Start Lesson"), client);
    cmdStart->setGeometry(TwipsRect(5040, 8280, 1935, 615));
    cmdStart->setFont(DesignFont(kSansSerif, 9.75, true));
    forms::SetBackColour(cmdStart, QColor(192, 255, 255));
    cmdStart->setDefault(true);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });

    picLegend = MakePictureBox(client, 9570, 7800, 3090, 1380);
    picLegend->setBorderStyle(0);
    picLegend->setAutoSize(true);
    picLegend->setPicture(ProgressLegendPicture());

    lblTestPassPercent = MakeLabel(client, QRect(), DesignFont(kArial, 9.75, true), QString());
    forms::SetBackColour(lblTestPassPercent, kLightYellow);
}

void FrmMenu::Form_Load()
{
    // Defaults the lesson engine and the records read.
    gAnimSpeedOption = 1;
    gAnimDelay = 0.005;
    gNumCols = 40;
    gShowProgressCodes = -1;
    gTestPassingPercent = 60;
    gMenuActivated = 0;

    forms::SizeAndCenterForm(this, 13005, 10395);
    // Its controls stand where they were drawn: a window of one size, that the window manager
    // offers neither to maximise nor to resize.
    setFixedSize(size());

    // Whoever may change the program or its folder may put a program of their own in its place,
    // which then runs as everyone who starts it, or add files there that the program would read:
    // say so, and how to mend it, and end before anything is read from that folder.
    const pf::ProgramPlace place = pf::WhoElseMayChangeTheProgram();
    if (!place.why.isEmpty()) {
        const QString message =
            QStringLiteral("The program's folder or the program itself may be changed by an "
                           "account other than root and their owner: ") +
            place.why +
            QStringLiteral(".\r\n\r\nSuch an account could put a program of its own in the "
                           "program's place, or files of its own beside it, which would then run "
                           "as whoever starts the program, so the program ends without running a "
                           "lesson. To mend it, ") +
            pf::MendRunner(place.mendBy) + QStringLiteral(" runs:\r\n\r\n") + place.mend;
        // Also where it was started from a terminal, for a teacher without the screen.
        pf::Print(stderr, QString(message).remove(u'\r'));
        pf::MsgBox(message, pf::vbCritical);
        pf::EndProgram(1);
    }

    gversion = static_cast<int16_t>(pf::RecordKeepingMode());
    // A settings file that could not be used was set aside, or one that was read holds settings
    // the program does not understand: say so once, then go on.
    QString settingsNotice = pf::TakeSettingsNotice();
    if (settingsNotice.isEmpty())
        settingsNotice = MistypedSettingsNotice();
    if (!settingsNotice.isEmpty())
        pf::MsgBox(settingsNotice, pf::vbExclamation);
    documentationKeyCode = pf::DocumentationKeyCode();
    gDataPath = pf::ProgramFolder() + QLatin1Char('/');
    if (gversion == pf::kRecordModeNetwork)
        gDataPath += QStringLiteral("../");

    QFont titleFont = Label1[1]->font();
    titleFont.setPointSizeF(TitleFontSize(kProductTitle));
    Label1[1]->setFont(titleFont);
    Label1[1]->setText(kProductTitle);
    Label1[2]->setText(kSeriesLine);

    gRecordKeepingEnabled = 1;

    FrmLogo *splash = LoadFrmLogo();
    splash->lblProgramName->setText(kProductTitle);
    splash->Label2[0]->setText(kSeriesLine.toUpper());
    splash->Label1->setText(kReleaseLine);

    mnuHelpAbout->setText(QStringLiteral("&About Orvanta ") + kProductTitle);

    if (gversion == pf::kRecordModeNetwork) {
        mnuRecordsRecords->setEnabled(false);
        mnuRecordsStudents->setEnabled(false);
        splash->lblVersion->setText(QStringLiteral("Network Record Keeping"));
    } else {
        splash->lblVersion->setText(QStringLiteral("Single-Computer Record Keeping"));
    }
    RunLogin(gversion);

    picProgress1->setBorderStyle(0);
    picProgress2->setBorderStyle(0);
    picProgress1->Scale(0, 0, 1, 14);
    picProgress2->Scale(0, 0, 1, 10);

    SetPackageData();

    if (gRecordKeepingEnabled == 1) {
        // The login read the student's progress; the units roll up over the catalogue's lessons.
        UpdateUnitStatus();
        ShowStudentName();
    } else {
        mnuRecordsProgress->setEnabled(false);
    }

    mnuDiagnostics->menuAction()->setVisible(false);
    mnuHelpProgramTour->setVisible(false);
    mnuHelpSeparator2->setVisible(false);

    lblTestPassPercent->setGeometry(TwipsRect(9570, 9250, 3000, 2000));
    lblTestPassPercent->setText(QStringLiteral("Test Passing Percent: ") +
                                QString::number(gTestPassingPercent) + QStringLiteral("%"));

    ShowMenuProgress();
    FillUnitList();
}

void FrmMenu::FillUnitList()
{
    lstChapter->clear();
    for (int n = 1; n <= gNumChapters; ++n) {
        const QString number = QString::number(n);
        AddListEntry(lstChapter, (n < 10 ? QStringLiteral(" ") : QString()) + number +
                                     QStringLiteral(" - ") + gChapterName(n));
    }
    if (lstChapter->count() > 0)
        lstChapter->setCurrentRow(0);
}

void FrmMenu::DisplayLessonData()
{
    const int unit = lstChapter->currentRow() + 1;
    lblLessons2->setText(QString::number(unit));
    lblLessons3->setText(gChapterName(unit));
    lstLesson->clear();
    for (int i = 1; i <= gNumLessons(unit); ++i)
        AddListEntry(lstLesson, gLessonFullTitle(unit, i));
    ShowProgressCodes(unit);
    if (lstLesson->count() > 0)
        lstLesson->setCurrentRow(0);
}

void FrmMenu::ShowStudentName()
{
    // The name comes from the student file: it is shown as plain text only.
    lblStudent->setText(QStringLiteral("Student: \r\n") +
                        BrokenToWidth(pf::CodesToUnicode(gStudentName), lblStudent->font(),
                                      lblStudent->contentsRect().width()));
    lblStudent->resize(lblStudent->width(), lblStudent->heightForWidth(lblStudent->width()));
    lblStudent->setVisible(true);
}

void FrmMenu::lstChapter_Click()
{
    DisplayLessonData();
}

void FrmMenu::lstLesson_DblClick()
{
    startSelectedLesson();
}

void FrmMenu::cmdStart_Click()
{
    startSelectedLesson();
}

void FrmMenu::startSelectedLesson()
{
    gChapterTestType = 1;
    DispatchLesson();
}

void FrmMenu::Form_KeyPress(int &keyAscii)
{
    if (keyAscii != documentationKeyCode)
        return;
    gOurDocumentation = -1;
    DispatchLesson();
    gOurDocumentation = 0;
    keyAscii = 0;
}

void FrmMenu::mnuFileExit_Click()
{
    ExitThroughSiblingLauncher();
}

void FrmMenu::mnuRecordsStudents_Click()
{
    // A first name written in a network class's program folder would make it a one-computer
    // class's: the login's refusal of the welcome box holds here too.
    if (MayManageTheClassListHere() && TeacherAccessGranted())
        ShowStudentNameManager();
}

// The records window can erase every record, so it is a teacher's tool like the name manager.
void FrmMenu::mnuRecordsRecords_Click()
{
    if (TeacherAccessGranted())
        ShowRecordsWindow();
}

void FrmMenu::mnuRecordsSessionSee_Click()
{
    ShowSessionRecords();
}

void FrmMenu::mnuRecordsSessionClear_Click()
{
    // Only this run's list is cleared: the records file and the progress codes stay.
    if (pf::MsgBox(QStringLiteral("Are you sure you want to clear this session's records?"),
                   pf::vbYesNo + pf::vbExclamation + pf::vbDefaultButton2, QString()) == pf::vbYes)
        gSessionRecords.clear();
}

void FrmMenu::mnuRecordsProgress_Click()
{
    gShowProgressCodes = static_cast<int16_t>(~gShowProgressCodes);
    mnuRecordsProgress->setText(gShowProgressCodes == -1
                                    ? QStringLiteral("Hide Student Progress Codes")
                                    : QStringLiteral("Show Student Progress Codes"));
    ShowMenuProgress();
}

void FrmMenu::mnuHelpProgramOverview_Click()
{
    FrmHelp form(this);
    pf::ShowModal(&form);
}

void FrmMenu::mnuHelpTechSupport_Click()
{
    FrmTechSupport form(this);
    pf::ShowModal(&form);
}

void FrmMenu::mnuHelpAbout_Click()
{
    FrmAbout form(this);
    pf::ShowModal(&form);
}

bool FrmMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == centralWidget() && !firstPaintSeen_) {
        firstPaintSeen_ = true;
        QTimer::singleShot(0, this, [] { WriteFirstPaintMarker(); });
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The default button: Enter starts the selected lesson unless another button or the menu
    // bar has the focus.
    const bool otherButton = qobject_cast<QPushButton *>(widget) && widget != cmdStart;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !otherButton &&
        !qobject_cast<QMenuBar *>(widget)) {
        cmdStart->click();
        return true;
    }
    const QString text = key->text();
    if (text.size() != 1 || text.at(0).unicode() > 255)
        return false;
    int keyAscii = text.at(0).unicode();
    Form_KeyPress(keyAscii);
    return keyAscii == 0;
}

bool FrmMenu::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(event);
}

void FrmMenu::Form_Activate()
{
    MenuActivated();
}

void FrmMenu::mnuDiagnosticsTest_Click()
{
    RunDiagnosticTest();
}

void FrmMenu::mnuHelpProgramTour_Click()
{
    ShowProgramTour();
}

void FrmMenu::closeEvent(QCloseEvent *event)
{
    // Closing the menu ends the program at once; it does not start the launcher.
    event->accept();
    pf::EndProgram(0);
}

void FrmMenu::ShowPelkoCharsDisplay()
{
    FrmPelkoCharsDisplay form(this);
    pf::ShowModal(&form);
}
