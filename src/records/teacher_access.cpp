/*
 * Keeps the teacher password as a salted, repeated hash in the settings file and decides whether
 * the teacher's tools open. TeacherAccessGranted reads the stored value afresh, explains and
 * refuses a damaged, unreadable or untrusted one, and otherwise shows a dialog to choose or enter
 * a password. The dialog hands the typed text to SetTeacherPassword or CheckTeacherPassword, and
 * only their success sets the flag that opens the tools. Readings of the file go through
 * StoredValueRead, which looks at who may change the file before it looks at the value.
 */
#include "records/teacher_access.h"

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/settings.h"
#include "records/login.h"
#include "records/record_files.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>

using forms::DesignFont;
using forms::TwipsRect;

namespace
{

// Stored as "sha256:<rounds>:<salt, hex>:<hash, hex>". Only the program's own number of
// rounds is accepted: a value edited to another number would either freeze every check or
// weaken it.
constexpr char kHashScheme[] = "sha256";
// Written into each stored value and compared when it is read, so changing this number turns the
// passwords already stored into damaged ones.
constexpr int kHashRounds = 20000;
// 16 bytes are 32 hex digits in the stored text; a salt of another length is refused.
constexpr int kSaltBytes = 16;
// The length of a SHA-256 digest, 64 hex digits in the stored text.
constexpr int kHashBytes = 32;

// The first hash covers the salt and the password; each later one covers the previous digest, the
// salt and the password. The order of these parts must stay as it is, or no password already
// stored would match again.
QByteArray HashPassword(const QString &password, const QByteArray &salt, int rounds)
{
    const QByteArray secret = password.toUtf8();
    QByteArray hash = QCryptographicHash::hash(salt + secret, QCryptographicHash::Sha256);
    // Starts at 1 because the hash above is the first round: 20000 rounds are that one and 19999
    // here.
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
    // The loop below indexes both arrays by the length of the first, so they must be equally long.
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of every pair of bytes, and stays 0 only when all pairs are
    // equal: 0x41 against 0x43 leaves 0x02 set, and no later pair can clear it. The time taken
    // therefore does not tell how many leading bytes agreed.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct StoredHashParts {
    QByteArray salt;
    QByteArray hash;
};

// True when the text is exactly the hex form of that many bytes, in either case of letters.
// QByteArray::fromHex skips characters that are not hex digits instead of failing, so without this
// test a damaged salt or hash would decode to something shorter.
bool IsHex(const QString &text, qsizetype bytes)
{
    if (text.size() != 2 * bytes)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// The salt and hash of a stored value in the program's own form, or nothing.
std::optional<StoredHashParts> ParseStoredHash(const QString &stored)
{
    const QStringList parts = stored.split(u':');
    // The number of rounds is compared as text, so "020000" is refused although it is the same
    // number. The count of parts is tested first because the later tests index into the list.
    if (parts.size() != 4 || parts[0] != QLatin1String(kHashScheme) ||
        parts[1] != QString::number(kHashRounds) || !IsHex(parts[2], kSaltBytes) ||
        !IsHex(parts[3], kHashBytes))
        return std::nullopt;
    return StoredHashParts{QByteArray::fromHex(parts[2].toLatin1()),
                           QByteArray::fromHex(parts[3].toLatin1())};
}

// The stored value, read as every other setting is, but from a reading of the file of its own
// rather than from the program's settings, which stand for the file as it was at start-up (it
// may have been set aside then, or changed since).
struct StoredValue {
    // Stays None unless a reading finds a value, damage or a reason not to use the file.
    StoredTeacherPassword state = StoredTeacherPassword::None;
    QString text;
    QString problem;          // why the settings file cannot be read, or why others may change it
    bool damagedLine = false; // damaged because a line of its section is not a setting
    QString runOnLine;        // or because this line's value takes in lines after it
    QString mend;             // when others may change it: a command that would mend that
};

// Damage around the key is looked at before the key itself, so a well-formed password beside an
// unreadable line still counts as Damaged. None is left only when there is no such damage and no
// such key; this matters because None is the state that lets a new password be chosen.
StoredValue StoredValueIn(const pf::SettingsCopy &settings)
{
    StoredValue value;
    const QString key = QLatin1String(kTeacherPasswordKey);
    if (settings.damagedAround(key)) {
        // A line of the password's section that the reader could not read may be the password.
        value.state = StoredTeacherPassword::Damaged;
        value.damagedLine = true;
        // Only the first line that runs on is named, for the message in TeacherAccessGranted;
        // another one would be named at the next try, once this one is mended.
        if (!settings.runsOn().isEmpty()) {
            const pf::SettingsCopy::Line &line = settings.runsOn().front();
            value.runOnLine =
                u'"' + line.text + u'"' +
                (line.section.isEmpty() ? QStringLiteral(" above every section")
                                        : QStringLiteral(" in the [%1] section").arg(line.section));
        }
    } else if (settings.contains(key)) {
        // A list, a byte array or an invalid value is damage, never "no password".
        const QVariant read = settings.value(key);
        // A value of another type leaves the text empty, which ParseStoredHash refuses, so it ends
        // as Damaged below.
        value.text = read.typeId() == QMetaType::QString ? read.toString() : QString();
        value.state = ParseStoredHash(value.text) ? StoredTeacherPassword::Valid
                                                  : StoredTeacherPassword::Damaged;
    }
    return value;
}

// The stored value in a reading of the settings file, which counts only where nobody else could
// have changed the file or put another in its place.
StoredValue StoredValueRead(const pf::SettingsFileContent &file)
{
    StoredValue value;
    // Comes first, so a file that others may change is reported as Untrusted even when it also has
    // a reading problem. In both early returns the value itself is never looked at and the text
    // stays empty.
    if (!file.othersMayChange.isEmpty()) {
        value.state = StoredTeacherPassword::Untrusted;
        value.problem = file.othersMayChange;
        value.mend = file.mend;
        return value;
    }
    if (!file.problem.isEmpty()) {
        value.state = StoredTeacherPassword::Unreadable;
        value.problem = file.problem;
        return value;
    }
    return StoredValueIn(file.settings);
}

// The stored value as the settings file holds it now.
StoredValue ReadStoredValue()
{
    // Each call reads the file again, so two calls can give different answers; code that needs one
    // consistent answer keeps the returned value.
    return StoredValueRead(pf::ReadSettingsFile());
}

const QString kSansSerif = QStringLiteral("MS Sans Serif");

QLineEdit *MakePasswordBox(QWidget *parent, const QRect &place)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setFont(DesignFont(kSansSerif, 9.75, true));
    box->setEchoMode(QLineEdit::Password);
    // With this policy the box does not open its own edit menu on a right click; the click is left
    // to the parent.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    return box;
}

} // namespace

