/*
 * Puts the program's questions (message boxes, input boxes, modal forms, beeps) and its fatal
 * exits through three kinds of answerer. A `ScriptedQuestions` object installs itself as the
 * current question handler while it lives, answers from its list and reports every mismatch as a
 * test failure. `UseRealDialogs` clears the handler so that the same calls open real Qt dialogs.
 * Those calls block, so each such test queues a zero-delay timer first; its lambda runs inside the
 * dialog's own event loop, copies what it sees into locals and closes the box, and the checks
 * follow the call. The fatal tests run in child processes, judged by exit code and stderr.
 */
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "support/desktop_close.h"
#include "support/hang_limit.h"
#include "support/param_names.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using pf::test::ScriptedQuestions;

namespace
{

// A small password form: a text field and an OK button that warns when the field is empty.
class PasswordForm : public QDialog
{
  public:
    PasswordForm()
    {
        // `expectForm` finds the form by this name. The class has no `Q_OBJECT`, so its Qt class
        // name is plain "QDialog" and could not tell it from other forms.
        setObjectName(QStringLiteral("frmPassword"));
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(field);
        layout->addWidget(ok);
        // With an empty field nothing calls `accept()`, so the dialog stays open after the warning
        // and can be tried again. The warning is itself a question asked while the form is still
        // being shown.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (field->text().isEmpty())
                pf::MsgBox(QStringLiteral("Please type your password."), pf::vbExclamation);
            else
                accept();
        });
    }
    // Public so that a script's action can drive the form. Both widgets are children of the
    // dialog, which deletes them.
    QLineEdit *field;
    QPushButton *ok;
};

TEST(ScriptedQuestionsTest, AnswersQuestionsInOrderAndRecordsThem)
{
    ScriptedQuestions questions;
    // An entry needs only a part of the question's text: "end the test?" matches "Do you want to
    // end the test?". The last entry names no answer, and the box then returns `vbOK`.
    questions.expectMessage(QStringLiteral("end the test?"), pf::vbYes)
        .expectInput(QStringLiteral("Your name"), QStringLiteral("Ann"))
        .expectMessage(QStringLiteral("Saved"));

    EXPECT_EQ(
        pf::MsgBox(QStringLiteral("Do you want to end the test?"), pf::vbYesNo + pf::vbExclamation),
        pf::vbYes);
    EXPECT_EQ(pf::InputBox(QStringLiteral("Your name:"), QStringLiteral("Login")),
              QStringLiteral("Ann"));
    // The beep has no entry in the script and does not disturb it: it is recorded, but the next
    // message still meets the "Saved" entry.
    pf::Beep();
    EXPECT_EQ(pf::MsgBox(QStringLiteral("Saved."), pf::vbOKOnly, QStringLiteral("Records")),
              pf::vbOK);

    // Three scripted questions and the beep make four records, kept in the order asked. This is an
    // `ASSERT` because the lines below index into the list.
    ASSERT_EQ(questions.asked().size(), 4u);
    const auto &first = questions.asked()[0];
    EXPECT_EQ(first.kind, ScriptedQuestions::Kind::Message);
    EXPECT_EQ(first.title, QStringLiteral("Pemberic")); // no title given: the program's title
    EXPECT_EQ(first.buttons, pf::vbYesNo + pf::vbExclamation);
    EXPECT_EQ(questions.asked()[1].title, QStringLiteral("Login"));
    EXPECT_EQ(questions.asked()[1].answer, QStringLiteral("Ann"));
    EXPECT_EQ(questions.asked()[2].kind, ScriptedQuestions::Kind::Beep);
    EXPECT_EQ(questions.asked()[3].title, QStringLiteral("Records"));
    EXPECT_EQ(questions.beeps(), 1);
    EXPECT_EQ(questions.unanswered(), 0);
}

TEST(ScriptedQuestionsTest, DefaultTitleFollowsTheApplicationTitle)
{
    // The title is shared by the whole process. It is set back below because other tests here
    // expect "Pemberic" as the default title.
    pf::SetAppTitle(QStringLiteral("Other Title"));
    {
        ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("Hello"));
        pf::MsgBox(QStringLiteral("Hello"));
        EXPECT_EQ(questions.asked()[0].title, QStringLiteral("Other Title"));
    }
    pf::SetAppTitle(QStringLiteral("Pemberic"));
    EXPECT_EQ(pf::AppTitle(), QStringLiteral("Pemberic"));
}

