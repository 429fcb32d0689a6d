#pragma once
// The lesson "Derivative of Trig Functions: Proofs": a menu of six proofs, each shown step by
// step with the expression rewritten, copied and moved in the lesson window while the wiper box
// explains every step. Sine and cosine come from the limit of the difference quotient; tangent
// and cotangent from the Quotient Rule; cosecant and secant from the rule for u^n. After a
// proof the menu comes back; "Leave Lesson" returns to the main menu. Concept screens only.

#include <QString>

namespace Derivative_of_Trig_Functions_Proofs
{

// The catalogue's title; the window caption has a blank after the colon.
inline const QString kTitle = QStringLiteral("Derivative of Trig Functions:Proofs");
inline const QString kCaption = QStringLiteral("Derivative of Trig Functions: Proofs");

// One pass of the lesson (called by the dispatcher).
void RunLesson();

} // namespace Derivative_of_Trig_Functions_Proofs
