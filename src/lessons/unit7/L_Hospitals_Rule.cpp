#include "lessons/unit7/L_Hospitals_Rule.h"

#include "engine/boxes/nice_heading.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/kit/kit.h"
#include "lesson/lesson_template.h"
#include "lessons/unit7/limit_lines.h"
#include "platform/colors.h"

#include <array>
#include <cmath>

namespace L_Hospitals_Rule
{

namespace
{

// Every entry with a derivative has the value 0 at its own limit point, so every problem is of
// the form 0/0; every entry without one has a nonzero value, so the rule never has to be applied
// to an entry without a derivative. The values of cos x and sin x (entries 1 and 2) are those
// they have where they arise as derivatives (cos 0, sin pi/2); drawn as the problem's numerator or
// denominator they stand at their own limit point, where they are 0.
constexpr std::array<Entry, kEntries + 1> kTable{{
    {"", 0, "", 0},
    {"cos x", -2, "P/2", 1},
    {"sin x", 1, "0", 1},
    {"x", 4, "0", 0},
    {"1", 0, "0", 1},
    {"P-2x", -10, "P/2", 0},
    {"Ex-x-1", 8, "0", 0},
    {"x^2", 9, "0", 0},
    {"Ex-1", 11, "0", 0},
    {"2x", 10, "0", 0},
    {"2", 0, "0", 2},
    {"Ex", 0, "0", 1},
    {"ln x", 14, "1", 0},
    {"1-x", -4, "1", 0},
    {"1/x", 0, "0", 1},
}};

int Value(int reference)
{
    return kTable[size_t(std::abs(reference))].value;
}

int Derivative(int reference)
{
    const int d = kTable[size_t(std::abs(reference))].derivative;
    return reference < 0 ? -d : d;
}

// The display form of entry |k|, with the raised minus in front when k is negative.
QString SignedForm(int reference)
{
    const QString form = DisplayForm(QString::fromLatin1(kTable[size_t(std::abs(reference))].text));
    return reference < 0 ? kit::kRaisedMinus + form : form;
}

// A limit: zero, none, or the quotient of two nonzero values. A quotient whose denominator is
// still zero where its numerator is not has no limit: in this table such a numerator vanishes to
// one order less than its denominator (x over x^2, say), so the quotient grows without bound with
// opposite signs on the two sides of the point, and no two-sided limit exists, infinite or not.
struct Limit {
    enum Kind { Zero, None, Quotient } kind = Quotient;
    int num = 0, den = 1; // the quotient's signed values

    QString text() const
    {
        if (kind == None)
            return QStringLiteral("Does not exist");
        if (kind == Zero)
            return QStringLiteral("0");
        return NumStr(double(num) / den);
    }
};

// The limit of the current references once neither is zero at the limit point, or one of them is.
Limit Evaluate(int a, int b)
{
    if (Value(a) == 0)
        return {Limit::Zero};
    if (Value(b) == 0)
        return {Limit::None};
    return {Limit::Quotient, (a < 0 ? -1 : 1) * Value(a), (b < 0 ? -1 : 1) * Value(b)};
}

// The rule applied once (every drawn entry is zero at its limit point), then again while both
// are still zero, then the limit evaluated.
Limit LimitOf(int n, int d)
{
    int a = Derivative(n), b = Derivative(d);
    while (Value(a) == 0 && Value(b) == 0) {
        a = Derivative(a);
        b = Derivative(b);
    }
    return Evaluate(a, b);
}

// The drawn problem with its choices.
struct LHospitalWork {
    int n = 0, d = 0;
    QString numText, denText, limitPoint;
    std::array<kit::Choice, 6> choice{};
    int correct = 0;

    // Two different entries with a derivative and the same limit point, which may not be pi/2.
    void LHospitalDrawProblem()
    {
        for (;;) {
            do
                n = kit::Draw(kEntries, 1);
            while (kTable[size_t(n)].derivative == 0);
            do
                d = kit::Draw(kEntries, 1);
            while (qstrcmp(kTable[size_t(d)].limitPoint, kTable[size_t(n)].limitPoint) != 0 ||
                   kTable[size_t(d)].derivative == 0);
            if (d == n)
                continue;
            numText = SignedForm(n);
            denText = SignedForm(d);
            limitPoint = DisplayForm(QString::fromLatin1(kTable[size_t(n)].limitPoint));
            if (!limitPoint.contains(QStringLiteral("/2")))
                return;
        }
    }

