#include "engine/text/markup.h"
#include "engine/text/text_macros.h"
#include "platform/fatal.h"
#include "platform/runtime.h"

#include <gtest/gtest.h>

namespace
{

using pf::Chr;

const QString kTheta = Chr(129);
const QString kQuote = Chr(34);
const QString kSub = Chr(250);

TEST(TextMacros, MacrosExpandInTableOrderThenTheCharacterEscapes)
{
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("\\TSTOCT\\")),
              kQuote + "sin " + kTheta + "/cos " + kTheta + kQuote);
    // Each macro is replaced wherever it stands, also right before another one.
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("\\ST\\\\CT\\")), "sin " + kTheta + "cos " + kTheta);
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("\\TS2TPC2T\\")),
              kQuote + "sin^2^" + kTheta + " + cos^2^" + kTheta + kQuote);
    // The sine macro comes before the quoted one in the table, yet cannot eat into it: the
    // quoted name holds "\TST\", not "\ST\".
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("\\TST\\")), kQuote + "sin " + kTheta + kQuote);
    // Lower-case names are not macros; unknown numeric escapes stay as they are.
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("\\st\\")), QStringLiteral("\\st\\"));
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("\\130\\")), QStringLiteral("\\130\\"));
    // Both forms of the subscript marker, and the other escapes.
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("x`1` x\\250\\2\\250\\")),
              "x" + kSub + "1" + kSub + " x" + kSub + "2" + kSub);
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("~a~\\248\\\\216\\\\249\\\\141\\")),
              kQuote + "a" + kQuote + Chr(248) + Chr(216) + Chr(249) + Chr(141));
    EXPECT_EQ(ExpandTextMacros(QStringLiteral("plain text")), QStringLiteral("plain text"));
}

TEST(TextMacros, QuoteMarksAloneForTheBoxesWithoutMacros)
{
    EXPECT_EQ(ExpandQuoteMarks(QStringLiteral("~\\ST\\`~")),
              kQuote + QStringLiteral("\\ST\\`") + kQuote);
}

TEST(TextMacros, RaisedCodesBecomeOneCaretRun)
{
    // x, 2 and + side by side make one run.
    EXPECT_EQ(ExponentCharsToCarets(Chr(220) + Chr(145) + Chr(157)), QStringLiteral("^x2+^"));
    // Every code of the table.
    QString codes;
    for (int d = 143; d <= 157; ++d)
        codes += Chr(d);
    codes += Chr(130) + Chr(179) + Chr(180) + Chr(220);
    EXPECT_EQ(ExponentCharsToCarets("a" + codes), QStringLiteral("a^0123456789mnp.+-()x^"));
    // A raised code right after a caret run joins it; an empty pair vanishes.
    EXPECT_EQ(ExponentCharsToCarets("y^2^" + Chr(146)), QStringLiteral("y^23^"));
    EXPECT_EQ(ExponentCharsToCarets(QStringLiteral("a^^b")), QStringLiteral("ab"));
    EXPECT_EQ(ExponentCharsToCarets(QStringLiteral("no codes")), QStringLiteral("no codes"));
}

TEST(Markup, ColourSegmentsFollowTheEscapes)
{
    const int32_t normal = 0x123456;
    auto segs = SplitColourSegments(QStringLiteral("x\\r2\\z more"), normal);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].text, QStringLiteral("x"));
    EXPECT_EQ(segs[0].colour, normal);
    EXPECT_EQ(segs[1].text, QStringLiteral("2"));
    EXPECT_EQ(segs[1].colour, 0x0000FF);
    EXPECT_EQ(segs[2].text, QStringLiteral(" more"));
    EXPECT_EQ(segs[2].colour, normal);

    // An escape at the start colours the first segment; upper case works as lower case.
    segs = SplitColourSegments(QStringLiteral("\\Gok\\Mm\\k"), normal);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].colour, 0x00FF00);
    EXPECT_EQ(segs[1].colour, 0xFF00FF);
    EXPECT_EQ(segs[1].text, QStringLiteral("m")); // the final "\k" opens nothing

    segs = SplitColourSegments(QStringLiteral("We have: \\clblNotes(1-5)\\q"), normal);
    ASSERT_EQ(segs.size(), 2u); // a final escape is ignored whatever its letter
    EXPECT_EQ(segs[1].text, QStringLiteral("lblNotes(1-5)"));
    EXPECT_EQ(segs[1].colour, 0xFFFF00);

    const int32_t values[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0,     0xFF00FF,
                              0x0000FF, 0xFFFFFF, 0x00FFFF, normal};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(MarkupColour(QString(QChar("bcgkmrwyz"[i])), normal), values[i]);
}

TEST(MarkupDeathTest, ALetterOutsideTheSetEndsTheProgram)
{
    EXPECT_EXIT(SplitColourSegments(QStringLiteral("a \\qb c"), 0),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    // A lower-case macro name reads as an escape with the letter s.
    EXPECT_EXIT(SplitColourSegments(ExpandTextMacros(QStringLiteral("x \\st\\ y")), 0),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
    // A final escape is ignored only when it is not also the first character.
    EXPECT_EXIT(SplitColourSegments(QStringLiteral("\\q"), 0),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
}

TEST(Markup, RunHelpers)
{
    EXPECT_EQ(MaskSpacesInExponents("a^m . ^a b" + kSub + "x y" + kSub),
              "a^mX.X^a b" + kSub + "xXy" + kSub);
    EXPECT_EQ(StripExponentMarkers("a^2^b" + kSub + "1" + kSub), QStringLiteral("a2b1"));
    EXPECT_TRUE(ExponentMarkersBalanced("a^2^ x" + kSub + "1" + kSub));
    EXPECT_TRUE(ExponentMarkersBalanced(QStringLiteral("plain")));
    EXPECT_FALSE(ExponentMarkersBalanced(QStringLiteral("a^2")));
    EXPECT_FALSE(ExponentMarkersBalanced("a" + kSub + "1"));
    EXPECT_FALSE(ExponentMarkersBalanced("a^2" + kSub + "1" + kSub + "^")); // nested
    EXPECT_FALSE(ExponentMarkersBalanced("a" + kSub + "^2^" + kSub));
    EXPECT_EQ(CollapseDoubleSpaces(QStringLiteral("a   b  c d")), QStringLiteral("a b c d"));
}

} // namespace
