#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace
{

// Outside a script every question is a fault of the test: fail it and answer as if cancelled, so
// no test ever waits on a real dialog.
class UnexpectedQuestions final : public pf::QuestionHandler
{
  public:
    int message(const QString &prompt, int buttons, const QString &) override
    {
        ADD_FAILURE() << "Unexpected message box: " << prompt.toStdString();
        switch (buttons & 7) {
        case pf::vbOKCancel:
            return pf::vbCancel;
        case pf::vbYesNo:
            return pf::vbNo;
        default:
            return pf::vbOK;
        }
    }
    QString input(const QString &prompt, const QString &, const QString &) override
    {
        ADD_FAILURE() << "Unexpected input box: " << prompt.toStdString();
        return QString();
    }
    int modalForm(QDialog *dialog) override
    {
        ADD_FAILURE() << "Unexpected modal form: " << dialog->objectName().toStdString();
        return QDialog::Rejected;
    }
    void beep() override {}
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UnexpectedQuestions unexpected;
    pf::SetQuestionHandler(&unexpected);
    return RUN_ALL_TESTS();
}
