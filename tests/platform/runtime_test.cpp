/*
 * Checks the pf number conversions, integer arithmetic, number text and string functions against
 * exact expected results. Where a test loops over a Case table, it uses EXPECT_EQ, so a wrong row
 * is reported and the rows after it still run. Errors are checked by death tests: EXPECT_EXIT runs
 * the call in a child process, which must end with exit code 3 and write the given message to
 * stderr. Text with codes above 127 is built with Chr, so the string tests lean on the round trip
 * through Chr and Asc being right.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using pf::Chr;

TEST(RuntimeNumbers, ConversionsRoundHalfToEven)
{
    struct Case {
        double value;
        int expected;
    };
    // Ties go to the even neighbour: 2.5 gives 2 and 1.5 also gives 2, where rounding away from
    // zero would turn 2.5 into 3. The rows 2.4999 and 2.5001 show that the rule touches exact
    // halves only.
    const Case cases[] = {{17.5, 18}, {42.5, 42}, {-2.5, -2}, {0.5, 0},    {1.5, 2},
                          {2.5, 2},   {-0.5, 0},  {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(pf::RoundHalfEven(c.value), c.expected) << c.value;
        EXPECT_EQ(pf::CInt(c.value), c.expected) << c.value;
        EXPECT_EQ(pf::CLng(c.value), c.expected) << c.value;
    }
    // The range is judged after rounding: 32767.4 lies above the 16-bit maximum but rounds down
    // into it.
    EXPECT_EQ(pf::CInt(32767.4), 32767);
    EXPECT_EQ(pf::CInt(-32768.5), -32768); // the half goes to the even -32768, still in range
    // Int goes down to the next lower whole number while Fix drops the fraction, so they differ
    // for negative fractions.
    EXPECT_EQ(pf::Int(-0.5), -1);
    EXPECT_EQ(pf::Fix(-0.5), 0);
}

TEST(RuntimeNumbersDeathTest, OutOfRangeConversionsEndTheProgram)
{
    // The tie between 32767 and 32768 goes to the even 32768, one past the 16-bit maximum.
    EXPECT_EXIT(pf::CInt(32767.5), testing::ExitedWithCode(3), "Overflow");
    EXPECT_EXIT(pf::CInt(-32769), testing::ExitedWithCode(3), "Overflow");
    EXPECT_EXIT(pf::CLng(2147483648.0), testing::ExitedWithCode(3), "Overflow");
    // Comparisons with NaN are false, so a check that only asks whether the value is below the
    // minimum or above the maximum would let it through.
    EXPECT_EXIT(pf::CInt(NAN), testing::ExitedWithCode(3), "Overflow");
}

TEST(RuntimeNumbers, ModKeepsTheDividendsSignAfterRounding)
{
    struct Case {
        double a, b;
        int expected;
    };
    // The sign comes from the left operand: -7 is -2 * 3 - 1, so the result is -1, not 2. In the
    // last row the result must be 0 although the same remainder on 32-bit ints is undefined in
    // C++, because its quotient overflows.
    const Case cases[] = {
        {7, 3, 1},
        {-7, 3, -1},
        {7, -3, 1},
        {-7, -3, -1},
        {6, 3, 0},
        {0, 5, 0},
        {7.5, 2, 0},  // 7.5 rounds to 8
        {6.5, 4, 2},  // 6.5 rounds to 6
        {10, 2.5, 0}, // 2.5 rounds to 2
        {10, 3.5, 2}, // 3.5 rounds to 4
        {-2147483648.0, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pf::Mod(c.a, c.b), c.expected) << c.a << " Mod " << c.b;
}

TEST(RuntimeNumbers, IntegerDivisionCutsTowardZeroAfterRounding)
{
    struct Case {
        double a, b;
        int expected;
    };
    const Case cases[] = {{7, 2, 3},   {-7, 2, -3}, {7, -2, -3},
                          {-7, -2, 3}, {1, 2, 0},   {7.5, 2.5, 4}}; // 8 \ 2
    for (const Case &c : cases)
        EXPECT_EQ(pf::IntDiv(c.a, c.b), c.expected) << c.a << " \\ " << c.b;
}

TEST(RuntimeNumbersDeathTest, DivisionByZeroEndsTheProgram)
{
    EXPECT_EXIT(pf::Mod(5, 0), testing::ExitedWithCode(3), "Division by zero");
    EXPECT_EXIT(pf::Mod(5, 0.4), testing::ExitedWithCode(3), "Division by zero"); // rounds to 0
    EXPECT_EXIT(pf::IntDiv(5, 0), testing::ExitedWithCode(3), "Division by zero");
    // The quotient 2147483648 is one more than a 32-bit int can hold. Mod with the same operands
    // has a valid answer, 0, and does not end the program.
    EXPECT_EXIT(pf::IntDiv(-2147483648.0, -1), testing::ExitedWithCode(3), "Overflow");
}

TEST(RuntimeNumberText, StrWritesNumbersTheRuntimeWay)
{
    struct Case {
        double value;
        const char *expected;
    };
    // A number that is not negative gets a blank in the sign's place, and no zero is written
    // before the point. 123456789012345 uses all 15 digits and stays plain; 1e15 would need 16 and
    // switches to an exponent of at least two digits.
    const Case cases[] = {
        {0, " 0"},
        {-0.0, " 0"},
        {3, " 3"},
        {-5, "-5"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {-0.25, "-.25"},
        {2.5, " 2.5"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {0.1 + 0.2, " .3"}, // 15 digits hide the binary noise
        {123456789012345.0, " 123456789012345"},
        {1e15, " 1E+15"},
        {1e16, " 1E+16"},
        {-1.5e16, "-1.5E+16"},
        {0.0001, " .0001"},
        {0.00001, " 1E-05"},
        {1.5e-7, " 1.5E-07"},
        {-3.14159265359, "-3.14159265359"},
        {1e100, " 1E+100"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pf::Str(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(RuntimeNumberText, StrSingleKeepsSevenDigits)
{
    struct Case {
        float value;
        const char *expected;
    };
    // 1234567 fits in seven digits and stays plain; 12345678 needs eight, so it is rounded to
    // 1.234568 and written with an exponent.
    const Case cases[] = {
        {1 / 3.0f, " .3333333"},  {0.1f, " .1"},
        {-0.5f, "-.5"},           {1.5e-7f, " 1.5E-07"},
        {1234567.0f, " 1234567"}, {12345678.0f, " 1.234568E+07"},
        {2.5f, " 2.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pf::StrSingle(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(RuntimeNumberText, ValReadsTheLeadingNumber)
{
    struct Case {
        const char *text;
        double expected;
    };
    // Blanks, tabs and line ends are skipped even inside a number, so "- 1 7" reads as -17. An
    // exponent may start with d as well as e, and one without digits is dropped: "1e+" gives 1.
    // Five hex digits no longer count as 16-bit, so &H10000 stays positive, while &HFFFFFFFF fills
    // 32 bits and gives -1.
    const Case cases[] = {
        {" 1 2.5abc", 12.5}, {"abc", 0},         {"", 0},      {"42", 42},      {"-17", -17},
        {"- 1 7", -17},      {"+5", 5},          {".5", 0.5},  {"-.25", -0.25}, {"1.2.3", 1.2},
        {"1e3", 1000},       {"1E-2", 0.01},     {"2d2", 200}, {"1e", 1},       {"1e+", 1},
        {"\t7\n8", 78},      {"e5", 0},          {"-", 0},     {"&H10", 16},    {"&hff", 255},
        {"&HFFFF", -1}, // four hex digits are a 16-bit integer
        {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"&O17", 15}, {"&", 0},        {"12,5", 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pf::Val(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Characters above 127 end the number like any other non-digit.
    EXPECT_EQ(pf::Val(QStringLiteral("3") + Chr(178)), 3);
}

TEST(RuntimeNumberText, TryValReadsAsValAndSaysWhenANumberIsTooLarge)
{
    EXPECT_EQ(pf::TryVal(QStringLiteral(" 2 5abc")), 25);
    EXPECT_EQ(pf::TryVal(QStringLiteral("&HFFFF")), -1);
    // Text without a number is still a value, 0; the empty optional is kept for numbers that are
    // too large.
    EXPECT_EQ(pf::TryVal(QStringLiteral("abc")), 0);
    EXPECT_FALSE(pf::TryVal(QStringLiteral("1e400")).has_value());
    EXPECT_FALSE(pf::TryVal(QStringLiteral("-1e400")).has_value());
    // Nine hex digits need more than 32 bits.
    EXPECT_FALSE(pf::TryVal(QStringLiteral("&H123456789")).has_value());
}

TEST(RuntimeNumberTextDeathTest, OutOfRangeNumbersEndTheProgram)
{
    // TryVal returns an empty optional for this same text.
    EXPECT_EXIT(pf::Val(QStringLiteral("1e400")), testing::ExitedWithCode(3), "Overflow");
    EXPECT_EXIT(pf::Str(HUGE_VAL), testing::ExitedWithCode(3), "Overflow");
}

TEST(RuntimeText, CharacterCodesCoverTheWholeCodePage)
{
    for (int code = 0; code <= 255; ++code) {
        // ASSERT stops at the first bad code instead of reporting up to 256 of them.
        ASSERT_EQ(pf::Len(Chr(code)), 1);
        ASSERT_EQ(pf::Asc(Chr(code)), code);
    }
    EXPECT_EQ(pf::Asc(QStringLiteral("AB")), 65);
}

TEST(RuntimeTextDeathTest, InvalidArgumentsEndTheProgram)
{
    const char *message = "Invalid procedure call or argument";
    EXPECT_EXIT(Chr(256), testing::ExitedWithCode(3), message);
    EXPECT_EXIT(Chr(-1), testing::ExitedWithCode(3), message);
    EXPECT_EXIT(pf::Asc(QString()), testing::ExitedWithCode(3), message);
    // Positions count from 1, so 0 is an error, whereas a position past the end just gives empty
    // text.
    EXPECT_EXIT(pf::Mid(QStringLiteral("abc"), 0), testing::ExitedWithCode(3), message);
    EXPECT_EXIT(pf::Mid(QStringLiteral("abc"), 1, -1), testing::ExitedWithCode(3), message);
    EXPECT_EXIT(pf::Left(QStringLiteral("abc"), -1), testing::ExitedWithCode(3), message);
    EXPECT_EXIT(pf::InStr(0, QStringLiteral("abc"), QStringLiteral("a")),
                testing::ExitedWithCode(3), message);
    EXPECT_EXIT(pf::Space(-1), testing::ExitedWithCode(3), message);
}

TEST(RuntimeText, PiecesArePickedByOneBasedPosition)
{
    // A text of lesson codes: x, superscript-two code 178, the subscript marker 250, a hard
    // space 255 and plain letters.
    const QString s = QStringLiteral("x") + Chr(178) + Chr(250) + QStringLiteral("ab") + Chr(255);
    EXPECT_EQ(pf::Len(s), 6);
    EXPECT_EQ(pf::Left(s, 2), QStringLiteral("x") + Chr(178));
    EXPECT_EQ(pf::Left(s, 0), QString());
    // A length beyond the text is cut to what is there; only a negative one is an error.
    EXPECT_EQ(pf::Left(s, 99), s);
    EXPECT_EQ(pf::Right(s, 1), Chr(255));
    EXPECT_EQ(pf::Right(s, 99), s);
    EXPECT_EQ(pf::Mid(s, 3, 1), Chr(250));
    EXPECT_EQ(pf::Mid(s, 3), Chr(250) + QStringLiteral("ab") + Chr(255));
    EXPECT_EQ(pf::Mid(s, 6, 10), Chr(255));
    EXPECT_EQ(pf::Mid(s, 7), QString());
    EXPECT_EQ(pf::Mid(s, 99, 2), QString());

    EXPECT_EQ(pf::InStr(s, Chr(250)), 3);
    EXPECT_EQ(pf::InStr(s, QStringLiteral("ab")), 4);
    EXPECT_EQ(pf::InStr(s, QStringLiteral("AB")), 0); // case counts
    // The result counts from the beginning of s, not from the start position: b is found at 5, not
    // 2.
    EXPECT_EQ(pf::InStr(4, s, QStringLiteral("b")), 5);
    EXPECT_EQ(pf::InStr(6, s, QStringLiteral("a")), 0);
    // Empty search text is found at the start position itself, as long as that lies within the six
    // characters; 7 gives 0.
    EXPECT_EQ(pf::InStr(2, s, QString()), 2);
    EXPECT_EQ(pf::InStr(7, s, QString()), 0);
    EXPECT_EQ(pf::InStr(QString(), QStringLiteral("a")), 0);
}

TEST(RuntimeText, CaseFollowsTheCodePage)
{
    struct Case {
        int lower, upper;
    };
    // a/A, e-acute, s-caron, oe ligature, y-diaeresis (255 <-> 159), thorn.
    const Case pairs[] = {{'a', 'A'}, {233, 201}, {154, 138}, {156, 140}, {255, 159}, {254, 222}};
    // Both directions are checked because the distance between partners varies: 32 for a/A, 16 for
    // 154/138 and 96 for 255/159.
    for (const Case &p : pairs) {
        EXPECT_EQ(pf::UCase(Chr(p.lower)), Chr(p.upper)) << p.lower;
        EXPECT_EQ(pf::LCase(Chr(p.upper)), Chr(p.lower)) << p.upper;
    }
    // No partner in the code page: unchanged.
    for (int code : {223, 181, 215, 247, int('1'), int('^'), 0})
        EXPECT_EQ(pf::UCase(Chr(code)), Chr(code)) << code;
    EXPECT_EQ(pf::UCase(QStringLiteral("x^2 + y")), QStringLiteral("X^2 + Y"));
}

TEST(RuntimeText, TrimRemovesBlanksOnly)
{
    const QString tab = Chr(9);
    // The tab stands between blanks, so trimming from the right stops at it and the blank before
    // it survives.
    const QString s = QStringLiteral("  a b ") + tab + QStringLiteral("  ");
    EXPECT_EQ(pf::LTrim(s), QStringLiteral("a b ") + tab + QStringLiteral("  "));
    EXPECT_EQ(pf::RTrim(s), QStringLiteral("  a b ") + tab);
    EXPECT_EQ(pf::Trim(s), QStringLiteral("a b ") + tab);
    EXPECT_EQ(pf::Trim(QStringLiteral("   ")), QString());
    EXPECT_EQ(pf::Trim(Chr(255) + QStringLiteral(" x ") + Chr(255)),
              Chr(255) + QStringLiteral(" x ") + Chr(255)); // the hard space is no blank
}

TEST(RuntimeText, RepeatedCharacters)
{
    EXPECT_EQ(pf::Space(3), QStringLiteral("   "));
    EXPECT_EQ(pf::Space(0), QString());
    EXPECT_EQ(pf::String(4, 196), Chr(196).repeated(4));
    // Given a text instead of a code, String repeats its first character only.
    EXPECT_EQ(pf::String(2, QStringLiteral("xyz")), QStringLiteral("xx"));
}

TEST(RuntimeText, BinaryComparisonIsByCode)
{
    struct Case {
        QString a, b;
        int expected;
    };
    // Code 200 sorts after z, which is 122, so codes must not be compared as signed bytes, where
    // 200 would be negative. A text that is the beginning of another sorts before it.
    const Case cases[] = {
        {QStringLiteral("a"), QStringLiteral("a"), 0},
        {QStringLiteral("B"), QStringLiteral("a"), -1}, // upper case sorts first
        {QStringLiteral("a"), QStringLiteral("ab"), -1},
        {QString(), QStringLiteral("a"), -1},
        {Chr(200), QStringLiteral("z"), 1},
        {Chr(128), Chr(255), -1},
        {QStringLiteral("E"), QStringLiteral("D"), 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pf::StrCompBinary(c.a, c.b), c.expected);
        // Swapping the operands must flip the sign, so each row tests both orders.
        EXPECT_EQ(pf::StrCompBinary(c.b, c.a), -c.expected);
    }
}

} // namespace
