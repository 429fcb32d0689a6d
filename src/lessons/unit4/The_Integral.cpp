/*
 * Shows two screens of text about the integral and registers them as a lesson. The registration
 * holds a pointer to the free RunLesson, which builds a Lesson and starts the template's run, and
 * the screens are then drawn by conceptScreen. Calls to LessonContinue split the text into steps.
 */
#include "lessons/unit4/The_Integral.h"

#include "engine/graphics/marks.h"
#include "engine/text/grid.h"
#include "engine/text/word_wrap.h"
#include "lesson/dispatcher.h"
#include "lesson/lesson_template.h"

namespace The_Integral
{

namespace
{

class Lesson final : public LessonTemplate
{
  protected:
    QString title() const override { return kTitle; }
    int16_t screenCount() const override { return 2; }
    bool conceptOnly() const override { return true; }

    void conceptScreen(int16_t k) override
    {
        LessonLocate(3, 1);
        if (k == 1) {
            WordWrap38(QStringLiteral("In the lessons so far we have studied one of the most "
                                      "important concepts of calculus, the \\cDERIVATIVE\\z."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("Another key concept is the \\cINTEGRAL\\z."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("The integral may be thought of as the anti-derivative."));
            LessonContinue();
            kbLineFeed();
            WordWrap38(QStringLiteral("To find the integral of a function, we find a second "
                                      "function whose derivative is the first function."));
            LessonContinue();
            // Without this return the first screen would run on into the text of the second.
            return;
        }
        WordWrap38(QStringLiteral("The integral of the function f(x) is generally shown as "
                                  "follows:"));
        // The sign goes on row 7 just left of column 16, where the integrand starts, so the two
        // must be moved together.
        kbIntegralSign(7, 14.8, 1.3);
        LessonLocate(7, 16);
        kbPrint(QStringLiteral("f(x)dx"));
        LessonContinue();
        LessonLocate(10, 1);
        WordWrap38(QStringLiteral("In the lessons that follow we will learn methods of finding "
                                  "the integrals of different kinds of functions.  We will also "
                                  "see how integrals are used to solve problems."));
        LessonContinue();
    }
};

} // namespace

void RunLesson()
{
    // This calls the inherited member on a fresh temporary, not this function again, so no lesson
    // object outlives a run.
    Lesson().RunLesson();
}

const LessonRegistration kRegistration{kTitle, &RunLesson, SectionBar::HiddenDuring};

} // namespace The_Integral
