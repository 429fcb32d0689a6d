#include "lesson/test_forms.h"

#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/forms.h"
#include "platform/surface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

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

// Until the window system has framed a window of the program its frame is not known: room is
// kept for borders and a title bar.
constexpr int kFrameBorderAllowance = 8;
constexpr int kTitleBarAllowance = 32;
// How many times a box is placed again from its real frame before it is left where it stands (a
// window manager that moves it wherever it is put, or a student who moves it on purpose).
constexpr int kPlacingsFromItsFrame = 4;
constexpr char kAwaitsItsFrame[] = "pemberic_awaitsItsFrame";
// Candidate places are tried this many pixels apart, and keep this far from what the problem
// shows.
constexpr int kPlaceStep = 4;
constexpr int kClearance = 8;

// What the lesson window shows of the problem, pixel by pixel: the panel's drawing (anything
// but its back colour) and every control shown over the panel (answer boxes, graph panels,
// pictures), in screen coordinates. A rectangle covering any of it hides part of the problem.
class ShownProblem
{
  public:
    explicit ShownProblem(const FrmPR &window)
    {
        const pf::PictureBox &panel = *window.pnlLesson;
        const QWidget *client = panel.parentWidget();
        QList<QRect> controls;
        bounds_ = QRect(panel.mapToGlobal(QPoint(0, 0)), panel.size());
        for (const QWidget *child : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == &panel || !child->isVisible() ||
                !child->geometry().intersects(panel.geometry()))
                continue;
            controls << QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
            bounds_ |= controls.back();
        }

        const int w = bounds_.width();
        const int h = bounds_.height();
        std::vector<uint8_t> shown(std::size_t(w) * std::size_t(h), 0);
        auto mark = [&](int x, int y) { shown[std::size_t(y) * w + x] = 1; };
        const QImage &drawing = panel.image();
        const QRgb back = pf::ToQRgb(panel.BackColor());
        const QPoint drawingOrigin = panel.mapToGlobal(QPoint(0, 0)) - bounds_.topLeft() +
                                     QPoint((panel.width() - panel.clientWidth()) / 2,
                                            (panel.height() - panel.clientHeight()) / 2);
        for (int y = 0; y < drawing.height(); ++y)
            for (int x = 0; x < drawing.width(); ++x)
                if ((drawing.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF)) {
                    const QPoint at = drawingOrigin + QPoint(x, y);
                    if (at.x() >= 0 && at.y() >= 0 && at.x() < w && at.y() < h)
                        mark(at.x(), at.y());
                }
        for (const QRect &control : controls) {
            const QRect r = control.translated(-bounds_.topLeft());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    mark(x, y);
        }

        // Sums over every rectangle from the corner, for the count under any rectangle at once.
        sums_.assign(std::size_t(w + 1) * std::size_t(h + 1), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sum(x + 1, y + 1) =
                    shown[std::size_t(y) * w + x] + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
    }

    // How many shown pixels the rectangle (screen coordinates) covers.
    int64_t covered(const QRect &rect) const
    {
        const QRect r = rect.intersected(bounds_).translated(-bounds_.topLeft());
        if (r.isEmpty())
            return 0;
        return sumAt(r.right() + 1, r.bottom() + 1) - sumAt(r.left(), r.bottom() + 1) -
               sumAt(r.right() + 1, r.top()) + sumAt(r.left(), r.top());
    }

  private:
    int64_t &sum(int x, int y) { return sums_[std::size_t(y) * (bounds_.width() + 1) + x]; }
    int64_t sumAt(int x, int y) const { return sums_[std::size_t(y) * (bounds_.width() + 1) + x]; }

    QRect bounds_;
    std::vector<int64_t> sums_;
};

// The borders and title bar round a window, as the window system says it drew them (asked
// afresh: a widget's own frame is the one it knew when it last moved); none before it framed it,
// nor while it takes the window in, when what Qt makes of the windows round it is no frame (an
// edge inside the window).
QMargins FrameOf(const QWidget *window)
{
    if (!window->isWindow() || !window->windowHandle())
        return QMargins();
    const QMargins frame = window->windowHandle()->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return QMargins();
    return frame;
}

