/*
 * Builds the splash, welcome, about, technical-support and program-overview windows entirely in
 * code. Each constructor places its controls from design sizes in twips, connects its button, then
 * runs a load part that centres the form and, in all but the technical-support box, writes the
 * texts that depend on product constants, the year or an argument. The button handler unloads the
 * form; the three Help boxes also run pending events, and the splash schedules its own deletion.
 * The splash is the one form held in a global pointer, which LoadFrmLogo sets and its button
 * handler clears.
 */
#include "resources/small_forms.h"

#include "platform/clock.h"
#include "platform/forms.h"
#include "resources/product.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

using forms::DesignFont;
using forms::MakeLabel;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kArial = QStringLiteral("Arial");
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Makes a button at a place given in pixels and leaves its click unconnected; each caller connects
// it to its own handler. The place counts from the top left of the parent, which for the splash is
// Frame1 and not the form.
QPushButton *MakeButton(QWidget *parent, const QRect &place, const QString &caption,
                        const QFont &font)
{
    auto *button = new pf::CommandButton(caption, parent);
    button->setGeometry(place);
    button->setFont(font);
    return button;
}

// Closing a Help box lets the events it left pending run before the menu takes over again.
void UnloadAndLetEventsRun(forms::FixedForm *form)
{
    // The unload comes first, so the events run with the box already unloaded. The Help handlers
    // do nothing after this call and so touch no member once other code has run.
    form->unload();
    pf::DoEvents();
}

// The program's own logo: a curve with its tangent under an integral sign, 133 x 128 pixels.
QPixmap LogoPicture()
{
    // The background is the lavender of the splash and its frame, so the corners outside the
    // rounded panel blend into the window.
    QPixmap picture(133, 128);
    picture.fill(QColor(207, 213, 237));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 3));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRoundedRect(QRectF(4.5, 4.5, 124, 119), 14, 14);

    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawLine(QPointF(18, 104), QPointF(118, 104)); // x axis
    painter.drawLine(QPointF(24, 112), QPointF(24, 16));   // y axis

    QPainterPath curve;
    curve.moveTo(24, 100);
    // The curve rises as t squared from (24, 100) to (114, 22); y grows downwards, so the rise is
    // subtracted. Dividing by 40.0 keeps the fraction: an integer division would give 0 up to the
    // last step.
    for (int i = 1; i <= 40; ++i) {
        const double t = i / 40.0;
        curve.lineTo(24 + 90 * t, 100 - 78 * t * t);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 255), 3));
    painter.drawPath(curve);

    // The tangent at t = 0.6: slope -156 t per 90 across.
    const QPointF touch(24 + 90 * 0.6, 100 - 78 * 0.36);
    // Slope in pixels down per pixel across: the derivative of -78 t squared is -156 t, and x
    // moves 90 per unit of t, so at t = 0.6 it is -1.04. The point is (78, 71.92), and 34 pixels
    // to each side the line ends near (44, 107.3) and (112, 36.6). A change to the curve's 90 or
    // 78 must be carried into the point and the slope.
    const double slope = -156 * 0.6 / 90;
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.drawLine(touch - QPointF(34, 34 * slope), touch + QPointF(34, 34 * slope));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawEllipse(touch, 3.5, 3.5);

    painter.setFont(DesignFont(QStringLiteral("Times New Roman"), 30, true, true));
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(QRectF(28, 10, 40, 60), Qt::AlignCenter, QStringLiteral("\u222B"));
    return picture;
}

} // namespace

QString RightsLine()
{
    // The year is read when the line is built, so a form that stays open keeps the year it was
    // loaded with.
    return QStringLiteral("Copyright \u00A9 The Pemberic developers ") +
           QString::number(pf::Today().year());
}

// ---- Splash -----------------------------------------------------------------------------

FrmLogo *frmLogo = nullptr;

// Keeps one splash in frmLogo: a second call returns the same form, with the labels already
// written to it, until its button is clicked. The form gets no parent that would delete it;
// Command1_Click sees to that.
FrmLogo *LoadFrmLogo()
{
    if (!frmLogo)
        frmLogo = new FrmLogo;
    return frmLogo;
}

