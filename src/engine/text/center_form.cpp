/*
 * Hands the centring of a form on to the platform layer.
 */
#include "engine/text/utilities.h"

#include "platform/forms.h"

void CenterForm(QWidget *frm)
{
    pf::CenterForm(frm);
}
