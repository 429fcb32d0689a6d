// Derivative of Trig Functions: Proofs from the main menu: the proof menu, each proof step by
// step to its general rule, the way back to the menu after it, and the ways out (Leave Lesson,
// the screen boxes). A picture of every wait goes to the test output folder.

#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_fixture.h"
#include "lesson/lesson_state.h"
#include "lesson/move_marks.h"
#include "lessons/unit6/Derivative_of_Trig_Functions_Proofs.h"
#include "platform/colors.h"
#include "platform/surface.h"
#include "shell/frm_menu.h"
#include "support/menu_fixture.h"

#include <QImage>
#include <QPushButton>
#include <algorithm>

namespace
{

using Derivative_of_Trig_Functions_Proofs::kTitle;

class TrigProofsTest : public LessonRunTest
{
  protected:
    TrigProofsTest() { unit = 6; }

    static bool MenuShowing() { return frmPR->picTrigFunctions(1)->isVisible(); }
    QString WiperText() const { return Flat(transcript.text(*frmPR->picWiperBox)); }

    // One proof, reached from the menu: the window and wiper box at each of its waits, and the
    // waits at which something stood right of the last column.
    struct Proof {
        int screen = 0;
        QStringList windows;
        QStringList wipers;
        QList<int> pastLastColumn;
    };

    // Ink in the lesson window's right margin, beyond column 40, above the wiper box.
    static bool InkPastLastColumn()
    {
        const QImage &image = frmPR->pnlLesson->image();
        const QRgb blue = image.pixel(image.width() - 1, image.height() / 2);
        for (int y = 0; y < 5 + 25 * 17; ++y)
            for (int x = 16 * 41; x < image.width(); ++x)
                if (image.pixel(x, y) != blue)
                    return true;
        return false;
    }

