/*
 * Prints two displays shared by several lessons at fixed positions: the limit defining dy/dx,
 * which also opens the wiper box, and the monomial rule, which is written into that box.
 */
#include "lessons/unit2/derivative_rules.h"

#include "engine/boxes/symbol_font.h"
#include "engine/boxes/wiper_box.h"
#include "engine/graphics/cell_drawing.h"
#include "engine/text/draw_target.h"
#include "engine/text/fractions.h"
#include "engine/text/grid.h"
#include "platform/colors.h"

#include <QString>

void ShowDerivativeDefinition()
{
    const QString deltaX = QChar(127) + QStringLiteral("x");
    Locate(4.2, 1);
    PrintFraction(QStringLiteral("dy"), QStringLiteral("dx"), 0, 0, 0.2);
    kbPrints(QStringLiteral(" ="));
    Locate(4.2, 6);
    kbPrints(QStringLiteral("lim "));
    PrintFraction(QStringLiteral("f(x+") + deltaX + QStringLiteral(")-f(x)"), deltaX, 0, 0, 0.2);
    // The delta x and the 0 leave a gap at column 7.5 for the arrow, which comes from the symbol
    // font.
    Locate(5.2, 5.5);
    kbPrints(deltaX);
    Locate(5.2, 8.8);
    kbPrints(QStringLiteral("0"));
    PrintSymbolFontArrow(0, 5.2, 7.5, pf::vbWhite);
    int16_t columns = 38;
    float height = 5;
    wbPrepare(20, columns, height, pf::vbWhite, pf::vbBlack);
    wbShow();
    wbWipe();
    wbWordWrap(QStringLiteral("Let's begin with the definition of the \\rderivative\\z of the "
                              "function y = f(x), which is shown above."));
}

// Does not prepare or show the wiper box, so a caller must have it open, with room for the frame
// down to row 4 and column 36.3. Only the rule is red, since the colour changes after the three
// lines of text.
void ShowMonomialRuleInWiperBox()
{
    wbLocate(1.5, 1);
    wbWordWrap(QStringLiteral("General rule for"));
    wbLocate(2.5, 1);
    wbWordWrap(QStringLiteral("the derivative of"));
    wbLocate(3.5, 1);
    wbWordWrap(QStringLiteral("a monomial"));
    wbSetColor(pf::vbRed);
    wbLocate(2.5, 22);
    wbPrintFraction2(QStringLiteral("d(ax^n^)"), QStringLiteral("dx"), 0.75);
    wbWordWrap(QStringLiteral(" = anx^n-1^"));
    gDrawTarget = -1;
    kbDrawBox(1.1f, 21, 4, 36.3f, pf::vbRed, 3);
}
