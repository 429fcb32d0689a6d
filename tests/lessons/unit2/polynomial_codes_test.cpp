// The polynomial codes of the product and quotient lessons: their printed form, their arithmetic
// and the clean-up that makes the five answer codes of a problem different polynomials.

#include "engine/text/text_macros.h"
#include "lesson/sections.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/random.h"
#include "platform/runtime.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace
{

using namespace PolynomialCodes;

// A code from coefficients, the constant first.
QString Code(std::initializer_list<int> coefficients)
{
    QString code;
    for (int c : coefficients)
        code += QChar(kZeroCode + c);
    return code;
}

QString Markup(const QString &code)
{
    return ExponentCharsToCarets(PolyToText(code));
}

TEST(PolynomialCodes, PrintHighestPowerFirstWithRaisedMinusAndExponents)
{
    const struct {
        QString code;
        QString markup;
    } cases[] = {
        {Code({3, 0, -1}), QStringLiteral("^-^x^2^+3")},
        {Code({2, -1}), QStringLiteral("^-^x+2")},
        {Code({-4, 0, 5}), QStringLiteral("5x^2^-4")},
        {Code({1, 1}), QStringLiteral("x+1")},
        {Code({-1, -1}), QStringLiteral("^-^x-1")},
        {Code({-1}), QStringLiteral("^-^1")},
        {Code({0, 0, 1}), QStringLiteral("x^2^")},
        {Code({0, 6, 0, 0}), QStringLiteral("6x")}, // zeros at the high end never print
        {Code({5, 0, 0, -12, 0, 0, 0, 0, 0, 2}), QStringLiteral("2x^9^-12x^3^+5")},
        {Code({0}), QStringLiteral("0")},
        {Code({0, 0, 0}), QStringLiteral("0")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Markup(c.code), c.markup) << c.markup.toStdString();
    // No blanks, and nothing the marker cut could shorten.
    EXPECT_EQ(PolyMarkup(Code({3, 0, -1})), QStringLiteral("^-^x^2^+3"));
}

TEST(PolynomialCodes, ArithmeticKeepsTheLengthsItsOperandsGive)
{
    // (2 + 3x)(-1 + x) = -2 - x + 3x^2
    EXPECT_EQ(PolyMultiply(Code({2, 3}), Code({-1, 1})), Code({-2, -1, 3}));
    // A trailing zero of an operand stays in the product.
    EXPECT_EQ(PolyMultiply(Code({2, 0}), Code({1, 1})), Code({2, 2, 0}));
    EXPECT_EQ(PolyAdd(Code({1, 2, 3}), Code({4})), Code({5, 2, 3}));
    EXPECT_EQ(PolyAdd(Code({1, 2}), Code({-1, -2})), Code({0, 0}));
    EXPECT_EQ(PolySubtract(Code({1}), Code({1, 2, 3})), Code({0, -2, -3}));
    // d/dx (5 - 4x^2) = -8x: the constant of the derivative is a zero character.
    EXPECT_EQ(PolyDerivative(Code({5, 0, -4})), Code({0, -8}));
    EXPECT_EQ(Markup(PolyDerivative(Code({5, 0, -4}))), QStringLiteral("^-^8x"));
    EXPECT_EQ(PolyDerivative(Code({7})), QString());
    EXPECT_EQ(PolyNormalize(Code({3, 0, 0})), Code({3}));
    EXPECT_EQ(PolyNormalize(Code({0, 0})), Code({0}));
}

TEST(PolynomialCodes, StripAfterMarkerCutsAtTheFirstZeroCharacter)
{
    const QString marker = QString(QChar(kZeroCode));
    EXPECT_EQ(StripAfterMarker(QStringLiteral("3x+1")), QStringLiteral("3x+1"));
    EXPECT_EQ(StripAfterMarker(QStringLiteral("3x") + marker + QStringLiteral("+1")),
              QStringLiteral("3x"));
    EXPECT_EQ(StripAfterMarker(marker + QStringLiteral("x")), QString());
}

TEST(PolynomialCodes, DistinctChoicesKeepTheKeyAndReplaceTheLaterOfTwoEqualCodes)
{
    int16_t seed = 5;
    SeedRandom(seed);
    ChoiceTexts choice;
    choice(1) = Code({6, 0}); // the key with a zero at the high end
    choice(2) = Code({1, 2});
    choice(3) = Code({6});       // the key itself, once the zero is gone
    choice(4) = Code({1, 2, 0}); // choice 2 once normalised
    choice(5) = Code({-3});
    MakeChoicesDistinct(choice);
    EXPECT_EQ(choice(1), Code({6}));
    EXPECT_EQ(choice(2), Code({1, 2}));
    EXPECT_EQ(choice(5), Code({-3}));
    for (int i = 1; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            EXPECT_NE(PolyToText(choice(i)), PolyToText(choice(j))) << i << ' ' << j;
    // The replacements are as long as the key at most, coefficients from -21 to 18.
    for (int i : {3, 4}) {
        EXPECT_LE(choice(i).size(), 1);
        for (QChar c : choice(i))
            EXPECT_TRUE(c.unicode() >= 107 && c.unicode() <= 146);
    }
}

// A replacement whose last coefficient comes out 0 prints like a shorter polynomial; it is
// normalised before it is compared, so it cannot stay beside another box with the same text.
TEST(PolynomialCodes, AReplacementEndingInZeroIsComparedAsTheShorterPolynomial)
{
    // The seed whose first replacement is (r1, r2, 0): its third draw gives the code 128.
    int16_t seed = 0;
    QString expected;
    for (;; ++seed) {
        SeedRandom(seed);
        QString drawn;
        for (int k = 0; k < 3; ++k)
            drawn += QChar(int(pf::Int(double(pf::Rnd()) * 40)) + 107);
        if (drawn.at(2).unicode() == kZeroCode && drawn.at(1).unicode() != kZeroCode) {
            expected = drawn.left(2);
            break;
        }
    }
    SeedRandom(seed);
    ChoiceTexts choice;
    choice(1) = Code({1, 1, 1});
    choice(2) = expected; // what the replacement prints like
    choice(3) = Code({2, 2, 2});
    choice(4) = Code({2, 2, 2}); // replaced by (r1, r2, 0)
    choice(5) = Code({5});
    MakeChoicesDistinct(choice);
    EXPECT_EQ(choice(2), expected);
    EXPECT_NE(choice(4), expected);
    EXPECT_NE(PolyToText(choice(4)), PolyToText(choice(2)));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(choice(i), PolyNormalize(choice(i))) << i;
}

} // namespace
