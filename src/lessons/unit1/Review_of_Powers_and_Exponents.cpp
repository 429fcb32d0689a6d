/*
 * Teaches the rules of exponents on six concept screens, then sets and works out exercises of five
 * kinds, from products and quotients of powers to a power of a product of powers. A Generator
 * fills the Problem it refers to, first with the values, then with five choices, and replaces
 * wrong choices that clash before they are shown. The choices are stored in a form that depends on
 * the kind, so kind has to be set before the text functions of Problem or the clash check run.
 * Lesson keeps the current Problem in pr: its problem methods print the statement and hand
 * choices, order and answer to the lesson template. Its worked methods draw new values and slide
 * printed characters from fixed columns, so a statement and its worked solution must change
 * together.
 */
#include "lessons/unit1/Review_of_Powers_and_Exponents.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/nice_heading.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/arrows.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/graphics/radicals.h"
#include "engine/text/draw_target.h"
#include "engine/text/exponents.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "engine/text/text_grid.h"
#include "engine/text/text_macros.h"
#include "engine/text/text_state.h"
#include "engine/text/transcript.h"
#include "engine/text/utilities.h"
#include "engine/text/word_wrap.h"
#include "lesson/answer_boxes.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "lesson/problem_heading.h"
#include "platform/colors.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Review_of_Powers_and_Exponents
{
namespace
{

constexpr int32_t kWhite = pf::vbWhite;
constexpr int32_t kRed = pf::vbRed;
constexpr int32_t kCyan = pf::vbCyan;
constexpr int32_t kYellow = pf::vbYellow;
constexpr int32_t kLightCyan = pf::Rgb(128, 255, 255);
constexpr int32_t kBlack = pf::vbBlack;

// None of the four sets holds e, i, j, l or o. The second drops a as well, the third also m and n,
// the fourth also b. A letter drawn from them is a single character, which the column arithmetic
// of the worked solutions and the cutting in choiceText rely on.
const QString kLetters21 = QStringLiteral("abcdfghkmnpqrstuvwxyz");
const QString kLetters20 = QStringLiteral("bcdfghkmnpqrstuvwxyz");
const QString kLetters18 = QStringLiteral("bcdfghkpqrstuvwxyz");
const QString kLetters17 = QStringLiteral("cdfghkpqrstuvwxyz");

using kit::kBullet;
using kit::kRaisedMinus;
using kit::RaisedDigits;
const QString &kDot = kit::kTimesDot;
const QString kGenMinus = pf::Chr(158); // a raised minus as the generator writes it

// The result is a double. A letter base is stored as b = 0, and 0 to a positive power is 0, so the
// size limits tested with this function let letters through on the first try.
double power(double base, int exponent)
{
    return std::pow(base, exponent);
}

QString num(double v)
{
    return NumStr(v);
}

// ---- The generators ----------------------------------------------------------------------------

class Generator
{
  public:
    // Keeps a reference, so the Problem must outlive the generator. The methods of a kind build on
    // each other's results: the values come first, then the choices made from them. Kinds 1 and 2
    // are split into steps because their values are also needed without choices.
    explicit Generator(Problem &pr) : p(pr) {}

    // Kind 1: the base and the two exponents.
    void kind1Values()
    {
        // Draws again until the exponents differ and their sum is at most 9: 4 and 6 are rejected,
        // 3 and 5 are kept with the sum 8. The limit keeps the right exponent to one digit, and
        // both drawn exponents too.
        do {
            p.b = kit::Draw(9, 1);
            p.m = kit::Draw(8, 2);
            p.n = kit::Draw(8, 2);
        } while (p.m + p.n > 9 || p.m == p.n);
        p.B = num(p.b);
        // Any power of 1 is 1, so with that base a wrong exponent would give a right value. A
        // letter takes its place in B, while b stays 1.
        if (p.b == 1)
            p.B = kit::DrawLetter(kLetters20);
    }

    // Kind 1: four wrong exponents, each on the base or on another letter, some negative.
    void kind1Distractors()
    {
        // RandomOrder gives four different numbers from 1 to 9, and the loop repeats while the
        // right exponent is among them. For exponents 2 and 3 the draw 7, 1, 5, 4 is rejected
        // because of the 5, while 7, 1, 4, 9 is kept.
        const int sum = p.m + p.n;
        ChoiceOrder work;
        do
            RandomOrder(9, 4, work);
        while (work(1) == sum || work(2) == sum || work(3) == sum || work(4) == sum);
        // The exponents are kept in w so that a later redraw of one choice can use its own
        // exponent again.
        for (int i = 1; i <= 4; ++i)
            w[i] = static_cast<int>(work(i));
        for (int i = 1; i <= 4; ++i)
            kind1Distractor(i);
    }

    // Rebuilds wrong choice i from its fixed exponent w[i]; just the sign and the base are drawn.
    // A repeat call can therefore change the look of the choice but can't turn its exponent into
    // the right one.
    void kind1Distractor(int i)
    {
        const QString sign = kit::Chance(0.25) ? QStringLiteral("-") : QString();
        QString base = p.B;
        if (kit::Chance(0.25))
            base = kit::DrawLetter(kLetters21);
        // Stored without carets, as base, optional minus and digit: "7-4" becomes "7^-4^" in
        // choiceText, which takes the first character as the base and the rest as the exponent.
        p.choices(i) = base + sign + num(w[i]);
    }

    // Needs the w values left by kind1Distractors, so both must be called on the same Generator.
    // The right answer goes into choice 5 here, not into choice 1 as in the other kinds; the
    // shuffled order decides which box shows it.
    void kind1Finish()
    {
        p.choices(5) = p.B + num(p.m + p.n);
        p.correct = 5;
        p.choiceMode = 3;
        Redraws redraws;
        for (int i = 1; i <= 4; ++i)
            redraws[i] = [this, i] { kind1Distractor(i); };
        finish(redraws);
    }

    // Kind 2: the form (numerator exponent larger, equal or smaller).
    void kind2Form()
    {
        // Values 1 to 3 give form 1, 4 gives form 2 and the rest form 3, so equal exponents come
        // up less often than either of the unequal forms.
        const int r = static_cast<int>(Rand(1, 7));
        p.form = r < 4 ? 1 : (r == 4 ? 2 : 3);
    }

    // Needs the form from kind2Form. The three numbers are different and lie between 2 and 15.
    // With 4, 9 and 6, form 1 gives 4^9 over 4^6, form 2 gives 4^9 over 4^9, and form 3 swaps the
    // exponents to give 4^6 over 4^9.
    void kind2Values()
    {
        ChoiceOrder work;
        int w1 = 0, w2 = 0, w3 = 0;
        do {
            RandomOrder(14, 3, work);
            w1 = static_cast<int>(work(1)) + 1;
            w2 = static_cast<int>(work(2)) + 1;
            // Neighbouring exponents are drawn again. As the numbers already differ, forms 1 and 3
            // end up with a difference of at least 2, so the right answer is never a bare first
            // power or its reciprocal.
            w3 = static_cast<int>(work(3)) + 1;
        } while (std::abs(w3 - w2) == 1);
        if (p.form == 1 && w3 > w2)
            std::swap(w2, w3);
        if (p.form == 2)
            w3 = w2;
        if (p.form == 3 && w3 < w2)
            std::swap(w2, w3);
        p.b = w1;
        p.m = w2;
        p.n = w3;
        p.B = num(p.b);
    }

    // Kind 2: the right power, the powers of the usual slips and random powers; rebuilt until the
    // four texts differ and no wrong one has the value of the right one. Box 5 is "None of the
    // above".
    void kind2Choices()
    {
        // The sign of d selects the shape of the right answer: 4^9 over 4^6 gives "4^3^", 4^6 over
        // 4^9 gives "1/4^3^", and equal exponents give "1".
        const int m = p.m, n = p.n, d = m - n;
        const QString &B = p.B;
        const auto powerText = [&](int e) { return B + "^" + num(e) + "^"; };
        const auto reciprocalText = [&](int e) { return "1/" + B + "^" + num(e) + "^"; };
        p.correct = 1;
        p.choiceMode = 2;
        // One pass builds the whole set from scratch, since a clash is answered by a rebuild and
        // not by redrawing one choice. Choice 5 stays empty in storage, because choiceText
        // supplies its wording.
        for (;;) {
            for (int i = 1; i <= 5; ++i)
                p.choices(i) = QString();
            if (d > 0)
                p.choices(1) = powerText(d);
            else if (d < 0)
                p.choices(1) = reciprocalText(-d);
            else
                p.choices(1) = QStringLiteral("1");
            // k is the next free choice. The slips below fill at most choices 2 to 4, and the
            // random loop stops at 5, so the last box is not overwritten.
            int k = 2;
            if (m + n != d)
                p.choices(k++) = powerText(m + n);
            bool skipProduct = false;
            // For a large product of exponents, a slip that subtracts n twice is added. With 12
            // and 5, d is 7 and e is 2, so "4^2^" joins "4^17^" and "4^60^". With 5 and 12, e is
            // -19, so "1/4^19^" is added and the product is left out. When m is twice n, e is 0
            // and nothing is added here.
            if (m * n >= 60) {
                const int e = d - n;
                if (e > 0) {
                    p.choices(k++) = powerText(e);
                } else if (e < 0) {
                    p.choices(k++) = reciprocalText(-e);
                    skipProduct = true;
                }
            }
            // The product is left out when it repeats the right exponent or the sum: for exponents
            // 2 and 2 both sum and product are 4.
            if (!skipProduct && m * n != d && m * n != m + n)
                p.choices(k++) = powerText(m * n);
            // Fills what is left with exponents from 2 to 15. Both d and -d are skipped: with d =
            // -3 the text is a reciprocal, and e = 3 would rebuild the right answer. A skipped
            // draw leaves k where it is, so the same choice is tried again.
            while (k < 5) {
                ChoiceOrder work;
                RandomOrder(14, 1, work);
                const int e = static_cast<int>(work(1)) + 1;
                if (e == d || e == -d)
                    continue;
                p.choices(k++) = d >= 0 ? powerText(e) : reciprocalText(e);
            }
            // No redraw function is passed, so the checker is just asked whether something
            // clashes. Two equal random exponents, which the loop above lets through, are caught
            // here and lead to another pass.
            kit::FiveChoices checked(p.choiceMode, p.correct);
            for (int k = 1; k <= 4; ++k)
                checked.set(k, shown(k));
            if (checked.offending() == 0)
                break;
        }
        // A first power is written without its exponent. One arises from the doubled subtraction:
        // 15 and 7 give e = 1, so "4^1^" becomes "4"; 13 and 7 give e = -1, so "1/4^1^" becomes
        // "1/4".
        for (int i = 1; i <= 4; ++i)
            p.choices(i).replace(QStringLiteral("^1^"), QString());
    }

    // Kind 3: (B . X)^m with a number or a letter for B.
    void kind3Generator()
    {
        // A rejected pair starts over with a new form too. In form 2 both factors are letters, and
        // b = 0 marks that there is no number to work out.
        for (;;) {
            p.form = kit::Draw(2, 1);
            p.b = kit::Draw(8, 2);
            p.B = num(p.b);
            if (p.form == 2) {
                p.b = 0;
                p.B = kit::DrawLetter(kLetters17);
            }
            p.X = kit::DrawLetter(kLetters17);
            if (p.B == p.X)
                continue;
            // Puts two letters in alphabetical order: t and c become c and t. A number in form 1
            // stays in front of its letter.
            if (p.form == 2 && p.B > p.X)
                std::swap(p.B, p.X);
            break;
        }
        // Keeps the worked-out number to four digits: 9^4 = 6561 passes, 9^5 = 59049 is drawn
        // again. With a letter, b is 0 and the first draw stands.
        do
            p.m = kit::Draw(8, 2);
        while (power(p.b, p.m) > 9999);
        // It holds a place in the order of draws; without it the draws that follow could come out
        // differently for the same seed.
        kit::Draw(1); // a draw whose value is not used
        const QString Rm = RaisedDigits(p.m);
        const QString &B = p.B, &X = p.X;
        p.correct = 1;
        p.choiceMode = 3;
        if (p.form == 2) {
            p.choices(1) = B + Rm + kDot + X + Rm;
            // The right answer with one of its two exponents changed. For c and t with the
            // exponent 3 and a drawn 5, it is c^3 times t^5 or, half the time, c^5 times t^3.
            const auto wrongExponentOnOne = [&] {
                const QString Rw = RaisedDigits(kit::DrawOtherThan(8, 2, p.m));
                p.choices(2) = B + Rm + kDot + X + Rw;
                if (kit::Chance(0.5))
                    p.choices(2) = B + Rw + kDot + X + Rm;
            };
            const auto oneWithoutPower = [&] {
                p.choices(3) = B + Rm + kDot + X;
                if (kit::Chance(0.5))
                    p.choices(3) = B + kDot + X + Rm;
            };
            // The letters of the expression are in the set as well, so the loop draws until Z is
            // neither of them; otherwise the choice could repeat the right answer.
            const auto anotherLetter = [&] {
                QString Z;
                do
                    Z = kit::DrawLetter(kLetters21);
                while (Z == B || Z == X);
                p.choices(4) = Z + Rm + kDot + X + Rm;
                if (kit::Chance(0.5))
                    p.choices(4) = B + Rm + kDot + Z + Rm;
            };
            const auto wrongExponentOnBoth = [&] {
                const QString Rw = RaisedDigits(kit::DrawOtherThan(8, 2, p.m));
                p.choices(5) = B + Rw + kDot + X + Rw;
            };
            // The first run of the four functions builds the choices; finish may call some of them
            // again. They refer to local variables of this method, so finish has to run before it
            // returns.
            wrongExponentOnOne();
            oneWithoutPower();
            anotherLetter();
            wrongExponentOnBoth();
            finish({{2, wrongExponentOnOne},
                    {3, oneWithoutPower},
                    {4, anotherLetter},
                    {5, wrongExponentOnBoth}});
            return;
        }
        // The number is worked out and the letter keeps its exponent: (3 times t)^4 gives 81 times
        // t^4.
        const QString value = num(power(p.b, p.m));
        p.choices(1) = value + kDot + X + Rm;
        // The wrong numbers come from dividing a power that is two steps too high. For 3^4 that is
        // 3^6 = 729: the divisor 2 gives 364 after rounding down, while the divisor 9 gives back
        // 81, the right number.
        const double big = power(p.b, p.m + 2);
        const auto wrongExponent = [&] {
            p.choices(2) = value + kDot + X + RaisedDigits(kit::DrawOtherThan(8, 2, p.m));
        };
        // A wrong number (b^(m+2) over a divisor) with a random or the right exponent.
        const auto wrongNumber = [&](int k, int divisor) {
            p.choices(k) = num(std::floor(big / divisor)) + kDot + X;
            if (kit::Chance(0.5))
                p.choices(k) += pf::Chr(kit::Draw(8, 144));
            else
                p.choices(k) += Rm;
        };
        // Three different divisors between 1 and 40 are used. A divisor equal to b squared
        // together with the right exponent rebuilds choice 1, so such a set is drawn again.
        // Clashes among the wrong choices are left to finish.
        for (;;) {
            ChoiceOrder work;
            RandomOrder(40, 3, work);
            wrongExponent();
            for (int k = 3; k <= 5; ++k)
                wrongNumber(k, static_cast<int>(work(k - 2)));
            if (p.choices(3) != p.choices(1) && p.choices(4) != p.choices(1) &&
                p.choices(5) != p.choices(1))
                break;
        }
        // A redraw of choices 3 to 5 takes a new divisor of its own, so the number can change and
        // not just the exponent.
        Redraws redraws{{2, wrongExponent}};
        for (int k = 3; k <= 5; ++k)
            redraws[k] = [&, k] { wrongNumber(k, kit::Draw(40, 1)); };
        finish(redraws);
    }

    // Kind 4: (B^m)^n with a number or a letter for B.
    void kind4Generator()
    {
        // Stays true while the form may change from one try to the next; a number that grows too
        // large switches it off for one round.
        bool newForm = true;
        for (;;) {
            if (newForm)
                p.form = kit::Draw(2, 1);
            p.b = kit::Draw(8, 2);
            p.B = num(p.b);
            if (p.form == 2) {
                p.b = 0;
                p.B = kit::DrawLetter(kLetters18);
            }
            p.m = kit::Draw(8, 2);
            p.n = kit::Draw(8, 2);
            newForm = true;
            // Equal exponents are drawn again, and so is a number base that equals one of them.
            // This also means the difference of the exponents, used for a wrong choice below, is
            // never 0.
            if (p.m == p.n || (p.form == 1 && (p.b == p.m || p.b == p.n)))
                continue;
            const int mn = p.m * p.n;
            const int b = p.b;
            // The limits keep b^(mn) to four digits: 2^13 = 8192, 3^8 = 6561, 4^6 = 4096. Two
            // different exponents of at least 2 multiply to 6 or more, so bases from 5 up never
            // pass. What remains is 2 with 3 and 4, 3 with 2 and 4, and 4 with 2 and 3. A letter
            // has b = 0 and meets no limit.
            if ((b == 2 && mn > 13) || (b == 3 && mn > 8) || (b == 4 && mn > 6) ||
                ((b == 5 || b == 6) && mn > 5) || (b > 6 && mn > 4)) {
                // Keeps the number form for the next try. Letters pass the limits without fail, so
                // drawing the form again here would shift the mix towards them.
                newForm = false;
                continue;
            }
            break;
        }
        const int mn = p.m * p.n;
        const QString Rm = RaisedDigits(p.m), Rn = RaisedDigits(p.n);
        const QString &B = p.B;
        p.correct = 1;
        p.choiceMode = 3;
        // Works on the text just stored, so it must follow the assignment of the choice. As the
        // callers write the choice anew first, a redraw doesn't pile up minus signs.
        const auto maybeNegative = [&](int k) {
            if (kit::Chance(0.5))
                p.choices(k) = "-" + p.choices(k);
        };
        if (p.form == 2) {
            // The exponents are multiplied: with 3 and 4 the right exponent is 12. The slips below
            // give 34 from writing the digits side by side, -1 from subtracting, and 7 or -7 from
            // adding.
            p.choices(1) = B + RaisedDigits(mn);
            const auto sideBySide = [&] {
                p.choices(2) = B + Rm + Rn;
                maybeNegative(2);
            };
            const auto difference = [&] {
                const int e = p.m - p.n;
                // The digits are made from the absolute value and the minus is put in front as a
                // character of its own. choiceText later swaps that character for the one used in
                // the lesson's text.
                p.choices(3) = B + (e < 0 ? kGenMinus : QString()) + RaisedDigits(std::abs(e));
                maybeNegative(3);
            };
            const auto sum = [&] {
                QString E = RaisedDigits(p.m + p.n);
                if (kit::Chance(0.5))
                    E = kGenMinus + E;
                p.choices(4) = B + E;
                maybeNegative(4);
            };
            const auto randomDigits = [&] {
                QString E;
                // Draws until the pair differs from the two exponents side by side, which choice 2
                // already shows. A match with another choice is left to finish.
                do {
                    const int d1 = kit::Draw(9, 144);
                    const int d2 = kit::Draw(9, 144);
                    E = pf::Chr(d1) + pf::Chr(d2);
                } while (E == Rm + Rn);
                if (kit::Chance(0.5))
                    E = kGenMinus + E;
                p.choices(5) = B + E;
                maybeNegative(5);
            };
            sideBySide();
            difference();
            sum();
            randomDigits();
            finish({{2, sideBySide}, {3, difference}, {4, sum}, {5, randomDigits}});
            return;
        }
        // For a number base the choices are plain values. With base 2 and exponents 3 and 4 the
        // right one is 2^12 = 4096, one factor less gives 2048, and the power inside the
        // parentheses gives 8.
        const double C = power(p.b, mn);
        p.choices(1) = num(C);
        const auto oneFactorLess = [&] {
            p.choices(2) = num(std::floor(C / p.b));
            maybeNegative(2);
            kit::Draw(1); // a draw whose value is not used
        };
        const auto innerPower = [&] {
            p.choices(3) = num(power(p.b, p.m));
            maybeNegative(3);
            kit::Draw(1); // a draw whose value is not used
        };
        // A random value, drawn again until its text differs from every choice before it.
        const auto randomValue = [&](int k) {
            for (;;) {
                int v = 0;
                // The right value is excluded before the sign is added, so neither it nor its
                // negative can appear as a random choice.
                do
                    v = kit::Draw(9999, 1);
                while (v == C);
                p.choices(k) = num(v);
                maybeNegative(k);
                bool repeats = false;
                // Just the earlier choices are compared. When choice 4 is redrawn later, choice 5
                // already stands but isn't looked at here; finish covers that pair.
                for (int j = 1; j < k; ++j)
                    repeats = repeats || p.choices(k) == p.choices(j);
                if (!repeats)
                    break;
            }
        };
        oneFactorLess();
        innerPower();
        randomValue(4);
        randomValue(5);
        finish({{2, oneFactorLess}, {3, innerPower}, {4, [&] { randomValue(4); }}, {5, [&] {
                                                                                        randomValue(
                                                                                            5);
                                                                                    }}});
    }

    // Kind 5: (Q X^m . Y^n)^p.
    void kind5Generator()
    {
        // All values are drawn again while the front number's power has more than three digits:
        // 9^3 = 729 passes, 4^5 = 1024 does not. q is reset in each pass, since the one before may
        // have left a number; q = 0 means no number and passes the limit.
        do {
            p.q = 0;
            if (kit::Chance(0.5))
                p.q = kit::Draw(8, 2);
            p.X = kit::DrawLetter(kLetters21);
            p.m = kit::Draw(8, 2);
            do
                p.Y = kit::DrawLetter(kLetters21);
            while (p.Y == p.X);
            p.n = kit::Draw(8, 2);
            // The outer exponent differs from n. Sum and product of two exponents from 2 up agree
            // for 2 and 2 alone, so the choice that adds the exponents can't match the right
            // answer, even when m and the outer exponent are both 2.
            p.p = kit::DrawOtherThan(8, 2, p.n);
        } while (power(p.q, p.p) > 999);
        p.form = p.q != 0 ? 1 : 2;
        p.b = p.q;
        // Without a front number B is empty, so it can be joined into the texts without a separate
        // case; QP below works the same way.
        p.B = p.q != 0 ? num(p.q) : QString();
        const int m = p.m, n = p.n, pw = p.p;
        const QString &X = p.X, &Y = p.Y, &Q = p.B;
        const QString QP = p.q != 0 ? num(power(p.q, pw)) : QString();
        // With m = 3, n = 4 and the outer exponent 2, the right exponents are 6 and 8. Adding
        // gives 5 and 6, and writing the digits side by side gives 32 and 42.
        const QString E1 = RaisedDigits(m * pw), E2 = RaisedDigits(n * pw);
        const QString E3 = RaisedDigits(m + pw), E4 = RaisedDigits(n + pw);
        const QString E5 = RaisedDigits(10 * m + pw), E6 = RaisedDigits(10 * n + pw);
        p.correct = 1;
        p.choiceMode = 3;
        p.choices(1) = QP + X + E1 + kDot + Y + E2;
        const auto randomExponents = [&] {
            do {
                const int d1 = kit::Draw(8, 145);
                const int d2 = kit::Draw(8, 145);
                p.choices(2) = X + pf::Chr(d1) + kDot + Y + pf::Chr(d2);
            } while (p.choices(2) == p.choices(1));
        };
        const auto anotherLetter = [&] {
            QString Z;
            do
                Z = kit::DrawLetter(kLetters21);
            while (Z == X || Z == Y);
            p.choices(5) = QP + Z + E1 + kDot + Y + E2;
            if (kit::Chance(0.5))
                p.choices(5) = QP + X + E1 + kDot + Z + E2;
        };
        // With a front number 5 and the outer exponent 2, the right answer starts with 25. Choice
        // 2 leaves the 5 without its power, and choice 5 multiplies to get 10. Without a front
        // number these two slips have nothing to work on, so random exponents and a replaced
        // letter take their places.
        if (p.q != 0)
            p.choices(2) = Q + X + E1 + kDot + Y + E2;
        else
            randomExponents();
        p.choices(3) = QP + X + E3 + kDot + Y + E4;
        p.choices(4) = QP + X + E5 + kDot + Y + E6;
        if (p.q != 0)
            p.choices(5) = num(p.q * pw) + X + E1 + kDot + Y + E2;
        else
            anotherLetter();
        // Only the choices with draws of their own are drawn again; with a number in front,
        // choice 5 is drawn with a replaced letter instead when q x p is q^p (2 x 2 = 2^2).
        Redraws redraws{{5, anotherLetter}};
        if (p.q == 0)
            redraws[2] = randomExponents;
        finish(redraws);
    }

  private:
    // Choice k as its box shows it, with the value of that text.
    kit::Choice shown(int k) const
    {
        // Goes through choiceText, so the comparison sees what the student will see. The result
        // depends on p.kind, which must already be set.
        const QString text = p.choiceText(k);
        return {text, kit::ValueOfCaretProduct(text)};
    }

    // The draws of each wrong choice that has draws of its own, by choice number.
    using Redraws = std::map<int, std::function<void()>>;

    // The last step of every kind: the kit redraws a wrong choice that repeats another box or
    // has the right one's value, with its own draws, so that a seed still rebuilds the problem.
    void finish(const Redraws &redraws)
    {
        // Reads choiceMode and correct, so both must be set first. A choice missing from the map
        // is passed with an empty redraw function.
        kit::FiveChoices checked(p.choiceMode, p.correct);
        for (int k = 1; k <= 5; ++k) {
            kit::Redraw again;
            // The function rewrites the choice in p and returns its new text and value. It holds a
            // reference to the map's entry, so the map must stay alive until finish on the checker
            // has run, as it does within this call.
            if (const auto it = redraws.find(k); it != redraws.end())
                again = [this, k, &draw = it->second] {
                    draw();
                    return shown(k);
                };
            checked.set(k, shown(k), again);
        }
        checked.finish();
    }

    Problem &p;
    // The wrong exponents of kind 1, at indexes 1 to 4 to match the choice numbers; index 0 is not
    // used.
    int w[5] = {};
};

// The kind is stored before a generator method runs, because the clash check reads it. With
// problem false, kinds 1 and 2 get their values alone. Kinds 3 to 5 draw values and choices
// together in either case, and the worked solutions of kinds 3 and 5 read the right answer from
// choices(1).
void drawKindAndValues(Problem &p, bool problem)
{
    p.kind = static_cast<int>(Rand(1, 5));
    Generator g(p);
    switch (p.kind) {
    case 1:
        g.kind1Values();
        if (problem) {
            g.kind1Distractors();
            g.kind1Finish();
        }
        break;
    case 2:
        g.kind2Form();
        g.kind2Values();
        if (problem)
            g.kind2Choices();
        break;
    case 3:
        g.kind3Generator();
        break;
    case 4:
        g.kind4Generator();
        break;
    default:
        g.kind5Generator();
        break;
    }
}

// The order of the boxes, as the problem screen of each kind shuffles it.
void drawOrder(Problem &p)
{
    // The first four choices are shuffled and "None of the above" stays in the last box. The other
    // kinds shuffle all five.
    if (p.kind == 2) {
        RandomOrder(4, 4, p.order);
        p.order(5) = 5;
    } else {
        RandomOrder(5, 5, p.order);
    }
}

} // namespace

// ---- Problems -----------------------------------------------------------------------------------

QString Problem::choiceText(int k) const
{
    // Turns the stored form into text with caret marks. Kind 1 is cut after its one-character
    // base, kind 2 already has its carets, and the rest are stored with raised characters, in
    // which the generator's minus is exchanged before the conversion.
    const QString &c = choices(k);
    switch (kind) {
    case 1:
        return c.left(1) + "^" + c.mid(1) + "^";
    case 2:
        return k == 5 ? QStringLiteral("None of the above") : c;
    default: {
        QString text = c;
        text.replace(kGenMinus, kRaisedMinus);
        return ExponentCharsToCarets(text);
    }
    }
}

// Box i shows the choice that order(i) names: with order(1) = 3 the first box shows choice 3. The
// order must have been drawn before.
QString Problem::boxText(int i) const
{
    return choiceText(static_cast<int>(order(i)));
}

// Builds a whole problem without painting it, in the sequence the problem screens follow: kind,
// values, choices, order. The screens draw the kind and the order in code of their own, so a
// change to either draw has to be made in both places.
Problem DrawProblem()
{
    Problem p;
    drawKindAndValues(p, true);
    drawOrder(p);
    return p;
}

// Leaves the order undrawn, so boxText has nothing to go by on this result. For kinds 1 and 2 the
// choices stay unset as well.
Problem DrawWorkedSolutionValues()
{
    Problem p;
    drawKindAndValues(p, false);
    return p;
}

// ---- The lesson ---------------------------------------------------------------------------------

namespace
{

// Steers the concept screens, the problems and the worked solutions through tables of methods,
// with pr as the state they share. The worked solutions address printed characters by row and
// column. The letters and exponents they move in kinds 1 and 3 to 5 are one character wide, which
// is what lets fixed columns work there; kind 2 measures its texts instead.
class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return QStringLiteral("Review of Powers and Exponents"); }
    int16_t screenCount() const override { return 6; }

    void conceptScreen(int16_t k) override
    {
        // Screens are numbered from 1 and the table from 0. The table must have as many entries as
        // screenCount returns.
        static constexpr void (Lesson::*screens[])() = {&Lesson::screen1, &Lesson::screen2,
                                                        &Lesson::screen3, &Lesson::screen4,
                                                        &Lesson::screen5, &Lesson::screen6};
        (this->*screens[k - 1])();
    }

    void workedSolution() override
    {
        static constexpr void (Lesson::*worked[])() = {&Lesson::worked1, &Lesson::worked2,
                                                       &Lesson::worked3, &Lesson::worked4,
                                                       &Lesson::worked5};
        // Draws a new example, so the numbers are not those of a problem shown before. It must
        // come before the table lookup, which uses the kind just drawn.
        pr = DrawWorkedSolutionValues();
        (this->*worked[pr.kind - 1])();
    }

    void problem() override
    {
        static constexpr void (Lesson::*problems[])() = {&Lesson::problem1, &Lesson::problem2,
                                                         &Lesson::problem3, &Lesson::problem4,
                                                         &Lesson::problem5};
        // Starts from an empty Problem so that no choice or value of the previous exercise
        // remains. The kind is set before the method is chosen and before its generator checks the
        // choices.
        pr = Problem();
        pr.kind = static_cast<int>(Rand(1, 5));
        (this->*problems[pr.kind - 1])();
    }

  private:
    // ---- Small helpers ----------------------------------------------------------------------
    static void heading(int16_t target, const QString &text, float r, float c, int16_t size,
                        int32_t colour, int32_t shadow, int16_t thickness, int16_t boxStyle)
    {
        PrintNiceHeading(target, text, r, c, QString(), -1, 0, size, colour, shadow, thickness,
                         boxStyle);
    }

    // A comment-box heading: black titles with a white shadow, red rules, black conditions.
    static void boxHeading(int16_t box, const QString &text, float r, float c, int16_t size,
                           int32_t colour, int16_t thickness)
    {
        heading(box, text, r, c, size, colour, kWhite, thickness, 1);
    }

    static void ruleBox(int16_t box, float r, float ht, float width)
    {
        // Prepared and shown first; the callers then print their headings into the box by its
        // number.
        picCommentBoxPrepare2(box, r, 0, width, ht, kLightCyan, kRed, 15, 0);
        picCommentBoxShow(box);
    }

    // A note label with an arrow from the centre of its box along row r to column toCol.
    static void noteWithArrow(int16_t i, float labelRow, float labelCol, const QString &text,
                              int32_t colour, double arrowRow, double toCol)
    {
        // The label is shown before its centre is taken. ctrlGetCenter leaves the result in the
        // shared gCtrlCenter, whose second entry is the column where the arrow starts, so no other
        // measurement may come between it and the arrow.
        lblNotesPrepare(i, labelRow, labelCol, text, colour, kBlack, QString(), -1, 0, 12);
        lblNotesShow(i);
        ctrlGetCenter(frmPR->picNotes(i));
        kbDrawArrow1Segment(arrowRow, gCtrlCenter(2), arrowRow, toCol, colour, QStringLiteral("NA"),
                            QStringLiteral("A"));
    }

    // The boxes of kinds 1 and 3 to 5: five in two columns, each choice printed with its exponents.
    void showRaisedChoices(double answerRowValue)
    {
        // The shuffled order goes to pr, which boxText reads, and to the lesson's own order, so
        // that the boxes on screen and the lesson agree on which choice is where.
        RandomOrder(5, 5, pr.order);
        order = pr.order;
        gChoiceCount = 5;
        picAnswerSetParameters(2, 14, 1, 21, 0, 15, 50, 27);
        picAnswerLayout();
        // Kind 3 keeps the cursor where its statement left it.
        if (pr.kind != 3)
            LessonLocate(10, 1);
        for (int16_t i = 1; i <= 5; ++i) {
            picAnswerLocatePixel(i, 10, 55);
            picAnswerkbPrintExponentExpression(i, pr.boxText(i), 14);
        }
        askAnswer(answerRowValue);
    }

    void askAnswer(double answersRow)
    {
        // Copies the result of the generator into the lesson's own fields before LessonReviewCheck
        // is called. The choices go over in their stored form, not as box text. The order is not
        // copied here, so the caller must have set it.
        correct = pr.correct;
        choiceMode = pr.choiceMode;
        answerRow = answersRow;
        for (int i = 1; i <= 5; ++i)
            choices(i) = pr.choices(i);
        LessonReviewCheck();
    }

    // The bullet is joined directly to the text, so the callers begin their text with a space.
    static void wbBullet(const QString &text) { wbWordWrapIndent(kBullet + text, 3); }

    static void bulletNarrow(const QString &text) { WordWrapIndentNarrow(kBullet + text, 3, 38); }

    // ---- Concept screens --------------------------------------------------------------------
    void screen1()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("Let's begin our study of calculus by reviewing some ") +
                   QStringLiteral("of the important rules for using \\cpowers and exponents\\z."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Let's start by reviewing the \\ydefinition\\z of exponent."));
        LessonContinue();
    }

    void screen2()
    {
        LessonLocate(2.5, 1);
        WordWrap38(QStringLiteral("Look at this multiplication:"));
        kbLineFeed();
        // The grey box is painted first and the text goes on top of it. Background erasing is
        // switched off in between so that the printed characters don't cut holes into the fill,
        // and is switched on again for the lines that follow.
        kbDrawBoxFilled(4, 10, 4.7f, 30, pf::Rgb(224, 224, 224));
        SetDontEraseBackground();
        const QString times = pf::Chr(141);
        kbColorPrint(QStringLiteral("             7 ") + times + " 7 " + times + " 7 " + times +
                         " 7",
                     kBlack);
        RestoreEraseBackground();
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("There are 4 factors.  Each factor has the value 7."));
        LessonContinue();
        kbLineFeed();
        WordWrap38(QStringLiteral("Here's how we can write the same expression using an ") +
                   QStringLiteral("\\yexponent\\z:"));
        LessonContinue();
        heading(0, QStringLiteral("7"), 13, 17.6f, 48, kWhite, kRed, 1, 0);
        {
            // The large 4 is the 7's exponent, half a row higher: it reads as one with the 7,
            // raised right after it.
            const TranscriptComposite quiet(LessonGrid(), QString(), 0);
            heading(0, QStringLiteral("4"), 12.5f, 20, 36, kWhite, kRed, 1, 0);
        }
        NotePrintedAt(*frmPR->pnlLesson, 13, 18.6, QStringLiteral("^4^"));
        LessonContinue();
        LessonLocate(17.5, 1);
        WordWrap(QStringLiteral("The ") + AddQuotes(QStringLiteral("7")) +
                 QStringLiteral(" is called the \\cBASE\\z."));
        LessonContinue();
        // The arrow runs along row 14 and stops at column 16.2, just short of the large 7 printed
        // at column 17.6. The second arrow comes from the other side and ends at column 22, to the
        // right of the raised 4.
        noteWithArrow(1, 14.22f, 7, QStringLiteral(" BASE "), kCyan, 14, 16.2);
        LessonContinue();
        LessonLocate(19, 1);
        WordWrap38(QStringLiteral("The ") + AddQuotes(QStringLiteral("4")) +
                   QStringLiteral(" is called the \\yEXPONENT\\z.  It tells ") +
                   QStringLiteral("how many times the base is used as a factor."));
        LessonContinue();
        noteWithArrow(2, 13.12f, 26, QStringLiteral(" EXPONENT "), kYellow, 12.92, 22);
        LessonContinue();
        LessonLocate(22.5, 1);
        // One sentence in three pieces, because the raised 4 needs its own printing call between
        // the two parts of plain text.
        kbPrints(QStringLiteral("The expression \"7"));
        kbPrintExponent1(QStringLiteral("4"), 15);
        WordWrap(QStringLiteral("\" is called a \\gPOWER\\z."));
        LessonContinue();
    }

    void screen3()
    {
        LessonLocate(2.5, 1);
        WordWrap38(QStringLiteral("Here are several other important facts about exponents that ") +
                   QStringLiteral("you should know."));
        LessonContinue();

        ruleBox(1, 6, 5, 39);
        boxHeading(1, QStringLiteral("Zero Exponent"), 1, -1, 18, kBlack, 2);
        boxHeading(1, QStringLiteral("a^0^ = 1"), 2.5f, 17.5f, 24, kRed, 0);
        boxHeading(1,
                   QStringLiteral("where ") + AddQuotes(QStringLiteral("a")) +
                       QStringLiteral(" is any number other than 0"),
                   4.5f, -1, 14, kBlack, 0);
        LessonContinue();

        ruleBox(2, 11.5f, 6.3f, 39);
        boxHeading(2, QStringLiteral("Negative Exponent"), 1, -1, 18, kBlack, 2);
        boxHeading(2, QStringLiteral("a^-m^ ="), 3.2f, 16, 24, kRed, 0);
        boxHeading(2, QStringLiteral("1"), 2.1f, 22, 24, kRed, 0);
        boxHeading(2, QStringLiteral("a^m^"), 3.9f, 21.5f, 24, kRed, 0);
        // Sends the line to comment box 2, so its row and columns count inside that box: 3.35 lies
        // between the 1 on row 2.1 and the power on row 3.9, which makes the two a fraction.
        gDrawTarget = 2;
        kbDrawHorizLineWithColor(3.35f, 21.4f, 23.3f, 3, kRed);
        boxHeading(2,
                   QStringLiteral("for any nonzero number ") + AddQuotes(QStringLiteral("a")) +
                       QStringLiteral(" and any integer ") + AddQuotes(QStringLiteral("m")),
                   5.6f, -1, 14, kBlack, 0);
        LessonContinue();

        // This panel is painted straight on the lesson window, unlike the two comment boxes above,
        // so its headings use target 0 and rows of the window.
        kbDrawBoxFilled(18.3f, 1.5f, 23.6f, 39.4f, kLightCyan);
        SetDontEraseBackground();
        heading(0, QStringLiteral("Rational Exponents"), 18.6f, -1, 18, kBlack, kWhite, 2, 0);
        heading(0,
                QStringLiteral("If a and its n-th root are real numbers, and m and n are ") +
                    QStringLiteral("positive numbers:"),
                20.2f, 2, 14, kBlack, kWhite, 0, 0);

        // The formula is put together by position: the power with its small fraction, the radical,
        // the root index at column 20.6, then the parentheses and the outer exponent. Moving one
        // of these pieces means moving the others along with it.
        SetColor(kRed);
        LessonLocate(22.8, 15);
        kbPrints(QStringLiteral("a"));
        kbPrintSmallFraction(QStringLiteral("m"), QStringLiteral("n"), 14);
        SetDontEraseBackground();
        kbPrints(QStringLiteral(" =  "));
        kbPrintWithRadicals(QStringLiteral("`a`"), 0.3);
        LessonLocate(22.3, 20.6);
        kbPrintExponent1(QStringLiteral("n"), 14);
        pf::PictureBox &window = *frmPR->pnlLesson;
        // The larger, lighter font is meant for the two parentheses around the radical. Size 20
        // and bold are set again before the outer exponent is printed.
        window.setFontSize(32);
        window.setFontBold(false);
        LessonLocate(22.3, 19.2);
        kbPrints(QStringLiteral("("));
        LessonLocate(22.3, 22.9);
        kbPrints(QStringLiteral(")"));
        window.setFontSize(20);
        window.setFontBold(true);
        LessonLocate(22.3, 23.8);
        kbPrintExponent1(QStringLiteral("m"), 14);
        RestoreEraseBackground();
        LessonContinue();
    }

    void screen4()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("The rules below can be used whenever we are multiplying or ") +
                   QStringLiteral("dividing two powers with \\ythe same base\\z."));
        LessonContinue();

        ruleBox(1, 7.3f, 6.7f, 36);
        boxHeading(1, QStringLiteral("Rule For Multiplying Powers"), 1, -1, 20, kBlack, 2);
        boxHeading(1, QStringLiteral("a^m^ ^.^ a^n^ = a^m+n^"), 3, -1, 24, kRed, 0);
        boxHeading(1, QStringLiteral("for all positive integers m and n"), 5.8f, -1, 14, kBlack, 0);
        LessonContinue();

        ruleBox(2, 15.5f, 7, 36);
        boxHeading(2, QStringLiteral("Rule For Dividing Powers"), 1, -1, 20, kBlack, 2);
        boxHeading(2, QStringLiteral("a^m^"), 2.5f, 15, 24, kRed, 0);
        boxHeading(2, QStringLiteral("a^n^"), 4.5f, 15.1f, 24, kRed, 0);
        boxHeading(2, QStringLiteral("= a^m-n^"), 3.5f, 18, 24, kRed, 0);
        boxHeading(2, QStringLiteral("for any integers m and n, and any nonzero number a"), 6.3f,
                   -1, 14, kBlack, 0);
        // Draws the fraction line inside box 2, at row 3.8 between the powers on rows 2.5 and 4.5.
        gDrawTarget = 2;
        kbDrawHorizLineWithColor(3.8f, 14.8f, 16.5f, 3, kRed);
        LessonContinue();
    }

    void screen5()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("Here are three additional rules for working with powers:"));
        LessonContinue();
        // The name goes on row 1 and the formula on row 3 of the box. The row of the condition is
        // passed in, since the third box is a little lower (5.5 rows instead of 5.7) and needs it
        // at 5.1 instead of 5.3.
        const auto rule = [](int16_t box, float r, float ht, const QString &name,
                             const QString &formula, const QString &condition, float condRow) {
            ruleBox(box, r, ht, 36);
            boxHeading(box, name, 1, -1, 20, kBlack, 2);
            boxHeading(box, formula, 3, -1, 24, kRed, 0);
            boxHeading(box, condition, condRow, -1, 14, kBlack, 0);
        };
        rule(1, 6, 5.7f, QStringLiteral("Power of a Product"), QStringLiteral("(ab)^m^ = a^m^b^m^"),
             QStringLiteral("for any real numbers a and b and integer m"), 5.3f);
        LessonContinue();
        rule(2, 12.3f, 5.7f, QStringLiteral("Power of a Power"),
             QStringLiteral("(a^m^)^n^ = a^mn^"),
             QStringLiteral("for any real number a and integers m and n"), 5.3f);
        LessonContinue();
        rule(3, 18.7f, 5.5f, QStringLiteral("Power of a Monomial"),
             QStringLiteral("(a^m^b^n^)^p^ = a^mp^b^np^"),
             QStringLiteral("for any real numbers a and b and any integers m, n, and p"), 5.1f);
        LessonContinue();
    }

    void screen6()
    {
        LessonLocate(3, 1);
        WordWrap38(QStringLiteral("Now let's look at examples that will illustrate how we can ") +
                   QStringLiteral("use the rules of powers and exponents."));
        LessonContinue();
    }

    // ---- Kind 1: product of powers ----------------------------------------------------------
    QString kind1Statement() const
    {
        // For base 7 and exponents 3 and 5 the printed line is seven columns wide: base, exponent,
        // space, dot, space, base, exponent. worked1 counts on these places.
        return pr.B + "^" + num(pr.m) + "^ " + kDot + " " + pr.B + "^" + num(pr.n) + "^";
    }

    void problem1()
    {
        // One Generator serves the whole method, because kind1Finish needs the exponents
        // kind1Distractors stored in it. The statement can be printed in between, as it uses just
        // the values.
        LessonLocate(1.8, 1);
        Generator g(pr);
        g.kind1Values();
        g.kind1Distractors();
        LessonLocate(3.8, 1);
        WordWrap(QStringLiteral("Simplify:"));
        LessonLocate(6, 12);
        kbPrintExponentExpression(kind1Statement(), 14);
        g.kind1Finish();
        showRaisedChoices(18);
    }

    void worked1()
    {
        const QString &B = pr.B;
        const QString M = num(pr.m), N = num(pr.n);
        LessonLocate(1.8, 1);
        LessonLocate(3.8, 1);
        WordWrap(QStringLiteral("Simplify:"));
        LessonLocate(6, 12);
        kbPrintExponentExpression(kind1Statement(), 14);
        LessonContinue();

        int16_t columns = 36;
        float height = 14.5f;
        wbPrepare(9, columns, height, kWhite, kBlack);
        wbShow();
        wbLocate(1, 1);
        wbBullet(QStringLiteral(" Since both terms have the same base, we can use this rule:"));
        wbLocate(3.5, 12);
        wbSetColor(kRed);
        wbkbPrintExponentExpression(QStringLiteral("a^m^") + kDot + QStringLiteral("a^n^ = a^m+n^"),
                                    14);
        wbSetColor(kBlack);
        LessonContinue();

        wbLocate(4.8, 1);
        wbBullet(QStringLiteral(" Since both terms have the base ") + B + ", " +
                 QStringLiteral("the product will also have the base ") + B + ".");
        LessonContinue();

        // The statement starts in column 12, so the exponents stand in columns 13 and 18. The base
        // goes 10 columns right to 22, behind the equals sign in column 20. Then the first
        // exponent lands in 23, the plus is printed in 24 and the second exponent lands in 25.
        LessonCarryFine(6, 12, 1, 1, 1.5, 10, 150);
        LessonLocate(6, 20);
        kbPrint(QStringLiteral("="));
        LessonContinue();

        wbLocate(8, 1);
        wbBullet(QStringLiteral(" The exponent of the product is the \\rsum\\z ") +
                 QStringLiteral("of the exponents of the two terms (") + M + " and " + N + ").");
        LessonContinue();

        LessonCarryFine(5, 13, 1, 1.5, -1, 10, 250);
        Delay(0.3);
        LessonLocate(6, 24);
        kbPrintExponent1(QStringLiteral("+"), 14);
        Delay(0.3);
        LessonCarryFine(5, 18, 1, 1.5, -1, 7, 250);
        LessonContinue();

        const QString S = num(M.toInt() + N.toInt());
        wbLocate(11.5, 1);
        wbBullet(" " + B + "^" + M + "+" + N + "^ " + QStringLiteral("is the same as ") + B + "^" +
                 S + "^.");
        LessonContinue();

        // After the equals sign and two spaces the base stands in column 30 and the sum in 31. The
        // box drawn at the end, from column 28.5 to 32, encloses exactly this result.
        LessonLocate(6, 27);
        kbPrintExponentExpression("=  " + B + "^" + S + "^", 14);
        LessonContinue();

        wbLocate(13, 1);
        wbBullet(QStringLiteral(" Our final answer is: ") + B + "^" + S + "^");
        kbDrawBox(5.5f, 28.5f, 6.5f, 32, kCyan, 2);
        LessonContinue();
    }

    // ---- Kind 2: quotient of powers ---------------------------------------------------------
    void kind2Statement()
    {
        // The fraction is centred on row 6, with the numerator on row 5 and the denominator on row
        // 7, starting in column 17. worked2 picks the exponents up from those rows.
        LessonLocate(5, 17);
        LessonLocate(6, 17);
        PrintFraction(pr.B + "^" + num(pr.m) + "^", pr.B + "^" + num(pr.n) + "^");
        LessonLocate(6, 23);
        kbPrint(QStringLiteral("= ?"));
    }

    void problem2()
    {
        LessonLocate(1.8, 1);
        Generator g(pr);
        g.kind2Form();
        g.kind2Values();
        kind2Statement();
        g.kind2Choices();
        gChoiceCount = 5;
        // Kind 2 has a layout of its own, because its choices may be fractions and its last box
        // holds words instead of a power.
        picAnswerSetParameters(4, 14, 3, 16, 29, 10, 90, 20);
        picAnswerLayout();
        RandomOrder(4, 4, pr.order);
        pr.order(5) = 5;
        order = pr.order;
        for (int16_t i = 1; i <= 4; ++i) {
            picAnswerLocate(i, 2.2, 5.5);
            const QString text = pr.boxText(i);
            // A slash marks a reciprocal, which is printed as a fraction; other choices are
            // printed as a power or as plain 1.
            if (text.contains(QLatin1Char('/')))
                picAnswerPrintFractionString(i, text);
            else
                picAnswerkbPrintExponentExpression(i, text, 14);
        }
        // The font is changed for this box alone and put back once both lines are printed.
        picAnswerSetFont(5, QStringLiteral("Times New Roman"), -1, 18);
        picAnswerLocate(5, 1.6, 4.2);
        picAnswerkbPrint(5, QStringLiteral("None of"));
        picAnswerLocate(5, 2.8, 4.2);
        picAnswerkbPrint(5, QStringLiteral("the above"));
        picAnswerRestorePelkoFont(5);
        askAnswer(14);
    }

    void worked2()
    {
        const QString &B = pr.B;
        const QString M = num(pr.m), N = num(pr.n);
        const int d = pr.m - pr.n;
        const QString D = num(d);
        // Base and exponents may have one or two digits, so the columns below are worked out from
        // the lengths of the texts.
        const double LB = B.size(), LM = M.size(), LN = N.size(), LD = D.size();
        LessonLocate(1.8, 1);
        kind2Statement();
        LessonContinue();

        int16_t columns = 36;
        float height = 12.5f;
        wbPrepare(11, columns, height, kWhite, kBlack);
        wbShow();
        wbLocate(1, 1);
        wbBullet(QStringLiteral(" Since both terms have the same base, we can use this rule:"));
        wbSetColor(kRed);
        wbLocate(4.5, 15);
        wbPrintFraction(QStringLiteral("a^m^"), QStringLiteral("a^n^"));
        wbLocate(4.5, 18);
        wbkbPrintExponentExpression(QStringLiteral("= a^m-n^"), 14);
        wbSetColor(kBlack);
        LessonContinue();

        LessonLocate(6, 25);
        kbPrint(B);
        // The shorter line of a fraction stands half a column further in. For 4^9 over 4^12 the 9
        // is at column 18.5 and moves 7.5 to column 26, while the 12 goes from 18 to 28. That
        // leaves column 27 for the minus sign, and the halves cancel so that both land on whole
        // columns.
        const double offM = LM < LN ? 0.5 : 0;
        const double offN = LM > LN ? 0.5 : 0;
        LessonMoveFine({.row = 5,
                        .col = 17 + LB + offM,
                        .width = LM,
                        .direction = kit::Right,
                        .distance = 8 - offM,
                        .erase = -1});
        LessonMoveFine({.row = 7,
                        .col = 17 + LB + offN,
                        .width = LN,
                        .direction = kit::Right,
                        .distance = LM + 9 - offN,
                        .erase = -1});
        LessonMove({.row = 5,
                    .col = 25 + LB,
                    .width = LM,
                    .direction = kit::Down,
                    .distance = 1,
                    .erase = 1});
        LessonMove({.row = 7,
                    .col = 26 + LB + LM,
                    .width = LN,
                    .direction = kit::Up,
                    .distance = 1,
                    .erase = 1});
        LessonLocate(6, 25 + LB + LM);
        kbPrintExponentExpression(QStringLiteral("^-^"), 14);
        LessonContinue();

        wbLocate(7, 1);
        wbBullet(QStringLiteral(" The value of ") + M + "-" + N + " = " + D +
                 QStringLiteral(". We can replace it in our answer."));
        LessonContinue();

        // This is the first column after the second exponent: 30 in the example of 4^9 over 4^12.
        LessonLocate(6, 26 + LB + LM + LN);
        kbPrintExponentExpression("= " + B + "^" + D + "^", 14);
        LessonContinue();

        // A zero or negative exponent needs one more step on the same line, so everything from
        // column 17 on rows 5 to 7 first slides 10 columns to the left to make room.
        if (d <= 0) {
            LessonMove({.row = 5,
                        .col = 17,
                        .width = 22,
                        .height = 3,
                        .direction = kit::Left,
                        .distance = 10,
                        .erase = 1});
            // The line ended before column 28 + 2 * LB + LM + LN + LD; less the 10 columns of the
            // move, the next part starts at 18 plus the same lengths. A change to the distance
            // must be made here too.
            LessonLocate(6, 18 + 2 * LB + LM + LN + LD);
            if (d < 0) {
                kbPrints(QStringLiteral("= "));
                PrintFraction(QStringLiteral("1"), B + "^" + num(-d) + "^");
            } else {
                kbPrint(QStringLiteral("= 1"));
            }
        }
        // Worked out again from d, because the choices of kind 2 are not built for a worked
        // solution.
        QString answer = B + "^" + D + "^";
        if (d < 0)
            answer = "1/" + B + "^" + num(std::abs(d)) + "^";
        else if (d == 0)
            answer = QStringLiteral("1");
        wbLocate(10, 1);
        wbkbPrintExponentExpression(
            kBullet + QStringLiteral(" Our final answer is ") + answer + ".", 14);
        LessonContinue();
    }

    // ---- Kind 3: power of a product ---------------------------------------------------------
    void kind3Statement()
    {
        LessonLocate(4, 1);
        kbPrint(QStringLiteral("Simplify the following expression:"));
        // The opening parenthesis is in column 17, the factors in 18 and 20, and the exponent in
        // 22. worked3 starts its moves from these columns.
        LessonLocate(6, 17);
        kbPrintExponentExpression("(" + pr.B + kDot + pr.X + ")^" + num(pr.m) + "^", 14);
    }

    void problem3()
    {
        LessonLocate(2, 1);
        Generator(pr).kind3Generator();
        kind3Statement();
        showRaisedChoices(6);
    }

    void worked3()
    {
        const QString &B = pr.B, &X = pr.X;
        const QString M = num(pr.m);
        kind3Statement();
        LessonLocate(10, 1);
        LessonContinue();
        kbDrawHorizLine(10, 1, 40, 2);
        LessonLocate(11, 1);
        bulletNarrow(QStringLiteral(" We can simplify this expression using the rule ") + "\\c(a" +
                     kDot + "b)^m^ = a^m^" + kDot + "b^m^\\z.");
        LessonContinue();
        LessonLocate(14, 1);
        bulletNarrow(QStringLiteral(" First, identify the two factors inside the parentheses."));
        LessonContinue();
        // Four columns to the left put the factors in 14 and 16 and the exponent in 18. From there
        // the factors are carried to 22 and 25, on both sides of the dot in 24.
        LessonMove({.row = 6,
                    .col = 17,
                    .width = 9,
                    .direction = kit::Left,
                    .distance = 4,
                    .speed = 25,
                    .erase = 0});
        LessonLocate(6, 20);
        kbPrint(QStringLiteral("="));
        LessonCarry(6, 14, 1, 8, 25);
        LessonLocate(6, 24);
        kbPrint(kDot);
        LessonCarry(6, 16, 1, 9, 25);
        LessonContinue();
        LessonLocate(17, 1);
        bulletNarrow(QStringLiteral(" Next, identify the power."));
        LessonContinue();
        // The one exponent is copied twice from column 18, to 23 and to 26, so that each factor
        // gets its own.
        LessonCarry(6, 18, 1, 5, 25);
        LessonCarry(6, 18, 1, 8, 25);
        LessonContinue();
        if (pr.form == 1) {
            // The simplified form leaves out the dot that choice 1 has. For 81t^4^ the text has 6
            // characters, two of them carets that take no column. Printed after "= " from column
            // 20 it ends in column 25, which is 6 + 19, and the arrow stops two columns further
            // on.
            const QString T = num(power(pr.b, pr.m)) + X + "^" + M + "^";
            const double P = T.size() + 19;
            LessonLocate(19, 1);
            bulletNarrow(QStringLiteral(" Our final answer is ") + B + "^" + M + "^" + kDot + X +
                         "^" + M + "^, " + QStringLiteral("which simplifies to ") + T + ".");
            LessonLocate(8, 20);
            WordWrap("= " + T);
            noteWithArrow(1, 8.2f, 32, QStringLiteral(" Final Answer "), kCyan, 8, P + 2);
        } else {
            LessonLocate(19, 1);
            bulletNarrow(QStringLiteral(" Our final answer is ") +
                         ExponentCharsToCarets(pr.choices(1)) + ".");
            noteWithArrow(1, 6.2f, 32, QStringLiteral(" Final Answer "), kCyan, 6, 28);
        }
        LessonContinue();
    }

    // ---- Kind 4: power of a power -----------------------------------------------------------
    void kind4Statement()
    {
        LessonLocate(4, 1);
        WordWrap38(QStringLiteral("Simplify the following expression:"));
        // The base stands in column 19, the inner exponent in 20 and the outer one in 22; worked4
        // relies on it.
        LessonLocate(6, 18);
        WordWrap(ExponentCharsToCarets("(" + pr.B + RaisedDigits(pr.m) + ")" + RaisedDigits(pr.n)));
    }

    void problem4()
    {
        LessonLocate(2, 1);
        Generator(pr).kind4Generator();
        kind4Statement();
        showRaisedChoices(10);
    }

    void worked4()
    {
        const QString &B = pr.B;
        const QString M = num(pr.m), N = num(pr.n), MN = num(pr.m * pr.n);
        LessonLocate(2, 1);
        kind4Statement();
        LessonLocate(10, 1);
        kbDrawHorizLine(10, 1, 40, 2);
        LessonContinue();
        LessonLocate(11, 1);
        bulletNarrow(QStringLiteral(" We can simplify this expression using the rule ") +
                     QStringLiteral("\\c(a^m^)^n^ = a^mn^\\z."));
        LessonContinue();
        LessonLocate(14, 1);
        bulletNarrow(QStringLiteral(" First, identify the base in the expression."));
        LessonContinue();
        // The shift by 4 puts the base in column 15 and the exponents in 16 and 18. Carried 7
        // columns to the right, they land in 22, 23 and 25, and the gap at 24 is filled with the
        // sign between the exponents.
        LessonMove({.row = 6,
                    .col = 16,
                    .width = 8,
                    .direction = kit::Left,
                    .distance = 4,
                    .speed = 25,
                    .erase = 0});
        LessonLocate(6, 20);
        kbPrint(QStringLiteral("="));
        LessonCarry(6, 15, 1, 7, 25);
        LessonContinue();
        LessonLocate(17, 1);
        bulletNarrow(QStringLiteral(" Next, identify the exponent inside the parentheses."));
        LessonContinue();
        LessonCarry(6, 16, 1, 7, 25);
        LessonContinue();
        LessonLocate(20, 1);
        bulletNarrow(QStringLiteral(" Last, identify the exponent outside the parentheses."));
        LessonContinue();
        LessonCarry(6, 18, 1, 7, 25);
        LessonLocate(6, 24);
        WordWrap(ExponentCharsToCarets(pf::Chr(156)));
        LessonContinue();
        // Rows 14 to 21 of the explanation go up by three, which frees the space for the last
        // bullet on row 20.
        LessonMove({.row = 14,
                    .col = 1,
                    .width = 40,
                    .height = 8,
                    .direction = kit::Up,
                    .distance = 3,
                    .speed = 50,
                    .erase = 1});
        LessonLocate(20, 1);
        bulletNarrow(" " + B + "^" + M + "." + N + "^" + QStringLiteral(" may be rewritten as ") +
                     B + "^" + MN + "^.");
        LessonContinue();
        LessonLocate(8, 20);
        WordWraps("= " + B + "^" + MN + "^ ");
        LessonContinue();
        // Just a number base has a value to print; for a letter b is 0 and the result would be a
        // meaningless 0. It continues the line on row 8.
        if (pr.form == 1) {
            WordWrap("= " + num(power(pr.b, pr.m * pr.n)));
            LessonContinue();
        }
    }

    // ---- Kind 5: power of a product of powers -----------------------------------------------
    QString kind5Expression() const
    {
        // B is empty when there is no front number, so the same line serves both forms; the
        // expression is then one character shorter.
        return ExponentCharsToCarets("(" + pr.B + pr.X + RaisedDigits(pr.m) + kDot + pr.Y +
                                     RaisedDigits(pr.n) + ")" + RaisedDigits(pr.p));
    }

    void problem5()
    {
        LessonLocate(2, 1);
        LessonLocate(4, 1);
        // The values and choices are drawn before the statement, which is built from them.
        Generator(pr).kind5Generator();
        kbPrint(QStringLiteral("Try to evaluate this expression:"));
        LessonLocate(6, 15);
        WordWrap(kind5Expression());
        showRaisedChoices(10);
    }

    void worked5()
    {
        // 1 when a number stands in front, else 0. Starting the expression L columns earlier keeps
        // the first letter in column 18 in both forms.
        const int L = pr.q != 0 ? 1 : 0;
        LessonLocate(2, 1);
        LessonLocate(4, 1);
        kbPrint(QStringLiteral("Simplify the expression below:"));
        LessonLocate(6, 17 - L);
        WordWrap(kind5Expression());
        kbDrawHorizLine(10, 1, 40, 2);
        LessonContinue();
        LessonLocate(12, 1);
        bulletNarrow(QStringLiteral(" We can simplify this expression using the rule ") + "\\c" +
                     "(a^m^b^n^)^p^ = a^mp^b^np^" + "\\z.");
        LessonContinue();
        LessonLocate(15, 1);
        bulletNarrow(QStringLiteral(" Each term should be raised to the power ") + "\"^p^\".");
        LessonContinue();
        // After the move 11 columns to the left the number, if there is one, is in column 6, the
        // first power in 7 and 8, the second in 10 and 11, and the outer exponent in 13. The steps
        // below carry their pieces from these columns.
        LessonMove({.row = 6,
                    .col = 15,
                    .width = 10,
                    .direction = kit::Left,
                    .distance = 11,
                    .speed = 25,
                    .erase = 1});
        LessonLocate(6, 15);
        kbPrint(QStringLiteral("="));
        // The number in its parentheses, its exponent and a dot fill columns 17 to 21.
        if (L == 1) {
            LessonCarry(6, 6, 1, 12, 25);
            LessonLocate(6, 17);
            kbPrint(QStringLiteral("("));
            LessonLocate(6, 19);
            kbPrint(QStringLiteral(")"));
            LessonCarry(6, 13, 1, 7, 25);
            LessonContinue();
            LessonLocate(6, 21);
            kbPrint(kDot);
        }
        // The front part takes five columns, so the rest starts five further right when it is
        // present. The first power then goes to 18 and 19 without it, or to 23 and 24 with it.
        // Parentheses are printed around each power, and the outer exponent is copied from column
        // 13 behind each.
        const int shift = 5 * L;
        LessonCarry(6, 7, 2, 11 + shift, 25);
        LessonLocate(6, 17 + shift);
        kbPrint(QStringLiteral("("));
        LessonLocate(6, 20 + shift);
        kbPrint(QStringLiteral(")"));
        LessonCarry(6, 13, 1, 8 + shift, 25);
        LessonContinue();
        LessonLocate(6, 22 + shift);
        kbPrint(kDot);
        LessonCarry(6, 10, 2, 14 + shift, 25);
        LessonLocate(6, 23 + shift);
        kbPrint(QStringLiteral("("));
        LessonLocate(6, 26 + shift);
        kbPrint(QStringLiteral(")"));
        LessonCarry(6, 13, 1, 14 + shift, 25);
        LessonContinue();
        LessonLocate(18, 1);
        kbPrint(kBullet + QStringLiteral(" The expression can be simplified"));
        // The generator of kind 5 fills choices(1) for worked solutions too, so the result is read
        // from there and not worked out again.
        WordWrap(ExponentCharsToCarets("  to " + pr.choices(1) + "."));
        LessonContinue();
        LessonLocate(8, 15);
        WordWrap(ExponentCharsToCarets("= " + pr.choices(1)));
        LessonContinue();
    }

    // The exercise now on screen. It is replaced as a whole at the start of a problem or a worked
    // solution, and the methods called after that read their values from it.
    Problem pr;
};

} // namespace

void RunLesson()
{
    // A new Lesson object for each run, so no exercise is carried over from an earlier one.
    Lesson().RunLesson();
}

const LessonRegistration kRegistration{QStringLiteral("Review of Powers and Exponents"),
                                       &RunLesson};

} // namespace Review_of_Powers_and_Exponents