TEST(ScriptedQuestionsTest, UnexpectedMessageFailsAndGetsTheCarefulAnswer)
{
    int answer = 0;
    // The macro runs the block with failures intercepted and passes only if there is exactly one,
    // non-fatal, whose text contains the given string. The script has to live inside the block, so
    // that a failure raised by its destructor is intercepted too.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedQuestions questions;
            answer = pf::MsgBox(QStringLiteral("Erase all records?"), pf::vbYesNo);
        },
        "Unexpected message box: \"Erase all records?\"");
    // With no script entry the question still gets an answer, so the calling code can go on: for a
    // Yes/No box it is No, the one that does not erase the records.
    EXPECT_EQ(answer, pf::vbNo);
}

TEST(ScriptedQuestionsTest, MismatchedQuestionFails)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("No records found."));
            pf::MsgBox(QStringLiteral("Turn printer on, then click OK"));
            // The entry stays; the destructor would report it too, so answer it now.
            pf::MsgBox(QStringLiteral("No records found."));
        },
        "the script expected message box \"No records found.\"");
    // Both questions contain the expected text "name", so this failure comes from the kind alone.
    // The input box that follows uses up the entry, which keeps the destructor from adding a
    // second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedQuestions questions;
            questions.expectInput(QStringLiteral("name"), QStringLiteral("x"));
            pf::MsgBox(QStringLiteral("name"));
            pf::InputBox(QStringLiteral("name"));
        },
        "the script expected input box");
}

TEST(ScriptedQuestionsTest, QuestionNeverAskedFailsAtTheEnd)
{
    // Nothing is asked, so the failure can come only from the script's destructor, at the closing
    // brace of the inner block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedQuestions questions;
            questions.expectMessage(QStringLiteral("Insert paper"), pf::vbOK);
        },
        "Expected message box \"Insert paper\" was never asked");
}

TEST(ScriptedQuestionsTest, HandlerIsRemovedWithTheScript)
{
    // Handlers nest like a stack: each script puts back the one it found, not a fixed default.
    // After `inner` ends the outer script must answer again, and after that whatever was installed
    // before the test.
    pf::QuestionHandler *real = pf::CurrentQuestionHandler();
    {
        ScriptedQuestions questions;
        EXPECT_EQ(pf::CurrentQuestionHandler(), &questions);
        {
            ScriptedQuestions inner;
            EXPECT_EQ(pf::CurrentQuestionHandler(), &inner);
        }
        EXPECT_EQ(pf::CurrentQuestionHandler(), &questions);
    }
    EXPECT_EQ(pf::CurrentQuestionHandler(), real);
}

TEST(ScriptedQuestionsTest, ModalFormRunsTheActionAndQuestionsInsideIt)
{
    PasswordForm form;
    ScriptedQuestions questions;
    // `ShowModal` meets the form entry and runs its action on the visible form. The first click
    // asks the message, which takes the second entry while the form is still open; the second
    // click accepts the form and `ShowModal` returns. The form entry must therefore be used up
    // before its action runs, or the message would be compared with it.
    questions
        .expectForm(QStringLiteral("frmPassword"),
                    [](QDialog &dialog) {
                        // The cast is unchecked, and holds because the entry matches only the form
                        // named "frmPassword".
                        auto &password = static_cast<PasswordForm &>(dialog);
                        EXPECT_TRUE(password.isVisible());
                        password.ok->click(); // empty: the form warns and stays open
                        password.field->setText(QStringLiteral("SECRET"));
                        password.ok->click();
                    })
        .expectMessage(QStringLiteral("Please type your password."));

    EXPECT_EQ(pf::ShowModal(&form), QDialog::Accepted);
    EXPECT_EQ(form.field->text(), QStringLiteral("SECRET"));
    ASSERT_EQ(questions.asked().size(), 2u);
    // The form comes first because it was asked first, although it is the last to be answered; its
    // record holds the dialog's result code as text.
    EXPECT_EQ(questions.asked()[0].kind, ScriptedQuestions::Kind::Form);
    EXPECT_EQ(questions.asked()[0].answer, QString::number(QDialog::Accepted));
    EXPECT_EQ(questions.asked()[1].kind, ScriptedQuestions::Kind::Message);
}

