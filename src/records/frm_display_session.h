#pragma once
// The session records view: every practice visit and test saved during this run, in the order
// of saving.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class FrmDisplaySession : public QDialog
{
    Q_OBJECT

  public:
    explicit FrmDisplaySession(QWidget *parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void cmdOK_Click();

    QLabel *Label1 = nullptr;  // white framed panel behind the title
    QLabel *Label11 = nullptr; // "Session Results"
    QLabel *lblTopic = nullptr, *lblActivity = nullptr, *lblAttempted = nullptr,
           *lblCorrect = nullptr, *lblPercent = nullptr;
    QListWidget *lstRecords = nullptr;
    QPushButton *cmdOK = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void reject() override { cmdOK_Click(); }
};

// The session view of the moment; null while it is not shown.
extern FrmDisplaySession *frmDisplaySession;

// Builds one line per session entry into gRecordLines (gRecordCount of them) and fills the
// view's list with their rows, or with "No records found" when the session has none.
void DisplaySessionRecords();

// The 63-character row of a session line: title, activity, attempted, correct, percent.
QString FormatSessionLine(const QString &line);

// Opens the session view modally (Records > See Session Records).
void ShowSessionRecords();