// Whether the window system has framed the window: it says where its frame is.
bool Framed(const QWidget *window)
{
    return !FrameOf(window).isNull();
}

// The frame the window system drew round the last window of the program it was seen to frame.
std::optional<QMargins> &LastFrameSeen()
{
    static std::optional<QMargins> frame;
    return frame;
}

// The frame the window system will draw round a window it has not framed yet: the one it drew
// round the last box it framed, else the one round a window of the program it framed (the
// lesson window), else room for the widest borders and title bar.
QMargins ForeseenFrame(const QWidget *form)
{
    if (!LastFrameSeen()) {
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            const bool titled =
                window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
            if (window != form && titled && window->isVisible() &&
                !window->windowFlags().testFlag(Qt::FramelessWindowHint) && Framed(window)) {
                LastFrameSeen() = FrameOf(window);
                break;
            }
        }
    }
    return LastFrameSeen().value_or(QMargins(kFrameBorderAllowance, kTitleBarAllowance,
                                             kFrameBorderAllowance, kFrameBorderAllowance));
}

// The frame round the form: the one the window system drew, once it framed it; the one it will
// draw, before.
QMargins FrameRound(const QWidget &form)
{
    return Framed(&form) ? FrameOf(&form) : ForeseenFrame(&form);
}

// The size the form is shown at: its own, or the size it holds itself to (a message box fixes
// its size when it shows) while the window system reports another for a moment, as it does
// while it takes a new window in (the window's first size, or a pixel square).
QSize ShownSize(const QWidget &form)
{
    return form.size().expandedTo(form.minimumSize());
}