TEST(ScriptedQuestionsTest, FormsMatchByClassNameAndMustBeClosed)
{
    QDialog plain;
    // Neither `Accepted` (1) nor `Rejected` (0), so the check below cannot pass on the starting
    // value.
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedQuestions questions;
            questions.expectForm(QStringLiteral("QDialog"), [](QDialog &) {});
            result = pf::ShowModal(&plain);
        },
        "left modal form \"QDialog\" open");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(plain.isVisible());

    // A form with no entry is not left waiting either: it is reported and counts as rejected.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedQuestions questions;
            result = pf::ShowModal(&plain);
        },
        "Unexpected modal form");
    EXPECT_EQ(result, QDialog::Rejected);
}

// While it lives, questions reach the real Qt dialogs instead of the test's default handler.
class UseRealDialogs
{
  public:
    // The old handler is saved in the initialiser, before the body replaces it. A null handler is
    // what sends the questions on to Qt.
    UseRealDialogs() : previous_(pf::CurrentQuestionHandler()) { pf::SetQuestionHandler(nullptr); }
    ~UseRealDialogs() { pf::SetQuestionHandler(previous_); }

  private:
    // Not owned: whoever installed it must keep it alive until this object is destroyed.
    pf::QuestionHandler *previous_;
};

// The real message box, driven from a timer while it runs its own event loop.
struct RealBoxCase {
    // The sum of button and icon constants passed to `MsgBox`; `click` is the Qt button the test
    // presses, and `expected` the `pf` answer that press must give.
    int buttons;
    QMessageBox::StandardButton click;
    int expected;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons shown;
};

class RealMessageBoxTest : public ::testing::TestWithParam<RealBoxCase>
{
    // As a fixture member it clears the handler before each test body and restores it afterwards,
    // even when an `ASSERT` leaves the body early.
    UseRealDialogs realDialogs_;
};

