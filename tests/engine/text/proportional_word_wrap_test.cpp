#include "engine/text/proportional_word_wrap.h"
#include "support/test_paths.h"

#include "engine/text/grid.h"
#include "engine/text/text_state.h"
#include "engine/text/word_wrap.h"
#include "lesson/header.h"
#include "lesson_window_fixture.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "support/image_ink.h"
#include "support/scripted_questions.h"

#include <QDir>

namespace
{

class ProportionalWrapTest : public LessonWindowTest
{
  protected:
    void SetUp() override
    {
        LessonWindowTest::SetUp();
        gNPSetupDone = 0;
        gForeColor = pf::vbWhite;
    }

    // The bounding box of a colour within an area of the lesson window.
    static QRect ink(int32_t colour, QRect area = QRect())
    {
        return pf::test::InkExtent(image(), colour, area);
    }
    // The tops of the bands of rows that hold a colour.
    static std::vector<int> lineTops(int32_t colour)
    {
        std::vector<int> tops;
        bool inBand = false;
        for (int y = 0; y < image().height(); ++y) {
            bool inked = false;
            for (int x = 0; x < image().width() && !inked; ++x)
                inked = pixel(x, y) == colour;
            if (inked && !inBand)
                tops.push_back(y);
            inBand = inked;
        }
        return tops;
    }
    static void save(const QString &name)
    {
        QDir().mkpath(pf::test::OutputDir());
        image().save(pf::test::OutputDir(u"/") + name);
    }
};

TEST_F(ProportionalWrapTest, TheDemonstrationColoursRaisesAndWrapsBeforeTheRightLimit)
{
    Locate(3, 1);
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), -1, 20, 16, 656, 0);
    EXPECT_EQ(gNPFontSize(1), 20);
    EXPECT_EQ(gNPFontSize(2), 13);
    EXPECT_EQ(gNPFontSize(3), 16);
    const int lineHeight = pf::CInt(panel().TextHeight(QStringLiteral("A")));
    EXPECT_EQ(gNPLineHeight, lineHeight);

    NonPelkoWordWrap(QStringLiteral("Hello and \\ywelcome\\z to the x^2^ + y^2^ first tryout of "
                                    "this exciting new SUB."));
    save(QStringLiteral("proportional_wrap_demo.png"));

    // "welcome" in yellow on the first line, the rest white; nothing past the right limit.
    const QRect yellow = ink(pf::vbYellow);
    ASSERT_FALSE(yellow.isNull());
    EXPECT_LT(yellow.bottom(), 30 + lineHeight);
    const QRect white = ink(pf::vbWhite);
    EXPECT_GE(white.left(), 16);
    EXPECT_LE(white.right(), 656);
    EXPECT_EQ(lineTops(pf::vbWhite).size(), 2u);
    // Two lines and the final line feed.
    EXPECT_EQ(gNPPenX, 16);
    EXPECT_EQ(gNPPenY, 30 + 2 * gNPLineHeight);
    EXPECT_EQ(panel().ForeColor(), gForeColor);
    EXPECT_EQ(gInExponent, 0);
}

TEST_F(ProportionalWrapTest, AnExponentStandsLevelWithTheTextTopInTheSmallerSize)
{
    Locate(3, 1);
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), 0, 20, 16, 656, 0);
    NonPelkoWordWraps(QStringLiteral("x"));
    const int afterX = gNPPenX;
    NonPelkoWordWraps(QStringLiteral("^2^"));
    panel().setFontSize(13);
    EXPECT_EQ(gNPPenX, afterX + pf::CInt(panel().TextWidth(QStringLiteral("2"))));
    // The 2 ends higher than the x: its glyph is smaller, its top at the same pen y.
    const QRect x = ink(pf::vbWhite, QRect(16, 0, afterX - 16, 100));
    const QRect two = ink(pf::vbWhite, QRect(afterX, 0, 40, 100));
    EXPECT_LT(two.bottom(), x.bottom());
    EXPECT_EQ(gNPFontSize(1), 20);
}

