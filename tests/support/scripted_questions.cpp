/*
 * While an instance lives, it is the program's question handler, and the questions asked are
 * checked against the front of one queue, so their order matters as much as their text. A match
 * removes the entry and supplies its answer; a mismatch fails the test but still returns a
 * cautious answer, so the program under test carries on without blocking. Forms really run, with
 * the scripted action queued into their event loop, while message and input boxes are answered
 * without being shown. What was asked is recorded with the answer it got, whether or not it was
 * expected.
 */
#include "support/scripted_questions.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace pf::test
{

namespace
{
const char *KindName(ScriptedQuestions::Kind kind)
{
    switch (kind) {
    case ScriptedQuestions::Kind::Message:
        return "message box";
    case ScriptedQuestions::Kind::Input:
        return "input box";
    case ScriptedQuestions::Kind::Form:
        return "modal form";
    case ScriptedQuestions::Kind::Beep:
        return "beep";
    }
    return "?";
}

// The answer a person in a hurry would give to a question nobody expected.
int CarefulAnswer(int buttons)
{
    switch (ButtonSet(buttons)) {
    case vbOKCancel:
        return vbCancel;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}
} // namespace

ScriptedQuestions::ScriptedQuestions() : previous_(CurrentQuestionHandler())
{
    SetQuestionHandler(this);
}

// Puts back the handler found at construction, so scripts can nest as long as they are destroyed
// in reverse order. Entries still queued are reported one by one.
ScriptedQuestions::~ScriptedQuestions()
{
    SetQuestionHandler(previous_);
    for (const Entry &entry : script_)
        ADD_FAILURE() << "Expected " << KindName(entry.kind) << " \"" << entry.text.toStdString()
                      << "\" was never asked";
}

ScriptedQuestions &ScriptedQuestions::expectMessage(const QString &containing, int answer)
{
    script_.push_back({Kind::Message, containing, answer, {}, {}});
    return *this;
}

ScriptedQuestions &ScriptedQuestions::expectInput(const QString &containing, const QString &answer)
{
    script_.push_back({Kind::Input, containing, 0, answer, {}});
    return *this;
}

ScriptedQuestions &ScriptedQuestions::expectForm(const QString &nameOrClass,
                                                 std::function<void(QDialog &)> act)
{
    script_.push_back({Kind::Form, nameOrClass, 0, {}, std::move(act)});
    return *this;
}

// Compares with the front entry only. On failure the queue and `entry` stay untouched: if the
// script holds a message and then an input, an input asked first fails, and the message can still
// be matched next.
bool ScriptedQuestions::takeNext(Kind kind, const QString &asked, Entry &entry)
{
    if (script_.empty()) {
        ADD_FAILURE() << "Unexpected " << KindName(kind) << ": \"" << asked.toStdString()
                      << "\" (the script has nothing left)";
        return false;
    }
    const Entry &next = script_.front();
    bool matches = next.kind == kind;
    // For a form the kind alone decides here, because modalForm has already compared the name or
    // class before calling.
    if (matches && kind != Kind::Form)
        matches = asked.contains(next.text);
    if (!matches) {
        ADD_FAILURE() << "Unexpected " << KindName(kind) << ": \"" << asked.toStdString()
                      << "\"; the script expected " << KindName(next.kind) << " \""
                      << next.text.toStdString() << "\"";
        return false;
    }
    // `next` refers to this same element, so it must not be read after the move.
    entry = std::move(script_.front());
    script_.pop_front();
    return true;
}

int ScriptedQuestions::message(const QString &prompt, int buttons, const QString &title)
{
    Entry entry;
    const int answer =
        takeNext(Kind::Message, prompt, entry) ? entry.answer : CarefulAnswer(buttons);
    asked_.push_back({Kind::Message, prompt, title, buttons, QString::number(answer)});
    return answer;
}

QString ScriptedQuestions::input(const QString &prompt, const QString &title,
                                 const QString &defaultText)
{
    Q_UNUSED(defaultText);
    Entry entry;
    const QString answer = takeNext(Kind::Input, prompt, entry) ? entry.answerText : QString();
    asked_.push_back({Kind::Input, prompt, title, 0, answer});
    return answer;
}

int ScriptedQuestions::modalForm(QDialog *dialog)
{
    const QString name = dialog->objectName();
    const QString className = QString::fromLatin1(dialog->metaObject()->className());
    const QString description = name.isEmpty() ? className : name;
    Entry entry;
    bool expected = false;
    if (!script_.empty() && script_.front().kind == Kind::Form) {
        const QString &wanted = script_.front().text;
        // inherits also accepts a base class, so an entry naming QDialog matches whatever form
        // comes.
        if (wanted == name || dialog->inherits(wanted.toLatin1().constData()))
            expected = takeNext(Kind::Form, description, entry);
    }
    if (!expected) {
        // takeNext would accept and remove a form entry by its kind alone, so a wrongly named form
        // is reported here and its entry stays queued.
        if (!script_.empty() && script_.front().kind == Kind::Form)
            ADD_FAILURE() << "Unexpected modal form \"" << description.toStdString()
                          << "\"; the script expected form \"" << script_.front().text.toStdString()
                          << "\"";
        else
            takeNext(Kind::Form, description, entry); // reports the failure
        asked_.push_back({Kind::Form, description, dialog->windowTitle(), 0,
                          QString::number(QDialog::Rejected)});
        return QDialog::Rejected;
    }

    // Recorded before the form runs, so questions the form asks come after it in the record.
    const size_t index = asked_.size();
    asked_.push_back({Kind::Form, description, dialog->windowTitle(), 0, {}});
    // Queued before exec, which does not return until the form closes; the zero timer fires once
    // that loop runs. With the dialog as context, the action is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, dialog, [dialog, act = entry.act, description] {
        if (act)
            act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "The script left modal form \"" << description.toStdString()
                          << "\" open";
            dialog->reject();
        }
    });
    const int result = dialog->exec();
    // Found by index, since questions asked during exec may grow the vector and invalidate a
    // reference: a form recorded at 2 that asks one message at 3 still gets its result at 2.
    asked_[index].answer = QString::number(result);
    return result;
}

// Leaves the script alone, so a beep between two expected questions does not upset their order.
void ScriptedQuestions::beep()
{
    ++beeps_;
    asked_.push_back({Kind::Beep, {}, {}, 0, {}});
}

} // namespace pf::test
