#include "records/teacher_access.h"

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/settings.h"
#include "records/login.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>
#include <memory>

using shell::DesignFont;
using shell::TwipsRect;

namespace
{

// Stored as "sha256:<rounds>:<salt, hex>:<hash, hex>".
constexpr int kHashRounds = 20000;
constexpr int kSaltBytes = 16;

QByteArray HashPassword(const QString &password, const QByteArray &salt, int rounds)
{
    const QByteArray secret = password.toUtf8();
    QByteArray hash = QCryptographicHash::hash(salt + secret, QCryptographicHash::Sha256);
    for (int i = 1; i < rounds; ++i) {
        QCryptographicHash step(QCryptographicHash::Sha256);
        step.addData(hash);
        step.addData(salt);
        step.addData(secret);
        hash = step.result();
    }
    return hash;
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString StoredHash()
{
    return pf::Settings().value(QLatin1String(kTeacherPasswordKey)).toString();
}

const QString kSansSerif = QStringLiteral("MS Sans Serif");

QLineEdit *MakePasswordBox(QWidget *parent, const QRect &place)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setFont(DesignFont(kSansSerif, 9.75, true));
    box->setEchoMode(QLineEdit::Password);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    return box;
}

} // namespace

bool TeacherPasswordIsSet()
{
    const QStringList parts = StoredHash().split(u':');
    return parts.size() == 4 && parts[0] == QLatin1String("sha256");
}

void SetTeacherPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hash = HashPassword(password, salt, kHashRounds);
    pf::Settings().setValue(
        QLatin1String(kTeacherPasswordKey),
        QStringLiteral("sha256:%1:%2:%3")
            .arg(kHashRounds)
            .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex())));
    pf::Settings().sync();
}

bool CheckTeacherPassword(const QString &password)
{
    const QStringList parts = StoredHash().split(u':');
    if (parts.size() != 4 || parts[0] != QLatin1String("sha256"))
        return false;
    bool roundsOk = false;
    const int rounds = parts[1].toInt(&roundsOk);
    if (!roundsOk || rounds < 1 || rounds > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return SameBytes(HashPassword(password, salt, rounds), expected);
}

bool TeacherAccessGranted()
{
    const auto purpose = TeacherPasswordIsSet() ? FrmTeacherPassword::Purpose::Enter
                                                : FrmTeacherPassword::Purpose::Choose;
    std::unique_ptr<FrmTeacherPassword> dialog(new FrmTeacherPassword(purpose));
    pf::ShowModal(dialog.get());
    return dialog->granted();
}

FrmTeacherPassword::FrmTeacherPassword(Purpose purpose, QWidget *parent)
    : FixedForm(parent, QStringLiteral("Teacher Password"),
                TwipsRect(0, 0, 5175, purpose == Purpose::Choose ? 2805 : 2205).size()),
      purpose_(purpose)
{
    setObjectName(QStringLiteral("frmTeacherPassword"));
    const QFont font = DesignFont(kSansSerif, 9.75, true);
    const bool choosing = purpose == Purpose::Choose;

    lblPrompt = shell::MakeLabel(
        this, TwipsRect(240, 120, 4695, 615), font,
        choosing ? QStringLiteral("Only the teacher may manage student names and records. "
                                  "Choose a teacher password:")
                 : QStringLiteral("Enter the teacher password:"));
    txtPassword = MakePasswordBox(this, TwipsRect(240, 840, 4695, 375));
    int buttonsTop = 1440;
    if (choosing) {
        lblConfirm = shell::MakeLabel(this, TwipsRect(240, 1320, 4695, 255), font,
                                      QStringLiteral("Type the same password again:"));
        txtConfirm = MakePasswordBox(this, TwipsRect(240, 1620, 4695, 375));
        buttonsTop = 2160;
    }
    cmdOK = new pf::CommandButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(TwipsRect(1080, buttonsTop, 1335, 375));
    cmdOK->setDefault(true);
    cmdCancel = new pf::CommandButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(TwipsRect(2760, buttonsTop, 1335, 375));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(this, cmdCancel);

    shell::CenterForm(this);
    txtPassword->setFocus();
}

void FrmTeacherPassword::cmdOK_Click()
{
    const QString typed = txtPassword->text();
    if (purpose_ == Purpose::Choose) {
        if (typed.trimmed().isEmpty()) {
            pf::MsgBox(QStringLiteral("Please type a password."), pf::vbExclamation);
            txtPassword->setFocus();
            return;
        }
        if (typed != txtConfirm->text()) {
            pf::MsgBox(
                QStringLiteral("The two passwords are not the same. Please type them again."),
                pf::vbExclamation);
            txtPassword->clear();
            txtConfirm->clear();
            txtPassword->setFocus();
            return;
        }
        SetTeacherPassword(typed);
        granted_ = true;
    } else if (CheckTeacherPassword(typed)) {
        granted_ = true;
    } else {
        pf::MsgBox(QStringLiteral("The teacher password is not correct."), pf::vbExclamation);
    }
    txtPassword->clear();
    if (txtConfirm)
        txtConfirm->clear();
    unload();
}

void FrmTeacherPassword::cmdCancel_Click()
{
    txtPassword->clear();
    if (txtConfirm)
        txtConfirm->clear();
    unload();
}
