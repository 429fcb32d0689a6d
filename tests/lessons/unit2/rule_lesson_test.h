#pragma once
// The fixture of the Product Rule and Quotient Rule tests: the lesson fixture, reading u and v
// back from a statement "y = (u)<separator>(v)", and the explanation of one problem of each
// pair of factor shapes.

#include "lesson/lesson_fixture.h"
#include "poly_arithmetic.h"

#include <QString>
#include <functional>
#include <set>
#include <utility>

class RuleLessonTest : public LessonRunTest
{
  protected:
    // For the first seed of each pair of shapes (linear or quadratic u and v): the problem as the
    // unit test asks it, then its explanation, which must have `waits` waits and show the same
    // u and v; check sees u, v and the explanation.
    void ExplainOneProblemPerShape(
        const std::function<void()> &runLesson, const QString &title, const QString &separator,
        int waits, const std::function<void(const Poly &, const Poly &, const Pass &)> &check)
    {
        std::set<std::pair<size_t, size_t>> shapes;
        for (int seed = 0; seed < 100 && shapes.size() < 4; ++seed) {
            SCOPED_TRACE(seed);
            const Pass problem = RunUnitTestPass(runLesson, title, seed);
            Poly u, v;
            ASSERT_TRUE(ReadStatementFactors(problem.window, separator, u, v));
            if (!shapes.insert({u.size(), v.size()}).second)
                continue;
            const Pass explanation =
                RunUnitTestPass(runLesson, title, seed, UnitTestMode::Explanation);
            ASSERT_EQ(explanation.waits.size(), waits);
            EXPECT_TRUE(explanation.waits[0].startsWith(
                QStringLiteral("Explanation: Unit Test Problem 1")));
            Poly eu, ev;
            ASSERT_TRUE(ReadStatementFactors(explanation.waits[0], separator, eu, ev));
            EXPECT_EQ(eu, u);
            EXPECT_EQ(ev, v);
            EXPECT_TRUE(explanation.wiper.startsWith(QStringLiteral("The final answer is:")))
                << explanation.wiper.toStdString();
            check(u, v, explanation);
        }
        EXPECT_EQ(shapes.size(), 4u);
    }
};