TEST_F(ProportionalWrapTest, PlainTextWrapsGreedilyAtBlanks)
{
    Locate(2, 2.5); // the pen at x = 40, the left margin
    NonPelkoWordWrapSetup(QString(), 0, 16, 40, 300, 4);
    EXPECT_EQ(panel().FontName(), QStringLiteral("Times New Roman"));
    const double word = panel().TextWidth(QStringLiteral("mmmm"));
    const double blank = panel().TextWidth(QStringLiteral("mmmm mmmm")) - 2 * word;
    int perLine = 1;
    while (40 + (perLine + 1) * word + perLine * blank <= 300)
        ++perLine;
    QStringList words;
    for (int i = 0; i < 3 * perLine; ++i)
        words << QStringLiteral("mmmm");

    NonPelkoWordWrap(words.join(QLatin1Char(' ')));
    const std::vector<int> tops = lineTops(pf::vbWhite);
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(tops[1] - tops[0], gNPLineHeight);
    EXPECT_EQ(tops[2] - tops[1], gNPLineHeight);
    for (const int top : tops) {
        const QRect line = ink(pf::vbWhite, QRect(0, top, 672, gNPLineHeight - 4));
        EXPECT_GE(line.left(), 40);
        EXPECT_LE(line.right(), 300);
        // As many words as fit: the line is full to within one more word.
        EXPECT_GT(line.right(), 300 - word - blank - 2);
    }
    EXPECT_EQ(gNPPenY, 5 + 3 * gNPLineHeight);
}

TEST_F(ProportionalWrapTest, BreaksStayOnLineAndSpecialCharactersAreThemselves)
{
    Locate(2, 1);
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), 0, 14, 16, 656, 2);
    // A text ending in Chr(13): the segment's own line feed and the final one.
    NonPelkoWordWrap(QStringLiteral("one") + QChar(13));
    EXPECT_EQ(gNPPenY, 5 + 2 * gNPLineHeight);
    EXPECT_EQ(gNPPenX, 16);

    // The staying variant continues the line where it ended.
    NonPelkoWordWraps(QStringLiteral("ab"));
    const int afterAb = 16 + pf::CInt(panel().TextWidth(QStringLiteral("ab")));
    EXPECT_EQ(gNPPenX, afterAb);
    const QString specials = QStringLiteral("~`") + QChar(250);
    NonPelkoWordWraps(specials);
    EXPECT_EQ(gNPPenX, afterAb + pf::CInt(panel().TextWidth(specials)));
    EXPECT_EQ(gNPPenY, 5 + 2 * gNPLineHeight);
}

TEST_F(ProportionalWrapTest, AWordWiderThanTheMarginsIsCutInsteadOfHanging)
{
    Locate(2, 1);
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), 0, 20, 16, 100, 0);
    NonPelkoWordWrap(QStringLiteral("ab incomprehensibilities cd"));
    const QRect white = ink(pf::vbWhite);
    EXPECT_LE(white.right(), 100);
    EXPECT_GE(lineTops(pf::vbWhite).size(), 3u);
    EXPECT_EQ(gNPPenX, 16);
}

TEST_F(ProportionalWrapTest, WithoutASetupOnThisScreenTheProgramEnds)
{
    auto wrapWithMessage = [] {
        pf::test::ScriptedQuestions questions;
        questions.expectMessage(QStringLiteral("You are calling NonPelkoWordWrap") + QChar(13) +
                                QStringLiteral("but haven't called NonPelkoWordWrapSetup"));
        NonPelkoWordWrap(QStringLiteral("text"));
    };
    EXPECT_EXIT(wrapWithMessage(), testing::ExitedWithCode(pf::kFatalExitCode),
                "haven't called NonPelkoWordWrapSetup");
    // A setup on the screen before does not count: Header clears it.
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), 0, 20, 16, 656, 0);
    Header(QStringLiteral("Next screen"));
    EXPECT_EXIT(wrapWithMessage(), testing::ExitedWithCode(pf::kFatalExitCode),
                "haven't called NonPelkoWordWrapSetup");
    // A text macro is read as a colour escape with a letter outside the table.
    NonPelkoWordWrapSetup(QStringLiteral("Arial"), 0, 20, 16, 656, 0);
    EXPECT_EXIT(NonPelkoWordWrap(QStringLiteral("sin \\ST\\")),
                testing::ExitedWithCode(pf::kFatalExitCode), "");
}

} // namespace