    // Starts the lesson from the main menu, chooses each entry of `choices` in turn on the
    // menu, runs every proof to its end with CONTINUE and records it.
    QList<Proof> RunChoices(const QList<int> &choices, const QString &picturePrefix)
    {
        pf::test::SelectLesson(kTitle, 6);
        QList<Proof> proofs;
        int next = 0;
        int menuWaits = 0;
        driver.onContinue = [&](int n) {
            EXPECT_EQ(gProblemMode, 9);
            EXPECT_EQ(gHideNav, -1);
            if (MenuShowing()) {
                EXPECT_EQ(gScreenNum, 1);
                EXPECT_FALSE(frmPR->cmdNavigate(2)->isVisible()) << "the menu has no CONTINUE";
                SaveScreenshot(picturePrefix + QStringLiteral("-menu-%1").arg(menuWaits++));
                // A click on the lesson window does not leave the menu.
                LessonDriver::clickContinue();
                EXPECT_TRUE(MenuShowing());
                pf::VirtualClock::Advance(0.11);
                ASSERT_LT(next, choices.size());
                frmPR->picTrigFunctions_Click(choices[next++]);
                if (gOptionChoice >= 1 && gOptionChoice <= 6)
                    proofs << Proof{gOptionChoice + 1, {}, {}};
                return;
            }
            EXPECT_FALSE(proofs.isEmpty());
            if (!proofs.isEmpty()) {
                Proof &p = proofs.back();
                EXPECT_EQ(gScreenNum, p.screen);
                p.windows << WindowText();
                p.wipers << WiperText();
                if (InkPastLastColumn())
                    p.pastLastColumn << p.windows.size();
                SaveScreenshot(picturePrefix + QStringLiteral("-screen%1-%2")
                                                   .arg(p.screen)
                                                   .arg(p.windows.size(), 2, 10, QChar('0')));
            }
            LessonDriver::clickContinue();
            (void)n;
        };
        driver.onAnswer = [&](int) { ADD_FAILURE() << "the proofs ask nothing"; };
        DispatchLesson();
        EXPECT_EQ(next, choices.size());
        EXPECT_TRUE(frmMenu->isVisible());
        EXPECT_EQ(gHideNav, 0);
        return proofs;
    }
};

TEST_F(TrigProofsTest, SineAndCosineProofsRunToTheirRulesAndBackToTheMenu)
{
    // Sine, cosine, sine again (replayed from its first step), then Leave Lesson.
    const QList<Proof> proofs = RunChoices({1, 2, 1, 7}, QStringLiteral("trig_proofs"));
    ASSERT_EQ(proofs.size(), 3);
    for (const Proof &p : proofs) {
        ASSERT_EQ(p.windows.size(), 31) << "screen " << p.screen;
        ASSERT_EQ(p.wipers.size(), 31) << "screen " << p.screen;
    }
    EXPECT_EQ(proofs[0].windows, proofs[2].windows);

    const Proof &sine = proofs[0];
    EXPECT_TRUE(sine.wipers.front().contains(QStringLiteral("trigonometric function sin(x).")));
    EXPECT_TRUE(sine.wipers[1].contains(QStringLiteral("definition of Δy/Δx")));
    EXPECT_TRUE(sine.wipers[8].contains(QStringLiteral("sin(a+b) = sin a cos b + cos a sin b")));
    EXPECT_TRUE(Flat(sine.windows[1]).contains(QStringLiteral("(f(x+Δx)-f(x))/(Δx)")));
    EXPECT_TRUE(Flat(sine.windows[29]).contains(QStringLiteral("=  cos x")));
    EXPECT_TRUE(sine.wipers[29].contains(QStringLiteral("(d(sin x))/(dx) = cos x")));
    EXPECT_TRUE(sine.wipers[30].contains(QStringLiteral("[sin u] = cos u")));

    const Proof &cosine = proofs[1];
    EXPECT_TRUE(cosine.wipers.front().contains(QStringLiteral("trigonometric function cos(x).")));
    EXPECT_TRUE(cosine.wipers[8].contains(QStringLiteral("cos(a+b) = cos a cos b - sin a sin b")));
    EXPECT_TRUE(cosine.wipers[13].contains(QStringLiteral("a cos x.")));
    EXPECT_TRUE(Flat(cosine.windows[29]).contains(QStringLiteral("=  -sin x")));
    EXPECT_TRUE(cosine.wipers[30].contains(QStringLiteral("[cos u] = -sin u")));
    EXPECT_EQ(gNotInChapterTest(6, 1), 1);
}

TEST_F(TrigProofsTest, TangentToSecantProofsRunToTheirRulesAndBackToTheMenu)
{
    const QList<Proof> proofs = RunChoices({3, 4, 5, 6, 7}, QStringLiteral("trig_proofs"));
    ASSERT_EQ(proofs.size(), 4);
    const int waits[] = {21, 21, 15, 15};
    const char *results[] = {"= sec(2)x", "= -csc(2)x", "= -csc x cot x", "= sec x tan x"};
    const char *rules[] = {"[tan u] = sec^(2)u", "[cot u] = -csc^(2)u", "[csc u] = -csc u cot u",
                           "[sec u] = sec u tan u"};
    for (int i = 0; i < 4; ++i) {
        const Proof &p = proofs[i];
        EXPECT_EQ(p.screen, i + 4);
        ASSERT_EQ(p.windows.size(), waits[i]) << "screen " << p.screen;
        ASSERT_EQ(p.wipers.size(), waits[i]) << "screen " << p.screen;
        const QString last = Flat(p.windows[p.windows.size() - 2]).remove(QChar('^'));
        EXPECT_TRUE(last.contains(QString::fromUtf8(results[i]))) << last.toStdString();
        EXPECT_TRUE(p.wipers.back().contains(QString::fromUtf8(rules[i])))
            << p.wipers.back().toStdString();
        // The question line keeps its first part to the end.
        EXPECT_TRUE(last.contains(QStringLiteral("(d)/(dx)"))) << last.toStdString();
    }
    EXPECT_TRUE(proofs[0].wipers[2].contains(QStringLiteral("tan x can be re-written as "
                                                            "sin x/cos x.")));
    EXPECT_TRUE(proofs[3].wipers[1].contains(QStringLiteral("sec x can also be written as")));
}

// The cosecant and secant proofs write the reciprocal as a bracketed power, (sin x)^-1, never as
// sin^-1 x, which reads as the inverse sine, in the window and in the narration alike; every step
// stays, its moves leave nothing behind, and nothing runs past the last column.
TEST_F(TrigProofsTest, CosecantAndSecantWriteTheReciprocalAsABracketedPower)
{
    MoveMarksWatch watch(QStringLiteral("trig_proofs_power-move_left_a_mark"));
    const QList<Proof> proofs = RunChoices({5, 6, 7}, QStringLiteral("trig_proofs_power"));
    EXPECT_EQ(watch.marks(), 0);
    ASSERT_EQ(proofs.size(), 2);
    struct Expected {
        const char *name, *inner, *innerDerivative, *result;
    };
    const Expected expected[] = {{"csc", "sin x", "cos x", "-csc x cot x"},
                                 {"sec", "cos x", "-sin x", "sec x tan x"}};
    for (int i = 0; i < 2; ++i) {
        const Proof &p = proofs[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        ASSERT_EQ(p.windows.size(), 15);
        const QString inner = QString::fromLatin1(e.inner);
        // The wiper box's transcript reads the raised run as the window's does: (sin x)^(-1).
        const QString spoken = QStringLiteral("(%1)^(-1)").arg(inner);
        EXPECT_EQ(p.wipers[1], QStringLiteral("%1 x can also be written as %2 (which is the same "
                                              "as 1/%3).")
                                   .arg(QString::fromLatin1(e.name), spoken, inner));
        const QString monomial = QStringLiteral("We think of %1 as a monomial").arg(spoken);
        const auto rule = std::find_if(p.wipers.begin(), p.wipers.end(),
                                       [&](const QString &w) { return w.startsWith(monomial); });
        ASSERT_NE(rule, p.wipers.end()) << p.wipers.join('|').toStdString();
        EXPECT_TRUE(rule->contains(QStringLiteral("where u = %1 and n = -1.").arg(inner)))
            << rule->toStdString();
        // The window's transcript: the rewritten question on row 5 from its step on, the
        // factors on row 9 with the inner function's derivative moved into its bracket, the
        // result.
        const QString power = QStringLiteral("(%1)^(-1)").arg(inner);
        for (int wait = 2; wait < 15; ++wait)
            EXPECT_TRUE(p.windows[wait].contains(QStringLiteral("(d)/(dx) ") + power))
                << wait << p.windows[wait].toStdString();
        EXPECT_TRUE(p.windows[13].contains(QStringLiteral("= -1·(%1)^(-2)· %2")
                                               .arg(inner, QString::fromLatin1(e.innerDerivative))))
            << p.windows[13].toStdString();
        EXPECT_TRUE(p.windows[13].contains(QStringLiteral("= ") + QString::fromLatin1(e.result)));
        // Nowhere the inverse function's look: sin^-1 x, sin-1x.
        for (int wait = 0; wait < 15; ++wait) {
            for (const QString &text : {p.windows[wait], p.wipers[wait]}) {
                for (const char *name : {"sin^(", "cos^(", "sin-", "cos-"})
                    EXPECT_FALSE(text.contains(QString::fromLatin1(name)))
                        << wait << ": " << text.toStdString();
            }
        }
        EXPECT_TRUE(p.pastLastColumn.isEmpty()) << "first at wait " << p.pastLastColumn.value(0);
    }
}

TEST_F(TrigProofsTest, ScreenBoxesOpenAProofDirectlyAndLeaveItForTheMenu)
{
    pf::test::SelectLesson(kTitle, 6);
    QList<int> screens;
    int menus = 0;
    driver.onContinue = [&](int) {
        pf::VirtualClock::Advance(0.11); // past the settle guard of a new wait
        if (MenuShowing()) {
            ++menus;
            if (menus == 1)
                frmPR->picScreenNum_Click(3); // the cosine proof, straight from the strip
            else
                frmPR->picTrigFunctions_Click(7);
            return;
        }
        screens << gScreenNum;
        if (screens.size() == 3)
            frmPR->picScreenNum_Click(1); // abandon the proof for the menu
        else
            LessonDriver::clickContinue();
    };
    DispatchLesson();
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(screens, (QList<int>{3, 3, 3}));
    EXPECT_TRUE(frmMenu->isVisible());
}

} // namespace