    // "1", "1/2", "-1", "-1/2" and a fifth choice, "2" unless the limit is 0, 2 or infinite, when
    // the fifth choice shows it and is right.
    void LHospitalSetChoices()
    {
        choice[1] = {QStringLiteral("1"), kit::Exact(1)};
        choice[2] = {QStringLiteral("1/2"), kit::Exact::fraction(1, 2)};
        choice[3] = {QStringLiteral("-1"), kit::Exact(-1)};
        choice[4] = {QStringLiteral("-1/2"), kit::Exact::fraction(-1, 2)};
        choice[5] = {QStringLiteral("2"), kit::Exact(2)};
        const Limit q = LimitOf(n, d);
        if (q.kind == Limit::None) {
            choice[5] = {q.text(), std::nullopt};
            correct = 5;
            return;
        }
        const kit::Exact value =
            q.kind == Limit::Zero ? kit::Exact(0) : kit::Exact::fraction(q.num, q.den);
        correct = 5;
        for (int k = 1; k <= 4; ++k)
            if (choice[size_t(k)].value == value)
                correct = k;
        if (correct == 5)
            choice[5] = {q.text(), value};
    }
};

constexpr double kLimitCol = 10; // the problem's "lim"
constexpr double kLimitRow = 9;
constexpr double kStepRow = 14;       // the solution's chain of limits
constexpr double kConclusionRow = 17; // a conclusion too long to end the chain's row

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 5; }
    void conceptScreen(int16_t k) override;
    void workedSolution() override;

    void problem() override
    {
        promptRow_ = 4.5;
        work_.LHospitalDrawProblem();
        LHospitalPrintProblem();
        work_.LHospitalSetChoices();
        LessonUseChoices(kit::FiveChoices::Checked(3, work_.correct, work_.choice));
        picAnswerSetParameters(2, 15, 2, 22, 0, 18, 50, 27);
        LessonShowChoices();
    }

  private:
    static void LimitLayout(double r, double c, const QString &p, const QString &num,
                            const QString &den, int32_t arrowColour)
    {
        PrintLimitLine(r, c, QStringLiteral("x"), p, num, den, arrowColour);
    }

    // A limit layout two rows under the paragraph just printed.
    static void LimitUnder(const QString &p, const QString &num, const QString &den)
    {
        GetCursorRowCol();
        LimitLayout(gCurRow + 2, 14, p, num, den, pf::vbWhite);
    }

    // The limit of the current references at the row and column, then " = ?"; the answer column
    // becomes the column of the "?".
    void LHospitalPrintLimitStep()
    {
        stepNum_ = SignedForm(a_);
        stepDen_ = SignedForm(b_);
        LimitLayout(row, col, work_.limitPoint, ExponentCharsToCarets(stepNum_),
                    ExponentCharsToCarets(stepDen_), pf::vbWhite);
        kbPrints(QStringLiteral(" = ?"));
        GetCursorRowCol();
        answerCol_ = gCurCol - 1;
        row += 1;
    }

    void LHospitalPrintProblem()
    {
        Locate(promptRow_, 1);
        WordWrap38(QStringLiteral("Evaluate the expression below using L'Hospital's rule:"));
        row = kLimitRow;
        col = kLimitCol;
        a_ = work_.n;
        b_ = work_.d;
        LHospitalPrintLimitStep();
    }

    void Explain(const QString &s)
    {
        wbWipe();
        wbWordWrap(s);
        LessonContinue();
    }

    LHospitalWork work_;
    double promptRow_ = 4.5;
    int a_ = 0, b_ = 0;         // the current references of the worked solution
    QString stepNum_, stepDen_; // the display forms of the last limit line
    double answerCol_ = 0;
};

