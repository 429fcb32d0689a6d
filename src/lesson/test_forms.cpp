#include "lesson/test_forms.h"

#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/forms.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

using forms::DesignFont;
using forms::MakeLabel;
using forms::TwipsRect;

namespace
{

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QColor kBlue(0, 0, 255);

QPushButton *MakeButton(QWidget *parent, const QRect &place, const QString &caption, double points,
                        const QColor &back)
{
    auto *button = new pf::CommandButton(caption, parent);
    button->setGeometry(place);
    button->setFont(DesignFont(kSansSerif, points, true));
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, back);
    button->setPalette(palette);
    return button;
}

QLabel *MakeColouredLabel(QWidget *parent, const QRect &place, double points, const QString &text,
                          const QColor &fore,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    QLabel *label = MakeLabel(parent, place, DesignFont(kSansSerif, points, true), text, alignment);
    forms::SetForeColour(label, fore);
    return label;
}

// Closing a form lets the events it left pending run before the lesson goes on.
void UnloadAndYield(forms::FixedForm *form)
{
    form->unload();
    pf::DoEvents();
}

} // namespace

FrmLessonTestResults::FrmLessonTestResults(QWidget *parent)
    : forms::FixedForm(parent, QStringLiteral("Lesson Test"), TwipsRect(0, 0, 8805, 5445).size())
{
    setObjectName(QStringLiteral("frmLessonTestResults"));
    const QColor back(255, 255, 128);
    forms::SetBackColour(this, back);

    lblTitle = MakeLabel(this, TwipsRect(2595, 120, 3975, 450),
                         DesignFont(QStringLiteral("Times New Roman"), 18, true),
                         QStringLiteral("LessonTest Results"), Qt::AlignHCenter | Qt::AlignTop);
    forms::SetForeColour(lblTitle, kBlue);
    lblLessonName = MakeColouredLabel(this, TwipsRect(90, 120, 2475, 255), 8.25, QString(),
                                      QColor(255, 0, 0), Qt::AlignHCenter | Qt::AlignTop);
    lblLessonName->setAutoFillBackground(true);
    forms::SetBackColour(lblLessonName, QColor(255, 255, 255));
    lblLessonName->setFrameStyle(QFrame::Box | QFrame::Plain);

    const char *headings[4] = {"Test Problem", "Correct Answer", "Your Answer", "Correct?"};
    const QRect headingPlaces[4] = {
        TwipsRect(1725, 1200, 885, 405), TwipsRect(2745, 1200, 855, 405),
        TwipsRect(3705, 1200, 705, 450), TwipsRect(4725, 1395, 750, 165)};
    for (int i = 1; i <= 4; ++i)
        Label1(i) = MakeColouredLabel(this, headingPlaces[i - 1], 8.25,
                                      QString::fromLatin1(headings[i - 1]), kBlue,
                                      Qt::AlignHCenter | Qt::AlignTop);

    Picture1 = new QWidget(this);
    Picture1->setGeometry(TwipsRect(1560, 1680, 5895, 2430));
    forms::SetBackColour(Picture1, QColor(255, 255, 255));
    const QColor black(0, 0, 0);
    for (int i = 1; i <= 5; ++i) {
        const int top = 120 + 450 * (i - 1);
        const int height = i == 1 ? 375 : 495;
        lblTestProbNo(i) =
            MakeColouredLabel(Picture1, TwipsRect(510, top, 255, height), 12, QString(), black);
        lblCorrectAns(i) =
            MakeColouredLabel(Picture1, TwipsRect(1425, top, 375, height), 12, QString(), black);
        lblYourAns(i) =
            MakeColouredLabel(Picture1, TwipsRect(2340, top, 375, height), 12, QString(), black);
        lblIsCorrect(i) = MakeColouredLabel(Picture1, TwipsRect(3270, top, 480, height), 12,
                                            QString(), black, Qt::AlignHCenter | Qt::AlignTop);
        cmdReview(i) =
            MakeButton(Picture1, TwipsRect(4020, 90 + 450 * (i - 1), 1695, 375),
                       QStringLiteral("Review Problem"), 8.25, palette().color(QPalette::Button));
        cmdReview(i)->setObjectName(QStringLiteral("cmdReview%1").arg(i));
        connect(cmdReview(i), &QPushButton::clicked, this, [this, i] { cmdReview_Click(i); });
    }
    lblPercent = MakeColouredLabel(this, TwipsRect(1595, 4295, 4695, 255), 12, QString(), kBlue);
    cmdContinue = MakeButton(this, TwipsRect(7200, 4800, 1335, 495), QStringLiteral("Continue"),
                             8.25, QColor(192, 255, 255));
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cmdContinue, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });

    // Form_Load.
    forms::CenterForm(this);
    gLessonTestReviewNum = 0;
    gLessonTestReviewExplain = 0;
    lblLessonName->setText(gLessonTitle);
    lblLessonName->adjustSize();
    lblLessonName->setMinimumWidth(TwipsRect(0, 0, 2475, 0).width());
    int right = 0;
    for (int i = 1; i <= 5; ++i) {
        lblTestProbNo(i)->setText(QString::number(i));
        lblCorrectAns(i)->setText(gLessonTestAnswers(i, 1));
        lblYourAns(i)->setText(gLessonTestAnswers(i, 2));
        const bool equal = gLessonTestAnswers(i, 1) == gLessonTestAnswers(i, 2);
        lblIsCorrect(i)->setText(equal ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (equal)
            ++right;
    }
    lblPercent->setText(
        QStringLiteral("Percent Correct: %1% (%2 out of 5)").arg(20 * right).arg(right));
}