// Where the top left corner of the form's frame stands clear of the problem the lesson window
// shows (PlaceClearOfTheProblem), for its frame round it at its shown size.
QPoint ClearCorner(const QWidget &form)
{
    const QSize size = ShownSize(form).grownBy(FrameRound(form));
    const QPoint centred = pf::CentredCorner(size);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (size.width() > area.width() || size.height() > area.height())
        return centred;

    // Each place is judged by the whole frame the window system will draw, title bar and borders
    // included, against the pixels the lesson window shows.
    const ShownProblem problem(*frmPR);
    auto coveredAt = [&](QPoint place) {
        return problem.covered(
            QRect(place, size).adjusted(-kClearance, -kClearance, kClearance, kClearance));
    };
    // The centred place where it is inside the area and no other covers less.
    QPoint best = centred;
    int64_t bestCovered = area.contains(QRect(centred, size)) ? coveredAt(centred)
                                                              : std::numeric_limits<int64_t>::max();
    int64_t bestDistance = 0;
    for (int y = area.top(); y <= area.bottom() - size.height() + 1; y += kPlaceStep) {
        for (int x = area.left(); x <= area.right() - size.width() + 1; x += kPlaceStep) {
            const int64_t covered = coveredAt(QPoint(x, y));
            const int64_t dx = x - centred.x();
            const int64_t dy = y - centred.y();
            const int64_t distance = dx * dx + dy * dy;
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = QPoint(x, y);
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Checks a box placed clear of the problem once the window system has framed it (its frame is
// known when the window system reports the box's place): where the frame stands elsewhere than
// placed, or the lesson window stands elsewhere than when the box was placed, the box is placed
// again from its real frame, as often as the window system moves either, a few times at most;
// then the box is left where it stands. A box is often placed before the window system has
// framed the lesson window, which it then moves by its title bar's height: where the box was
// clear of the problem, the problem has come under it.
class PlacedOnceFramed final : public QObject
{
  public:
    static void Watch(QWidget *form, const QRect &placed)
    {
        // A box placed again is watched from its new place only.
        for (QObject *child : form->children())
            if (auto *old = dynamic_cast<PlacedOnceFramed *>(child))
                old->stop();
        new PlacedOnceFramed(form, placed);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Show || type == QEvent::Expose ||
            type == QEvent::Resize)
            check();
        if (type == QEvent::Show && watched == form_ && form_->windowHandle())
            form_->windowHandle()->installEventFilter(this);
        return false;
    }

  private:
    PlacedOnceFramed(QWidget *form, const QRect &placed)
        : QObject(form), form_(form), placed_(placed), lesson_(frmPR),
          lessonAt_(frmPR ? frmPR->geometry() : QRect())
    {
        form->setProperty(kAwaitsItsFrame, true);
        form->installEventFilter(this);
        if (form->windowHandle())
            form->windowHandle()->installEventFilter(this);
        if (lesson_)
            lesson_->installEventFilter(this);
    }

    void check()
    {
        // A place reported for a moment, at another size than the box's, is no place to judge.
        if (!form_ || !form_->isVisible() || !Framed(form_) || form_->size() != ShownSize(*form_))
            return;
        LastFrameSeen() = FrameOf(form_);
        const QRect frame = FrameOnScreen(form_);
        if (placings_ >= kPlacingsFromItsFrame || !frmPR || !frmPR->isVisible()) {
            form_->setProperty(kAwaitsItsFrame, false);
            stop();
            return;
        }
        // Where it was placed, the lesson window where it stood then, it waits for the student. A
        // window manager busy taking it in may still report, or give it, a place it had before:
        // it is placed again from there.
        const bool placed = frame == placed_ && frmPR->geometry() == lessonAt_;
        form_->setProperty(kAwaitsItsFrame, !placed);
        if (placed)
            return;
        ++placings_;
        lessonAt_ = frmPR->geometry();
        placed_ = QRect(ClearCorner(*form_), frame.size());
        form_->move(placed_.topLeft() + (form_->pos() - frame.topLeft()));
    }

    void stop()
    {
        if (!form_)
            return;
        form_->removeEventFilter(this);
        if (form_->windowHandle())
            form_->windowHandle()->removeEventFilter(this);
        if (lesson_)
            lesson_->removeEventFilter(this);
        form_ = nullptr;
        deleteLater();
    }

    QPointer<QWidget> form_;
    QRect placed_; // the frame where it was placed last
    QPointer<QWidget> lesson_;
    QRect lessonAt_; // where the lesson window stood then
    int placings_ = 0;
};

// Closing a form lets the events it left pending run before the lesson goes on.
void UnloadAndYield(forms::FixedForm *form)
{
    form->unload();
    pf::DoEvents();
}

} // namespace

QRect FrameOnScreen(const QWidget *form)
{
    const QMargins frame = FrameRound(*form);
    if (Framed(form)) // the window system said where its frame is
        return form->geometry().marginsAdded(frame);
    const QSize framed = form->size().grownBy(frame);
    // A window not made yet is framed at its place (Qt gives the window system the frame's
    // corner). One already made, as a box is when it shows, is moved by its inside: the window
    // system frames it where it stands, its title bar above it.
    if (!form->testAttribute(Qt::WA_WState_Created))
        return QRect(form->pos(), framed);
    return QRect(form->geometry().topLeft() - QPoint(frame.left(), frame.top()), framed);
}

void PlaceClearOfTheProblem(QWidget *form)
{
    if (!frmPR || !frmPR->isVisible() || !QGuiApplication::primaryScreen()) {
        forms::CenterForm(form);
        return;
    }
    const QPoint corner = ClearCorner(*form);
    // The frame's corner to `corner`: where the form is moved by its inside, that inside goes as
    // far within the frame as the frame's edges take.
    form->move(corner + (form->pos() - FrameOnScreen(form).topLeft()));
    PlacedOnceFramed::Watch(form, QRect(corner, ShownSize(*form).grownBy(FrameRound(*form))));
}

bool AwaitsItsFrame(const QWidget *form)
{
    return form->property(kAwaitsItsFrame).toBool();
}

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
    pf::SetCloseButton(this, cmdContinue);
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
    lblPercent->setText(QStringLiteral("Percent Correct: %1% (%2 out of 5)")
                            .arg(QString::number(20 * right), QString::number(right)));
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
    pf::SetCloseButton(this, cmdContinue);
    connect(cmdExplanation, &QPushButton::clicked, this, [this] { cmdExplanation_Click(); });
    connect(cmdContinue, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });

    // Form_Load. The problem under review shows behind the dialog: it keeps clear of it.
    PlaceClearOfTheProblem(this);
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