TEST_P(RealMessageBoxTest, ShowsPlainTextWithTheRightButtonsAndIcon)
{
    const RealBoxCase c = GetParam();
    QString text;
    // Starts at a value other than the expected `PlainText`, so the test fails if the timer's
    // lambda never got as far as reading the box.
    Qt::TextFormat format = Qt::AutoText;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shown;
    // Must be queued before `MsgBox`, which does not return until a button is pressed. The
    // `click()` at the end is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        format = box->textFormat();
        title = box->windowTitle();
        icon = box->icon();
        shown = box->standardButtons();
        box->button(c.click)->click();
    });
    const int answer =
        pf::MsgBox(QStringLiteral("Printer is out of paper.\rInsert <b>paper</b>"), c.buttons);
    EXPECT_EQ(answer, c.expected);
    // The lone carriage return has become a line feed, while the `<b>` tags stay as typed: with
    // `PlainText` the reader sees them as characters instead of bold print.
    EXPECT_EQ(text, QStringLiteral("Printer is out of paper.\nInsert <b>paper</b>"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(title, QStringLiteral("Pemberic"));
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, RealMessageBoxTest,
    ::testing::Values(RealBoxCase{pf::vbOKOnly, QMessageBox::Ok, pf::vbOK, QMessageBox::NoIcon,
                                  QMessageBox::Ok},
                      RealBoxCase{pf::vbOKCancel, QMessageBox::Cancel, pf::vbCancel,
                                  QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel},
                      RealBoxCase{pf::vbOKCancel + pf::vbInformation, QMessageBox::Ok, pf::vbOK,
                                  QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel},
                      RealBoxCase{pf::vbYesNo + pf::vbExclamation, QMessageBox::Yes, pf::vbYes,
                                  QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No},
                      RealBoxCase{pf::vbYesNo + pf::vbQuestion, QMessageBox::No, pf::vbNo,
                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
                      RealBoxCase{pf::vbOKOnly + pf::vbCritical, QMessageBox::Ok, pf::vbOK,
                                  QMessageBox::Critical, QMessageBox::Ok}),
    pf::test::NamedBy([](const RealBoxCase &c) {
        // Googletest needs a different name for each case. The two OK/Cancel cases differ both in
        // the sum, because one adds an icon, and in the answer.
        return "buttons " + std::to_string(c.buttons) + " answered " + std::to_string(c.expected);
    }));

// A message that gives a command shows it on a line of its own, whole, in a box wide enough for
// it, however long its path; and every word of a message can be selected, to be copied.
TEST(RealDialogsTest, ACommandStandsWholeOnItsLineAndTheTextCanBeSelected)
{
    UseRealDialogs realDialogs;
    const QString command = QStringLiteral("/home/teacher96/Pemberic/Program/pemberic-class "
                                           "mend-list /home/teacher96/Pemberic/Program/classes/"
                                           "period-3-calculus/shared");
    const QString shortCommand = QStringLiteral("chmod +t /srv/maths");
    // The message mixes prose that should wrap with two commands that must not, each indented by
    // four spaces between blank lines. The quotes around "python3" also test that special
    // characters come through if the text is turned into HTML.
    const QString message =
        QStringLiteral("Failed in attempt to write file STUDENTS.DAT: another program, not a copy "
                       "of this one, holds it locked: process 14801 (\"python3\"), run by the "
                       "account ann96 (1961). The file has not been changed.\r\n\r\nThe account "
                       "teacher96 (1000), who owns the folder, gives the class a new file "
                       "with:\r\n\r\n    ") +
        command + QStringLiteral("\r\n\r\nor, for the folder:\r\n\r\n    ") + shortCommand;
    Qt::TextInteractionFlags flags;
    QStringList unfit;
    QStringList found;
    QString copied;
    qreal widest = 0;
    int boxWidth = 0;
    int labelWidth = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Qt's own object name for the label that holds a message box's text; the label has no
        // public accessor.
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        flags = label->textInteractionFlags();
        labelWidth = label->contentsRect().width();
        boxWidth = box->width();
        // The text laid out as the label lays it out, at its width: each command on one line.
        QTextDocument laid;
        laid.setDefaultFont(label->font());
        laid.setHtml(label->text());
        laid.setTextWidth(labelWidth);
        // A text document has a margin of 4 pixels by default, which would take 8 from the line
        // width and could wrap a command that fits in the label.
        laid.setDocumentMargin(0);
        (void)laid.size(); // laid out now
        // Shown whole, too, on this screen of 800 pixels: its letters smaller where they must be.
        widest = laid.idealWidth();
        for (QTextBlock block = laid.begin(); block.isValid(); block = block.next()) {
            const QString line = block.text().trimmed();
            // The whole block must equal the command, so one run together with its sentence, or
            // broken into two paragraphs, is not found. A command that is found but laid out on
            // several lines goes into `unfit`.
            if (line == command || line == shortCommand) {
                found << line;
                if (block.layout()->lineCount() != 1)
                    unfit << line;
            }
        }
        // The label may hold HTML or plain text, and the `white-space:pre` style tells which. HTML
        // is converted back first, since a reader who copies gets the characters and not the tags.
        copied = label->text().contains(QStringLiteral("white-space:pre"))
                     ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                     : label->text();
        QDir().mkpath(pf::test::OutputDir());
        box->grab().save(pf::test::OutputDir(u"/message-box-command.png"));
        // Comes last: the click ends the box, and everything above reads its live label.
        box->button(QMessageBox::Ok)->click();
    });
    pf::MsgBox(message, pf::vbExclamation);
    EXPECT_TRUE(flags & Qt::TextSelectableByMouse);
    EXPECT_TRUE(flags & Qt::TextSelectableByKeyboard);
    // Both commands must have been found; otherwise an empty `unfit` would prove nothing.
    EXPECT_EQ(found.size(), 2);
    // The ideal width is fractional and the label's a whole number of pixels, so one pixel is
    // allowed for rounding.
    EXPECT_LE(widest, labelWidth + 1);
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join(u' ').toStdString() << " in a text " << labelWidth
                                 << " pixels wide";
    // What the reader selects and copies is the message's own text, each command whole on its
    // line.
    EXPECT_TRUE(copied.contains(QStringLiteral("\n    ") + command + u'\n'))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("(\"python3\"), run by"))) << copied.toStdString();
    EXPECT_GT(boxWidth, 0);
}

