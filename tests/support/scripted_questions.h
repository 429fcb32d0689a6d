#pragma once
// Answers the program's questions from a script while a test runs. Every message box, input box
// and modal form must be expected, in order; a question the script did not expect, or an expected
// one that never came, fails the current test. Beeps are only recorded.
//
//   pf::test::ScriptedQuestions questions;
//   questions.expectMessage("Do you want to end the test?", pf::vbYes)
//            .expectForm("frmPassword", [](QDialog &form) { ...; form.accept(); });

#include "platform/dialogs.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace pf::test
{

class ScriptedQuestions final : public QuestionHandler
{
  public:
    enum class Kind { Message, Input, Form, Beep };

    // One question as it was asked, with the answer it got.
    struct Asked {
        Kind kind;
        QString prompt; // message or input prompt; for a form its objectName
        QString title;
        int buttons = 0;
        QString answer; // the number of the button, the text typed, or the form's result code
    };

    ScriptedQuestions();
    ~ScriptedQuestions() override;
    ScriptedQuestions(const ScriptedQuestions &) = delete;
    ScriptedQuestions &operator=(const ScriptedQuestions &) = delete;

    // A message box whose prompt contains the text; it is answered with the given button.
    ScriptedQuestions &expectMessage(const QString &containing, int answer = vbOK);
    // An input box whose prompt contains the text; it is answered with the given text.
    ScriptedQuestions &expectInput(const QString &containing, const QString &answer);
    // A modal form whose objectName or class name is the given name. It is shown modally; the
    // action runs inside its event loop and must close it (accept, reject, a button's click).
    ScriptedQuestions &expectForm(const QString &nameOrClass, std::function<void(QDialog &)> act);

    const std::vector<Asked> &asked() const { return asked_; }
    int beeps() const { return beeps_; }
    int unanswered() const { return static_cast<int>(script_.size()); }

    int message(const QString &prompt, int buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    int modalForm(QDialog *dialog) override;
    void beep() override;

  private:
    struct Entry {
        Kind kind;
        QString text;
        int answer = 0;
        QString answerText;
        std::function<void(QDialog &)> act;
    };

    // The next entry if it is of this kind and matches; otherwise fails the test.
    bool takeNext(Kind kind, const QString &asked, Entry &entry);

    std::deque<Entry> script_;
    std::vector<Asked> asked_;
    int beeps_ = 0;
    QuestionHandler *previous_ = nullptr;
};

} // namespace pf::test