// Four labels are created empty here: the program name, the series line, the version line and the
// release line. The code that loads the splash fills them through the public members; the
// constructor writes just the rights line.
FrmLogo::FrmLogo(QWidget *parent) : FixedForm(parent, QString(), TwipsRect(0, 0, 8010, 4695).size())
{
    setObjectName(QStringLiteral("frmLogo"));
    const QColor lavender(207, 213, 237);
    forms::SetBackColour(this, lavender);
    setFont(DesignFont(kSansSerif, 8.25, true));

    Frame1 = new QFrame(this);
    Frame1->setGeometry(TwipsRect(120, 90, 7815, 4455));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    forms::SetBackColour(Frame1, lavender);

    lblProgramName = MakeLabel(Frame1, TwipsRect(3120, 630, 4575, 975),
                               DesignFont(QStringLiteral("Verdana"), 20.25, true), QString(),
                               Qt::AlignHCenter | Qt::AlignTop);
    Label2[0] =
        MakeLabel(Frame1, TwipsRect(3600, 1440, 3735, 255), DesignFont(kSansSerif, 9.75, true),
                  QString(), Qt::AlignHCenter | Qt::AlignTop);
    forms::SetForeColour(Label2[0], kBlue);
    lblVersion =
        MakeLabel(Frame1, TwipsRect(3480, 1800, 3735, 300), DesignFont(kSansSerif, 9.75, true),
                  QString(), Qt::AlignHCenter | Qt::AlignTop);
    lblVersion->setFrameStyle(QFrame::Box | QFrame::Plain);
    forms::SetBackColour(lblVersion, kRed);
    forms::SetForeColour(lblVersion, Qt::white);
    Label2[1] =
        MakeLabel(Frame1, TwipsRect(3000, 2280, 4695, 255), DesignFont(kSansSerif, 8.25, true),
                  QString(), Qt::AlignHCenter | Qt::AlignTop);
    Label1 = MakeLabel(Frame1, TwipsRect(4800, 2760, 1095, 375),
                       DesignFont(kArial, 9.75, true, true), QString());
    forms::SetForeColour(Label1, kBlue);
    Picture1 = new QLabel(Frame1);
    Picture1->setTextFormat(Qt::PlainText);
    Picture1->setGeometry(TwipsRect(240, 1080, 2055, 1935));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(LogoPicture());
    Command1 = MakeButton(Frame1, TwipsRect(4440, 3720, 1815, 495),
                          QStringLiteral("Click to Continue"), DesignFont(kSansSerif, 8.25, true));
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Load.
    Label2[1]->setText(RightsLine());
    forms::CenterForm(this);
    // Raises the program name from its design top of 630 twips to 360. With its height of 975 it
    // then ends at 1335, above the series line at 1440; at 630 it would reach 1605 and overlap
    // that line.
    lblProgramName->move(lblProgramName->x(), forms::TwipsToPixels(360));
}

// Clears the global pointer, so the next LoadFrmLogo makes a new form; a splash created in another
// way leaves the pointer alone. The deletion is deferred because the call comes from the clicked
// signal of a button that the form owns, and deleting both at once would destroy the sender during
// its own signal. Pointers taken from LoadFrmLogo earlier must not be used after this.
void FrmLogo::Command1_Click()
{
    unload();
    if (frmLogo == this)
        frmLogo = nullptr;
    deleteLater();
}

// ---- Welcome box ------------------------------------------------------------------------

QString WelcomeText(const QString &recordsHeld)
{
    // The returned text keeps its carriage returns; the welcome form turns them into line feeds
    // for its label. An empty recordsHeld adds nothing, while any other value gets a space before
    // it, so the caller passes the sentence without one.
    const QString paragraphBreak = QStringLiteral("\r\r");
    return QStringLiteral("Thank you for purchasing this program.  We sincerely hope you will "
                          "enjoy using it.") +
           paragraphBreak +
           QStringLiteral("In order to keep records on students, you must add names to the "
                          "student file (which is currently empty).") +
           (recordsHeld.isEmpty() ? QString() : u' ' + recordsHeld) + paragraphBreak +
           // The teacher password guards the names, so its prompt comes between this box and
           // the name screen.
           QStringLiteral("The next screen that appears asks for the teacher password (the first "
                          "time, the teacher chooses one).  The screen after it will allow you to "
                          "add one or more names to the student file.") +
           paragraphBreak +
           QStringLiteral("When you are done adding student names, click RETURN TO MENU.") +
           paragraphBreak + QStringLiteral("Now, click OK below to proceed to the next screen.");
}