// A message box with a short prompt is still as wide as a title bar needs to show its whole
// title (the window manager cut "Pemberic" to "Pe... ic"), and an input box alike.
TEST(RealDialogsTest, BoxesAreWideEnoughForTheirTitles)
{
    UseRealDialogs realDialogs;
    const QString titles[] = {QStringLiteral("Pemberic"),
                              QStringLiteral("Managing Student Names and Records")};
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        for (const bool input : {false, true}) {
            int width = 0;
            int titleWidth = 0;
            // A single-shot timer fires once, so each turn of the loops queues its own before
            // opening its box.
            QTimer::singleShot(0, [&] {
                QWidget *box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                width = box->width();
                // Measured in the box's own font, as an estimate of the room the title takes in
                // its title bar.
                titleWidth = box->fontMetrics().horizontalAdvance(title);
                // Each kind of box has to be closed in its own way, or the call below would never
                // return.
                if (auto *message = qobject_cast<QMessageBox *>(box))
                    message->button(QMessageBox::Ok)->click();
                else
                    static_cast<QDialog *>(box)->reject();
            });
            if (input)
                pf::InputBox(QStringLiteral("?"), title);
            else
                pf::MsgBox(QStringLiteral("Done."), pf::vbOKOnly, title);
            // The title, and room beside it for the title bar's buttons.
            EXPECT_GE(width, titleWidth + 100) << (input ? "input box" : "message box");
        }
    }
}

TEST(RealDialogsTest, InputBoxGivesTheTextOrEmptyOnCancel)
{
    UseRealDialogs realDialogs;
    for (const bool accept : {true, false}) {
        QString label;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            label = dialog->labelText();
            EXPECT_EQ(dialog->textValue(), QStringLiteral("60"));
            // The text is changed before both endings. On cancel the answer must therefore be
            // empty, neither the typed "75" nor the default "60".
            dialog->setTextValue(QStringLiteral("75"));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const QString answer =
            pf::InputBox(QStringLiteral("Test passing percent:"), QString(), QStringLiteral("60"));
        EXPECT_EQ(label, QStringLiteral("Test passing percent:"));
        // A null and an empty `QString` compare equal, so this does not say which of the two a
        // cancelled box returns.
        EXPECT_EQ(answer, accept ? QStringLiteral("75") : QString());
    }
}

TEST(RealDialogsTest, PlacedInputBoxOpensAtItsPlaceInTwips)
{
    UseRealDialogs realDialogs;
    QPoint shownAt;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownAt = dialog->pos();
        dialog->setTextValue(QStringLiteral("4"));
        dialog->accept();
    });
    // 2500 twips are 166.67 pixels, 6200 are 413.33.
    EXPECT_EQ(
        pf::InputBox(QStringLiteral("Enter a number"), QString(), QString(), QPoint(2500, 6200)),
        QStringLiteral("4"));
    // At 15 twips to the pixel, 166.67 must be rounded up to 167; cutting off the fraction would
    // give 166. The other value, 413.33, goes down to 413 either way.
    EXPECT_EQ(shownAt, QPoint(167, 413));
}

TEST(RealDialogsTest, ModalFormRunsItsOwnEventLoop)
{
    UseRealDialogs realDialogs;
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isModal());
        EXPECT_TRUE(dialog.isVisible());
        // A result that is neither `Accepted` nor `Rejected` shows that `ShowModal` passes on the
        // dialog's own code instead of reducing it to yes or no.
        dialog.done(5);
    });
    EXPECT_EQ(pf::ShowModal(&dialog), 5);
}