void Lesson::conceptScreen(int16_t k)
{
    switch (k) {
    case 1:
        Locate(3, 1);
        WordWrap38(QStringLiteral("In this lesson we will learn about \\cL'Hospital's Rule\\z, ") +
                   QStringLiteral("which is a very useful method for finding limits."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("We will consider limits of the following type:"));
        LimitUnder(QStringLiteral("c"), QStringLiteral("f(x)"), QStringLiteral("g(x)"));
        LessonContinue();
        kbLineFeed(3.5);
        WordWrap38(QStringLiteral("This is read ~the limit, as x approaches c, of f(x)/g(x)~."));
        LessonContinue();
        return;
    case 2:
        Locate(3, 1);
        WordWrap38(QStringLiteral("Consider the following limit:"));
        LimitUnder(QStringLiteral("0"), QStringLiteral("x + 2"), QStringLiteral("x + 1"));
        LessonContinue();
        kbLineFeed(3);
        WordWrap38(QStringLiteral("We can find the limit by substituting ~0~ for ~x~ in ") +
                   QStringLiteral("the expression.  When we do this we find that the answer ") +
                   QStringLiteral("is 2/1, or 2."));
        LessonContinue();
        LimitUnder(QStringLiteral("0"), QStringLiteral("x + 2"), QStringLiteral("x + 1"));
        LessonContinue();
        kbPrints(QStringLiteral(" = "));
        PrintFraction(QStringLiteral("2"), QStringLiteral("1"), 0, 0);
        LessonContinue();
        kbPrints(QStringLiteral(" = 2"));
        LessonContinue();
        return;
    case 3:
        Locate(3, 1);
        WordWrap38(QStringLiteral("Now consider a limit such as the following:"));
        LimitUnder(QStringLiteral("0"), QStringLiteral("sin x"), QStringLiteral("x"));
        LessonContinue();
        kbLineFeed(3);
        WordWrap38(QStringLiteral("If we were to substitute ~0~ for ~x~ in the expression, ") +
                   QStringLiteral("we would be left with 0/0, which is undefined."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("It turns out that the limit of the above expression, ") +
                   QStringLiteral("as x approaches 0, is 1.  How can we determine this?"));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("We can find the limit of expressions such as the one ") +
                   QStringLiteral("above by using \\cL'Hospital's Rule\\z."));
        LessonContinue();
        return;
    case 4: {
        // The rule in a box: for a 0/0 form, the limit of the quotient of the derivatives is the
        // limit of the quotient.
        DrawBoxBeveled(3, 3, 12, 36, pf::vbWhite);
        SetDontEraseBackground();
        PrintNiceHeading(0, QStringLiteral("L'Hospital's Rule"), 3.5f, 13, QStringLiteral("Arial"),
                         -1, 0, 20, pf::vbBlue, pf::vbBlue, 0, 0);
        SetColor(pf::vbBlack);
        Locate(6, 9);
        WordWraps(QStringLiteral("If "));
        GetCursorRowCol();
        LimitLayout(gCurRow, gCurCol, QStringLiteral("c"), QStringLiteral("f'(x)"),
                    QStringLiteral("g'(x)"), pf::vbBlack);
        kbPrint(QStringLiteral(" = L, then"));
        LimitLayout(10, 7, QStringLiteral("c"), QStringLiteral("f(x)"), QStringLiteral("g(x)"),
                    pf::vbBlack);
        kbPrints(QStringLiteral(" = "));
        GetCursorRowCol();
        LimitLayout(gCurRow, gCurCol, QStringLiteral("c"), QStringLiteral("f'(x)"),
                    QStringLiteral("g'(x)"), pf::vbBlack);
        kbPrints(QStringLiteral(" = L"));
        SetColor(pf::vbWhite);
        RestoreEraseBackground();
        LessonContinue();
        Locate(14, 1);
        WordWrap38(QStringLiteral("L'Hospital's Rule says that if f(x) and g(x) both approach "
                                  "0 at c, and the limit of f'(x)/g'(x) is L, then the limit of "
                                  "f(x)/g(x) is also L."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Simply put, if the limit of f(x)/g(x) is an undefined value, "
                                  "such as 0/0, ") +
                   QStringLiteral("we can replace the numerator and denominator by their "
                                  "derivatives, and ") +
                   QStringLiteral("find the limit of the new expression."));
        LessonContinue();
        return;
    }
    case 5:
        Locate(3, 1);
        WordWrap38(QStringLiteral("Now let's look at some examples that will help us learn how "
                                  "to use ") +
                   QStringLiteral("L'Hospital's Rule."));
        LessonContinue();
        return;
    default:
        LessonEndProcedure();
    }
}

void Lesson::workedSolution()
{
    promptRow_ = 5;
    work_.LHospitalDrawProblem();
    LHospitalPrintProblem();
    LessonContinue();

    int16_t columns = 38;
    float height = 4.5f;
    wbPrepare(20.5f, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    const QString &p = work_.limitPoint;
    Explain(QStringLiteral("If we take the limit of the above expression as x approaches ") + p +
            QStringLiteral(", we notice that both the denominator and numerator approach zero."));
    Explain(QStringLiteral("Let's use L'Hospital's rule to find the limit above."));

    // A copy of the problem's limit slides down into the solution area and to column 1.
    const double width = answerCol_ - kLimitCol + 1;
    LessonMove({.row = kLimitRow - 1,
                .col = kLimitCol,
                .width = width,
                .height = 3,
                .direction = kit::Down,
                .distance = 5,
                .speed = 100,
                .erase = 0});
    LessonMove({.row = kLimitRow - 1 + 5,
                .col = kLimitCol,
                .width = width,
                .height = 3,
                .direction = kit::Left,
                .distance = kLimitCol - 1,
                .speed = 100,
                .erase = 0});
    answerCol_ = 1;
    a_ = work_.n;
    b_ = work_.d;

    // The first line is printed over the copy; each later one starts on the previous "?".
    double firstEquals = 0; // the column of the chain's first "="
    for (int pass = 1;; ++pass) {
        row = kStepRow;
        col = answerCol_;
        LHospitalPrintLimitStep();
        if (pass == 1)
            firstEquals = answerCol_ - 2;
        if (pass != 1 && (Value(a_) != 0 || Value(b_) != 0))
            break;
        Explain(QStringLiteral("When we evaluate ") + ExponentCharsToCarets(stepNum_) +
                QStringLiteral(" at ") + p + QStringLiteral(", we get zero and ") +
                QStringLiteral("when we evaluate ") + ExponentCharsToCarets(stepDen_) +
                QStringLiteral(" at ") + p + QStringLiteral(", we also get zero."));
        Explain(QStringLiteral("Let's use L'Hospital's rule to find the limit above."));
        Explain(ExponentCharsToCarets(
            QStringLiteral("When we take the derivative of ") + SignedForm(a_) +
            QStringLiteral(" we get ") + SignedForm(Derivative(a_)) +
            QStringLiteral(" and when we take the derivative of ") + SignedForm(b_) +
            QStringLiteral(" we get ") + SignedForm(Derivative(b_)) + QStringLiteral(".")));
        a_ = Derivative(a_);
        b_ = Derivative(b_);
        if (pass != 1)
            Explain(QStringLiteral("We must apply L'Hospital's rule again because our "
                                   "denominator and numerator are still zero."));
    }

    const Limit q = Evaluate(a_, b_);
    QString why;
    if (q.kind == Limit::Zero) {
        why = QStringLiteral("Above, the numerator is zero and denominator is nonzero making the "
                             "entire expression zero as we take the limit.");
    } else if (q.kind == Limit::None) {
        Explain(QStringLiteral("Above, the denominator is zero and the numerator is nonzero, so "
                               "the entire expression grows without bound."));
        why = QStringLiteral("It is positive on one side of ") + p +
              QStringLiteral(" and negative on the other, so the limit does not exist.");
    } else {
        why = QStringLiteral("We can evaluate the numerator and denominator at ") + p +
              QStringLiteral(" to arrive at our final answer.");
    }
    Explain(ExponentCharsToCarets(why));

    if (q.kind == Limit::None) {
        // "Does not exist" is too long to follow the chain on its row: the last " = ?" goes,
        // and the conclusion stands on a row of its own, its "=" under the chain's first one.
        LessonLocate(kStepRow, answerCol_ - 2);
        kbPrints(QStringLiteral("   "));
        LessonLocate(kConclusionRow, firstEquals);
        kbPrint(QStringLiteral("= ") + q.text());
    } else if (q.kind == Limit::Quotient && q.num * 2 == q.den) {
        LessonLocate(kStepRow, answerCol_);
        PrintFraction(QStringLiteral("1"), QStringLiteral("2"), 0, 0, 0.2);
    } else {
        LessonLocate(kStepRow, answerCol_);
        kbPrint(q.text());
    }
    Explain(QStringLiteral("This is our final answer."));
}

} // namespace

const Entry &TableEntry(int entry)
{
    return kTable.at(size_t(entry));
}

QString DisplayForm(const QString &tableText)
{
    return DisplayFormOf(tableText, {{QStringLiteral("Ex"), QStringLiteral("e") + QChar(220)},
                                     {QStringLiteral("P"), QString(QChar(128))},
                                     {QStringLiteral("^2"), QString(QChar(145))}});
}

void RunLesson()
{
    Lesson().RunLesson();
}

Problem DrawProblem()
{
    LHospitalWork w;
    w.LHospitalDrawProblem();
    w.LHospitalSetChoices();
    Problem p;
    p.numerator = w.n;
    p.denominator = w.d;
    p.limitPoint = w.limitPoint;
    for (size_t k = 1; k <= 5; ++k)
        p.choice[k] = w.choice[k].text;
    p.correct = w.correct;
    return p;
}

const LessonRegistration kRegistration{kTitle, &RunLesson};

} // namespace L_Hospitals_Rule
