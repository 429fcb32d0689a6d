/*
 * Checks the choices of a problem against each other and replaces the unfit ones. The caller sets
 * choices 1 to count, and the true answer's value if no box shows it, before calling finish. That
 * asks offending for one faulty choice at a time, which isFaulty finds by comparing a wrong choice
 * with the key and then with earlier wrong ones. A choice that is out of range, not set, or faulty
 * without a redraw ends the program.
 */
#include "lesson/kit/five_choices.h"

#include "platform/fatal.h"

namespace kit
{

namespace
{

int choiceCountOf(double mode)
{
    return (mode == 1 || mode == -1 || mode == 2 || mode == -2) ? 4 : 5;
}

bool isNoneOfTheAboveMode(double mode)
{
    return mode == 2 || mode == -2;
}

// Whether two choices that both have a value have the same one: n1 / d1 = n2 / d2 exactly when
// n1 d2 = n2 d1 (a missing denominator is 1).
bool sameValue(const Choice &a, const Choice &b)
{
    // The quotients 1/2 and 2/4 match, since 1 * 4 = 2 * 2.
    const Exact one(1);
    return *a.value * b.denominator.value_or(one) == *b.value * a.denominator.value_or(one);
}

} // namespace

FiveChoices::FiveChoices(double choiceMode, int correct)
    : mode_(choiceMode), correct_(correct), count_(choiceCountOf(choiceMode))
{
    // In modes 2 and -2 only four choices are set, yet 5 is accepted as the right one; in modes 1
    // and -1 a 5 ends the program.
    const int last = isNoneOfTheAboveMode(mode_) ? 5 : count_;
    if (correct_ < 1 || correct_ > last)
        pf::EndWithMessage(QStringLiteral("FiveChoices: the right choice %1 is not a choice of "
                                          "mode %2")
                               .arg(QString::number(correct_), QString::number(mode_)));
}

FiveChoices FiveChoices::Checked(double choiceMode, int correct, std::span<const Choice> choices,
                                 std::optional<Exact> answerValue)
{
    FiveChoices checked(choiceMode, correct);
    // Index 0 is not used, so four choices need a span of at least five.
    if (choices.size() <= size_t(checked.count()))
        pf::EndWithMessage(QStringLiteral("FiveChoices: %1 choices are needed in mode %2")
                               .arg(QString::number(checked.count()), QString::number(choiceMode)));
    for (int k = 1; k <= checked.count(); ++k)
        checked.set(k, choices[size_t(k)]);
    if (answerValue)
        checked.setAnswerValue(*answerValue);
    checked.finish();
    return checked;
}

void FiveChoices::set(int k, Choice choice, Redraw redraw)
{
    if (k < 1 || k > count_)
        pf::EndWithMessage(QStringLiteral("FiveChoices: there is no choice %1 in mode %2")
                               .arg(QString::number(k), QString::number(mode_)));
    entries_[k] = {std::move(choice), std::move(redraw), true};
}

void FiveChoices::setAnswerValue(Exact value, std::optional<Exact> denominator)
{
    answerValue_ = Choice{QString(), std::move(value), std::move(denominator)};
}

const Choice &FiveChoices::choice(int k) const
{
    if (k < 1 || k > count_ || !entries_[k].set)
        pf::EndWithMessage(QStringLiteral("FiveChoices: choice %1 was not set").arg(k));
    return entries_[k].choice;
}

std::optional<QString> FiveChoices::keyText() const
{
    if (correct_ > count_)
        return std::nullopt; // "None of the above"
    return choice(correct_).text;
}

const Choice *FiveChoices::keyValue() const
{
    // A value given through setAnswerValue wins over the right choice's own.
    if (answerValue_ || correct_ > count_)
        return answerValue_ ? &*answerValue_ : nullptr;
    const Choice &key = choice(correct_);
    return key.value ? &key : nullptr;
}

// Whether wrong choice i breaks a rule; offender is the choice to draw again.
bool FiveChoices::isFaulty(int i, int &offender) const
{
    const Choice &c = choice(i);
    const std::optional<QString> key = keyText();
    const Choice *value = keyValue();
    if ((key && c.text == *key) || (value && c.value && sameValue(c, *value))) {
        offender = i;
        return true;
    }
    for (int j = 1; j < i; ++j) {
        if (j == correct_)
            continue;
        const Choice &earlier = choice(j);
        if (c.text == earlier.text || (c.value && earlier.value && sameValue(c, earlier))) {
            // With choice 2 fixed and 4 random, the 4 is drawn again; with 4 fixed and 2 random,
            // the 2 is. If both are fixed, j is named and finish ends the program.
            offender = entries_[i].redraw ? i : j;
            return true;
        }
    }
    return false;
}

int FiveChoices::offending() const
{
    for (int i = 1; i <= count_; ++i) {
        int offender = 0;
        if (i != correct_ && isFaulty(i, offender))
            return offender;
    }
    return 0;
}

void FiveChoices::finish()
{
    // The search starts again from choice 1 after each redraw, because the new choice can clash
    // with one that passed before. There is no limit on the tries, so a redraw callback must be
    // able to give a choice that fits.
    for (int k = offending(); k != 0; k = offending()) {
        if (!entries_[k].redraw)
            pf::EndWithMessage(
                QStringLiteral("FiveChoices: choice %1 (\"%2\") breaks a rule and cannot be "
                               "drawn again")
                    .arg(QString::number(k), entries_[k].choice.text));
        entries_[k].choice = entries_[k].redraw();
    }
}

ChoiceTexts FiveChoices::texts() const
{
    ChoiceTexts t;
    for (int k = 1; k <= count_; ++k)
        t(k) = choice(k).text;
    return t;
}

} // namespace kit
