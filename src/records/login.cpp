#include "records/login.h"

#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QListWidgetItem>
#include <memory>

pf::FixedArray<LoginListEntry, 1, kMaxLoginEntries> gStudentList;
pf::FixedArray<LoginListEntry, 1, kMaxLoginEntries> gClassList;
int16_t gDialogResult = 0;
QString gNewStudentName;

namespace
{
// A student whose work cannot be saved is told once, before starting, rather than at the end of
// the first problem.
void WarnWhenRecordsCannotBeSaved()
{
    if (gRecordKeepingEnabled != 1)
        return;
    QString problem;
    QString mend;
    if (DataFileChangeable(QString::fromUtf16(kRecordsFileName), &problem, false, &mend))
        return;
    pf::MsgBox(QStringLiteral("We will not be able to save your data in the file RECORDS.DAT: ") +
                   problem +
                   QStringLiteral(".\r\n\r\nPlease tell your teacher before you start working.") +
                   (mend.isEmpty() ? QString()
                                   : QStringLiteral("\r\n\r\nTo let this account add "
                                                    "records:\r\n\r\n") +
                                         mend),
               pf::vbExclamation);
}
} // namespace

void RunLogin(int mode)
{
    if (mode == pf::kRecordModeNetwork) {
        std::unique_ptr<FrmNetworkLogin> login(new FrmNetworkLogin);
        pf::ShowModal(login.get());
    } else {
        std::unique_ptr<FrmLogin> login(new FrmLogin);
        pf::ShowModal(login.get());
    }
    WarnWhenRecordsCannotBeSaved();
}

int NetworkPasswordOffset()
{
    const int offset = pf::PasswordOffset(kStandardPasswordOffset);
    return offset >= 1 && offset <= 127 ? offset : kStandardPasswordOffset;
}

QString DecodePassword(const QString &text, int offset)
{
    QString plain = pf::Trim(text);
    for (QChar &c : plain)
        c = QChar(static_cast<char16_t>(c.unicode() - offset));
    return plain;
}

int ClassPassingPercent(const QString &field)
{
    const QString digits = pf::Trim(field);
    if (digits.isEmpty())
        return 60;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return 60;
    const int percent = digits.toInt();
    return percent >= 1 && percent <= 100 ? percent : 60;
}

void AddSortedItem(QListWidget *list, QListWidgetItem *item)
{
    int row = list->count();
    while (row > 0 &&
           QString::compare(list->item(row - 1)->text(), item->text(), Qt::CaseInsensitive) > 0)
        --row;
    list->insertItem(row, item);
}

QListWidgetItem *MakeLoginItem(const LoginListEntry &entry)
{
    auto *item = new QListWidgetItem(pf::CodesToUnicode(pf::RTrim(entry.name)));
    item->setData(kNameFieldRole, entry.name);
    item->setData(kNumberRole, entry.number);
    if (!entry.scrambledPassword.isEmpty())
        item->setData(kScrambledPasswordRole, entry.scrambledPassword);
    if (!entry.passingPercent.isEmpty())
        item->setData(kPassingPercentRole, entry.passingPercent);
    return item;
}

bool ReadDataRecords(const QString &fileName, int recordLength, QStringList *records,
                     QString *problem, qsizetype most,
                     const std::function<bool(const char *record)> &keep)
{
    records->clear();
    return ReadRecordBlocks(
        fileName, recordLength,
        [&](const char *block, qsizetype count) {
            for (qsizetype i = 0; i < count && records->size() < most; ++i) {
                const char *record = block + i * recordLength;
                if (!keep || keep(record))
                    records->append(pf::DecodeCp1252Bytes(QByteArray(record, recordLength)));
            }
        },
        problem);
}

namespace
{

class CancelOnEscape final : public QObject
{
  public:
    CancelOnEscape(QWidget *form, QAbstractButton *button) : QObject(form), button_(button) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                if (button_->isEnabled())
                    button_->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAbstractButton *button_;
};

} // namespace

void SetCancelButton(QWidget *form, QAbstractButton *button)
{
    // Installed last, so it sees the key before the form's own filters.
    form->installEventFilter(new CancelOnEscape(form, button));
}
