#pragma once
// The feedback dialog of the practice section. After an answer it says whether the answer was
// right; after a worked explanation it shows only the prompt. Either way the student must pick
// one of its options, which it writes into gProblemMode (1 try the problem again, 2 a different
// problem, 3 see its explanation, 5 leave the lesson) before it closes; the lesson acts on it.

#include "platform/fixed_array.h"
#include "platform/form_look.h"

class QLabel;
class QPushButton;
namespace pf
{
class PictureBox;
}

class FrmCorrect : public forms::FixedForm
{
  public:
    explicit FrmCorrect(QWidget *parent = nullptr);

    pf::PictureBox *picResult = nullptr;
    pf::PictureBox *picCorrect = nullptr;   // hidden: the picture of a right answer
    pf::PictureBox *picIncorrect = nullptr; // hidden: the picture of a wrong answer
    QLabel *lblInfo1 = nullptr;             // "Your answer is:"
    QLabel *lblInfo2 = nullptr;             // the result word
    QLabel *lblInfo3 = nullptr;             // the prompt
    pf::FixedArray<QPushButton *, 0, 4> cmdOption;

    void cmdOption_Click(int index);
};
