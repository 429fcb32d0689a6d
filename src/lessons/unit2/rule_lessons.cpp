#include "lessons/unit2/rule_lessons.h"

#include "engine/boxes/comment_box.h"
#include "engine/boxes/wiper_box.h"
#include "engine/text/nice_heading.h"
#include "lesson/kit/random.h"
#include "lessons/unit2/polynomial_codes.h"
#include "platform/colors.h"

namespace RuleLessons
{

QString DrawFactor()
{
    QString factor;
    const int n = kit::Draw(2, 1);
    for (int j = 0; j <= n; ++j) {
        int c = 0;
        do {
            c = kit::Draw(11, -5);
            if (n == 2 && j == 1) {
                c = 0;
                break;
            }
        } while (c == 0);
        factor += QChar(PolynomialCodes::kZeroCode + c);
    }
    return factor;
}

void ScreenHeading(const QString &title)
{
    picCommentBoxPrepare2(1, 2, 1, 21, 1.3f, pf::Rgb(192, 255, 255), pf::vbBlack, 15, 0);
    picCommentBoxShow(1);
    PrintNiceHeading(1, title, 0.95f, 1.4f, QString(), -1, 0, 18, pf::vbBlack, pf::vbWhite, 0, 0);
}

void WipeThenWrite(const QString &s)
{
    wbWipe();
    wbWordWrap(s);
}

} // namespace RuleLessons