// Every kind of box the program waits on, minimised as a window manager minimises it (the box
// alone, the window under it alone, or both in either order), is shown again at once, and the
// window under it with it; the title bar offers no minimise. A box over no window (the first
// question of a first run) comes back alike.
enum class BoxKind { Message, Input, Form };
// The values also serve as indexes into the list of names in the suite below, so their order must
// match it.
enum class Minimised { Box, Under, BoxThenUnder, UnderThenBox };

struct MinimiseCase {
    BoxKind kind;
    Minimised order;
    bool overAWindow;
};

class MinimisedBoxTest : public ::testing::TestWithParam<MinimiseCase>
{
    UseRealDialogs realDialogs_;
};

TEST_P(MinimisedBoxTest, ComesBackWithTheWindowUnderIt)
{
    const MinimiseCase c = GetParam();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Main Menu"));
    if (c.overAWindow) {
        window.show();
        window.activateWindow();
        // `MsgBox` and `InputBox` are given no parent, yet the test expects the box to belong to
        // this window. The window has to be active before the box opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget *under = nullptr;
    // Starts at the failing value, as do the two flags after it, so a lambda that stops early
    // cannot pass the test.
    bool offeredMinimise = true;
    bool boxBack = false;
    bool underBack = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        under = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        offeredMinimise = box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
        // `downFirst` and `downNext` come out as: `Box`, the box and nothing; `BoxThenUnder`, the
        // box and the window; `UnderThenBox`, the window and the box; `Under`, after the
        // correction below, the window and nothing.
        QWidget *downFirst = c.order == Minimised::UnderThenBox ? under : box;
        QWidget *downNext = c.order == Minimised::BoxThenUnder   ? under
                            : c.order == Minimised::UnderThenBox ? box
                                                                 : nullptr;
        if (c.order == Minimised::Under)
            downFirst = under;
        if (downFirst)
            pf::test::MinimiseFromTheDesktop(downFirst);
        // A window manager's second change comes after the program has seen the first.
        QCoreApplication::processEvents();
        if (downNext)
            pf::test::MinimiseFromTheDesktop(downNext);
        // A missing window counts as shown, so `underBack` holds for a box that stands over no
        // window.
        const auto shown = [](const QWidget *w) {
            return !w || (w->isVisible() && !w->isMinimized());
        };
        // At once: by the time what the minimise set going has run.
        for (int turn = 0; turn < 2; ++turn) {
            bool ran = false;
            QTimer::singleShot(0, [&ran] { ran = true; });
            QElapsedTimer waited;
            waited.start();
            // The limit turns a timer that never fires into a failed check instead of a test that
            // hangs.
            while (!ran && waited.elapsed() < pf::test::kHangLimitMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        // Read before the box is closed below, because closing hides it and would look like a box
        // that never came back.
        boxBack = shown(box);
        underBack = shown(under);
        if (auto *message = qobject_cast<QMessageBox *>(box))
            message->button(QMessageBox::Ok)->click();
        else
            static_cast<QDialog *>(box)->reject();
    });
    switch (c.kind) {
    case BoxKind::Message:
        pf::MsgBox(QStringLiteral("Do you want to enter student names?"));
        break;
    case BoxKind::Input:
        pf::InputBox(QStringLiteral("Test passing percent:"));
        break;
    // The braces give the form its own scope, so it is gone before the checks; `under` is compared
    // only with `window`, which is still alive.
    case BoxKind::Form: {
        QDialog form(c.overAWindow ? &window : nullptr);
        // As the records windows ask for it: a title, no buttons of their own.
        form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        pf::ShowModal(&form);
        break;
    }
    }
    EXPECT_EQ(under, c.overAWindow ? &window : nullptr);
    EXPECT_FALSE(offeredMinimise);
    EXPECT_TRUE(boxBack) << "the box stayed minimised";
    EXPECT_TRUE(underBack) << "the window under the box stayed minimised";
}

std::vector<MinimiseCase> MinimiseCases()
{
    std::vector<MinimiseCase> cases;
    for (const BoxKind kind : {BoxKind::Message, BoxKind::Input, BoxKind::Form}) {
        for (const Minimised order :
             {Minimised::Box, Minimised::Under, Minimised::BoxThenUnder, Minimised::UnderThenBox})
            cases.push_back({kind, order, true});
        // With no window there is nothing else to minimise, so only `Box` makes sense. Each kind
        // gives four cases over a window and this one, fifteen in all.
        cases.push_back({kind, Minimised::Box, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MinimisedBoxTest, ::testing::ValuesIn(MinimiseCases()),
                         pf::test::NamedBy([](const MinimiseCase &c) {
                             const char *kinds[] = {"message box", "input box", "modal form"};
                             const char *orders[] = {"box minimised", "window under it minimised",
                                                     "box then window minimised",
                                                     "window then box minimised"};
                             // The order is left out of the name for a box over no window. Names
                             // stay different because each kind has only one such case.
                             return std::string(kinds[static_cast<int>(c.kind)]) + " " +
                                    (c.overAWindow ? orders[static_cast<int>(c.order)]
                                                   : "over no window minimised");
                         }));

// Stands in for the message box in a child process and writes what it was asked to stderr.
class EchoQuestions : public pf::QuestionHandler
{
  public:
    explicit EchoQuestions(bool messageEndsProcess) : messageEndsProcess_(messageEndsProcess) {}
    int message(const QString &prompt, int, const QString &title) override
    {
        // Written to stderr because that is the stream `EXPECT_EXIT` compares with its pattern.
        std::fprintf(stderr, "shown [%s]: %s\n", qPrintable(title), qPrintable(prompt));
        // `_Exit` stops the process at once, without exit handlers or destructors, so an unwanted
        // message shows up directly as exit code 42.
        if (messageEndsProcess_)
            std::_Exit(42);
        return pf::vbOK;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    int modalForm(QDialog *) override { return 0; }
    void beep() override {}

  private:
    bool messageEndsProcess_;
};

TEST(FatalDeathTest, EndWithMessageShowsTheMessageThroughTheSeamThenExits)
{
    // In this style the child starts the test program afresh and runs only this test, instead of
    // continuing from a fork of a process in which Qt may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is installed only in the child, so the parent's stays as it was. It is static so
    // that it outlives the block that installs it. The pattern is a regular expression, hence the
    // escaped brackets.
    EXPECT_EXIT(
        {
            static EchoQuestions echo(false);
            pf::SetQuestionHandler(&echo);
            pf::EndWithMessage(QStringLiteral("Parameters for Rand() are not integers"));
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode),
        "shown \\[Pemberic\\]: Parameters for Rand\\(\\) are not integers");
}

TEST(FatalDeathTest, EndProgramExitsWithoutAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A message would end the child with code 42 instead.
    EXPECT_EXIT(
        {
            static EchoQuestions echo(true);
            pf::SetQuestionHandler(&echo);
            pf::EndProgram();
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "");
    // An explicit code replaces the default `kFatalExitCode`, so a normal end can report success,
    // still without a message.
    EXPECT_EXIT(
        {
            static EchoQuestions echo(true);
            pf::SetQuestionHandler(&echo);
            pf::EndProgram(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FatalDeathTest, ExitHooksRunLastFirstAndRemovedOnesNot)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hooks go in as first, removed, second, and must run as second, first. The pattern has
    // the two lines directly after each other, so a removed hook that still ran between them would
    // break the match.
    EXPECT_EXIT(
        {
            pf::AddExitHook([] { std::fprintf(stderr, "first hook\n"); });
            const int removed = pf::AddExitHook([] { std::fprintf(stderr, "removed hook\n"); });
            pf::AddExitHook([] { std::fprintf(stderr, "second hook\n"); });
            pf::RemoveExitHook(removed);
            pf::EndProgram();
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "second hook\nfirst hook\n");
}

TEST(FatalDeathTest, MessageBoxWithUnknownButtonsIsAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The value 2 must be refused before the question is shown. If it were only passed on, `echo`
    // would answer `vbOK`, the block would finish and the test would fail because the child did
    // not exit. The expected text reaches stderr through the same handler, which must therefore
    // not end the process itself.
    EXPECT_EXIT(
        {
            static EchoQuestions echo(false);
            pf::SetQuestionHandler(&echo);
            pf::MsgBox(QStringLiteral("Abort, retry or ignore?"), 2);
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "Invalid procedure call or argument");
}

} // namespace
