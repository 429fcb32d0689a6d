#pragma once
// The lesson window's explanation-box overlays, built with the window: the comment boxes and the
// notes with their labels, all hidden, the comment boxes registered as drawing targets. (The
// gallery pictures' display boxes are built with the window's picture overlays.)

class FrmPR;
class QWidget;

void BuildExplanationBoxControls(FrmPR &w, QWidget *client);