FrmWelcome::FrmWelcome(QWidget *parent, const QString &recordsHeld)
    : FixedForm(parent, QStringLiteral("Welcome"), TwipsRect(0, 0, 8355, 5430).size())
{
    setObjectName(QStringLiteral("frmWelcome"));
    forms::SetBackColour(this, QColor(192, 192, 192));
    setFont(DesignFont(kSansSerif, 8.25, true));
    Label1 = MakeLabel(this, TwipsRect(600, 400, 6975, 450), DesignFont(kSansSerif, 12, true),
                       QString(), Qt::AlignHCenter | Qt::AlignTop);
    forms::SetForeColour(Label1, kRed);
    Picture1 = new QWidget(this);
    Picture1->setGeometry(TwipsRect(960, 1080, 6375, 3615));
    forms::SetBackColour(Picture1, QColor(255, 255, 192));
    Label2 = MakeLabel(Picture1, TwipsRect(120, 120, 6135, 3375),
                       DesignFont(kSansSerif, 9.75, true), QString());
    cmdOK = MakeButton(this, TwipsRect(3600, 4920, 1215, 375), QStringLiteral("OK"), font());
    cmdOK->setDefault(true);
    QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    pf::SetCancelButton(this, cmdOK);

    // Load.
    forms::CenterForm(this);
    Label1->setText(QStringLiteral("Welcome to ") + kProductTitle.toUpper());
    // A lone carriage return breaks the line on screen as it does in the stored text.
    Label2->setText(
        QString(WelcomeText(recordsHeld)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // A sentence on records that no name has lengthens the text: the box grows down to hold it.
    const int grow = std::max(0, Label2->heightForWidth(Label2->width()) - Label2->height());
    // For example, a label 225 pixels high whose text needs 260 gives a growth of 35. The label,
    // its panel, the button's y and the form's height all take the same 35, which keeps the gaps
    // between them. Text that fits gives 0 and leaves the design sizes alone, since max stops the
    // box from shrinking.
    if (grow > 0) {
        Label2->resize(Label2->width(), Label2->height() + grow);
        Picture1->resize(Picture1->width(), Picture1->height() + grow);
        cmdOK->move(cmdOK->x(), cmdOK->y() + grow);
        setFixedSize(width(), height() + grow);
        // The first centring used the design height, so the taller form has to be centred again.
        forms::CenterForm(this);
    }
}

// Calls unload and nothing else: it schedules no deletion as the splash does and runs no pending
// events as the Help boxes do.
void FrmWelcome::cmdOK_Click()
{
    unload();
}

// ---- About box --------------------------------------------------------------------------

FrmAbout::FrmAbout(QWidget *parent)
    : FixedForm(parent, QStringLiteral("About Orvanta ") + kProductTitle,
                TwipsRect(0, 0, 5310, 3510).size())
{
    setObjectName(QStringLiteral("frmAbout"));
    const QFont font = DesignFont(kSansSerif, 9.75);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    setFont(font);
    // The index is not the order on screen: from top to bottom the labels are 0, 2, 1, 5, 3 and 4,
    // at 240, 600, 1080, 1680, 2160 and 2520 twips. Go by these tops when moving or adding a line.
    Label1[0] = MakeLabel(this, TwipsRect(120, 240, 5055, 255), font,
                          QStringLiteral("Orvanta Software Series"), centred);
    Label1[2] = MakeLabel(this, TwipsRect(120, 600, 5055, 255), font, QString(), centred);
    forms::SetForeColour(Label1[2], Qt::black);
    Label1[1] = MakeLabel(this, TwipsRect(120, 1080, 5055, 495), DesignFont(kSansSerif, 18, true),
                          QString(), centred);
    forms::SetForeColour(Label1[1], kBlue);
    Label1[5] = MakeLabel(this, TwipsRect(1200, 1680, 2655, 255), font, QString(), centred);
    Label1[3] = MakeLabel(this, TwipsRect(120, 2160, 5055, 255), font, QString(), centred);
    Label1[4] = MakeLabel(this, TwipsRect(120, 2520, 5055, 255), font,
                          QStringLiteral("All rights reserved."), centred);
    cmdOK = MakeButton(this, TwipsRect(4200, 3000, 975, 375), QStringLiteral("&OK"), font);
    QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    pf::SetCancelButton(this, cmdOK);

    // Load.
    forms::CenterForm(this);
    Label1[1]->setText(kProductTitle);
    Label1[2]->setText(kSeriesLine);
    Label1[3]->setText(RightsLine());
    Label1[5]->setText(kReleaseLine);
}

void FrmAbout::cmdOK_Click()
{
    UnloadAndLetEventsRun(this);
}

// ---- Technical support ------------------------------------------------------------------

FrmTechSupport::FrmTechSupport(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Technical Support"), TwipsRect(0, 0, 5490, 3510).size())
{
    setObjectName(QStringLiteral("frmTechSupport"));
    const QFont text = DesignFont(kSansSerif, 9.75, true);
    const QFont large = DesignFont(kSansSerif, 13.5, true);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    setFont(text);
    Label1[0] = MakeLabel(this, TwipsRect(480, 240, 4455, 735), text,
                          QStringLiteral("If you are experiencing problems using your Orvanta "
                                         "software, please visit our web site for support hints "
                                         "and tips:"));
    // The support address and number are placeholders of this program: a reserved domain
    // and a number from the range set aside for fiction.
    Label1[1] = MakeLabel(this, TwipsRect(840, 1200, 3615, 375), large,
                          QStringLiteral("www.pemberic.example"), centred);
    forms::SetForeColour(Label1[1], kBlue);
    Label1[2] = MakeLabel(this, TwipsRect(480, 1800, 4335, 495), text,
                          QStringLiteral("Alternatively, you can call our technical support "
                                         "telephone number:"));
    Label1[3] = MakeLabel(this, TwipsRect(1200, 2400, 2895, 375), large, QStringLiteral("555-0142"),
                          centred);
    cmdOK = MakeButton(this, TwipsRect(4320, 3000, 975, 375), QStringLiteral("&OK"), text);
    QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    pf::SetCancelButton(this, cmdOK);

    // Load.
    forms::CenterForm(this);
}

void FrmTechSupport::cmdOK_Click()
{
    UnloadAndLetEventsRun(this);
}

// ---- Program overview -------------------------------------------------------------------

FrmHelp::FrmHelp(QWidget *parent)
    : FixedForm(parent, QStringLiteral("Program Overview"), TwipsRect(0, 0, 8010, 5085).size())
{
    setObjectName(QStringLiteral("frmHelp"));
    forms::SetBackColour(this, QColor(192, 192, 255));
    setFont(DesignFont(kSansSerif, 8.25, true));
    const QFont text = DesignFont(kSansSerif, 9.75, true);

    // The pages of the tab control stay empty. The labels are children of the control itself, made
    // after its page area and so stacked above it, and their places count from its top left with
    // the tab bar included. Their tops start at 495 twips, and their bottoms must stay above 4215,
    // the control's height.
    sstabHelp = new QTabWidget(this);
    sstabHelp->setGeometry(TwipsRect(150, 240, 7695, 4215));
    sstabHelp->setAutoFillBackground(true);
    sstabHelp->tabBar()->setExpanding(true);
    const QStringList captions = {QStringLiteral("&Overview"), QStringLiteral("Using the &Menu"),
                                  QStringLiteral("Using a &Lesson"),
                                  QStringLiteral(" Student &Records")};
    // The control takes ownership of each page. The first addTab makes tab 0 current and emits
    // currentChanged, which reaches no handler here because the signal is connected later.
    for (const QString &caption : captions)
        sstabHelp->addTab(new QWidget, caption);

    // The labels of each tab are placed on the tab control as designed and shown only while
    // their tab is the current one.
    QList<QList<QWidget *>> tabControls(captions.size());
    // Makes a label and files it under its tab, so that showTab can hide it. The text is black
    // until the caller changes the colour on the returned label. A widget put on the tab control
    // without an entry in tabControls would be seen on every tab. The tab must be 0 to 3, one list
    // for each caption.
    auto label = [&](int tab, const QRect &place, const QString &content) {
        QLabel *made = MakeLabel(sstabHelp, place, text, content);
        forms::SetForeColour(made, Qt::black);
        tabControls[tab].append(made);
        return made;
    };

    lblOverview[0] = label(0, TwipsRect(480, 700, 6375, 255), QString());
    forms::SetForeColour(lblOverview[0], kBlue);
    lblOverview[1] = label(0, TwipsRect(480, 1200, 6735, 1665), QString());
    lblOverview[2] =
        label(0, TwipsRect(480, 3100, 6615, 850),
              QStringLiteral("The program also has a record-keeping system with which students, "
                             "parents and teachers can follow each student's use of the "
                             "program."));

    lblMenu[0] = label(1, TwipsRect(480, 650, 6735, 975),
                       QStringLiteral("The course is organized like a textbook.  Its units are "
                                      "listed on the left side of the menu, under the heading "
                                      "Units."));
    lblMenu[1] = label(1, TwipsRect(480, 1875, 6735, 1185),
                       QStringLiteral("When you select a unit, its lessons are listed on the right "
                                      "side of the menu.  Select a lesson, then click the Start "
                                      "Lesson button to begin it."));
    lblMenu[2] = label(1, TwipsRect(480, 3200, 6735, 870),
                       QStringLiteral("The units and lessons are meant to be worked in order, but "
                                      "you may take them in any order you like."));

    lblLesson[0] = label(2, TwipsRect(400, 495, 6615, 500),
                         QStringLiteral("Each lesson contains 4 sections:  CONCEPT, EXAMPLES, "
                                        "PRACTICE PROBLEMS, and LESSON TEST."));
    lblLesson[1] = label(2, TwipsRect(400, 1100, 7020, 500),
                         QStringLiteral("The CONCEPT section comes first.  Step through its "
                                        "screens with the Continue button."));
    lblLesson[2] = label(2, TwipsRect(400, 1750, 7095, 975),
                         QStringLiteral("The EXAMPLES section works through examples of the "
                                        "lesson's problems.  The PRACTICE PROBLEMS section lets "
                                        "you solve problems, tells you whether you are right and "
                                        "can explain each problem in full."));
    lblLesson[3] = label(2, TwipsRect(400, 2900, 7140, 555),
                         QStringLiteral("The LESSON TEST is a five-problem test on the material "
                                        "of the lesson."));
    Line1 = new QFrame(sstabHelp);
    // A two-pixel line drawn centred on its y, like a line control of width 2.
    Line1->setGeometry(forms::TwipsToPixels(240), forms::TwipsToPixels(3480) - 1,
                       forms::TwipsToPixels(7440 - 240), 2);
    forms::SetBackColour(Line1, Qt::black);
    // The line is not made by label, so it is entered by hand for the lesson tab.
    tabControls[2].append(Line1);
    Label1 = label(2, TwipsRect(480, 3600, 6855, 495),
                   QStringLiteral("TIP - Use the Navigation Bar, shown in the right margin, to "
                                  "move directly to               any of the four sections of "
                                  "the lesson."));
    Label1->setFont(DesignFont(kSansSerif, 8.25, true));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    forms::SetBackColour(Label1, Qt::white);
    forms::SetForeColour(Label1, kBlue);

    lblRecords[0] = label(3, TwipsRect(350, 600, 7000, 1200),
                          QStringLiteral("To keep records, the program needs a list of students.  "
                                         "The teacher creates the student list and edits it with "
                                         "Manage Student Names in the Records menu."));
    lblRecords[1] = label(3, TwipsRect(360, 2000, 6975, 1335),
                          QStringLiteral("The Records menu also shows a summary of each session: "
                                         "the lesson, the date, the minutes spent, and the results "
                                         "of the practice problems and the lesson test, on the "
                                         "screen or printed."));
    lblRecords[2] = label(3, TwipsRect(405, 3405, 6975, 645),
                          QStringLiteral("Session records show a student's work during the "
                                         "current run of the program.  View them with See "
                                         "Session Records in the Records menu."));

    // Takes a copy of the lists, because the connection outlives this constructor and its local
    // tabControls. The copy holds the same widget pointers, so visibility changes reach the real
    // labels, but a widget added to tabControls after this line would not be switched.
    auto showTab = [tabControls](int current) {
        for (int tab = 0; tab < tabControls.size(); ++tab)
            for (QWidget *control : tabControls[tab])
                control->setVisible(tab == current);
    };
    QObject::connect(sstabHelp, &QTabWidget::currentChanged, this, showTab);
    sstabHelp->setCurrentIndex(0);
    // Needed because tab 0 is already current: setCurrentIndex(0) then emits no signal, and
    // without this call the labels of all four tabs would show on top of each other.
    showTab(0);

    cmdOK = MakeButton(this, TwipsRect(6720, 4560, 1095, 375), QStringLiteral("&Close"), text);
    QObject::connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    pf::SetCancelButton(this, cmdOK);

    // Load: placed like a centred form, 275 twips lower.
    forms::CenterForm(this, 275);
    lblOverview[0]->setText(QStringLiteral("Welcome to ") + kProductTitle + QStringLiteral("."));
    lblOverview[1]->setText(
        kProductTitle.toUpper() + QStringLiteral(" is a complete and self-contained ") +
        QStringLiteral("course for students who want to learn on their own, at their own pace.  ") +
        QStringLiteral("The lessons in the course teach the fundamentals of calculus.  Each lesson "
                       "explains its topic step by step and shows worked examples.  Practice "
                       "problems and a lesson test let the student check "
                       "what has been learned."));
}

void FrmHelp::cmdOK_Click()
{
    UnloadAndLetEventsRun(this);
}