void FrmLessonTestResults::cmdReview_Click(int index)
{
    gLessonTestReviewNum = static_cast<int16_t>(index);
    UnloadAndYield(this);
}

void FrmLessonTestResults::cmdContinue_Click()
{
    EndLessonTestState();
    gLessonPart = 0;
    UnloadAndYield(this);
}

FrmTestProbReview::FrmTestProbReview(QWidget *parent)
    : forms::FixedForm(parent, gLessonName, TwipsRect(0, 0, 3345, 2475).size())
{
    setObjectName(QStringLiteral("frmTestProbReview"));
    forms::SetBackColour(this, QColor(224, 224, 224));
    if (gInLessonTest != 1 && gInChapterTest != 1)
        pf::EndProgram();

    auto *picHeading = new QWidget(this);
    picHeading->setGeometry(TwipsRect(240, 120, 2895, 495));
    forms::SetBackColour(picHeading, QColor(192, 255, 255));
    lblHeading = MakeColouredLabel(picHeading, QRect(QPoint(0, 0), picHeading->size()), 8.25,
                                   QString(), kBlue, Qt::AlignCenter);
    const QColor black(0, 0, 0);
    lblTestProbNo1 = MakeColouredLabel(this, TwipsRect(240, 720, 2000, 330), 9.75,
                                       QStringLiteral("Test Problem No.:"), black);
    lblTestProbNo2 =
        MakeColouredLabel(this, TwipsRect(2310, 720, 800, 330), 9.75, QString(), black);
    lblCorrectAns1 = MakeColouredLabel(this, TwipsRect(240, 1080, 2000, 330), 9.75,
                                       QStringLiteral("Correct Answer:"), black);
    lblCorrectAns2 =
        MakeColouredLabel(this, TwipsRect(2310, 1080, 800, 330), 9.75, QString(), black);
    lblYourAns1 = MakeColouredLabel(this, TwipsRect(240, 1440, 2000, 330), 9.75,
                                    QStringLiteral("Your Answer:"), black);
    lblYourAns2 = MakeColouredLabel(this, TwipsRect(2310, 1440, 800, 330), 9.75, QString(), black);
    cmdExplanation = MakeButton(this, TwipsRect(120, 1845, 1455, 555),
                                QStringLiteral("See Explanation"), 8.25, QColor(255, 255, 192));
    cmdExplanation->setObjectName(QStringLiteral("cmdExplanation"));
    cmdContinue = MakeButton(this, TwipsRect(1800, 1845, 1455, 555), QStringLiteral("Continue"),
                             8.25, QColor(255, 255, 192));
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cmdExplanation, &QPushButton::clicked, this, [this] { cmdExplanation_Click(); });
    connect(cmdContinue, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });

    // Form_Load.
    forms::CenterForm(this);
    gLessonTestReviewExplain = 0;
    gChapterTestReviewExplain = 0;
    if (gInLessonTest == 1) {
        lblHeading->setText(QStringLiteral("Lesson Test Problem Review"));
        lblTestProbNo2->setText(QString::number(gLessonTestReviewNum));
        lblCorrectAns2->setText(gLessonTestAnswers(gLessonTestReviewNum, 1));
        lblYourAns2->setText(gLessonTestAnswers(gLessonTestReviewNum, 2));
    } else {
        lblHeading->setText(QStringLiteral("Unit Test Problem Review"));
        lblTestProbNo2->setText(QString::number(gChapterTestReviewNum));
        lblCorrectAns2->setText(gChapterTestProbs(gChapterTestReviewNum, 3));
        lblYourAns2->setText(gChapterTestProbs(gChapterTestReviewNum, 4));
    }
}

void FrmTestProbReview::cmdExplanation_Click()
{
    if (gInLessonTest == 1)
        gLessonTestReviewExplain = 1;
    else
        gChapterTestReviewExplain = 1;
    UnloadAndYield(this);
}

void FrmTestProbReview::cmdContinue_Click()
{
    gChapterTestReviewNum = 0;
    gLessonTestReviewExplain = 0;
    gChapterTestReviewExplain = 0;
    UnloadAndYield(this);
}
