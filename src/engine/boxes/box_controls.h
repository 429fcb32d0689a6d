#pragma once
// The lesson window's explanation-box overlays, built with the window: the comment boxes, the
// notes with their labels and the gallery pictures, all hidden, each registered where the
// program looks it up.

class FrmPR;
class QWidget;

void BuildExplanationBoxControls(FrmPR &w, QWidget *client);
