/*
 * Turns fixed-column session records into padded text rows and lists them in a window. Each
 * activation of the window passes through event to Form_Activate, which empties the list and calls
 * SessionResultsLine for each record in gSessionRecords. The rows line up only because their parts
 * have fixed widths and the list has a fixed-pitch font, so widths, font and heading positions
 * must change together. The button and the Esc key both end in cmdMainMenu_Click, which unloads
 * the form.
 */
#include "lesson/frm_session_results.h"

#include "lesson/lesson_state.h"
#include "lesson/print_using_field.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/forms.h"
#include "platform/runtime.h"
#include "records/records_state.h"
#include "resources/product.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using forms::DesignFont;
using forms::MakeLabel;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");

// The whole value of a numeric field of the entry (1-based position).
int FieldValue(const QString &entry, int start, int length)
{
    return static_cast<int>(pf::Val(pf::Mid(entry, start, length)));
}

} // namespace

QString SessionResultsLine(const QString &entry)
{
    // The entry is read by position: unit in columns 13 and 14, lesson in 15 and 16, attempted in
    // 17 to 19, correct in 20 to 22 and the kind of activity in 26. Code that writes entries must
    // keep these columns.
    int unit = FieldValue(entry, 13, 2);
    int lesson = FieldValue(entry, 15, 2);
    // Tests carry a mark of 50 on the lesson (lesson test) or the unit (unit test).
    if (lesson > 50)
        lesson -= 50;
    if (unit > 50)
        unit -= 50;

    // Both marks are off by now, so the lookup gets the plain numbers: lesson 53 is looked up as 3
    // and unit 54 as 4.
    QString title = gLessonShortTitle(unit, lesson);
    // Cuts or pads to exactly 35 characters: a title of 40 loses 5, one of 20 gets 15 blanks.
    title = title.size() > 34 ? title.left(35) : title.leftJustified(35);
    QString line = QStringLiteral("  ") + title;
    line += pf::Mid(entry, 26, 1) == QLatin1String("T") ? QStringLiteral(" Yes    ") : pf::Space(8);

    const int attempted = FieldValue(entry, 17, 3);
    // The percent below multiplies by 100 before it divides, as whole-number division would
    // otherwise give 0 for anything short of full marks. The fraction is cut off: 2 of 3 gives 200
    // / 3 = 66.
    const int correct = FieldValue(entry, 20, 3);
    // The writers record nothing with no problem attempted; an entry without one shows 0 percent.
    const int percent = attempted > 0 ? correct * 100 / attempted : 0;
    const QString field = QStringLiteral("\\ \\");
    // A full row has 62 characters: 2 + 35 + 8 for blanks, title and test column, then 3 + 4 + 3 +
    // 4 + 3 for the numbers.
    line += PrintUsingField(field, QString::number(attempted)) + pf::Space(4) +
            PrintUsingField(field, QString::number(correct)) + pf::Space(4) +
            PrintUsingField(field, QString::number(percent));
    return line;
}

FrmSessionResults::FrmSessionResults(QWidget *parent)
    : FixedForm(parent, kProductTitle, TwipsRect(0, 0, 8535, 5265).size())
{
    setObjectName(QStringLiteral("frmSessionResults"));
    forms::SetBackColour(this, QColor(255, 255, 128));
    const QFont small = DesignFont(kSansSerif, 8.25);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;

    Label2 = MakeLabel(this, TwipsRect(2600, 120, 3135, 450), DesignFont(kSansSerif, 18),
                       QStringLiteral("Session Results"), centred);
    Label2->setFrameShape(QFrame::Box);
    Label3 = MakeLabel(this, TwipsRect(120, 120, 2055, 495), DesignFont(kSansSerif, 8.25, true),
                       QString());
    // The headings are numbered from 1 and Label1[0] stays null, so a loop over the array has to
    // start at 1.
    Label1[1] =
        MakeLabel(this, TwipsRect(360, 795, 3885, 285), small, QStringLiteral("Lesson"), centred);
    Label1[5] = MakeLabel(this, TwipsRect(4560, 645, 750, 450), small,
                          QStringLiteral("    Test      ?"), centred);
    Label1[2] = MakeLabel(this, TwipsRect(5400, 645, 855, 450), small,
                          QStringLiteral("Number Attempted"), centred);
    Label1[3] = MakeLabel(this, TwipsRect(6360, 645, 705, 450), small,
                          QStringLiteral("Number Correct"), centred);
    Label1[4] = MakeLabel(this, TwipsRect(7200, 645, 750, 450), small,
                          QStringLiteral("Percent Correct"), centred);

    lstSessionResults = new QListWidget(this);
    lstSessionResults->setGeometry(TwipsRect(360, 1200, 7815, 3180));
    lstSessionResults->setFont(DesignFont(QStringLiteral("Courier New"), 9.75, true));

    cmdMainMenu = new pf::CommandButton(QStringLiteral(" &Return to Main Menu"), this);
    cmdMainMenu->setGeometry(TwipsRect(3480, 4680, 1335, 495));
    cmdMainMenu->setFont(DesignFont(kSansSerif, 8.25, true));
    QObject::connect(cmdMainMenu, &QPushButton::clicked, this, [this] { cmdMainMenu_Click(); });
    pf::SetCloseButton(this, cmdMainMenu);

    // Esc presses Return to Main Menu. The form's own filter, installed after the one that keeps
    // Esc from closing fixed forms, sees the key first.
    installEventFilter(this);

    // Load.
    forms::CenterForm(this);
}

void FrmSessionResults::Form_Activate()
{
    Label3->setText(gRecordKeepingEnabled != 0
                        ? QStringLiteral("Student: ") + pf::CodesToUnicode(gStudentName)
                        : QString());
    // One window can be activated many times, so the old rows go first; otherwise each return to
    // it would add the records again.
    lstSessionResults->clear();
    if (gSessionRecords.count() <= 0) {
        lstSessionResults->addItem(QStringLiteral("There are no records"));
        return;
    }
    for (int i = 1; i <= gSessionRecords.count(); ++i)
        lstSessionResults->addItem(SessionResultsLine(gSessionRecords(i)));
}

void FrmSessionResults::cmdMainMenu_Click()
{
    unload();
    pf::DoEvents();
}

bool FrmSessionResults::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return FixedForm::event(event);
}

bool FrmSessionResults::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // click() raises the clicked signal, so Esc takes the same path as the mouse.
            // Returning true ends the handling of the key, and filters installed earlier do not
            // get it.
            cmdMainMenu->click();
            return true;
        }
    }
    return FixedForm::eventFilter(watched, event);
}
