#pragma once
// What the lessons on the rules of differentiation show alike: the limit that defines dy/dx,
// printed where their derivations start from it, and the rule for the derivative of a monomial
// in the wiper box.

// dy/dx = lim (f(x+Δx)-f(x))/Δx with Δx → 0 under the lim, on rows 3.4 to 6.2 from column 1:
// the equals sign in column 4, "lim" in columns 6 to 9, the fraction's bar in columns 10 to 21
// of row 4.25. Then the white wiper box from row 20, five rows high, says where it comes from.
void ShowDerivativeDefinition();

// "General rule for the derivative of a monomial" in black, and beside it the rule
// d(ax^n)/dx = anx^(n-1) in red in a red frame, in the wiper box (which it leaves red).
void ShowMonomialRuleInWiperBox();
