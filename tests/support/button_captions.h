#pragma once
// Checks that every shown button of a form shows its whole caption.

class QWidget;

namespace pf::test
{

// Every button under the form that is not hidden and has a caption shows all of it: a command
// button's caption, wrapped at word boundaries into the button's contents area, fits that area in
// width and height; a button that does not wrap fits its caption on one line. No button with a
// caption (options and check boxes too) reaches beyond the control it stands in.
void ExpectCaptionsFit(const QWidget &form);

} // namespace pf::test