StoredTeacherPassword TeacherPasswordState()
{
    return ReadStoredValue().state;
}

// Applies the same tests as TeacherPasswordState, but to the content SettingsAsRead gives instead
// of a new reading made here.
StoredTeacherPassword TeacherPasswordStateAsRead()
{
    return StoredValueRead(pf::SettingsAsRead()).state;
}

// Also true for a damaged, unreadable or untrusted value: only a reading that found no password at
// all gives false.
bool TeacherPasswordIsSet()
{
    return TeacherPasswordState() != StoredTeacherPassword::None;
}

// Hashes the password under a new salt, adds the line only if no password is there, and reads the
// file back before it reports Saved. The reason goes to `problem` only for NotSaved; the other two
// results leave it untouched.
TeacherPasswordSaved SetTeacherPassword(const QString &password, QString *problem)
{
    // The array needs its full size first, because generate fills what lies between begin and end.
    // A new salt for each call gives the same password a different stored text each time.
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hash = HashPassword(password, salt, kHashRounds);
    // The result has 110 characters: 6 for the scheme, 5 for the rounds, 32 for the salt, 64 for
    // the hash and 3 colons. ParseStoredHash must accept exactly this form, so the two change
    // together.
    const QString stored =
        QStringLiteral("%1:%2:%3:%4")
            .arg(QLatin1String(kHashScheme), QString::number(kHashRounds),
                 QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
    // Written into the file as it is now, in place: the program's settings object may stand for
    // a file that was set aside at start-up.
    const QString key = QLatin1String(kTeacherPasswordKey);
    // The key is a section and a name joined by a slash, and AddSettingLine takes the two apart.
    const qsizetype slash = key.indexOf(u'/');
    const pf::SettingAddResult added = pf::AddSettingLine(
        key.left(slash), key.mid(slash + 1), stored, true, [](const QByteArray &content) {
            // Judges the content it is handed, not an earlier reading, so a password stored while
            // the dialog was open is not replaced. A refusal comes back as AlreadyStored below.
            return StoredValueIn(pf::SettingsCopy(content)).state == StoredTeacherPassword::None;
        });
    QString why = added.problem;
    if (added.outcome == pf::SettingAdded::Refused)
        return TeacherPasswordSaved::AlreadyStored;
    if (added.outcome == pf::SettingAdded::Added) {
        // Only the file tells whether the value was kept: read it back from disk.
        const StoredValue written = ReadStoredValue();
        // The text is compared as well as the state, since a valid value could also be a password
        // someone else stored in the meantime.
        if (written.state == StoredTeacherPassword::Valid && written.text == stored)
            return TeacherPasswordSaved::Saved;
        why = QStringLiteral("what was written there does not read back");
    }
    if (problem)
        *problem = why;
    return TeacherPasswordSaved::NotSaved;
}

// Any state but Valid fails the check, whatever was typed. The file is read again here because it
// may have changed while the dialog was open.
bool CheckTeacherPassword(const QString &password)
{
    const StoredValue stored = ReadStoredValue();
    if (stored.state != StoredTeacherPassword::Valid)
        return false;
    // The salt comes from the stored value, since only the same salt can give the same hash. The
    // test of `parts` guards the two dereferences after it.
    const std::optional<StoredHashParts> parts = ParseStoredHash(stored.text);
    return parts && SameBytes(HashPassword(password, parts->salt, kHashRounds), parts->hash);
}

// Returns true only when the dialog granted access; each refusal before it shows its own message
// first. Nothing is remembered here between calls, so each call goes through the checks and the
// dialog again.
bool TeacherAccessGranted()
{
    // The password is this account's own; the class files may be another's.
    const QString notOurs = TeacherToolsRefusal();
    // The text is the reason for the refusal, shown to the user as it stands; an empty one means
    // there is no objection.
    if (!notOurs.isEmpty()) {
        pf::MsgBox(notOurs, pf::vbExclamation);
        return false;
    }
    // One reading serves all the branches below, so the state and the details in the messages
    // belong together.
    const StoredValue stored = ReadStoredValue();
    const StoredTeacherPassword state = stored.state;
    if (state == StoredTeacherPassword::Unreadable) {
        pf::MsgBox(QStringLiteral("The settings file\r\n") + pf::SettingsPath() +
                       QStringLiteral("\r\ncannot be read: ") + stored.problem +
                       QStringLiteral(".\r\n\r\nThe teacher password is kept there, so the "
                                      "teacher's tools stay closed."),
                   pf::vbExclamation);
        return false;
    }
    if (state == StoredTeacherPassword::Untrusted) {
        pf::MsgBox(
            QStringLiteral("The settings file\r\n") + pf::SettingsPath() +
                QStringLiteral("\r\nkeeps the teacher password, but another account "
                               "could change it or put a file of its own in its place: ") +
                stored.problem +
                QStringLiteral(". A password there may be theirs, so the teacher's "
                               "tools stay closed.\r\n\r\nTo open them, the account "
                               "that runs the program (or root) makes the file and its "
                               "folders its own and changeable by itself alone") +
                (stored.mend.isEmpty() ? QString() : QStringLiteral(" (") + stored.mend + u')') +
                QStringLiteral(", deletes any line beginning \"teacherPassword=\" in "
                               "the file's [records] section, and opens the tool again "
                               "to choose a new password."),
            pf::vbExclamation);
        return false;
    }
    // Must come before the next test: StoredValueIn sets damagedLine for a line that runs on too,
    // so in the other order this more exact message would never show.
    if (state == StoredTeacherPassword::Damaged && !stored.runOnLine.isEmpty()) {
        pf::MsgBox(QStringLiteral("The settings file\r\n") + pf::SettingsPath() +
                       QStringLiteral("\r\nis damaged: the value of the line ") + stored.runOnLine +
                       QStringLiteral(" runs on over the line's end (it ends in a backslash, or "
                                      "opens a quote it never closes), so the lines after it are "
                                      "read as part of that value. The teacher password's line "
                                      "may be among them, so the teacher's tools stay "
                                      "closed.\r\n\r\nTo open them, a teacher mends that line "
                                      "(or deletes it) in an editor and opens the tool again."),
                   pf::vbExclamation);
        return false;
    }
    if (state == StoredTeacherPassword::Damaged && stored.damagedLine) {
        pf::MsgBox(QStringLiteral("The settings file\r\n") + pf::SettingsPath() +
                       QStringLiteral("\r\nis damaged: a line in its [records] section is not a "
                                      "setting. It may be the teacher password's, so the "
                                      "teacher's tools stay closed.\r\n\r\nTo open them, a "
                                      "teacher mends or deletes that line and opens the tool "
                                      "again."),
                   pf::vbExclamation);
        return false;
    }
    // What is left is damage in the value itself: it is not a text, or not in the form
    // ParseStoredHash accepts.
    if (state == StoredTeacherPassword::Damaged) {
        pf::MsgBox(QStringLiteral("The stored teacher password is damaged, so the teacher's tools "
                                  "stay closed.\r\n\r\nTo choose a new password, a teacher "
                                  "deletes the line beginning \"teacherPassword=\" in the "
                                  "[records] section of the settings file\r\n") +
                       pf::SettingsPath() + QStringLiteral("\r\nand opens the tool again."),
                   pf::vbExclamation);
        return false;
    }
    // Only Valid and None get this far, so Choose is offered only when no password is stored.
    const auto purpose = state == StoredTeacherPassword::Valid
                             ? FrmTeacherPassword::Purpose::Enter
                             : FrmTeacherPassword::Purpose::Choose;
    // The pointer keeps the form until granted() has been read after the modal run, and then
    // deletes it.
    std::unique_ptr<FrmTeacherPassword> dialog(new FrmTeacherPassword(purpose));
    pf::ShowModal(dialog.get());
    return dialog->granted();
}

// The Choose form is 1080 twips taller (3285 against 2205) to make room for the longer prompt and
// the second password box.
FrmTeacherPassword::FrmTeacherPassword(Purpose purpose, QWidget *parent)
    : FixedForm(parent, QStringLiteral("Teacher Password"),
                TwipsRect(0, 0, 5175, purpose == Purpose::Choose ? 3285 : 2205).size()),
      purpose_(purpose)
{
    setObjectName(QStringLiteral("frmTeacherPassword"));
    const QFont font = DesignFont(kSansSerif, 9.75, true);
    const bool choosing = purpose == Purpose::Choose;

    // The first time, this form comes before the screen the welcome box announced: it says why.
    lblPrompt = forms::MakeLabel(
        this, TwipsRect(240, 120, 4695, choosing ? 1095 : 615), font,
        choosing ? QStringLiteral("Only the teacher may manage student names and records, so "
                                  "before they can be managed a teacher password comes first. "
                                  "Choose one now:")
                 : QStringLiteral("Enter the teacher password:"));
    // The longer prompt is 480 twips taller (1095 against 615), so what lies below it moves down
    // by as much: the password box goes from 840 to 1320.
    const int shift = choosing ? 480 : 0;
    txtPassword = MakePasswordBox(this, TwipsRect(240, 840 + shift, 4695, 375));
    int buttonsTop = 1440;
    // The Enter form makes neither of these controls, which is why the handlers test txtConfirm
    // before they clear it. Here the second box ends at 2475 and the buttons start at 2640.
    if (choosing) {
        lblConfirm = forms::MakeLabel(this, TwipsRect(240, 1320 + shift, 4695, 255), font,
                                      QStringLiteral("Type the same password again:"));
        txtConfirm = MakePasswordBox(this, TwipsRect(240, 1620 + shift, 4695, 375));
        buttonsTop = 2160 + shift;
    }
    cmdOK = new pf::CommandButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(TwipsRect(1080, buttonsTop, 1335, 375));
    cmdOK->setDefault(true);
    cmdCancel = new pf::CommandButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(TwipsRect(2760, buttonsTop, 1335, 375));
    // An auto-default button takes over the default role while it has the focus; with this off,
    // the role stays with OK.
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    pf::SetCancelButton(this, cmdCancel);

    forms::CenterForm(this);
    txtPassword->setFocus();
}

// Input the teacher can correct returns early and leaves the form open. Every outcome of a save,
// good or bad, goes on to the end, where the boxes are cleared and the form closes.
void FrmTeacherPassword::cmdOK_Click()
{
    const QString typed = txtPassword->text();
    if (purpose_ == Purpose::Choose) {
        // Trimming serves this test only: a password of blanks is refused, but blanks around other
        // characters are kept and must be typed again on entry.
        if (typed.trimmed().isEmpty()) {
            pf::MsgBox(QStringLiteral("Please type a password."), pf::vbExclamation);
            txtPassword->setFocus();
            return;
        }
        // Either box may hold the mistake, and neither shows its text, so both are cleared.
        if (typed != txtConfirm->text()) {
            pf::MsgBox(
                QStringLiteral("The two passwords are not the same. Please type them again."),
                pf::vbExclamation);
            txtPassword->clear();
            txtConfirm->clear();
            txtPassword->setFocus();
            return;
        }
        QString problem;
        // Only Saved grants access. After the other two results the form closes without it, and
        // the tool has to be opened again, which reads the file anew.
        switch (SetTeacherPassword(typed, &problem)) {
        case TeacherPasswordSaved::Saved:
            granted_ = true;
            break;
        case TeacherPasswordSaved::AlreadyStored:
            pf::MsgBox(QStringLiteral("A teacher password was stored in the settings file\r\n") +
                           pf::SettingsPath() +
                           QStringLiteral("\r\nwhile this one was being chosen (by another copy "
                                          "of the program, or by hand), so this one was not "
                                          "saved. The teacher's tools stay closed: open the tool "
                                          "again to enter the stored password."),
                       pf::vbExclamation);
            break;
        case TeacherPasswordSaved::NotSaved:
            pf::MsgBox(QStringLiteral("The teacher password could not be saved: the settings "
                                      "file\r\n") +
                           pf::SettingsPath() + QStringLiteral("\r\ncannot be written: ") +
                           problem + QStringLiteral(".\r\n\r\nThe teacher's tools stay closed."),
                       pf::vbExclamation);
            break;
        }
    } else if (CheckTeacherPassword(typed)) {
        granted_ = true;
    } else {
        // The teacher may try again, or leave with Cancel.
        pf::MsgBox(QStringLiteral("The teacher password is not correct."), pf::vbExclamation);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    // The form object outlives its closing until TeacherAccessGranted lets it go, so the typed
    // text is taken out of the boxes first.
    txtPassword->clear();
    if (txtConfirm)
        txtConfirm->clear();
    unload();
}

// Leaves granted_ as it is, so cancelling never opens the tools.
void FrmTeacherPassword::cmdCancel_Click()
{
    txtPassword->clear();
    if (txtConfirm)
        txtConfirm->clear();
    unload();
}
